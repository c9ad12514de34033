/*
 * Opens and closes the till in the database and computes a period's figures from the sales,
 * repayments and corrections. periodFigures() serves both the live figures and a close;
 * closeTill() copies its result into the close tables, and closeFromRow() and findClose() rebuild
 * the close from those copies without reading the sales again. The end of one close is the start
 * of the next period, so the stored period_end values drive what is counted later. The public
 * methods that query call ensureTables() first, since the tables are made on demand.
 */
#include "features/till/services/till_service.h"

#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "core/utils/text.h"

namespace dagamo {
namespace {

// Stands in for the name when the products row is gone; the sold lines still count towards the
// best sellers.
constexpr const char* kDeletedProduct = "Produk Terhapus";
// A close with the corrections it counted (none for a close stored before
// corrections were counted).
constexpr const char* kSelectClose =
    "SELECT c.*, k.void_count, k.void_cash, k.void_kasbon, k.return_count, k.return_cash, k.return_kasbon "
    "FROM till_closes c LEFT JOIN till_close_corrections k ON k.close_id = c.id";

// A period without a start is stored with "" as its start: every ISO time
// sorts after it, and the column stays unique.
std::string startText(const std::optional<LocalDateTime>& start) { return start ? start->toIso() : std::string(); }

// NULL is a normal state here, not an error: a close made with no open till has no opening time.
std::optional<LocalDateTime> optionalTime(const Row& row, const std::string& key) {
  if (isNull(row, key)) return std::nullopt;
  return LocalDateTime::parseIso(requireText(row, key));
}

// Builds a close from one kSelectClose row. Denomination counts and best sellers live in tables of
// their own and stay empty here; findClose() adds them. Expected cash, counted cash and difference
// are taken as stored, not worked out again.
TillClose closeFromRow(const Row& row) {
  TillClose close;
  close.id = intOr(row, "id", 0);
  close.session_id = optionalInt(row, "session_id");
  TillFigures& f = close.figures;
  // Mirrors startText(): an empty text means the period had no start, so it is not handed to the
  // parser.
  const std::string start = textOr(row, "period_start", "");
  if (!start.empty()) f.period_start = LocalDateTime::parseIso(start);
  f.period_end = LocalDateTime::parseIsoOrNow(requireText(row, "period_end"));
  f.opened_at = optionalTime(row, "opened_at");
  f.opening_cash = numberOr(row, "opening_cash", 0);
  f.sale_count = intOr(row, "sale_count", 0);
  f.gross_sales = numberOr(row, "gross_sales", 0);
  f.discount_total = numberOr(row, "discount_total", 0);
  f.net_sales = numberOr(row, "net_sales", 0);
  f.cash_sale_count = intOr(row, "cash_sale_count", 0);
  f.cash_sales = numberOr(row, "cash_sales", 0);
  f.kasbon_sale_count = intOr(row, "kasbon_sale_count", 0);
  f.kasbon_sales = numberOr(row, "kasbon_sales", 0);
  f.repayment_count = intOr(row, "repayment_count", 0);
  f.repayments = numberOr(row, "repayments", 0);
  // A close without a corrections row gets NULL for these six columns from the LEFT JOIN. The
  // fallback of 0 keeps hasCorrections() false, and its ticket then leaves the correction rows
  // out.
  f.void_count = intOr(row, "void_count", 0);
  f.void_cash = numberOr(row, "void_cash", 0);
  f.void_kasbon = numberOr(row, "void_kasbon", 0);
  f.return_count = intOr(row, "return_count", 0);
  f.return_cash = numberOr(row, "return_cash", 0);
  f.return_kasbon = numberOr(row, "return_kasbon", 0);
  close.closed_at = LocalDateTime::parseIsoOrNow(requireText(row, "closed_at"));
  close.expected_cash = numberOr(row, "expected_cash", 0);
  close.counted_cash = numberOr(row, "counted_cash", 0);
  close.difference = numberOr(row, "difference", 0);
  close.count_method = textOr(row, "count_method", kCountMethodTotal);
  close.note = textOr(row, "note", "");
  return close;
}

// Pieces are checked one by one before the sum, so a refusal can name the denomination: -1 at
// index 0 is refused under the label Rp 100.000. The sum still needs its own check, because a
// limit on each count does not hold the total under kMaxTillAmount.
void checkCounted(const CountedCash& counted) {
  if (counted.byDenomination()) {
    for (size_t i = 0; i < kCashDenominations.size(); ++i)
      checkDenominationPieces(kCashDenominations[i].label, counted.pieces[i]);
  }
  checkTillAmount("Uang dihitung", counted.amount());
}

}  // namespace

TillService& TillService::instance() {
  // Built on the first call and kept until the program ends; C++ guarantees a single
  // initialisation even if several threads arrive together.
  static TillService service(AppDatabase::instance());
  return service;
}

// DebtPayments is in the list because periodFigures() sums the repayments from it. SaleCashiers
// and SaleVoids are not: the cashier paths ensure the ones they need before naming them in SQL.
void TillService::ensureTables() {
  database_.ensureTable(Table::DebtPayments);
  database_.ensureTable(Table::TillSessions);
  database_.ensureTable(Table::TillCloses);
  database_.ensureTable(Table::TillCloseCounts);
  database_.ensureTable(Table::TillCloseProducts);
  database_.ensureTable(Table::TillCloseCorrections);
}

std::optional<TillSession> TillService::openSession() {
  ensureTables();
  // A session is open for as long as its closed_at is NULL. openTill() refuses a second open one;
  // the order and limit settle on the newest should there be several.
  const auto rows = queryRows(database_.database(),
                              "SELECT id, opened_at, opening_cash, note FROM till_sessions "
                              "WHERE closed_at IS NULL ORDER BY id DESC LIMIT 1");
  if (rows.empty()) return std::nullopt;
  TillSession session;
  session.id = intOr(rows[0], "id", 0);
  session.opened_at = LocalDateTime::parseIsoOrNow(requireText(rows[0], "opened_at"));
  session.opening_cash = numberOr(rows[0], "opening_cash", 0);
  session.note = textOr(rows[0], "note", "");
  return session;
}

TillSession TillService::openTill(double openingCash, const std::string& note) {
  // The amount is refused before the database is touched.
  checkTillAmount("Modal Awal", openingCash);
  ensureTables();
  SQLite::Database& db = database_.database();
  // The look for an open till and the insert share one transaction, so that they act as a single
  // step and two openings cannot both find the till closed.
  return inTransaction(db, [&] {
    if (const auto open = openSession())
      throw AppError("Kasir sudah dibuka sejak " + open->opened_at.format("dd/MM/yyyy HH:mm") + ".");
    TillSession session;
    session.opened_at = LocalDateTime::now();
    session.opening_cash = openingCash;
    session.note = trim(note);
    // closed_at is written as NULL on purpose: that is the mark openSession() searches for, and
    // closeTill() later replaces it.
    session.id = insertRow(db, "till_sessions",
                           {{"opened_at", session.opened_at.toIso()},
                            {"opening_cash", openingCash},
                            {"note", session.note},
                            {"closed_at", std::monostate{}}});
    return session;
  });
}

// Returns nothing only when there is neither a close nor an open session; periodFigures() then
// counts every sale up to the end.
std::optional<LocalDateTime> TillService::runningPeriodStart(const std::optional<TillSession>& session) {
  // A period runs from the end of the last close, so that a sale made while
  // no till was open (between a close and the next opening) is still in the
  // next Z. Only the very first till starts at its opening: sales from before
  // the shop ever counted its drawer belong to no close.
  const auto rows = queryRows(database_.database(), "SELECT MAX(period_end) AS last_end FROM till_closes");
  // MAX works on the text because ISO times sort in time order. It yields one row even from an
  // empty table, holding NULL, hence the second test. If the last close ended at 21:00, a sale
  // follows at 21:30 and the till opens at 08:00 the next day, the period starts at 21:00 and the
  // sale is counted.
  if (!rows.empty() && !isNull(rows[0], "last_end")) return LocalDateTime::parseIso(requireText(rows[0], "last_end"));
  if (session) return session->opened_at;
  return std::nullopt;
}

// periodFigures() knows nothing of sessions, so the opening time and cash are added afterwards.
// With no open till the opening cash stays 0, and expectedCash() covers only what moved since the
// start.
TillFigures TillService::currentFigures() {
  ensureTables();
  const auto session = openSession();
  TillFigures figures = periodFigures(runningPeriodStart(session), LocalDateTime::now());
  if (session) {
    figures.opened_at = session->opened_at;
    figures.opening_cash = session->opening_cash;
  }
  return figures;
}

// Opening cash is left at 0 even while a till is open, so expectedCash() comes down to the cash
// sales recorded under this name.
TillFigures TillService::currentCashierFigures(const std::string& cashierName) {
  ensureTables();
  return periodFigures(runningPeriodStart(openSession()), LocalDateTime::now(), cashierName);
}

std::vector<std::string> TillService::currentCashierNames() {
  ensureTables();
  database_.ensureTable(Table::SaleCashiers);
  const auto start = runningPeriodStart(openSession());
  std::vector<std::string> names;
  // Voids are not looked at here, so a cashier whose only sale was voided is still listed, with a
  // share of zero. When the period has no start, the bound text sorts before every time and all
  // recorded sales match.
  for (const Row& row : queryRows(database_.database(),
                                  "SELECT DISTINCT sc.cashier_name FROM sale_cashiers sc JOIN sales s ON s.id = "
                                  "sc.sale_id WHERE s.created_at >= ? ORDER BY sc.cashier_name COLLATE NOCASE",
                                  {startText(start)}))
    names.push_back(textOr(row, "cashier_name", ""));
  return names;
}

// The X and the Z read the period only through this function.
TillFigures TillService::periodFigures(const std::optional<LocalDateTime>& start, const LocalDateTime& end,
                                       const std::string& cashierName) {
  ensureTables();
  SQLite::Database& db = database_.database();
  // One cashier's share: the sales recorded under the name that were not
  // voided by the end. Repayments, voids and returns move the till's money,
  // not one cashier's, so they stay out of it.
  const bool byCashier = !cashierName.empty();
  // The SQL below names both tables, so they must exist before it is prepared. The whole-till path
  // gets the voids table from the corrections service, which this path skips.
  if (byCashier) {
    database_.ensureTable(Table::SaleCashiers);
    database_.ensureTable(Table::SaleVoids);
  }
  // Only fixed text is joined to the SQL; the name itself is bound as a parameter. The clause adds
  // two placeholders, the name and then the end of the period. A sale voided after that end still
  // counts for the cashier.
  const std::string onlyCashier = byCashier ? " AND id IN (SELECT sale_id FROM sale_cashiers WHERE cashier_name = ?) "
                                              "AND id NOT IN (SELECT sale_id FROM sale_voids WHERE created_at < ?)"
                                            : "";
  TillFigures figures;
  figures.period_start = start;
  figures.period_end = end;
  figures.cashier_name = cashierName;
  const std::string from = startText(start);
  const std::string to = end.toIso();

  {
    // Without GROUP BY this gives exactly one row even when no sale matches, and COALESCE turns
    // the NULL sums into 0. Every method other than KASBON counts as cash, so the two groups
    // together make up all sales: of 5 sales with 2 on KASBON, 3 are cash.
    SQLite::Statement query(db,
                            "SELECT COUNT(*), COALESCE(SUM(subtotal), 0), COALESCE(SUM(discount_value), 0), "
                            "COALESCE(SUM(grand_total), 0), "
                            "COALESCE(SUM(CASE WHEN payment_method = 'KASBON' THEN 0 ELSE 1 END), 0), "
                            "COALESCE(SUM(CASE WHEN payment_method = 'KASBON' THEN 0 ELSE grand_total END), 0), "
                            "COALESCE(SUM(CASE WHEN payment_method = 'KASBON' THEN 1 ELSE 0 END), 0), "
                            "COALESCE(SUM(CASE WHEN payment_method = 'KASBON' THEN grand_total ELSE 0 END), 0) "
                            "FROM sales WHERE created_at >= ? AND created_at < ?" +
                                onlyCashier);
    // The start is included and the end is not. A sale stamped exactly at the end of a close falls
    // into the next period and is counted once.
    query.bind(1, from);
    query.bind(2, to);
    if (byCashier) {
      query.bind(3, cashierName);
      query.bind(4, to);
    }
    query.executeStep();
    figures.sale_count = query.getColumn(0).getInt64();
    figures.gross_sales = query.getColumn(1).getDouble();
    figures.discount_total = query.getColumn(2).getDouble();
    figures.net_sales = query.getColumn(3).getDouble();
    figures.cash_sale_count = query.getColumn(4).getInt64();
    figures.cash_sales = query.getColumn(5).getDouble();
    figures.kasbon_sale_count = query.getColumn(6).getInt64();
    figures.kasbon_sales = query.getColumn(7).getDouble();
  }
  // Repayments go by the time they were paid, whenever the debt itself was made.
  if (!byCashier) {
    SQLite::Statement query(db,
                            "SELECT COUNT(*), COALESCE(SUM(amount), 0) FROM debt_payments "
                            "WHERE paid_at >= ? AND paid_at < ?");
    query.bind(1, from);
    query.bind(2, to);
    query.executeStep();
    figures.repayment_count = query.getColumn(0).getInt64();
    figures.repayments = query.getColumn(1).getDouble();
  }
  // Voids and returns take money out of the till, not out of one cashier's share.
  if (!byCashier) {
    // The sales query above keeps voided sales in the whole-till figures, and these totals take
    // them off again in salesAfterCorrections() and expectedCash(). Filtering the voids out there
    // as well would subtract them twice.
    const CorrectionTotals corrections = corrections_.totalsInPeriod(start, end);
    figures.void_count = corrections.void_count;
    figures.void_cash = corrections.void_cash;
    figures.void_kasbon = corrections.void_kasbon;
    figures.return_count = corrections.return_count;
    figures.return_cash = corrections.return_cash;
    figures.return_kasbon = corrections.return_kasbon;
  }
  {
    // Quantities in the product's base unit, so that 2 dus and 5 bks of the
    // same product add up; a product deleted since keeps the unit it was sold in.
    // A sale voided by the end of the period sold nothing (the voids table
    // exists: the corrections above made it).
    SQLite::Statement query(db,
                            "SELECT si.product_id, COALESCE(p.name, ?), COALESCE(p.base_unit, MIN(si.unit_name)), "
                            "SUM(si.qty * si.conversion_qty) AS total_qty "
                            "FROM sale_items si JOIN sales s ON s.id = si.sale_id "
                            "LEFT JOIN products p ON p.id = si.product_id "
                            "WHERE s.created_at >= ? AND s.created_at < ? "
                            "AND s.id NOT IN (SELECT sale_id FROM sale_voids WHERE created_at < ?)" +
                                std::string(byCashier ? " AND s.id IN (SELECT sale_id FROM sale_cashiers WHERE "
                                                        "cashier_name = ?)"
                                                      : "") +
                                " GROUP BY si.product_id ORDER BY total_qty DESC, si.product_id LIMIT ?");
    // The index runs along because the cashier placeholder is there only some of the time: the
    // limit is parameter 6 with a cashier and 5 without. The end is bound twice, once for the
    // sales and once for the voids.
    int index = 1;
    query.bind(index++, kDeletedProduct);
    query.bind(index++, from);
    query.bind(index++, to);
    query.bind(index++, to);
    if (byCashier) query.bind(index++, cashierName);
    query.bind(index, kTillTopProducts);
    while (query.executeStep()) {
      // The quantity is qty times conversion_qty, summed per product: 2 dus of 10 and 5 single bks
      // come to 25. Equal totals are ordered by product id, so the ranking does not change between
      // runs.
      figures.top_products.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString(),
                                      query.getColumn(2).getString(), query.getColumn(3).getDouble()});
    }
  }
  return figures;
}

TillClose TillService::closeTill(const CountedCash& counted, const std::string& note) {
  // A refused count throws before the transaction starts, so nothing has been read or written by
  // then.
  checkCounted(counted);
  ensureTables();
  SQLite::Database& db = database_.database();
  // The figures are read and stored in the same transaction, so that the copy and the sales it was
  // taken from belong together.
  return inTransaction(db, [&] {
    const auto session = openSession();
    const auto start = runningPeriodStart(session);
    TillClose close;
    // One reading of the clock serves as both the closing time and the end of the period. The next
    // period starts at that stored end, which leaves no gap and no overlap between two closes.
    close.closed_at = LocalDateTime::now();
    close.figures = periodFigures(start, close.closed_at);
    // An open till can be closed even if nothing was sold. Without one there must be at least one
    // sale, repayment, void or return since the start. The opening cash has to be set here, before
    // expectedCash() is called below.
    if (session) {
      close.session_id = session->id;
      close.figures.opened_at = session->opened_at;
      close.figures.opening_cash = session->opening_cash;
    } else if (close.figures.sale_count == 0 && close.figures.repayment_count == 0 && !close.figures.hasCorrections()) {
      // Nothing open and nothing since the last close: a second close of the same day.
      throw AppError("Kasir sudah ditutup. Belum ada transaksi sejak tutup kasir terakhir.");
    }
    {
      // The start identifies a period, so a stored close with the same start means this one has
      // been closed already. startText() is used for the comparison as well as the insert, which
      // lets a period without a start be found too.
      SQLite::Statement already(db, "SELECT COUNT(*) FROM till_closes WHERE period_start = ?");
      already.bind(1, startText(start));
      if (already.executeStep() && already.getColumn(0).getInt64() > 0) throw AppError("Kasir sudah ditutup.");
    }
    // The difference is counted less expected: 365000 counted against 370000 expected gives -5000,
    // which reads as Kurang.
    close.expected_cash = close.figures.expectedCash();
    close.counted_cash = counted.amount();
    close.difference = close.counted_cash - close.expected_cash;
    close.count_method = counted.method;
    close.note = trim(note);
    const TillFigures& f = close.figures;
    // This insert comes first because the counts, corrections and best sellers below all refer to
    // its id. A close without an open till stores NULL for the session and the opening time.
    close.id = insertRow(db, "till_closes",
                         {{"session_id", session ? Value(session->id) : Value(std::monostate{})},
                          {"period_start", startText(start)},
                          {"period_end", f.period_end.toIso()},
                          {"opened_at", f.opened_at ? Value(f.opened_at->toIso()) : Value(std::monostate{})},
                          {"closed_at", close.closed_at.toIso()},
                          {"opening_cash", f.opening_cash},
                          {"sale_count", f.sale_count},
                          {"gross_sales", f.gross_sales},
                          {"discount_total", f.discount_total},
                          {"net_sales", f.net_sales},
                          {"cash_sale_count", f.cash_sale_count},
                          {"cash_sales", f.cash_sales},
                          {"kasbon_sale_count", f.kasbon_sale_count},
                          {"kasbon_sales", f.kasbon_sales},
                          {"repayment_count", f.repayment_count},
                          {"repayments", f.repayments},
                          {"expected_cash", close.expected_cash},
                          {"counted_cash", close.counted_cash},
                          {"difference", close.difference},
                          {"count_method", close.count_method},
                          {"note", close.note}});
    if (counted.byDenomination()) {
      // Every denomination gets a line, even with 0 pieces, in the order of kCashDenominations.
      // Label and value are copied along, so a later change to that list leaves stored closes as
      // they were. The amount is value times pieces: 3 notes of 50000 give 150000.
      for (size_t i = 0; i < kCashDenominations.size(); ++i) {
        const CashDenomination& d = kCashDenominations[i];
        TillCloseCount line{d.label, d.value, counted.pieces[i], d.value * static_cast<double>(counted.pieces[i])};
        insertRow(db, "till_close_counts",
                  {{"close_id", close.id},
                   {"label", line.label},
                   {"denomination", line.denomination},
                   {"pieces", line.pieces},
                   {"amount", line.amount}});
        close.counts.push_back(std::move(line));
      }
    }
    // Written for every close, even when all six figures are 0.
    insertRow(db, "till_close_corrections",
              {{"close_id", close.id},
               {"void_count", f.void_count},
               {"void_cash", f.void_cash},
               {"void_kasbon", f.void_kasbon},
               {"return_count", f.return_count},
               {"return_cash", f.return_cash},
               {"return_kasbon", f.return_kasbon}});
    // Ranks start at 1 and keep the order of the figures, which findClose() needs to restore it.
    int64_t rank = 0;
    for (const TillProductSale& product : f.top_products) {
      insertRow(db, "till_close_products",
                {{"close_id", close.id},
                 {"rank", ++rank},
                 {"product_id", product.product_id},
                 {"product_name", product.product_name},
                 {"unit_name", product.unit_name},
                 {"qty", product.qty}});
    }
    if (session) {
      // The test on closed_at lets the update hit only a session that is still open. If it was
      // closed in the meantime no row changes, and the throw leaves the transaction instead of
      // returning a second close.
      SQLite::Statement mark(db, "UPDATE till_sessions SET closed_at = ? WHERE id = ? AND closed_at IS NULL");
      mark.bind(1, close.closed_at.toIso());
      mark.bind(2, session->id);
      if (mark.exec() != 1) throw AppError("Kasir sudah ditutup.");
    }
    return close;
  });
}

std::vector<TillClose> TillService::listCloses() {
  ensureTables();
  std::vector<TillClose> closes;
  // Only the close rows and their corrections are loaded, so counts and best sellers are empty in
  // this list; findClose() gives the full close.
  for (const Row& row : queryRows(database_.database(), std::string(kSelectClose) + " ORDER BY c.id DESC LIMIT ?",
                                  {int64_t{kTillCloseListLimit}}))
    closes.push_back(closeFromRow(row));
  return closes;
}

// An unknown id gives an empty result rather than an error.
std::optional<TillClose> TillService::findClose(int64_t id) {
  ensureTables();
  SQLite::Database& db = database_.database();
  const auto rows = queryRows(db, std::string(kSelectClose) + " WHERE c.id = ?", {id});
  if (rows.empty()) return std::nullopt;
  TillClose close = closeFromRow(rows[0]);
  // Ordering by id returns the lines as closeTill() inserted them, notes before coins. A close
  // counted as one total has no lines, so its counts stay empty.
  for (const Row& row :
       queryRows(db, "SELECT label, denomination, pieces, amount FROM till_close_counts WHERE close_id = ? ORDER BY id",
                 {id}))
    close.counts.push_back({textOr(row, "label", ""), numberOr(row, "denomination", 0), intOr(row, "pieces", 0),
                            numberOr(row, "amount", 0)});
  // Names and units come from the copies made at the close, so a product renamed or deleted since
  // still reads as it did then.
  for (const Row& row : queryRows(db,
                                  "SELECT product_id, product_name, unit_name, qty FROM till_close_products "
                                  "WHERE close_id = ? ORDER BY rank",
                                  {id}))
    close.figures.top_products.push_back({intOr(row, "product_id", 0), textOr(row, "product_name", ""),
                                          textOr(row, "unit_name", ""), numberOr(row, "qty", 0)});
  return close;
}

}  // namespace dagamo
