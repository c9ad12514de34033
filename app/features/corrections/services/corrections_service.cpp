/*
 * Voids stored sales, takes back single items and sums both over a period. A void or a return
 * reads the whole sale with readState() inside its transaction, checks the request against that
 * state, then puts stock back, lowers the customer's debt and points and inserts its own record.
 * Earlier returns feed into later steps: they reduce the returnable quantities, the remaining
 * amount and the points still to take, so a void after a return covers only the rest. The sale's
 * own rows are not changed; its status follows from the void and return tables.
 */
#include "features/corrections/services/corrections_service.h"

#include <algorithm>
#include <map>

#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "core/utils/money.h"
#include "core/utils/text.h"
#include "features/customers/models/customer_model.h"
#include "features/pos/services/sales_service.h"
#include "features/stock/models/stock_movement_model.h"
#include "features/stock/services/stock_service.h"
#include "shared/product/product_model.h"

namespace dagamo {
namespace {

// Being marked noreturn, it lets the callers go on below a check as if the condition held, without
// an else or a return.
[[noreturn]] void refuse(const std::string& message) { throw AppError(message); }

// Builds the state in steps that depend on each other: the sale gives the id for the other
// queries, and the sold lines and returns must be loaded before the returned items can be matched
// to them. Throws when the invoice number is unknown. The inner blocks end each statement before
// the next one is prepared.
SaleCorrectionState readState(SQLite::Database& db, const std::string& invoiceNo) {
  SaleCorrectionState state;
  {
    SQLite::Statement sale(db,
                           "SELECT id, invoice_no, payment_method, subtotal, grand_total, customer_id, points_earned "
                           "FROM sales WHERE invoice_no = ?");
    sale.bind(1, invoiceNo);
    if (!sale.executeStep()) refuse("Transaksi " + invoiceNo + " tidak ditemukan.");
    state.sale_id = sale.getColumn(0).getInt64();
    state.invoice_no = requireTextAt(sale, 1, "invoice_no");
    state.payment_method = requireTextAt(sale, 2, "payment_method");
    state.subtotal = requireNumberAt(sale, 3, "subtotal");
    state.grand_total = requireNumberAt(sale, 4, "grand_total");
    state.customer_id = optionalIntAt(sale, 5);
    // A sale stored without points counts as 0, which later means there are none to take back.
    state.points_earned = optionalIntAt(sale, 6).value_or(0);
  }
  {
    SQLite::Statement voided(db, "SELECT reason, created_at FROM sale_voids WHERE sale_id = ?");
    voided.bind(1, state.sale_id);
    // One row is enough to make the sale void; without one, voided stays false and voided_at
    // empty.
    if (voided.executeStep()) {
      state.voided = true;
      state.void_reason = textOrEmptyAt(voided, 0);
      state.voided_at = LocalDateTime::parseIsoOrNow(textOrEmptyAt(voided, 1));
    }
  }
  // Maps a sale item's id to its position in state.lines. Positions stay valid while the vector
  // grows, where pointers to its elements would not.
  std::map<int64_t, size_t> lineIndex;
  {
    // The left join keeps a line whose product is gone, under a substitute name, so it can still
    // be refunded. Its stored product id stays, and putBack() finds out that there is no such
    // product.
    SQLite::Statement lines(db,
                            "SELECT si.id, si.product_id, COALESCE(p.name, 'Produk Terhapus'), si.unit_name, "
                            "si.conversion_qty, si.qty, si.unit_price, si.discount, si.subtotal "
                            "FROM sale_items si LEFT JOIN products p ON p.id = si.product_id "
                            "WHERE si.sale_id = ? ORDER BY si.id");
    lines.bind(1, state.sale_id);
    while (lines.executeStep()) {
      CorrectableLine line;
      line.sale_item_id = lines.getColumn(0).getInt64();
      line.product_id = optionalIntAt(lines, 1).value_or(0);
      line.product_name = requireTextAt(lines, 2, "product_name");
      line.unit_name = requireTextAt(lines, 3, "unit_name");
      line.conversion_qty = requireNumberAt(lines, 4, "conversion_qty");
      line.qty = static_cast<int64_t>(requireNumberAt(lines, 5, "qty"));
      line.unit_price = requireNumberAt(lines, 6, "unit_price");
      line.discount = optionalNumberAt(lines, 7).value_or(0);
      line.subtotal = requireNumberAt(lines, 8, "subtotal");
      // Taken before push_back(), when the size is still the position the line is about to get.
      lineIndex[line.sale_item_id] = state.lines.size();
      state.lines.push_back(std::move(line));
    }
  }
  std::map<int64_t, size_t> returnIndex;
  {
    SQLite::Statement returns(
        db, "SELECT id, created_at, reason, refund_amount FROM sale_returns WHERE sale_id = ? ORDER BY id");
    returns.bind(1, state.sale_id);
    while (returns.executeStep()) {
      SaleReturnRecord record;
      record.id = returns.getColumn(0).getInt64();
      record.created_at = LocalDateTime::parseIsoOrNow(textOrEmptyAt(returns, 1));
      record.reason = textOrEmptyAt(returns, 2);
      record.refund_amount = requireNumberAt(returns, 3, "refund_amount");
      returnIndex[record.id] = state.returns.size();
      state.returns.push_back(std::move(record));
    }
  }
  // Without returns there are no returned items to look up, so the query is skipped.
  if (!state.returns.empty()) {
    SQLite::Statement items(db,
                            "SELECT ri.return_id, ri.sale_item_id, ri.unit_name, ri.qty, ri.refund_amount "
                            "FROM sale_return_items ri JOIN sale_returns r ON r.id = ri.return_id "
                            "WHERE r.sale_id = ? ORDER BY ri.id");
    items.bind(1, state.sale_id);
    while (items.executeStep()) {
      ReturnedLine line;
      const int64_t returnId = items.getColumn(0).getInt64();
      line.sale_item_id = items.getColumn(1).getInt64();
      line.unit_name = requireTextAt(items, 2, "unit_name");
      line.qty = items.getColumn(3).getInt64();
      line.refund_amount = requireNumberAt(items, 4, "refund_amount");
      if (const auto it = lineIndex.find(line.sale_item_id); it != lineIndex.end()) {
        CorrectableLine& sold = state.lines[it->second];
        // Adds up over all returns of the sale: with 5 sold and returns of 2 and 1, returned_qty
        // becomes 3 and returnableQty() gives 2.
        sold.returned_qty += line.qty;
        line.product_name = sold.product_name;
      }
      // Comes last because the line is moved into its return here; its quantity and product name
      // must have been dealt with before.
      if (const auto it = returnIndex.find(returnId); it != returnIndex.end())
        state.returns[it->second].lines.push_back(std::move(line));
    }
  }
  return state;
}

// Puts `qty` of the line back on the shelf as one movement, on the stock as it
// is stored now (an earlier line of the same product in this transaction is
// already counted). A line without a product, or whose product was deleted
// since, has no stock to go back to.
void putBack(SQLite::Database& db, StockService& stock, const CorrectableLine& line, int64_t qty,
             const char* movementType, const std::string& note) {
  // A void passes every line, also those already returned in full, whose quantity is 0; they make
  // no movement.
  if (line.product_id == 0 || qty <= 0) return;
  SQLite::Statement query(db, "SELECT code, name, base_unit, stock_base, cost_price FROM products WHERE id = ?");
  query.bind(1, line.product_id);
  if (!query.executeStep()) return;
  ProductModel product;
  product.id = line.product_id;
  product.code = textOrEmptyAt(query, 0);
  product.name = textOrEmptyAt(query, 1);
  product.base_unit = textOrEmptyAt(query, 2);
  product.stock_base = optionalNumberAt(query, 3).value_or(0);
  product.cost_price = optionalNumberAt(query, 4).value_or(0);
  // The values are copied into the product by now; the reset ends the read before the stock is
  // written.
  query.reset();
  // Stock is kept in base units: 2 packs of 12 put back 24. The call below takes the new stock
  // level and not the difference, so with 5 on the shelf it gets 29.
  const double baseQty = static_cast<double>(qty) * line.conversion_qty;
  stock.recordStockAdjustment(movementType, note, product, product.stock_base + baseQty, std::nullopt, &db);
}

// Lowers the customer's debt and points by at most what they hold, and
// returns what was actually taken off each.
std::pair<double, int64_t> takeBack(SQLite::Database& db, const std::optional<int64_t>& customerId, double debt,
                                    int64_t points) {
  // Nothing to do for a sale without a customer, or when neither debt nor points are to be
  // lowered. A negative points figure also counts as nothing.
  if (!customerId || (debt <= 0 && points <= 0)) return {0, 0};
  SQLite::Statement query(db,
                          "SELECT COALESCE(debt_balance, 0), COALESCE(points_balance, 0) FROM customers WHERE id = ?");
  query.bind(1, *customerId);
  if (!query.executeStep()) return {0, 0};  // the customer was deleted since
  // A debt of 8000 to take from a balance of 5000 takes 5000. The inner max keeps the upper bound
  // from falling below 0, since std::clamp is undefined when its bounds cross.
  const double debtTaken = std::clamp(debt, 0.0, std::max(0.0, query.getColumn(0).getDouble()));
  const int64_t pointsTaken = std::clamp<int64_t>(points, 0, std::max<int64_t>(0, query.getColumn(1).getInt64()));
  query.reset();
  SQLite::Statement update(db,
                           "UPDATE customers SET debt_balance = MAX(0, COALESCE(debt_balance, 0) - ?), "
                           "points_balance = MAX(0, COALESCE(points_balance, 0) - ?) WHERE id = ?");
  update.bind(1, debtTaken);
  update.bind(2, pointsTaken);
  update.bind(3, *customerId);
  update.exec();
  // Returns the clamped amounts and not the requested ones, so the caller can record what really
  // left the balances.
  return {debtTaken, pointsTaken};
}

// The points the sale is still entitled to once `remaining` of it is kept:
// by the one points rule, for the member who earned them at the time.
int64_t pointsStillEarned(const SaleCorrectionState& state, double remaining) {
  if (state.points_earned <= 0) return 0;
  CustomerModel member;
  member.is_member = true;
  // The min keeps the result from exceeding what the sale earned, so the caller's subtraction
  // cannot go negative through it.
  return std::min(state.points_earned, SalesService::pointsEarned(remaining, member, false));
}

// The points already taken back by earlier returns of the sale.
int64_t pointsTakenByReturns(SQLite::Database& db, int64_t saleId) {
  SQLite::Statement query(db, "SELECT COALESCE(SUM(points_taken), 0) FROM sale_returns WHERE sale_id = ?");
  query.bind(1, saleId);
  // The step's result needs no check: an aggregate without GROUP BY always yields one row, and
  // COALESCE turns the sum over no returns into 0.
  query.executeStep();
  return query.getColumn(0).getInt64();
}

// The text stored with the stock movements, such as "Nota 123 - rusak"; a return may come without
// a reason and then leaves only the invoice part.
std::string noteFor(const std::string& invoiceNo, const std::string& reason) {
  return reason.empty() ? "Nota " + invoiceNo : "Nota " + invoiceNo + " - " + reason;
}

}  // namespace

CorrectionsService& CorrectionsService::instance() {
  // Created on the first call and shared from then on.
  static CorrectionsService service(AppDatabase::instance());
  return service;
}

// The public methods call this before their queries, so a database that has never seen a
// correction can still be read. The stock movement table is included for the movements putBack()
// leads to.
void CorrectionsService::ensureTables() {
  for (Table table : {Table::SaleVoids, Table::SaleReturns, Table::SaleReturnItems, Table::StockMovements})
    database_.ensureTable(table);
}

SaleCorrectionState CorrectionsService::saleState(const std::string& invoiceNo) {
  ensureTables();
  return readState(database_.database(), invoiceNo);
}

VoidResult CorrectionsService::voidSale(const std::string& invoiceNo, const std::string& reason) {
  const std::string why = trim(reason);
  // The reason is trimmed first, so one made only of spaces is refused too.
  if (why.empty()) refuse("Alasan pembatalan wajib diisi.");
  ensureTables();
  auto& db = database_.database();
  StockService stock(database_);
  return inTransaction(db, [&] {
    // Read inside the transaction, so what is checked is what is changed.
    const SaleCorrectionState state = readState(db, invoiceNo);
    // A second void would put the same goods back and lower the debt again.
    if (state.voided) refuse("Transaksi " + invoiceNo + " sudah dibatalkan.");
    const std::string note = noteFor(invoiceNo, why);
    // Only what is still out goes back: of 5 sold with 2 returned earlier, 3. The returned 2 went
    // back to stock with their return.
    for (const CorrectableLine& line : state.lines)
      putBack(db, stock, line, line.returnableQty(), kMovementSaleVoid, note);

    VoidResult result;
    // For a sale of 90000 with 20000 already refunded this is 70000.
    result.amount = state.remainingAmount();
    // Earned 9 with 2 taken by returns leaves 7 to take. Should the returns have taken more than
    // was earned, takeBack() treats the negative rest as 0.
    const int64_t points = state.points_earned - pointsTakenByReturns(db, state.sale_id);
    // Only an on-account sale lowers the debt; for other payment methods 0 is passed and just the
    // points are taken.
    const auto [debt, pointsTaken] = takeBack(db, state.customer_id, state.isKasbon() ? result.amount : 0, points);
    result.debt_reduced = debt;
    result.points_taken = pointsTaken;
    // Inserted after takeBack(), because the row stores the debt and points that were really taken
    // off.
    result.void_id = insertRow(db, "sale_voids",
                               {{"sale_id", state.sale_id},
                                {"invoice_no", state.invoice_no},
                                {"reason", why},
                                {"amount", result.amount},
                                {"debt_reduced", result.debt_reduced},
                                {"points_taken", result.points_taken},
                                {"created_at", LocalDateTime::now().toIso()}});
    return result;
  });
}

ReturnResult CorrectionsService::returnItems(const std::string& invoiceNo, const std::vector<ReturnLineRequest>& lines,
                                             const std::string& reason) {
  const std::string why = trim(reason);
  ensureTables();
  auto& db = database_.database();
  StockService stock(database_);
  return inTransaction(db, [&] {
    // The state is a snapshot from before this return: its returned quantities and remaining
    // amount do not change while the steps below write.
    const SaleCorrectionState state = readState(db, invoiceNo);
    if (state.voided) refuse("Transaksi " + invoiceNo + " sudah dibatalkan dan tidak bisa diretur.");

    // Check every line before anything is written.
    std::vector<std::pair<const CorrectableLine*, int64_t>> chosen;
    // The same line may be asked for more than once, so the limit applies to the sum. With 3
    // returnable, two requests of 2 reach 4 and the second is refused.
    std::map<int64_t, int64_t> askedPerLine;
    for (const ReturnLineRequest& request : lines) {
      if (request.qty < 0) refuse("Qty retur tidak boleh negatif.");
      // A quantity of 0 means the line is not part of the return; it is skipped before its id is
      // even looked up.
      if (request.qty == 0) continue;
      const auto it = std::find_if(state.lines.begin(), state.lines.end(), [&](const CorrectableLine& line) {
        return line.sale_item_id == request.sale_item_id;
      });
      if (it == state.lines.end()) refuse("Barang yang diretur bukan bagian dari nota " + invoiceNo + ".");
      const int64_t asked = askedPerLine[it->sale_item_id] += request.qty;
      if (asked > it->returnableQty())
        refuse("Qty retur \"" + it->product_name + "\" melebihi sisa yang bisa diretur (" +
               std::to_string(it->returnableQty()) + " " + it->unit_name + ").");
      chosen.emplace_back(&*it, request.qty);
    }
    // Also catches a request in which every quantity is 0, which would otherwise store an empty
    // return.
    if (chosen.empty()) refuse("Pilih minimal satu barang dan isi qty yang diretur.");

    ReturnResult result;
    result.on_account = state.isKasbon();
    for (const auto& [line, qty] : chosen) result.refund_amount += state.refundFor(*line, qty);
    // Never more than is left of the sale (a float sum may pass it by a hair).
    result.refund_amount = std::min(result.refund_amount, state.remainingAmount());

    // Uses the capped refund, so it does not fall below 0 and the points rule gets a valid amount.
    const double remainingAfter = state.remainingAmount() - result.refund_amount;
    const int64_t alreadyTaken = pointsTakenByReturns(db, state.sale_id);
    // Example: the sale earned 9, the rule grants 6 for what is kept and earlier returns took 1,
    // so 9 - 6 - 1 = 2 are taken now. The max covers earlier returns having taken more than is due
    // by now.
    const int64_t points =
        std::max<int64_t>(0, state.points_earned - pointsStillEarned(state, remainingAfter) - alreadyTaken);
    // Only the debt part of the result is kept here.
    result.debt_reduced = takeBack(db, state.customer_id, result.on_account ? result.refund_amount : 0, points).first;
    // What the rule takes back is recorded even where the balance held less,
    // so a later void does not try to take it again.
    result.points_taken = points;

    // The return's row goes in first, since its items need the new return_id.
    result.return_id = insertRow(db, "sale_returns",
                                 {{"sale_id", state.sale_id},
                                  {"invoice_no", state.invoice_no},
                                  {"reason", why.empty() ? std::string("-") : why},
                                  {"payment_method", state.payment_method},
                                  {"refund_amount", result.refund_amount},
                                  {"debt_reduced", result.debt_reduced},
                                  {"points_taken", result.points_taken},
                                  {"created_at", LocalDateTime::now().toIso()}});
    const std::string note = noteFor(invoiceNo, why);
    for (const auto& [line, qty] : chosen) {
      insertRow(db, "sale_return_items",
                {{"return_id", result.return_id},
                 {"sale_item_id", line->sale_item_id},
                 {"product_id", line->product_id},
                 {"unit_name", line->unit_name},
                 {"conversion_qty", line->conversion_qty},
                 {"qty", qty},
                 {"refund_amount", state.refundFor(*line, qty)}});
      // Called per chosen line; putBack() reads the stock again each time, so two lines of one
      // product add up and do not overwrite each other.
      putBack(db, stock, *line, qty, kMovementSaleReturn, note);
    }
    return result;
  });
}

// Counts a correction made exactly at `to`, unlike totalsInPeriod(), which leaves its end out so
// that adjoining periods do not count it twice.
CorrectionTotals CorrectionsService::totalsBetween(const LocalDateTime& from, const LocalDateTime& to) {
  return totals(from.toIso(), to.toIso(), true);
}

CorrectionTotals CorrectionsService::totalsInPeriod(const std::optional<LocalDateTime>& start,
                                                    const LocalDateTime& end) {
  // "" sorts before every stored time.
  return totals(start ? start->toIso() : std::string(), end.toIso(), false);
}

// Compares times as ISO text, so both limits must have the form toIso() gives the stored ones. The
// start is always included; only the end differs between the callers.
CorrectionTotals CorrectionsService::totals(const std::string& from, const std::string& to, bool endIncluded) {
  ensureTables();
  auto& db = database_.database();
  const std::string before = endIncluded ? " <= ?" : " < ?";
  CorrectionTotals totals;
  {
    // A voided cash sale hands its money back out of the drawer; an
    // on-account one only lowers the debt. A sale deleted since counts as cash.
    SQLite::Statement query(db,
                            "SELECT COUNT(*), SUM(v.amount), "
                            "SUM(CASE WHEN s.payment_method = 'KASBON' THEN 0 ELSE v.amount END), "
                            "SUM(CASE WHEN s.payment_method = 'KASBON' THEN v.amount ELSE 0 END) "
                            "FROM sale_voids v LEFT JOIN sales s ON s.id = v.sale_id "
                            "WHERE v.created_at >= ? AND v.created_at" +
                                before);
    query.bind(1, from);
    query.bind(2, to);
    // SUM over no rows is NULL while COUNT is 0, so the sums below need their fallback to 0 for a
    // period without voids.
    query.executeStep();
    totals.void_count = optionalIntAt(query, 0).value_or(0);
    totals.void_amount = optionalNumberAt(query, 1).value_or(0);
    totals.void_cash = optionalNumberAt(query, 2).value_or(0);
    totals.void_kasbon = optionalNumberAt(query, 3).value_or(0);
  }
  {
    // A return of a sale voided later is undone by that void (the void counts
    // only what the return had left), so it is counted once, as a return.
    SQLite::Statement query(db,
                            "SELECT COUNT(*), SUM(refund_amount), "
                            "SUM(CASE WHEN payment_method = 'KASBON' THEN 0 ELSE refund_amount END), "
                            "SUM(CASE WHEN payment_method = 'KASBON' THEN refund_amount ELSE 0 END) "
                            "FROM sale_returns WHERE created_at >= ? AND created_at" +
                                before);
    query.bind(1, from);
    query.bind(2, to);
    query.executeStep();
    totals.return_count = optionalIntAt(query, 0).value_or(0);
    totals.return_amount = optionalNumberAt(query, 1).value_or(0);
    totals.return_cash = optionalNumberAt(query, 2).value_or(0);
    totals.return_kasbon = optionalNumberAt(query, 3).value_or(0);
  }
  // For a cash sale of 90000 with 20000 returned and then voided, the returns hold 20000 and the
  // voids 70000, together 90000.
  return totals;
}

}  // namespace dagamo
