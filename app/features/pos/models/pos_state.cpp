#include "features/pos/models/pos_state.h"

#include <algorithm>

#include "core/utils/text.h"
#include "core/utils/thousands_formatter.h"

namespace dagamo {

void PosState::insertProduct(const ProductModel& product, const ProductUnitModel& unit) {
  const int64_t qty = std::max<int64_t>(1, parseWholeNumber(_qtyInput).value_or(1));
  auto same = std::find_if(_cartItems.begin(), _cartItems.end(), [&](const CartItem& line) {
    return line.product_id == product.id && line.selected_unit.unit_name == unit.unit_name;
  });
  if (same != _cartItems.end()) {
    same->qty += qty;  // a hand-typed price and the discount stay
  } else {
    CartItem line;
    line.product_id = product.id;
    line.product_code = product.code;
    line.product_name = product.name;
    line.units = product.units;
    line.selected_unit = unit;
    line.price = unitPrice(unit, _useMemberPrice);
    line.qty = qty;
    line.discount = 0;
    _cartItems.push_back(std::move(line));
  }
  _qtyInput.clear();
  _searchInput.clear();
}

void PosState::appendLine(CartItem item) { _cartItems.push_back(std::move(item)); }

void PosState::selectLineUnit(std::size_t index, const std::string& unitName) {
  if (index >= _cartItems.size()) return;
  CartItem& line = _cartItems[index];
  auto unit = std::find_if(line.units.begin(), line.units.end(),
                           [&](const ProductUnitModel& u) { return u.unit_name == unitName; });
  if (unit == line.units.end()) return;
  const ProductUnitModel chosen = *unit;  // selectUnit copies into the same line
  line.selectUnit(chosen, _useMemberPrice);
}

void PosState::editLine(std::size_t index, const std::string& qtyText, const std::string& priceText) {
  if (index >= _cartItems.size()) return;
  CartItem& line = _cartItems[index];
  const int64_t qty = parseWholeNumber(qtyText).value_or(line.qty);
  const double price = ThousandsFormatter::parse(priceText);
  if (qty > 0) line.qty = qty;
  if (price >= 0) line.price = price;
}

void PosState::removeLine(std::size_t index) {
  if (index < _cartItems.size()) _cartItems.erase(_cartItems.begin() + static_cast<std::ptrdiff_t>(index));
}

bool PosState::clearCart() {
  if (_cartItems.empty()) return false;
  _cartItems.clear();
  _qtyInput.clear();
  return true;
}

void PosState::setDiscountMode(bool percent) {
  _discountInput = "0";
  _isPercentDiscount = percent;
}

void PosState::chooseCustomer(const std::optional<CustomerModel>& customer) {
  if (customer) {
    _selectedCustomer = customer;
    _customerLabel = customer->name;
    _useMemberPrice = customer->isWholesale();
  } else {
    _selectedCustomer.reset();
    _customerLabel = kWalkInCustomerLabel;
    _useMemberPrice = false;
    _isKasbon = false;  // a walk-in customer cannot buy on account
  }
  for (auto& line : _cartItems) line.price = unitPrice(line.selected_unit, _useMemberPrice);
}

double PosState::subtotal() const {
  double total = 0;
  for (const auto& line : _cartItems) total += line.subtotal();
  return total;
}

double PosState::discountAmount() const {
  const double d = ThousandsFormatter::parse(_discountInput);
  // Multiplied first, divided second, and never rounded: 10 % of 3333 is 333.3.
  return _isPercentDiscount ? (subtotal() * d) / 100 : d;
}

double PosState::grandTotal() const { return std::max(0.0, subtotal() - discountAmount()); }

double PosState::cashPaid() const { return ThousandsFormatter::parse(_cashInput); }

double PosState::changeAmount() const { return _isKasbon ? 0.0 : cashPaid() - grandTotal(); }

std::string PosState::invoiceNumber(const LocalDateTime& time) { return "TRX-" + time.format("yyMMddHHmmss"); }

ReceiptData PosState::buildCurrentReceiptData() const {
  ReceiptData receipt;
  receipt.invoice_no = invoiceNumber(LocalDateTime::now());
  receipt.created_at = LocalDateTime::now();  // read again: the number and the time are two readings
  receipt.customer_name = _customerLabel;
  receipt.items = _cartItems;
  receipt.subtotal = subtotal();
  receipt.discount = discountAmount();
  receipt.grand_total = grandTotal();
  receipt.pay_amount = cashPaid();
  receipt.change_amount = changeAmount();
  receipt.is_kasbon = _isKasbon;
  return receipt;
}

void PosState::clearAfterCheckout() {
  _cartItems.clear();
  _qtyInput.clear();
  _cashInput = "0";
  _discountInput = "0";
  _isKasbon = false;
  _useMemberPrice = false;
  _customerLabel = kWalkInCustomerLabel;
  _selectedCustomer.reset();
}

}  // namespace dagamo
