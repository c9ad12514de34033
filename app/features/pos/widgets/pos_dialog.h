#pragma once
// The base of the cashier's dialogs. Opened from the page, a dialog covers the
// window with a dimmed picture of it and shows its content on a white card in
// the middle; a click on the dimmed part is a click outside the dialog. The
// keyboard rules are shared: Esc cancels, and Enter on a focused button
// presses it (a field's Enter is left to each dialog).

#include <QDialog>
#include <QPixmap>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dagamo {

class PosDialog : public QDialog {
  Q_OBJECT
 public:
  PosDialog(const QString& title, QWidget* parent);
  ~PosDialog() override;

  QVBoxLayout* body() const { return body_; }
  QLabel* titleLabel() const { return title_; }
  QFrame* card() const { return card_; }

  // "filled" or "text" look; `neutral` draws it in blue-grey instead of the theme colour.
  static void styleButton(QPushButton* button, bool filled, bool neutral = false);

 protected:
  // A click beside the card; cancels unless a dialog says otherwise.
  virtual void outsideClicked() { reject(); }

  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void coverWindow();

  QWidget* covered_ = nullptr;
  QPixmap backdrop_;
  QFrame* card_;
  QLabel* title_;
  QVBoxLayout* body_;
};

}  // namespace dagamo
