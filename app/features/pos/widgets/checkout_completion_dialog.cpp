/*
 * Shows the outcome of a sale with three options and ends with the number of the option carried
 * out. Clicks and keys both go through select(), which moves and repaints the choice, and
 * executeSelected(), which closes the dialog once. Esc takes the same path after switching the
 * choice to closing.
 */
#include "features/pos/widgets/checkout_completion_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/dagamo_theme.h"
#include "core/theme/style.h"
#include "core/widgets/app_icon.h"

namespace dagamo {

CheckoutCompletionDialog::CheckoutCompletionDialog(bool isKasbon, const QString& text, QWidget* parent)
    : PosDialog(isKasbon ? "Transaksi Kasbon Tersimpan" : "Pembayaran Berhasil", parent) {
  setObjectName("completionDialog");
  // The dialog itself holds the keyboard; its buttons never take the focus,
  // so one Enter carries out one option.
  setFocusPolicy(Qt::StrongFocus);

  auto* textLabel = new QLabel(text, this);
  textLabel->setObjectName("completionText");
  body()->addWidget(textLabel);
  auto* hint = new QLabel(hintText(), this);
  hint->setObjectName("dialogHint");
  body()->addWidget(hint);

  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  const struct {
    const char* label;
    const char* icon;
    const char* name;
  } options[] = {{"Tutup (ESC)", "close", "closeOption"},
                 {"Preview Struk", "eye", "previewOption"},
                 {"Selesai && Cetak Langsung", "printer", "printOption"}};  // "&&" shows one "&"
  // The index doubles as the Option value, so the table above must keep the order of the enum. It
  // is captured by value because each button needs its own number.
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(options[i].label, this);
    button->setObjectName(options[i].name);
    button->setProperty("iconName", options[i].icon);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(18, 18));
    connect(button, &QPushButton::clicked, this, [this, i] {
      select(i);
      executeSelected();
    });
    buttons_.push_back(button);
    row->addWidget(button);
  }
  body()->addSpacing(4);
  body()->addLayout(row);
  // Has to follow the loop, since select() styles the buttons already in buttons_.
  select(PrintOption);
  setFocus(Qt::OtherFocusReason);
}

// The choice stops at the ends instead of wrapping: Right on option 2 asks for 3 and stays at 2.
void CheckoutCompletionDialog::select(int option) {
  selected_ = qBound(0, option, 2);
  for (int i = 0; i < buttons_.size(); ++i) {
    const bool filled = i == selected_;
    const bool neutral = i == CloseOption;
    styleButton(buttons_[i], filled, neutral);
    const QColor iconColor = filled    ? QColor(Qt::white)
                             : neutral ? themeColor(ColorRole::Subtle)
                                       : DagamoTheme::primaryBlue();
    buttons_[i]->setIcon(appIcon(buttons_[i]->property("iconName").toString(), iconColor));
  }
}

// executed_ is -1 until an option is carried out. Setting it before done() makes later calls
// return at once, so a double click cannot change the result.
void CheckoutCompletionDialog::executeSelected() {
  if (executed_ >= 0) return;
  executed_ = selected_;
  done(executed_);
}

void CheckoutCompletionDialog::reject() {
  // Esc (and closing the window) closes without a receipt.
  select(CloseOption);
  executeSelected();
}

void CheckoutCompletionDialog::keyPressEvent(QKeyEvent* event) {
  // Repeats of a held key are swallowed, so an Enter still down from the previous step does not
  // carry out an option.
  if (event->isAutoRepeat()) {
    event->accept();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Escape:
      reject();
      break;
    case Qt::Key_Left:
      select(selected_ - 1);
      break;
    case Qt::Key_Right:
      select(selected_ + 1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      executeSelected();
      break;
    default:
      break;
  }
  event->accept();
}

}  // namespace dagamo
