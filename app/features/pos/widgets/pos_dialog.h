#pragma once
// The base of the cashier's dialogs: white, modal, title at the top, and the
// keyboard rules every one of them shares — Esc cancels, and Enter on a
// focused button presses it (a field's Enter is left to each dialog).

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dagamo {

class PosDialog : public QDialog {
  Q_OBJECT
 public:
  PosDialog(const QString& title, QWidget* parent);

  QVBoxLayout* body() const { return body_; }
  QLabel* titleLabel() const { return title_; }

  // "filled" or "text" look; `neutral` draws it in blue-grey instead of the theme colour.
  static void styleButton(QPushButton* button, bool filled, bool neutral = false);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* title_;
  QVBoxLayout* body_;
};

}  // namespace dagamo
