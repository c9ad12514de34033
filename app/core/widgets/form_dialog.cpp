/*
 * Builds a card of rows with an error line and two buttons, and runs the save action from the save
 * button or Enter. The row methods put widgets into rows_ and note the ones Tab should reach in
 * placed_; showEvent() turns that list into the tab order, so rows added while the dialog is open
 * join it at the next show. save() goes through the check, the busy state and then the action, and
 * saving_ holds off a second save, Esc and outside clicks until the action ends.
 */
#include "core/widgets/form_dialog.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/style.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/floating_field.h"

namespace dagamo {

namespace {

constexpr int kDefaultCardWidth = 420;
constexpr int kCardSideMargin = 24;

void styleDialogButton(QPushButton* button, bool filled) {
  button->setProperty("dialogButton", filled ? "filled" : "text");
  button->setProperty("tone", filled ? "primary" : "neutral");
  // Enter is the dialog's to decide (see keyPressEvent), not a default button's.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setCursor(Qt::PointingHandCursor);
}

// The widgets Tab should visit inside one placed widget, in their own order.
// A widget with a focus proxy (a FloatingField) is itself the stop: Qt moves
// it together with its inner field, and Tab lands on it before its proxy.
void collectTabTargets(QWidget* widget, QList<QWidget*>& out) {
  // The search ends at the first stop found, so nothing inside it is listed separately. A plain
  // container holding two buttons, however, yields both buttons.
  if (widget->focusProxy() || widget->focusPolicy() & Qt::TabFocus) {
    out << widget;
    return;
  }
  // Children come in the order the parent holds them, which need not be the layout's. Child
  // windows are left out because they have a focus chain of their own.
  for (QObject* child : widget->children())
    if (auto* inner = qobject_cast<QWidget*>(child); inner && !inner->isWindow()) collectTabTargets(inner, out);
}

}  // namespace

FormDialog::FormDialog(const QString& title, const QString& saveText, QWidget* parent)
    : OverlayDialog(parent), saveText_(saveText) {
  setObjectName("formDialog");
  setWindowTitle(title);

  card_ = new QFrame(this);
  card_->setObjectName("dialogCard");
  card_->setAttribute(Qt::WA_StyledBackground);
  card_->setFixedWidth(kDefaultCardWidth);
  auto* shadow = new QGraphicsDropShadowEffect(card_);
  shadow->setBlurRadius(40);
  shadow->setOffset(0, 12);
  shadow->setColor(QColor(15, 23, 42, 90));
  card_->setGraphicsEffect(shadow);
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(kCardSideMargin, 22, kCardSideMargin, 18);
  column->setSpacing(14);

  title_ = new QLabel(title, card_);
  title_->setObjectName("dialogTitle");
  title_->setWordWrap(true);
  column->addWidget(title_);

  rowsBox_ = new QWidget(card_);
  rowsBox_->setObjectName("formRows");
  rows_ = new QVBoxLayout(rowsBox_);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(12);
  column->addWidget(rowsBox_);

  error_ = new QLabel(card_);
  error_->setObjectName("dialogError");
  error_->setWordWrap(true);
  // While hidden, the label takes up no room in the column.
  error_->hide();
  column->addWidget(error_);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  buttons->addStretch(1);
  cancelButton_ = new QPushButton(QStringLiteral("Batal"), card_);
  cancelButton_->setObjectName("cancelButton");
  styleDialogButton(cancelButton_, false);
  saveButton_ = new QPushButton(saveText, card_);
  saveButton_->setObjectName("saveButton");
  styleDialogButton(saveButton_, true);
  buttons->addWidget(cancelButton_);
  buttons->addWidget(saveButton_);
  column->addLayout(buttons);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(saveButton_, &QPushButton::clicked, this, &FormDialog::save);

  setCard(card_);
}

// The field belongs to rowsBox_ at once, but joins the layout and the tab order only through
// addRow() or addWidget().
FloatingField* FormDialog::makeField(const QString& label, const QString& text, const QString& hint) {
  FloatingField* field = floatingInput(label, hint, QIcon(), nullptr, rowsBox_);
  field->setText(text);
  return field;
}

FloatingField* FormDialog::addField(const QString& label, const QString& text, const QString& hint) {
  FloatingField* field = makeField(label, text, hint);
  addWidget(field);
  return field;
}

void FormDialog::placeRow(QWidget* row) { rows_->addWidget(row); }

void FormDialog::addRow(std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches) {
  auto* row = new QWidget(rowsBox_);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  auto stretch = stretches.begin();
  for (QWidget* widget : widgets) {
    // Widgets beyond the end of `stretches` get 1: three widgets with {2} share the width as 2, 1,
    // 1, so the first has a stretch share of one half.
    line->addWidget(widget, stretch != stretches.end() ? *stretch++ : 1);
    placed_ << widget;
  }
  placeRow(row);
}

// The caption is not noted in placed_, so Tab passes it by.
QLabel* FormDialog::addSection(const QString& caption) {
  auto* label = new QLabel(caption, rowsBox_);
  label->setObjectName("formSection");
  placeRow(label);
  return label;
}

void FormDialog::addWidget(QWidget* widget) {
  widget->setParent(rowsBox_);
  placeRow(widget);
  placed_ << widget;
}

void FormDialog::setCardWidth(int pixels) { card_->setFixedWidth(pixels); }

void FormDialog::setScrollable(int maxHeight) {
  if (scroll_) {
    scroll_->setMaximumHeight(maxHeight);
    return;
  }
  // The cast relies on the constructor having given the card a QVBoxLayout. The index is read
  // before the rows are taken out, so that the scroll area lands in their old place between title
  // and error line.
  auto* column = static_cast<QVBoxLayout*>(card_->layout());
  const int at = column->indexOf(rowsBox_);
  column->removeWidget(rowsBox_);
  scroll_ = new QScrollArea(card_);
  scroll_->setProperty("formScroll", true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A scroll area accepts Tab focus by default and would be an extra stop before the fields.
  scroll_->setFocusPolicy(Qt::NoFocus);
  // This moves rowsBox_ under the scroll area, but rows_ stays its layout, so rows can still be
  // added afterwards.
  scroll_->setWidget(rowsBox_);
  scroll_->setMaximumHeight(maxHeight);
  column->insertWidget(at, scroll_);
}

QList<QWidget*> FormDialog::tabChain() const {
  QList<QWidget*> chain;
  for (QWidget* widget : placed_) collectTabTargets(widget, chain);
  chain << cancelButton_ << saveButton_;
  return chain;
}

void FormDialog::orderTabs() {
  const QList<QWidget*> chain = tabChain();
  for (qsizetype i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
  // Round again from the save button to the first field.
  if (chain.size() > 1) setTabOrder(chain.last(), chain.first());
}

void FormDialog::showEvent(QShowEvent* event) {
  orderTabs();
  if (scroll_) {
    // As tall as the rows need, up to the limit; a QScrollArea alone would
    // settle for a few rows.
    rowsBox_->adjustSize();
    // With a limit of 500, rows needing 300 pixels get 300 and rows needing 900 get 500 and
    // scroll.
    scroll_->setMinimumHeight(std::min(rowsBox_->sizeHint().height(), scroll_->maximumHeight()));
  }
  OverlayDialog::showEvent(event);
  // Without a chosen widget the first tab stop gets the keyboard; in a form with no fields that is
  // the cancel button, as tabChain() ends with both buttons in any case.
  QWidget* first = initialFocus_;
  if (!first) {
    const QList<QWidget*> chain = tabChain();
    first = chain.isEmpty() ? nullptr : chain.first();
  }
  if (first) first->setFocus(Qt::OtherFocusReason);
}

void FormDialog::showError(const QString& message) {
  error_->setText(message);
  error_->setAccessibleName(message);
  error_->show();
}

void FormDialog::clearError() {
  error_->clear();
  error_->hide();
}

void FormDialog::save() {
  if (saving_) return;
  // The check runs before clearError(), so a message it shows while refusing stays visible.
  if (canSave_ && !canSave_()) return;
  clearError();
  saving_ = true;
  saveButton_->setEnabled(false);
  saveButton_->setText(busyText_);
  saveButton_->repaint();  // the save runs on this thread: show the busy text before it starts
  // The action may lead to this dialog being deleted; once it has returned, no member may be
  // touched until `self` is tested.
  QPointer<FormDialog> self(this);
  // A form without a save action counts as saved and simply closes.
  const bool saved = !save_ || runActionReporting(save_, [this](const QString& message) { showError(message); });
  if (!self) return;
  saving_ = false;
  // The button is restored before accept(), so a dialog that is shown again starts with its normal
  // text.
  saveButton_->setText(saveText_);
  saveButton_->setEnabled(true);
  if (saved) accept();
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Repeats of a held Enter are swallowed, so one press acts once.
    if (!event->isAutoRepeat()) {
      // A focused button gets its own click, which lets Enter on the cancel button reject; any
      // other focus saves.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        if (button->isEnabled()) button->click();
      } else {
        save();
      }
    }
    // Enter stops here, since QDialog's own handling would look for a default button.
    return;
  }
  if (key == Qt::Key_Escape && saving_) return;
  OverlayDialog::keyPressEvent(event);  // Esc rejects
}

void FormDialog::outsideClicked() {
  if (closeOnOutsideClick_ && !saving_) reject();
}

}  // namespace dagamo
