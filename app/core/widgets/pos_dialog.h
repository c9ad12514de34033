#pragma once
// The base of the small dialogs of every screen (the cashier's, settings',
// the reports'): an overlay over the window with a titled white card. The keyboard rules are shared: Esc cancels, and
// Enter on a focused button presses it (a field's Enter is left to each dialog).

#include "core/widgets/overlay_dialog.h"

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dagamo {

class PosDialog : public OverlayDialog {
  Q_OBJECT
 public:
  PosDialog(const QString& title, QWidget* parent);

  QVBoxLayout* body() const { return body_; }
  QLabel* titleLabel() const { return title_; }
  QFrame* card() const { return card_; }

  // "filled" or "text" look; `neutral` draws it in blue-grey instead of the theme colour.
  static void styleButton(QPushButton* button, bool filled, bool neutral = false);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QFrame* card_;
  QLabel* title_;
  QVBoxLayout* body_;
};

}  // namespace dagamo
