#pragma once
// PosShellScreen: the one page of the application. Header with the clock and
// the menu, the active screen, and the bottom bar of key chips. It owns the
// cashier's sale in progress (PosState) for the whole run, so a cart survives
// a visit to another screen, and the cashier's keys: F2, Esc, F8, F12, End.
//
// The POS workspace and checkout are drawn by this class as well; their code
// lives in pos_workspace.cpp and pos_checkout.cpp.

#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include "features/pos/models/pos_state.h"
#include "features/pos/widgets/pos_header.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QDialog;
class QKeyEvent;

namespace dagamo {

class CartTableModel;
class CartTableView;
class FloatingField;
class KeyChip;
class PosPaymentPanel;
class SuggestionPopup;

class PosShellScreen : public QWidget {
  Q_OBJECT
 public:
  explicit PosShellScreen(QWidget* parent = nullptr);
  ~PosShellScreen() override;

  static const QVector<PosMenuItem>& menuItems();

  int selectedIndex() const { return selectedIndex_; }
  // The menu: switches the middle band; choosing the active entry changes nothing.
  void onMenuSelected(int index);
  // Called after the store settings were saved: the header shows them at once.
  void onSettingsChanged();

  const PosState& state() const { return state_; }
  PosHeader* header() const { return header_; }
  QWidget* activeScreen() const;
  QLineEdit* searchInput() const;
  QLineEdit* qtyInput() const;
  QLineEdit* cashInput() const;
  QLineEdit* discountInput() const;
  PosPaymentPanel* paymentPanel() const { return paymentPanel_; }
  CartTableView* cartTable() const { return cartTable_; }
  SuggestionPopup* suggestions() const { return suggestions_; }
  KeyChip* keyChip(const QString& key) const;
  bool checkoutInProgress() const { return checkoutRunning_; }

  // ---- Operations of the POS workspace -----------------------------------
  void _onSearchSubmitted(const QString& text);
  void _insertProductToCart(const ProductModel& product, const ProductUnitModel& unit);
  void _editCartItemDialog(int row, bool focusPrice);
  void _confirmClearCart();
  void _pickCustomerDialog();
  void _processPayment();
  void _clearAfterCheckout();
  void _openReceiptPreview();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Shell.
  QWidget* _buildBottomShortcutBar();
  QWidget* _buildActiveScreen(int index);
  bool _handleKeyEvent(QKeyEvent* event);
  bool _isPageKeyEvent(QObject* watched) const;
  void _runStartupTasks();
  void _tick();
  void _refreshStore();
  void _applyTheme();
  void _runBackup();
  void _showReceiptPreview(const ReceiptData& receipt);
  // Runs a modal dialog and gives the keyboard back to this window afterwards.
  int _runDialog(QDialog& dialog);

  // Workspace (pos_workspace.cpp).
  QWidget* _buildPosWorkspace();
  QWidget* _buildAutocompleteSearchField();
  void _connectInputs();
  void _onInputEdited();
  void _syncInputsFromState();
  void _refreshCart();
  void _refreshTotals();
  void _refreshWorkspace();
  void _scheduleSuggestions(const QString& text);
  void _computeSuggestions();
  void _chooseLineUnit(int row, const QRect& cellRect);
  void _removeLine(int row);
  void _focusSearch();
  void _applyWorkspaceTheme();

  PosState state_;
  int selectedIndex_ = 0;
  bool syncingInputs_ = false;
  bool checkoutRunning_ = false;

  PosHeader* header_ = nullptr;
  QStackedWidget* band_ = nullptr;
  QWidget* workspace_ = nullptr;
  QPointer<QWidget> otherScreen_;
  QTimer clockTimer_;
  QTimer suggestTimer_;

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
  QVector<KeyChip*> keyChips_;
  QPushButton* backupButton_ = nullptr;
};

}  // namespace dagamo
