#pragma once
// OverlayDialog: a modal dialog that, opened from a window, covers that window
// with a dimmed picture of it and shows its own content on a card in the
// middle. A click on the dimmed part is a click outside the dialog. Without a
// parent it is an ordinary framed dialog holding just the card.
//
// Tills often run without a window manager and without a compositor, so the
// dimming cannot come from a translucent window: the picture is taken when the
// dialog shows (and again when the window moves or is resized). For the same
// reason nothing hands the keyboard back to the covered window when the
// dialog closes: exec() does that itself.

#include <QDialog>
#include <QPixmap>

namespace dagamo {

class OverlayDialog : public QDialog {
  Q_OBJECT
 public:
  explicit OverlayDialog(QWidget* parent);
  ~OverlayDialog() override;

  // QDialog::exec, then the covered window gets the keyboard back if it is
  // still shown and no other window took it.
  int exec() override;

 protected:
  // Places the card (built by the subclass) in the middle; call once.
  void setCard(QWidget* card);
  QWidget* cardWidget() const { return card_; }
  bool isOverlay() const { return covered_ != nullptr; }
  // A click beside the card; cancels unless a dialog says otherwise.
  virtual void outsideClicked() { reject(); }

  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void coverWindow();

  QWidget* covered_ = nullptr;
  QWidget* card_ = nullptr;
  QPixmap backdrop_;
};

}  // namespace dagamo
