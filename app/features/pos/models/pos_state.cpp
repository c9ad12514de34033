#include "features/pos/models/pos_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/utils/app_error.h"
#include "core/utils/money.h"
#include "core/utils/number_entry.h"
#include "core/utils/text.h"
#include "core/utils/thousands_formatter.h"

namespace dagamo {
namespace {

// A whole number as typed: optional sign and decimal digits, surrounding
// blanks ignored. Anything else gives nothing. Digits beyond the range of
// int64 give its end of the range, so that a quantity typed far too large is
// refused as such and not taken for "unreadable".
std::optional<int64_t> parseTypedQuantity(const std::string& raw) {
  std::string text = trim(raw);
  if (text.find(',') != std::string::npos) {
    // The field keeps a typed comma so that "1,5" is never read as 15: a
    // fraction of a unit is refused, "5," is 5.
    const NumberReading reading = readNumberField(text, NumberKind::LineQty, "Qty");
    if (reading.ok()) return static_cast<int64_t>(reading.value);
    if (parseIndonesianNumber(text).value_or(0) > static_cast<double>(NumberLimits::kLineQty))
      return std::numeric_limits<int64_t>::max();
    throw AppError(reading.error);
  }
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  if (text.empty() || text == "-") return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ptr != end) return std::nullopt;
  if (ec == std::errc::result_out_of_range)
    return text.front() == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  if (ec != std::errc()) return std::nullopt;
  return value;
}

[[noreturn]] void refuseQuantity() { throw AppError(lineQtyTooLargeMessage()); }

[[noreturn]] void refuseTotal() {
  throw AppError("Total belanja terlalu besar untuk dicatat. Periksa Qty dan harga barang.");
}

bool withinSaleAmount(double amount) { return std::isfinite(amount) && std::fabs(amount) <= kMaxSaleAmount; }

// Refuses `candidate` as line `index` of the cart (a new line when index is
// the cart's size) when its total or the cart's would no longer be exact.
void checkTotalsWith(const std::vector<CartItem>& cart, std::size_t index, const CartItem& candidate) {
  double total = candidate.subtotal();
  if (!withinSaleAmount(total)) refuseTotal();
  for (std::size_t i = 0; i < cart.size(); ++i)
    if (i != index) total += cart[i].subtotal();
  if (!withinSaleAmount(total)) refuseTotal();
}

}  // namespace

void PosState::insertProduct(const ProductModel& product, const ProductUnitModel& unit) {
  const int64_t qty = std::max<int64_t>(1, parseTypedQuantity(_qtyInput).value_or(1));
  if (qty > kMaxLineQty) refuseQuantity();
  auto same = std::find_if(_cartItems.begin(), _cartItems.end(), [&](const CartItem& line) {
    return line.product_id == product.id && line.selected_unit.unit_name == unit.unit_name;
  });
  if (same != _cartItems.end()) {
    if (same->qty > kMaxLineQty - qty) refuseQuantity();  // checked before adding: the sum cannot wrap
    CartItem raised = *same;
    raised.qty += qty;  // a hand-typed price and the discount stay
    checkTotalsWith(_cartItems, static_cast<std::size_t>(same - _cartItems.begin()), raised);
    same->qty = raised.qty;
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
    checkTotalsWith(_cartItems, _cartItems.size(), line);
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
  CartItem changed = line;
  changed.selectUnit(*unit, _useMemberPrice);
  checkTotalsWith(_cartItems, index, changed);
  line = std::move(changed);
}

void PosState::editLine(std::size_t index, const std::string& qtyText, const std::string& priceText) {
  if (index >= _cartItems.size()) return;
  CartItem edited = _cartItems[index];
  const int64_t qty = parseTypedQuantity(qtyText).value_or(edited.qty);
  if (qty > kMaxLineQty) refuseQuantity();
  // A price left as the editor showed it is the line's price exactly.
  const NumberReading price = readNumberField(priceText, NumberKind::Amount, "Harga Satuan", edited.price);
  if (!price.ok()) throw AppError(price.error);
  if (qty > 0) edited.qty = qty;
  edited.price = price.value;
  checkTotalsWith(_cartItems, index, edited);
  _cartItems[index] = std::move(edited);
}

void PosState::checkPaymentInputs() const {
  const NumberReading discount =
      readNumberField(_discountInput, _isPercentDiscount ? NumberKind::Percent : NumberKind::Amount,
                      _isPercentDiscount ? "Diskon (%)" : "Diskon (Rp)");
  if (!discount.ok()) throw AppError(discount.error);
  const NumberReading cash = readNumberField(_cashInput, NumberKind::Amount, "Nominal Bayar");
  if (!cash.ok()) throw AppError(cash.error);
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

double PosState::grandTotal() const { return settledMoney(std::max(0.0, subtotal() - discountAmount())); }

double PosState::cashPaid() const { return ThousandsFormatter::parse(_cashInput); }

double PosState::changeAmount() const { return _isKasbon ? 0.0 : settledMoney(cashPaid() - grandTotal()); }

bool PosState::cashIsShort() const { return !_isKasbon && moneyLess(cashPaid(), grandTotal()); }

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
  receipt.cashier = dutyCashier();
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
