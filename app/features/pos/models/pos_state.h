#pragma once
// PosState: the sale being composed at the counter — the cart, the texts of the
// Qty, search, discount and cash fields, the chosen customer and its price
// mode — with the totals computed from them on every read. Plain C++; the
// shell screen owns one instance for the whole run so a cart survives visits
// to other screens.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/date_time.h"
#include "features/customers/models/customer_model.h"
#include "shared/product/product_model.h"
#include "shared/sale/cart_item.h"

namespace dagamo {

// The customer label while no customer is chosen.
inline constexpr const char* kWalkInCustomerLabel = "Umum / Cash";

class PosState {
 public:
  // ---- The cart ----------------------------------------------------------
  const std::vector<CartItem>& cartItems() const { return _cartItems; }
  bool cartIsEmpty() const { return _cartItems.empty(); }

  // Adds a product in a unit: the quantity is the Qty text as a whole number
  // (1 when empty, unreadable or below 1). A line of the same product id and
  // exactly the same unit name gets the quantity added and keeps its price
  // and discount; otherwise a new line is appended, priced by the price rule.
  // Empties the Qty and search texts afterwards.
  // Throws AppError, changing nothing, when the line would hold more than
  // kMaxLineQty units or its total or the cart's would pass kMaxSaleAmount.
  void insertProduct(const ProductModel& product, const ProductUnitModel& unit);

  // Appends a line as given (e.g. one rebuilt elsewhere); nothing is merged.
  void appendLine(CartItem item);

  // Sells line `index` in the first of its units named `unitName`, priced by
  // the price rule; qty and discount stay; never merged with another line.
  // Unknown index or name: nothing changes. Throws AppError, changing nothing,
  // when the new price takes a total past kMaxSaleAmount.
  void selectLineUnit(std::size_t index, const std::string& unitName);

  // The "Simpan" of the line editor: the quantity text as a whole number
  // (unreadable keeps the current qty) is taken only when above 0; the price
  // text read as an amount (empty is 0) replaces the price. Throws AppError,
  // changing nothing, for a quantity above kMaxLineQty or a total past
  // kMaxSaleAmount.
  void editLine(std::size_t index, const std::string& qtyText, const std::string& priceText);

  void removeLine(std::size_t index);

  // Empties the cart and the Qty text (the search text stays). Returns false,
  // changing nothing, when the cart was already empty.
  bool clearCart();

  // ---- Inputs --------------------------------------------------------------
  const std::string& qtyInput() const { return _qtyInput; }
  const std::string& searchInput() const { return _searchInput; }
  const std::string& discountInput() const { return _discountInput; }
  const std::string& cashInput() const { return _cashInput; }
  void setQtyInput(std::string text) { _qtyInput = std::move(text); }
  void setSearchInput(std::string text) { _searchInput = std::move(text); }
  void setDiscountInput(std::string text) { _discountInput = std::move(text); }
  void setCashInput(std::string text) { _cashInput = std::move(text); }

  bool isPercentDiscount() const { return _isPercentDiscount; }
  // The "%" / "Rp" toggle: either part, also the one already selected, resets
  // the discount text to "0" and sets the mode.
  void setDiscountMode(bool percent);

  bool isKasbon() const { return _isKasbon; }
  void setKasbon(bool kasbon) { _isKasbon = kasbon; }

  // ---- Customer ------------------------------------------------------------
  bool useMemberPrice() const { return _useMemberPrice; }
  const std::string& customerLabel() const { return _customerLabel; }
  const std::optional<CustomerModel>& selectedCustomer() const { return _selectedCustomer; }
  // True when the label is not "Umum / Cash" (what shows the "Kasbon" chip).
  bool hasCustomer() const { return _customerLabel != kWalkInCustomerLabel; }

  // Chooses a customer, or "Umum / Cash" for nullopt, and re-prices every line
  // by the price rule (hand-typed prices are replaced; qty, unit and discount
  // stay). "Umum / Cash" also switches KASBON off; a customer leaves it as is.
  void chooseCustomer(const std::optional<CustomerModel>& customer);

  // ---- Totals, computed from the state on every call; never rounded --------
  double subtotal() const;
  double discountAmount() const;  // percentage: (subtotal × d) / 100
  double grandTotal() const;      // subtotal − discount, never below 0; 0 within half a sen
  double cashPaid() const;
  double changeAmount() const;  // 0 on KASBON; negative while the cash is short; 0 within half a sen
  // The cash typed is less than the grand total by half a sen or more (never on KASBON):
  // checkout must not store the sale.
  bool cashIsShort() const;
  // Throws AppError with the reason when the discount or the cash typed is
  // not a number the sale can take: a percentage above 100, an amount past
  // the limits every screen holds. Checkout asks this before anything else.
  void checkPaymentInputs() const;

  // ---- Checkout ------------------------------------------------------------
  // The snapshot of the current sale: invoice number from the clock, then
  // created_at from the clock read again. Changes nothing.
  ReceiptData buildCurrentReceiptData() const;
  // "TRX-" + yyMMddHHmmss of the given time.
  static std::string invoiceNumber(const LocalDateTime& time);

  // The reset after a stored sale: cart and Qty text emptied, cash and
  // discount "0", KASBON and member price off, no customer. The discount mode
  // and the search text stay.
  void clearAfterCheckout();

  const std::optional<ReceiptData>& lastReceipt() const { return _lastReceipt; }
  void setLastReceipt(ReceiptData receipt) { _lastReceipt = std::move(receipt); }

 private:
  std::vector<CartItem> _cartItems;
  std::string _qtyInput;
  std::string _searchInput;
  std::string _discountInput = "0";
  std::string _cashInput = "0";
  bool _isPercentDiscount = true;
  bool _isKasbon = false;
  bool _useMemberPrice = false;
  std::string _customerLabel = kWalkInCustomerLabel;
  std::optional<CustomerModel> _selectedCustomer;
  std::optional<ReceiptData> _lastReceipt;
};

}  // namespace dagamo
