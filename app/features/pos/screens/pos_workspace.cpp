// The workspace of PosScreen: search and scan, the cart, the line
// editor, the customer picker, and keeping the widgets and PosState in step.

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "core/theme/dagamo_theme.h"
#include "core/theme/style.h"
#include "core/utils/app_error.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/latest_query.h"
#include "core/widgets/notification.h"
#include "core/widgets/number_input.h"
#include "core/widgets/qt_text.h"
#include "features/customers/services/customer_service.h"
#include "features/inventory/services/inventory_service.h"
#include "features/inventory/widgets/search_suggestions.h"
#include "features/pos/screens/pos_screen.h"
#include "features/pos/widgets/cart_table.h"
#include "features/pos/widgets/customer_picker_dialog.h"
#include "features/pos/widgets/edit_cart_item_dialog.h"
#include "features/pos/widgets/pos_payment_panel.h"
#include "features/pos/widgets/scan_burst_filter.h"

namespace dagamo {

namespace {

// Suggestions wait for a pause in typing: a scanner's burst of characters and
// its Enter arrive long before this, so a scan never queries suggestions.
constexpr int kSuggestionDelayMs = 150;

// Up and Down on the search field move the suggestion highlight; the list
// closes when the field loses the keyboard (Tab, a dialog, another window).
class SuggestionKeys : public QObject {
 public:
  SuggestionKeys(QLineEdit* field, SuggestionPopup* popup) : QObject(field), popup_(popup) {
    field->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) popup_->hidePopup();
    if (event->type() != QEvent::KeyPress || !popup_->isOpen()) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
      popup_->moveHighlight(key == Qt::Key_Down ? 1 : -1);
      return true;
    }
    return false;
  }

 private:
  SuggestionPopup* popup_;
};

}  // namespace

QLineEdit* PosScreen::searchInput() const { return searchField_->lineEdit(); }
QLineEdit* PosScreen::qtyInput() const { return qtyField_->lineEdit(); }
QLineEdit* PosScreen::cashInput() const { return paymentPanel_->cashInput(); }
QLineEdit* PosScreen::discountInput() const { return paymentPanel_->discountInput(); }

void PosScreen::_buildPosWorkspace() {
  QWidget* page = this;
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(16);

  auto* card = new QFrame(page);
  card->setObjectName("workspaceCard");
  card->setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(18, 16, 18, 12);
  column->setSpacing(12);

  // 1. Title and customer.
  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(10);
  titleIcon_ = new QLabel(card);
  titleRow->addWidget(titleIcon_);
  auto* title = new QLabel("Transaksi Penjualan", card);
  title->setObjectName("workspaceTitle");
  titleRow->addWidget(title);
  titleRow->addStretch(1);
  customerChip_ = new QPushButton(card);
  customerChip_->setObjectName("customerChip");
  customerChip_->setFocusPolicy(Qt::NoFocus);
  customerChip_->setCursor(Qt::PointingHandCursor);
  customerChip_->setIconSize(QSize(18, 18));
  connect(customerChip_, &QPushButton::clicked, this, &PosScreen::_pickCustomerDialog);
  titleRow->addWidget(customerChip_);
  column->addLayout(titleRow);

  // 2. Qty and search.
  auto* entry = new QHBoxLayout();
  entry->setSpacing(10);
  qtyField_ = floatingInput("Qty", "1", QIcon(), nullptr, card);
  qtyField_->setObjectName("qtyFieldBox");
  qtyField_->setFixedWidth(110);
  qtyInput()->setObjectName("qtyField");
  qtyInput()->setAlignment(Qt::AlignCenter);
  qtyInput()->setProperty("amount", true);
  makeDigitsOnly(qtyInput());
  entry->addWidget(qtyField_);
  entry->addWidget(_buildAutocompleteSearchField(), 1);
  column->addLayout(entry);

  // 3-4. The cart.
  cartModel_ = new CartTableModel(this);
  cartModel_->setLines(&state_.cartItems());
  cartTable_ = new CartTableView(cartModel_, card);
  // Reached with Tab; a click works the cell without pulling the keyboard
  // away from the search field, where the scanner types.
  cartTable_->setFocusPolicy(Qt::TabFocus);
  connect(cartTable_, &CartTableView::editRequested, this, &PosScreen::_editCartItemDialog);
  connect(cartTable_, &CartTableView::removeRequested, this, &PosScreen::_removeLine);
  connect(cartTable_, &CartTableView::unitChoiceRequested, this, &PosScreen::_chooseLineUnit);
  column->addWidget(cartTable_, 1);

  // 5. Footer.
  auto* divider = new QFrame(card);
  divider->setObjectName("cartDivider");
  divider->setFixedHeight(1);
  column->addWidget(divider);
  auto* footer = new QHBoxLayout();
  footerText_ = new QLabel(card);
  footerText_->setObjectName("cartFooterText");
  // On a narrow window the hint wraps instead of widening the window.
  footerText_->setWordWrap(true);
  footer->addWidget(footerText_, 1);
  clearAllButton_ = new QPushButton("Hapus Semua (ESC)", card);
  clearAllButton_->setObjectName("clearAllButton");
  clearAllButton_->setFocusPolicy(Qt::NoFocus);
  clearAllButton_->setCursor(Qt::PointingHandCursor);
  clearAllButton_->setIcon(appIcon("delete", themeColor(ColorRole::Danger)));
  clearAllButton_->setIconSize(QSize(16, 16));
  connect(clearAllButton_, &QPushButton::clicked, this, &PosScreen::_confirmClearCart);
  footer->addWidget(clearAllButton_);
  column->addLayout(footer);

  row->addWidget(card, 7);

  paymentPanel_ = new PosPaymentPanel(page);
  row->addWidget(paymentPanel_, 3);
  connect(paymentPanel_, &PosPaymentPanel::discountModeChanged, this, [this](bool percent) {
    state_.setDiscountMode(percent);
    _syncInputsFromState();
    _refreshTotals();
  });
  connect(paymentPanel_, &PosPaymentPanel::kasbonChanged, this, [this](bool on) {
    state_.setKasbon(on);
    _refreshTotals();
  });
  connect(paymentPanel_, &PosPaymentPanel::pay, this, &PosScreen::_processPayment);
  // After a refused payment the keyboard stays in the cash field, and the
  // next item may be scanned straight into it: that must never pay. The code
  // goes to the cart as if scanned into the search field; the cash stays.
  auto* scans = new ScanBurstFilter(cashInput());
  connect(scans, &ScanBurstFilter::scanned, this, [this](const QString& code) {
    searchInput()->setText(code);
    _onSearchSubmitted(code);
  });

  _connectInputs();
  setTabOrder(qtyInput(), searchInput());
  setTabOrder(searchInput(), cartTable_);
  setTabOrder(cartTable_, discountInput());
  setTabOrder(discountInput(), cashInput());
  setTabOrder(cashInput(), paymentPanel_->kasbonChip());
  _refreshWorkspace();
}

QWidget* PosScreen::_buildAutocompleteSearchField() {
  searchField_ = floatingInput("Scan Barcode / Cari Barang (F2)",
                               "Enter kosong -> pindah ke Qty | Ketik nama/kode -> masuk keranjang",
                               appIcon("barcode_scanner", themeColor(ColorRole::Muted)), nullptr, this);
  searchField_->setObjectName("searchFieldBox");
  searchInput()->setObjectName("searchField");
  searchClear_ = new QPushButton(searchField_);
  searchClear_->setObjectName("searchClearButton");
  searchClear_->setFocusPolicy(Qt::NoFocus);
  searchClear_->setCursor(Qt::PointingHandCursor);
  searchClear_->setIcon(appIcon("close", themeColor(ColorRole::Muted)));
  searchClear_->setIconSize(QSize(16, 16));
  searchClear_->setToolTip("Hapus pencarian");
  searchClear_->setAccessibleName("Hapus pencarian");
  searchClear_->setFixedSize(26, 26);
  searchClear_->hide();
  searchField_->setSuffixWidget(searchClear_);
  connect(searchClear_, &QPushButton::clicked, this, [this] {
    searchInput()->clear();
    searchInput()->setFocus();
  });

  suggestions_ = new SuggestionPopup(searchField_);
  new SuggestionKeys(searchInput(), suggestions_);
  connect(suggestions_, &SuggestionPopup::suggestionChosen, this, &PosScreen::_insertProductToCart);
  suggestTimer_.setSingleShot(true);
  suggestTimer_.setInterval(kSuggestionDelayMs);
  connect(&suggestTimer_, &QTimer::timeout, this, &PosScreen::_computeSuggestions);
  suggestLoad_ = new LatestQuery<std::vector<ProductModel>>(this);
  return searchField_;
}

void PosScreen::_connectInputs() {
  for (QLineEdit* field : {qtyInput(), searchInput(), discountInput(), cashInput()})
    connect(field, &QLineEdit::textChanged, this, &PosScreen::_onInputEdited);
  connect(searchInput(), &QLineEdit::textEdited, this, &PosScreen::_scheduleSuggestions);
  connect(searchInput(), &QLineEdit::returnPressed, this, [this] { _onSearchSubmitted(searchInput()->text()); });
  connect(qtyInput(), &QLineEdit::returnPressed, this, &PosScreen::_focusSearch);
}

void PosScreen::_onInputEdited() {
  const bool hasSearchText = !searchInput()->text().isEmpty();
  if (searchClear_->isHidden() == hasSearchText) searchClear_->setVisible(hasSearchText);
  if (!hasSearchText) {
    _stopSuggestions();
    suggestions_->hidePopup();
  }
  if (syncingInputs_) return;
  state_.setQtyInput(ss(qtyInput()->text()));
  state_.setSearchInput(ss(searchInput()->text()));
  const bool totalsChanged =
      state_.discountInput() != ss(discountInput()->text()) || state_.cashInput() != ss(cashInput()->text());
  state_.setDiscountInput(ss(discountInput()->text()));
  state_.setCashInput(ss(cashInput()->text()));
  if (totalsChanged) _refreshTotals();
}

void PosScreen::_syncInputsFromState() {
  syncingInputs_ = true;
  const auto put = [](QLineEdit* field, const std::string& text) {
    const QString value = qs(text);
    if (field->text() != value) field->setText(value);
  };
  put(qtyInput(), state_.qtyInput());
  put(searchInput(), state_.searchInput());
  put(discountInput(), state_.discountInput());
  put(cashInput(), state_.cashInput());
  syncingInputs_ = false;
}

void PosScreen::_refreshCart() {
  cartModel_->refresh();
  footerText_->setText("Jumlah Item: " + QString::number(state_.cartItems().size()) +
                       "  •  Enter : untuk pindah kursor antar kolom Qty dan Cari Barang");
  customerChip_->setText("Pelanggan: " + qs(state_.customerLabel()) + " (F12)");
}

void PosScreen::_refreshTotals() {
  PaymentPanelValues values;
  values.subtotal = state_.subtotal();
  values.grand_total = state_.grandTotal();
  values.cash_paid = state_.cashPaid();
  values.change_amount = state_.changeAmount();
  values.is_percent_discount = state_.isPercentDiscount();
  values.is_kasbon = state_.isKasbon();
  values.has_customer = state_.hasCustomer();
  paymentPanel_->setValues(values);
}

void PosScreen::_refreshWorkspace() {
  _refreshCart();
  _refreshTotals();
}

void PosScreen::_applyWorkspaceTheme() {
  if (!titleIcon_) return;
  titleIcon_->setPixmap(appPixmap("cart", DagamoTheme::primaryBlue(), 24));
  customerChip_->setIcon(appIcon("person", DagamoTheme::primaryBlue()));
  paymentPanel_->refreshTheme();
  cartTable_->viewport()->update();
  suggestions_->update();
}

void PosScreen::_focusSearch() {
  if (!isVisible()) return;
  searchInput()->setFocus(Qt::OtherFocusReason);
}

// ---- Search ------------------------------------------------------------------

void PosScreen::_scheduleSuggestions(const QString& text) {
  if (text.trimmed().isEmpty()) {
    _stopSuggestions();
    suggestions_->hidePopup();
    return;
  }
  suggestTimer_.start();
}

void PosScreen::_computeSuggestions() {
  const QString text = searchInput()->text().trimmed();
  if (text.isEmpty() || !isVisible() || !searchInput()->hasFocus()) {
    suggestLoad_->cancel();
    suggestions_->hidePopup();
    return;
  }
  InventoryService& service = InventoryService::instance();
  // The list the new text replaces reads no further page meanwhile.
  suggestions_->stopReadingPages();
  suggestLoad_->request(
      [] { AppDatabase::instance().database(); },
      [&service, query = ss(text)] { return SuggestionPopup::readFirstPage(service, query); },
      [this, text, &service](std::vector<ProductModel> products) {
        // Typed on or moved away while the list was read: it answers nothing
        // now (the next pause asks again).
        if (searchInput()->text().trimmed() != text || !isVisible() || !searchInput()->hasFocus()) return;
        suggestions_->showSuggestions(std::move(products), state_.useMemberPrice(), {&service, ss(text)});
      },
      // A failed query shows no list and no message.
      [this](const std::exception_ptr&) { suggestions_->hidePopup(); });
}

void PosScreen::_stopSuggestions() {
  suggestTimer_.stop();
  suggestLoad_->cancel();
}

void PosScreen::_onSearchSubmitted(const QString& text) {
  // Enter works on the typed text, never on the highlighted suggestion, and a
  // text taken by Enter gets no suggestions afterwards.
  _stopSuggestions();
  suggestions_->hidePopup();
  if (text.trimmed().isEmpty()) {
    qtyInput()->setFocus(Qt::OtherFocusReason);
    return;
  }
  // A broken or unreadable database file adds nothing; the cashier is told
  // why the scan did nothing.
  std::optional<std::pair<ProductModel, ProductUnitModel>> found;
  if (!runAction(this, [&] { found = InventoryService::instance().findByBarcodeOrQuery(ss(text)); })) return;
  if (!found) {
    showNotification(this, "Barang \"" + text + "\" tidak ditemukan.");
    searchInput()->clear();
    searchInput()->setFocus(Qt::OtherFocusReason);
    return;
  }
  _insertProductToCart(found->first, found->second);
}

void PosScreen::_insertProductToCart(const ProductModel& product, const ProductUnitModel& unit) {
  _stopSuggestions();
  suggestions_->hidePopup();
  // A quantity or total too large to hold is refused with its reason; the
  // cart stays as it was. The scanned code is done with (a second scan must
  // not be appended to it) and the keyboard goes to the Qty to correct it.
  if (!runAction(this, [&] { state_.insertProduct(product, unit); })) {
    searchInput()->clear();
    qtyInput()->setFocus(Qt::OtherFocusReason);
    qtyInput()->selectAll();
    return;
  }
  _syncInputsFromState();
  _refreshWorkspace();
  _focusSearch();
  cartTable_->scrollToBottom();
}

// ---- Cart lines ----------------------------------------------------------------

void PosScreen::_editCartItemDialog(int row, bool focusPrice) {
  if (row < 0 || row >= static_cast<int>(state_.cartItems().size())) return;
  EditCartItemDialog dialog(state_.cartItems()[static_cast<size_t>(row)], focusPrice, this);
  if (_runDialog(dialog) != QDialog::Accepted) return;
  runAction(this, [&] { state_.editLine(static_cast<size_t>(row), ss(dialog.qtyText()), ss(dialog.priceText())); });
  _refreshWorkspace();
  _focusSearch();
}

void PosScreen::_chooseLineUnit(int row, const QRect& cellRect) {
  if (row < 0 || row >= static_cast<int>(state_.cartItems().size())) return;
  const CartItem& line = state_.cartItems()[static_cast<size_t>(row)];
  QMenu menu(this);
  menu.setObjectName("unitMenu");
  for (const ProductUnitModel& unit : line.units) {
    QAction* action = menu.addAction(qs(unit.unit_name));
    action->setCheckable(true);
    action->setChecked(unit.unit_name == line.selected_unit.unit_name);
    if (action->isChecked()) menu.setActiveAction(action);
  }
  QAction* chosen = menu.exec(cartTable_->viewport()->mapToGlobal(cellRect.bottomLeft()), menu.activeAction());
  if (!chosen) return;
  runAction(this, [&] { state_.selectLineUnit(static_cast<size_t>(row), ss(chosen->text())); });
  _refreshWorkspace();
  _focusSearch();
}

void PosScreen::_removeLine(int row) {
  if (row < 0 || row >= static_cast<int>(state_.cartItems().size())) return;
  state_.removeLine(static_cast<size_t>(row));
  _refreshWorkspace();
}

void PosScreen::_confirmClearCart() {
  if (!state_.clearCart()) return;
  _syncInputsFromState();
  _refreshWorkspace();
  _focusSearch();
}

// ---- Customer ------------------------------------------------------------------

void PosScreen::_pickCustomerDialog() {
  std::vector<CustomerModel> customers;
  // Without the list the picker does not open; the reason is shown.
  if (!runAction(this, [&] { customers = CustomerService::instance().getAllCustomers(); })) return;
  CustomerPickerDialog dialog(std::move(customers), this);
  if (_runDialog(dialog) != QDialog::Accepted) return;
  state_.chooseCustomer(dialog.chosenCustomer());
  _refreshWorkspace();
  _focusSearch();
}

}  // namespace dagamo
