#pragma once
// PosScreen: the cashier's workspace — Qty and search (scan) fields, the cart,
// the payment panel and checkout. The shell keeps one PosScreen for the whole
// run, so the sale in progress (PosState) survives visits to other screens.
//
// The cashier's keys (F2, Esc, F8, F10, F12, End) act only while this screen is
// shown and no dialog, menu or drop-down has the keyboard; they are read by an
// application event filter because a focused line edit keeps End to itself.
//
// The code lives in pos_screen.cpp (keys, dialogs), pos_workspace.cpp
// (search, cart, customer) and pos_checkout.cpp (paying, receipts).

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "features/pos/models/pos_state.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QDialog;
class QKeyEvent;

namespace dagamo {

class CartTableModel;
class CartTableView;
class FloatingField;
template <typename T>
class LatestQuery;
class PosPaymentPanel;
class SuggestionPopup;

class PosScreen : public QWidget {
  Q_OBJECT
 public:
  explicit PosScreen(QWidget* parent = nullptr);
  ~PosScreen() override;

  const PosState& state() const { return state_; }
  QLineEdit* searchInput() const;
  QLineEdit* qtyInput() const;
  QLineEdit* cashInput() const;
  QLineEdit* discountInput() const;
  PosPaymentPanel* paymentPanel() const { return paymentPanel_; }
  CartTableView* cartTable() const { return cartTable_; }
  SuggestionPopup* suggestions() const { return suggestions_; }
  bool checkoutInProgress() const { return checkoutRunning_; }

  // The Tab cycle in visual order: Qty, search, cart, the discount toggle and
  // field, cash, Kasbon, the quick amounts, Bayar, and round to Qty again.
  QList<QWidget*> tabCycle() const;

  // Puts the keyboard into the search field (when this screen is shown).
  void _focusSearch();
  // Called by the shell when this screen is hidden: no suggestion list stays open.
  void closeTransientParts();

  // ---- Operations of the workspace ------------------------------------------
  void _onSearchSubmitted(const QString& text);
  void _insertProductToCart(const ProductModel& product, const ProductUnitModel& unit);
  void _editCartItemDialog(int row, bool focusPrice);
  void _confirmClearCart();
  void _pickCustomerDialog();
  void _processPayment();
  void _clearAfterCheckout();
  void _openReceiptPreview();
  // F10 "Tahan": a filled cart is held and the workspace emptied; an empty
  // cart lists the held sales to recall or discard (pos_hold.cpp).
  void _holdOrRecall();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  bool _handleKeyEvent(QKeyEvent* event);
  bool _isPageKeyEvent(QObject* watched) const;
  void _showReceiptPreview(const ReceiptData& receipt);
  // Runs a modal dialog and gives the keyboard back to this window afterwards.
  int _runDialog(QDialog& dialog);

  // Workspace (pos_workspace.cpp).
  void _buildPosWorkspace();
  QWidget* _buildAutocompleteSearchField();
  void _connectInputs();
  void _onInputEdited();
  void _syncInputsFromState();
  void _refreshCart();
  void _refreshTotals();
  void _refreshWorkspace();
  void _scheduleSuggestions(const QString& text);
  // Reads the suggestions for the typed text off the UI thread.
  void _computeSuggestions();
  // No suggestions for what is typed now: the pause and any read running are dropped.
  void _stopSuggestions();
  void _chooseLineUnit(int row, const QRect& cellRect);
  void _removeLine(int row);
  void _applyWorkspaceTheme();

  PosState state_;
  bool syncingInputs_ = false;
  bool checkoutRunning_ = false;
  QTimer suggestTimer_;
  LatestQuery<std::vector<ProductModel>>* suggestLoad_ = nullptr;

  QLabel* titleIcon_ = nullptr;
  QPushButton* customerChip_ = nullptr;
  FloatingField* qtyField_ = nullptr;
  FloatingField* searchField_ = nullptr;
  QPushButton* searchClear_ = nullptr;
  CartTableModel* cartModel_ = nullptr;
  CartTableView* cartTable_ = nullptr;
  QLabel* footerText_ = nullptr;
  QPushButton* clearAllButton_ = nullptr;
  PosPaymentPanel* paymentPanel_ = nullptr;
  SuggestionPopup* suggestions_ = nullptr;
};

}  // namespace dagamo
