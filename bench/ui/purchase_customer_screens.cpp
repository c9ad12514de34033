// Timed runs of the purchases and customers screens at a busy shop's scale:
// 50,000 products (two units each) and a year of purchases (2,000 invoices of
// five lines) behind the purchases screen; 200 customers with 5,000 debt
// repayments behind the customers screen.
//
// Opening: from choosing the menu entry to the screen's list having painted
// its first rows. Product search on the purchases screen: from the end of the
// typing pause to the suggestion list being open, and the longest time the
// window could not take a key while a search was typed letter by letter.
// Customer search: from the end of the typing pause to the list showing the
// result.
//
// Run: build/bench/ui/purchase_customer_screens [repetitions]   (offscreen by default)

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/schema.h"
#include "core/utils/date_time.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "features/customers/screens/customer_screen.h"
#include "features/customers/services/customer_service.h"
#include "features/inventory/services/inventory_service.h"
#include "features/inventory/widgets/product_picker.h"
#include "features/inventory/widgets/search_suggestions.h"
#include "features/purchases/screens/purchase_screen.h"
#include "features/purchases/services/purchase_service.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "features/stock/services/stock_service.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

// Searches further down rely on these counts and on zero-padded names. "Toko 0012" matches 001200
// to 001299, "P012345" needs at least 12,345 products, and "Pelanggan 1" plus a digit finds ten
// customers only while there are at least 199 of them.
constexpr int kProducts = 50000;
constexpr int kPurchases = 2000;
constexpr int kLinesPerPurchase = 5;
constexpr int kCustomers = 200;
constexpr int kDebtPayments = 5000;

// Writes the rows with plain SQL instead of through the services, so stock and debt balances are
// the values set here and are not derived from the purchase lines or repayments.
void fillDatabase() {
  SQLite::Database& db = AppDatabase::instance().database();
  // SQLiteCpp compiles a statement when it is constructed, so the tables have to exist before the
  // inserts below are prepared.
  for (Table table : {Table::Purchases, Table::PurchaseItems, Table::StockMovements, Table::DebtPayments})
    AppDatabase::instance().ensureTable(table);
  // One transaction holds all 167,200 rows. Without it SQLite would commit after each insert, and
  // the fill would take far longer.
  SQLite::Transaction transaction(db);
  SQLite::Statement product(db,
                            "INSERT INTO products (id, code, name, base_unit, stock_base, cost_price) "
                            "VALUES (?, ?, ?, 'pcs', 1000, 2500)");
  SQLite::Statement unit(db,
                         "INSERT INTO product_units (product_id, unit_name, conversion_qty, barcode, price_general, "
                         "price_member) VALUES (?, ?, ?, ?, 3000, 2900)");
  // One buffer serves all the texts. It is overwritten between a bind and the exec, which works
  // because SQLiteCpp's bind() copies the string; bindNoCopy() would break this.
  char text[64];
  for (int i = 1; i <= kProducts; ++i) {
    std::snprintf(text, sizeof text, "P%06d", i);
    product.bind(1, i);
    product.bind(2, text);
    std::snprintf(text, sizeof text, "Produk Toko %06d", i);
    product.bind(3, text);
    product.exec();
    // A finished statement must be reset before it can run again. The bound values survive the
    // reset, but each round binds all of them anew.
    product.reset();
    for (const auto& [name, conversion] : {std::pair{"pcs", 1}, std::pair{"pak", 12}}) {
      // The prefix keeps the two units' barcodes apart: product 12 gets 899000000012 for "pcs" and
      // 899100000012 for "pak".
      std::snprintf(text, sizeof text, "%d%06d", conversion == 1 ? 899000 : 899100, i);
      unit.bind(1, i);
      unit.bind(2, name);
      unit.bind(3, conversion);
      unit.bind(4, text);
      unit.exec();
      unit.reset();
    }
  }

  // The fixed seed gives the same rows on each run, so timings can be compared. The repayments
  // below draw from the same generator, so a change in the number of purchase lines also changes
  // which customers they fall on.
  std::mt19937 random(20251208);
  SQLite::Statement purchase(db,
                             "INSERT INTO purchases (id, invoice_no, supplier_name, payment_method, total_amount, "
                             "note, created_at) VALUES (?, ?, 'Agen Sembako Jaya', 'TUNAI', ?, '', ?)");
  SQLite::Statement line(db,
                         "INSERT INTO purchase_items (purchase_id, product_id, product_code, product_name, unit_name, "
                         "conversion_qty, qty, buy_price, subtotal) VALUES (?, ?, 'P', 'Produk', 'pak', 12, 3, "
                         "30000, 90000)");
  for (int i = 1; i <= kPurchases; ++i) {
    std::snprintf(text, sizeof text, "PO-%06d", i);
    // Spreads the ids over the twelve months: 166 * 12 / 2001 is 0, so January, 167 gives February
    // and 2000 gives 11, so December. The + 1 in the divisor keeps the last id out of a month 13.
    // Days stay within 1 to 28, which every month has, and they cycle, so dates within a month do
    // not follow id order.
    const LocalDateTime at{2025, 1 + (i * 12) / (kPurchases + 1), 1 + i % 28, 9, i % 60, 0, 0};
    purchase.bind(1, i);
    purchase.bind(2, text);
    // Equals the sum of the lines, each 3 x 30,000: 450,000 for five lines.
    purchase.bind(3, 90000.0 * kLinesPerPurchase);
    purchase.bind(4, at.toIso());
    purchase.exec();
    purchase.reset();
    for (int l = 0; l < kLinesPerPurchase; ++l) {
      line.bind(1, i);
      // Ids start at 1, hence the + 1. The same product may come up twice in one purchase.
      line.bind(2, static_cast<int>(random() % kProducts) + 1);
      line.exec();
      line.reset();
    }
  }

  SQLite::Statement customer(db,
                             "INSERT INTO customers (id, name, phone, is_member, member_type, points_balance, "
                             "debt_balance, debt_limit) VALUES (?, ?, ?, 1, ?, 10, ?, 1000000)");
  for (int i = 1; i <= kCustomers; ++i) {
    customer.bind(1, i);
    std::snprintf(text, sizeof text, "Pelanggan %03d", i);
    customer.bind(2, text);
    std::snprintf(text, sizeof text, "0812%08d", i);
    customer.bind(3, text);
    customer.bind(4, i % 3 == 0 ? "GROSIR" : "ECER");
    // Odd ids owe nothing. Even ids owe 25,000 to 175,000, well under the limit of 1,000,000:
    // customer 2 owes 25,000 * 3 = 75,000.
    customer.bind(5, i % 2 == 0 ? 25000.0 * (i % 7 + 1) : 0.0);
    customer.exec();
    customer.reset();
  }
  SQLite::Statement payment(db, "INSERT INTO debt_payments (customer_id, paid_at, amount, note) VALUES (?, ?, ?, ?)");
  for (int i = 1; i <= kDebtPayments; ++i) {
    const LocalDateTime at{2025, 1 + (i * 12) / (kDebtPayments + 1), 1 + i % 28, 10, i % 60, i % 60, 0};
    payment.bind(1, static_cast<int>(random() % kCustomers) + 1);
    payment.bind(2, at.toIso());
    payment.bind(3, 10000.0);
    payment.bind(4, "Cicilan Kasbon");
    payment.exec();
    payment.reset();
  }
  // Without the commit, the transaction's destructor would roll everything back and the screens
  // would open empty.
  transaction.commit();
}

struct Stats {
  double median;
  double max;
};

// Takes a copy because it sorts. For an even count the median is the upper of the two middle
// values, the sixth of ten. The vector must not be empty; the callers here collect at least three
// values.
Stats summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.back()};
}

// Notes when a widget has painted.
class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The filter sees the event before the widget does. Returning false lets the widget go on to
    // paint, so by the time processEvents() returns the painting is done too.
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// Milliseconds from choosing the menu entry to the list of the new screen
// having painted its rows. The screen is built afresh each time.
double timeOpening(PosShellScreen& shell, int index, const std::function<RecordTableView*(QWidget*)>& list) {
  // Leaves the screen first, so that choosing its entry builds a new one. The short wait lets
  // pending events run before the clock starts.
  shell.onMenuSelected(0);
  QTest::qWait(20);
  QElapsedTimer t;
  t.start();
  shell.onMenuSelected(index);
  // The callback casts the screen without a check, so the caller must pass the index and the
  // screen type that belong together.
  RecordTableView* view = list(shell.activeScreen());
  // The list is read in the background: the rows are painted after it.
  test::waitForLoads(shell.activeScreen(), 5000);
  // Installed only after the load has finished, so a paint of the still empty list does not end
  // the timing.
  PaintWatch watch;
  view->viewport()->installEventFilter(&watch);
  while (!watch.painted && t.elapsed() < 5000) QCoreApplication::processEvents();
  const double ms = t.nsecsElapsed() / 1e6;
  view->viewport()->removeEventFilter(&watch);
  // An empty list only gives a message; its time still goes into the results. So does a run that
  // reaches the five-second limit.
  if (view->model()->rowCount() == 0) std::fprintf(stderr, "screen %d opened without rows\n", index);
  return ms;
}

struct KeyWaits {
  double longestBusy = 0;  // the longest stretch in which a key could not have been taken
};

// Types `text` one key every `gapMs`, as a typist does, running the event
// loop in between, and measures the longest single stretch of work: while it
// runs, a key pressed would wait.
KeyWaits typeSteadily(QLineEdit* field, const QString& text, int gapMs) {
  KeyWaits result;
  QElapsedTimer clock;
  clock.start();
  // Times each round of event handling. Without WaitForMoreEvents, processEvents() returns once
  // nothing is pending, so a round measures work and not idling; the sleep lies outside the
  // measured span. Events handled in one round count as one stretch.
  const auto runUntil = [&](qint64 end) {
    while (clock.elapsed() < end) {
      const qint64 before = clock.nsecsElapsed();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      result.longestBusy = std::max(result.longestBusy, (clock.nsecsElapsed() - before) / 1e6);
      QThread::usleep(200);
    }
  };
  qint64 due = 0;
  for (const QChar c : text) {
    // Due times count from the start, not from the previous key: at a gap of 60 they are 60, 120,
    // 180. A slow key therefore does not delay the later ones, and a key already overdue is sent
    // at once.
    due += gapMs;
    runUntil(due);
    const qint64 before = clock.nsecsElapsed();
    // The field handles the key inside this call, so that work is measured as well. Characters
    // outside Latin-1 would arrive as 0.
    QTest::keyClick(field, c.toLatin1());
    result.longestBusy = std::max(result.longestBusy, (clock.nsecsElapsed() - before) / 1e6);
  }
  // The 400 ms must stay longer than the typing pause plus the search, or the last search would go
  // unmeasured.
  runUntil(clock.elapsed() + 400);  // the search after the last key
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // QApplication reads this variable when it is constructed, so it has to be set before. A value
  // given by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // At least three runs; text that is not a number reads as 0 and also gives three.
  const int repetitions = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
  // Set up before the database is first used, and declared before the shell, so it is destroyed
  // after it.
  dagamo::test::TempDir home;
  home.useAsHome();
  dagamo::test::initUiTestEnvironment();

  QElapsedTimer fill;
  fill.start();
  fillDatabase();
  std::printf("database: %d products, %d purchases of %d lines, %d customers, %d debt payments, written in %lld ms\n",
              kProducts, kPurchases, kLinesPerPurchase, kCustomers, kDebtPayments,
              static_cast<long long>(fill.elapsed()));

  PosShellScreen shell;
  shell.resize(1280, 720);
  shell.show();
  if (!QTest::qWaitForWindowActive(&shell)) std::fprintf(stderr, "window not active\n");
  QTest::qWait(100);  // start-up tasks

  // ---- Purchases -------------------------------------------------------------
  std::vector<double> opens;
  for (int r = 0; r < repetitions; ++r)
    opens.push_back(timeOpening(shell, 3, [](QWidget* s) { return static_cast<PurchaseScreen*>(s)->historyTable(); }));
  Stats open = summarise(opens);
  std::printf("purchases screen opens with its history painted: median %.1f ms, max %.1f ms\n", open.median, open.max);

  // The last timed opening left this screen active. These pointers hold only until another menu
  // entry is chosen, so they must not be used once the customers screen is being opened.
  auto* purchases = static_cast<PurchaseScreen*>(shell.activeScreen());
  ProductPicker* picker = purchases->productPicker();
  QLineEdit* field = picker->searchField()->lineEdit();
  field->setFocus();
  struct Query {
    const char* text;
    const char* what;
  };
  for (const Query& query : {Query{"Produk", "matching all products"}, Query{"Toko 0012", "matching 100 products"},
                             Query{"P012345", "one code"}}) {
    std::vector<double> times;
    int count = 0;
    for (int r = 0; r < std::min(repetitions, 5); ++r) {
      // The popup has to be closed before each run, or the wait below would end at once on the
      // previous list.
      field->clear();
      picker->popup()->hidePopup();
      const QString text = query.text;
      // All keys but the last go in before the clock starts, so the time runs from the key that
      // begins the final pause.
      QTest::keyClicks(field, text.chopped(1));
      QElapsedTimer t;  // from the last key
      t.start();
      QTest::keyClick(field, text.back().toLatin1());
      while (!picker->popup()->isOpen() && t.elapsed() < 10000) QCoreApplication::processEvents();
      // Takes off the fixed pause, leaving the work of the search: a list open 40 ms after the
      // pause ended counts as 40. A search that hits the ten-second limit is counted too.
      times.push_back(t.nsecsElapsed() / 1e6 - SearchField::kPauseMs);
      count = picker->popup()->count();
    }
    const Stats s = summarise(times);
    std::printf("product search %-22s (%5d suggestions), after the %d ms pause: median %.0f ms, max %.0f ms\n",
                query.what, count, SearchField::kPauseMs, s.median, s.max);
  }
  {
    // The share of the widest search spent in the catalogue query itself.
    std::vector<double> queries;
    // Calls the query directly, without field, pause or popup, so the difference from the "Produk"
    // search above is what the rest costs.
    for (int r = 0; r < std::min(repetitions, 5); ++r) {
      QElapsedTimer t;
      t.start();
      const auto products = SuggestionPopup::readFirstPage(InventoryService::instance(), "Produk");
      queries.push_back(t.nsecsElapsed() / 1e6);
    }
    const Stats q = summarise(queries);
    std::printf("  of which the query of the list's first page: median %.0f ms, max %.0f ms\n", q.median, q.max);
  }
  for (int gap : {60, 120, 250}) {
    field->clear();
    picker->popup()->hidePopup();
    // Outlasts the pause, so a search set off by clearing the field does not fall into the
    // measurement.
    QTest::qWait(SearchField::kPauseMs + 50);
    const KeyWaits waits = typeSteadily(field, "Produk Toko 01", gap);
    std::printf("typing \"Produk Toko 01\" at one key per %d ms: longest the window was busy %.0f ms\n", gap,
                waits.longestBusy);
  }

  // ---- Customers -------------------------------------------------------------
  opens.clear();
  for (int r = 0; r < repetitions; ++r)
    opens.push_back(timeOpening(shell, 4, [](QWidget* s) { return static_cast<CustomerScreen*>(s)->customerTable(); }));
  open = summarise(opens);
  std::printf("customers screen opens with its list painted: median %.1f ms, max %.1f ms\n", open.median, open.max);

  auto* customers = static_cast<CustomerScreen*>(shell.activeScreen());
  QLineEdit* search = customers->searchField()->lineEdit();
  search->setFocus();
  std::vector<double> searches;
  for (int r = 0; r < repetitions; ++r) {
    // Bringing the whole list back first keeps an earlier result from ending the wait below. From
    // the eleventh run on the digits repeat.
    search->clear();
    QTest::qWait(SearchField::kPauseMs + 50);
    QTest::keyClicks(search, "Pelanggan 1");
    QElapsedTimer t;  // from the last key
    t.start();
    QTest::keyClick(search, static_cast<char>('0' + r % 10));
    const QString first = QString("Pelanggan 1%1").arg(r % 10);
    const QAbstractItemModel* list = customers->customerTable()->model();
    // Run 3 types "Pelanggan 13" and waits for ten rows, 130 to 139. The count alone would not do,
    // since each of these searches gives ten rows; the first row's name tells them apart.
    while (!(list->rowCount() == 10 && list->index(0, 0).data().toString().startsWith(first)) && t.elapsed() < 5000)
      QCoreApplication::processEvents();
    searches.push_back(t.nsecsElapsed() / 1e6 - SearchField::kPauseMs);
  }
  const Stats s = summarise(searches);
  std::printf("customer search (10 of %d customers), after the %d ms pause: median %.1f ms, max %.1f ms\n", kCustomers,
              SearchField::kPauseMs, s.median, s.max);
  std::vector<double> loads;
  for (int r = 0; r < repetitions; ++r) {
    QElapsedTimer t;
    t.start();
    // Alternates between two filters so that consecutive loads bring different rows: "Pelanggan 0"
    // matches 99 customers, "Pelanggan 1" matches 100. The call skips the search field and its
    // pause.
    customers->_loadData(QString("Pelanggan %1").arg(r % 2));
    test::waitForLoads(customers, 10000);
    // repaint() draws at once, where update() would only queue the redraw and leave it out of the
    // time.
    customers->customerTable()->viewport()->repaint();
    loads.push_back(t.nsecsElapsed() / 1e6);
  }
  const Stats l = summarise(loads);
  std::printf("  of which one load of customers and repayments with its redraw: median %.1f ms, max %.1f ms\n",
              l.median, l.max);
  return 0;
}
