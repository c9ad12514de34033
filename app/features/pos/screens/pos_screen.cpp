#include "features/pos/screens/pos_screen.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/theme/dagamo_theme.h"
#include "features/inventory/widgets/search_suggestions.h"
#include "features/pos/widgets/cart_table.h"
#include "features/pos/widgets/pos_payment_panel.h"

namespace dagamo {

PosScreen::PosScreen(QWidget* parent) : QWidget(parent) {
  setObjectName("posScreen");
  _buildPosWorkspace();
  _applyWorkspaceTheme();
  connect(&DagamoTheme::instance(), &DagamoTheme::currentChanged, this, &PosScreen::_applyWorkspaceTheme);
  // End never reaches a parent of a focused line edit, so the cashier's keys
  // are read before any widget sees them.
  qApp->installEventFilter(this);
}

PosScreen::~PosScreen() {
  suggestTimer_.stop();
  if (qApp) qApp->removeEventFilter(this);
}

void PosScreen::closeTransientParts() {
  _stopSuggestions();
  suggestions_->hidePopup();
}

int PosScreen::_runDialog(QDialog& dialog) {
  QPointer<PosScreen> self(this);
  const int result = dialog.exec();
  // A desktop gives the keyboard back to the window under a closed dialog; a
  // till running without a window manager does not, so ask for it.
  if (self && isVisible() && !isActiveWindow()) window()->activateWindow();
  return result;
}

// ---- Keyboard ----------------------------------------------------------------

QList<QWidget*> PosScreen::tabCycle() const {
  QList<QWidget*> cycle{qtyInput(),
                        searchInput(),
                        cartTable_,
                        paymentPanel_->percentToggle(),
                        paymentPanel_->rupiahToggle(),
                        discountInput(),
                        cashInput(),
                        paymentPanel_->kasbonChip(),
                        paymentPanel_->uangPasButton()};
  for (QPushButton* button : paymentPanel_->amountButtons()) cycle << button;
  cycle << paymentPanel_->payButton();
  return cycle;
}

bool PosScreen::focusNextPrevChild(bool next) {
  // The workspace is one closed cycle: Tab from Bayar comes back to Qty
  // instead of wandering into the menu, and hidden or disabled parts (Kasbon
  // without a customer, cash on account) are stepped over.
  const QList<QWidget*> cycle = tabCycle();
  QWidget* focus = QApplication::focusWidget();
  qsizetype at = -1;
  for (qsizetype i = 0; i < cycle.size() && at < 0; ++i)
    if (focus && (cycle[i] == focus || cycle[i]->isAncestorOf(focus))) at = i;
  if (at < 0) return QWidget::focusNextPrevChild(next);
  const qsizetype n = cycle.size();
  for (qsizetype step = 1; step < n; ++step) {
    QWidget* candidate = cycle[((at + (next ? step : -step)) % n + n) % n];
    if (candidate->isVisible() && candidate->isEnabled()) {
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      if (auto* field = qobject_cast<QLineEdit*>(candidate)) field->selectAll();
      return true;
    }
  }
  return true;
}

bool PosScreen::_isPageKeyEvent(QObject* watched) const {
  // Only while the cashier's screen is the one shown; the other screens keep
  // every key for themselves.
  if (!isVisible()) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != window()) return false;
  // Not while a dialog, a menu or a drop-down has the keyboard.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
  // Anywhere in the window: the workspace, the header and bottom bar around
  // it, or the frame when nothing has the focus yet.
  return true;
}

bool PosScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && _isPageKeyEvent(watched))
    return _handleKeyEvent(static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

bool PosScreen::_handleKeyEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool ours = key == Qt::Key_F2 || key == Qt::Key_Escape || key == Qt::Key_F8 || key == Qt::Key_F10 ||
                    key == Qt::Key_F12 || (key == Qt::Key_End && !state_.cartIsEmpty());
  if (!ours) return false;
  // A held key acts once.
  if (event->isAutoRepeat()) return true;
  switch (key) {
    case Qt::Key_F2:
      _focusSearch();
      break;
    case Qt::Key_Escape:
      _stopSuggestions();
      // With the suggestion list open, Esc means "close the list": emptying
      // the whole cart for it would throw away the cashier's work.
      if (suggestions_->isOpen()) {
        suggestions_->hidePopup();
        break;
      }
      _confirmClearCart();
      break;
    case Qt::Key_F8:
      _openReceiptPreview();
      break;
    case Qt::Key_F10:
      _holdOrRecall();
      break;
    case Qt::Key_F12:
      _pickCustomerDialog();
      break;
    case Qt::Key_End:
      // First End goes to the cash with its text selected; the second pays.
      // On account there is no cash to type, so the first one pays.
      if (cashInput()->hasFocus() || state_.isKasbon()) {
        _processPayment();
      } else {
        cashInput()->setFocus(Qt::ShortcutFocusReason);
        cashInput()->selectAll();
      }
      break;
  }
  return true;
}

}  // namespace dagamo
