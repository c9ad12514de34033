// Timings of the hot paths on a shop-sized database. Two data sets:
//   DAGAMO_BENCH_SCALE=1 (default): 50,000 products (two units each), 200
//     customers, 200,000 sales with 1,000,000 lines over two years (2023-2024),
//     5,000 repayments;
//   DAGAMO_BENCH_SCALE=4: a shop four times the size, five years on (2020-2024):
//     200,000 products (three units each), 2,000 customers, 1,000,000 sales
//     with 4,000,000 lines, 400,000 stock movements, 50,000 repayments.
//
// Each set is built once and cached (DAGAMO_BENCH_DB, default
// <temp>/dagamo_bench_cache.db, or dagamo_bench_cache_x4.db for the larger
// one); each run works on a fresh copy, so the sales the checkout benchmark
// stores never accumulate in the cache.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "core/utils/date_time.h"
#include "features/inventory/services/inventory_service.h"
#include "features/pos/services/sales_service.h"
#include "features/reports/services/report_service.h"
#include "support/reference_reads.h"

namespace fs = std::filesystem;
using namespace dagamo;

namespace {

// The sizes of one data set. Sales run from 1 January of firstYear to 31
// December 2024.
struct Scale {
  // Picks the cache file's name and, at 4, adds the five-year benchmarks. The row counts below are
  // set on their own and are not multiplied by it.
  int factor = 1;
  int products = 50'000;
  // Counts how many entries of kPackUnits each product gets, from the front, so it may not exceed
  // that table's three.
  int unitsPerProduct = 2;  // pcs and dus; the larger shop also sells by the pak
  int customers = 200;
  int sales = 200'000;
  int linesPerSale = 5;
  int debtPayments = 5'000;
  int stockMovements = 0;
  int firstYear = 2023;
  // Must span 1 January of firstYear to the end of 2024: 365 + 366 = 731 for 2023-2024, and 366 +
  // 365 + 365 + 365 + 366 = 1827 from 2020. saleTime stretches the sales over this many days.
  int days = 731;
};

// Only the exact text "4" selects the larger shop. An unset variable or another value, such as
// "2", falls back to the defaults without a message.
Scale scaleFromEnvironment() {
  const char* env = std::getenv("DAGAMO_BENCH_SCALE");
  if (!env || std::string(env) != "4") return Scale{};
  // Designated initialisers have to follow the declaration order of Scale, and a field left out
  // would silently take the small shop's default.
  return Scale{.factor = 4,
               .products = 200'000,
               .unitsPerProduct = 3,
               .customers = 2'000,
               .sales = 1'000'000,
               .linesPerSale = 4,
               .debtPayments = 50'000,
               .stockMovements = 400'000,
               .firstYear = 2020,
               .days = 1827};
}

// Read once during static initialisation, before main runs. It has to stay above the constants
// copied from it, since globals of one source file are initialised in the order they are written.
const Scale kScale = scaleFromEnvironment();
const int kProducts = kScale.products;
const int kCustomers = kScale.customers;
const int kSales = kScale.sales;
const int kLinesPerSale = kScale.linesPerSale;
const int kDebtPayments = kScale.debtPayments;
const int kFirstYear = kScale.firstYear;
const int kDays = kScale.days;

// One selling unit: the suffix is added to the product code to make the unit's barcode, and
// conversion is the number of base units it holds.
struct PackUnit {
  const char* name;
  const char* barcodeSuffix;
  double conversion;
};
// The order matters, because a product takes the first unitsPerProduct entries: two give pcs and
// dus, three add pak. The base unit has an empty suffix, so its barcode equals the product code.
constexpr PackUnit kPackUnits[] = {{"pcs", "", 1}, {"dus", "-DUS", 40}, {"pak", "-PAK", 10}};

const char* const kBrands[] = {"Indo", "Sari",  "Maju",  "Jaya",    "Sinar",  "Mitra",  "Prima",   "Sentosa",
                               "Rasa", "Segar", "Harum", "Bintang", "Cahaya", "Berkah", "Lestari", "Abadi"};
const char* const kItems[] = {"Beras",      "Gula",        "Kopi",        "Teh",        "Susu",     "Minyak Goreng",
                              "Mie Instan", "Sabun Mandi", "Sampo",       "Pasta Gigi", "Kecap",    "Saos",
                              "Biskuit",    "Roti",        "Air Mineral", "Tepung",     "Garam",    "Deterjen",
                              "Permen",     "Sirup",       "Sarden",      "Telur",      "Margarin", "Keju"};
const char* const kSizes[] = {"100 g", "250 g", "500 g", "1 kg", "5 kg", "200 ml", "600 ml", "1 L"};

// Pads to six digits, so 101 becomes "P000101". The largest id, 200,000, still fits that width.
// The benchmarks rebuild the same codes from ids instead of reading them from the database.
std::string productCode(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "P%06d", i);
  return buf;
}

// Local time of sale i: spread evenly over the two years in row-id order, as a
// shop's sales are, with microseconds on some of them.
std::string saleTime(int i, std::mt19937& rng) {
  // Kept in 64 bits because it is multiplied by i before the division: 63,158,400 seconds times
  // 200,000 sales is far beyond a 32-bit int.
  const long long secondsTotal = static_cast<long long>(kDays) * 86400;
  // Multiplying first keeps the spacing even. In the small shop sales lie about 315.8 s apart and
  // the random part is below 300 s, so times rise with the id. In the larger one the gap is about
  // 158 s, so neighbours can swap places.
  const long long at = secondsTotal * i / kSales + static_cast<long long>(rng() % 300);
  long long dayIndex = at / 86400;
  const int secondOfDay = static_cast<int>(at % 86400);
  // Walks forward month by month from 1 January of the first year. For i = 100,000 in the small
  // shop the offset is 31,579,200 s, which is day index 365 plus 43,200 s: all of 2023 is used up
  // and the sale lands on 1 January 2024, at 12:00 plus the random seconds.
  LocalDateTime t{kFirstYear, 1, 1};
  static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  while (true) {
    // Division by four is enough for the years generated here; the century exception first matters
    // in 2100.
    const bool leap = t.year % 4 == 0;
    const int len = t.month == 2 && leap ? 29 : monthDays[t.month - 1];
    // The index counts from zero, so it must be strictly below the month's length: index 31 in
    // January moves on and becomes index 0 of February.
    if (dayIndex < len) break;
    dayIndex -= len;
    if (++t.month > 12) {
      t.month = 1;
      ++t.year;
    }
  }
  // Turns the zero-based index into a day of the month.
  t.day = static_cast<int>(dayIndex) + 1;
  // For example, 45,296 s gives 12:34:56.
  t.hour = secondOfDay / 3600;
  t.minute = secondOfDay / 60 % 60;
  t.second = secondOfDay % 60;
  // About one sale in four gets an arbitrary microsecond; the rest get whole milliseconds. Both
  // branches take one further draw, so the random sequence advances equally either way.
  t.microsecond = static_cast<int>(rng() % 4 == 0 ? rng() % 1000000 : (rng() % 1000) * 1000);
  return t.toIso();
}

// Fills an empty folder with a complete database inside one transaction. Products come first,
// because the sales take their prices from the costs remembered here. The connection closes on
// return, which lets the caller rename the file.
void buildDatabase(const fs::path& folder) {
  AppDatabase database([folder] { return folder; });
  SQLite::Database& db = database.database();
  // Has to precede the transaction, as SQLite refuses to change this setting inside one.
  db.exec("PRAGMA synchronous = OFF");  // this connection only; the file is a throw-away until renamed
  // The insert into stock_movements is prepared below even when the scale asks for no movements,
  // and preparing a statement fails if its table is missing.
  database.ensureTable(Table::StockMovements);
  // The fixed seed makes the same program generate the same values on each build. Adding, removing
  // or reordering a draw changes everything generated after it, so timings on a rebuilt cache
  // would no longer compare with those on an older one.
  std::mt19937 rng(20250307);
  // Indexed by product id, which starts at 1, so slot 0 stays unused. It spares the sales loop a
  // price query for each line.
  std::vector<double> cost(kProducts + 1);

  // One transaction for everything; otherwise each of the million and more inserts would be a
  // commit of its own.
  SQLite::Transaction transaction(db);
  {
    SQLite::Statement product(db,
                              "INSERT INTO products (id, code, name, base_unit, stock_base, cost_price) "
                              "VALUES (?, ?, ?, ?, ?, ?)");
    SQLite::Statement unit(db,
                           "INSERT INTO product_units (product_id, unit_name, conversion_qty, barcode, "
                           "price_general, price_member) VALUES (?, ?, ?, ?, ?, ?)");
    // Ids are given explicitly as 1 to kProducts, so later loops can draw an existing product by
    // arithmetic alone.
    for (int i = 1; i <= kProducts; ++i) {
      const std::string code = productCode(i);
      // The id at the end keeps names distinct, since item, brand and size give only 24 x 16 x 8 =
      // 3,072 combinations.
      const std::string name = std::string(kItems[rng() % std::size(kItems)]) + " " +
                               kBrands[rng() % std::size(kBrands)] + " " + kSizes[rng() % std::size(kSizes)] + " " +
                               std::to_string(i);
      // Costs run from 500 to 50,000 in steps of 500.
      cost[i] = 500.0 * (1 + rng() % 100);
      // A statement that has been run must be reset before SQLite accepts new bindings. The old
      // values survive a reset, so each parameter is bound again on each pass.
      product.reset();
      product.bind(1, i);
      product.bind(2, code);
      product.bind(3, name);
      product.bind(4, "pcs");
      product.bind(5, static_cast<double>(rng() % 500));
      product.bind(6, cost[i]);
      product.exec();
      for (int pack = 0; pack < kScale.unitsPerProduct; ++pack) {
        const double conversion = kPackUnits[pack].conversion;
        unit.reset();
        unit.bind(1, i);
        unit.bind(2, kPackUnits[pack].name);
        unit.bind(3, conversion);
        // Product 101 gets "P000101", "P000101-DUS" and, in the larger shop, "P000101-PAK".
        unit.bind(4, code + kPackUnits[pack].barcodeSuffix);
        // Prices are per selling unit, 20% over cost in general and 10% for members. A cost of
        // 1,000 gives 1,200 and 1,100 for a pcs, 48,000 and 44,000 for a dus.
        unit.bind(5, cost[i] * conversion * 1.2);
        unit.bind(6, cost[i] * conversion * 1.1);
        unit.exec();
      }
    }

    SQLite::Statement customer(db, "INSERT INTO customers (id, name, phone, member_type) VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= kCustomers; ++i) {
      customer.reset();
      customer.bind(1, i);
      customer.bind(2, "Pelanggan " + std::to_string(i));
      // Starting from 1,000,000 keeps the number at eleven digits for each customer.
      customer.bind(3, "0812" + std::to_string(1000000 + i));
      // One customer in five, so 40 of 200 or 400 of 2,000.
      customer.bind(4, i % 5 == 0 ? "GROSIR" : "ECER");
      customer.exec();
    }

    SQLite::Statement sale(db,
                           "INSERT INTO sales (id, invoice_no, created_at, customer_id, subtotal, discount_value, "
                           "grand_total, pay_amount, change_amount, payment_method, points_earned, note) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')");
    SQLite::Statement line(db,
                           "INSERT INTO sale_items (sale_id, product_id, unit_name, conversion_qty, qty, "
                           "unit_price, discount, subtotal) VALUES (?, ?, ?, ?, ?, ?, 0, ?)");
    for (int i = 1; i <= kSales; ++i) {
      double subtotal = 0;
      // The lines are stored before their sale because the sale row needs their sum. That works
      // since the sale's id is the loop counter and is known beforehand.
      for (int l = 0; l < kLinesPerSale; ++l) {
        const int productId = 1 + static_cast<int>(rng() % kProducts);
        // One line in ten is sold by the dus. The 40 below has to agree with the conversion in
        // kPackUnits, and the price uses the same 20% markup as price_general.
        const bool pack = rng() % 10 == 0;
        const double conversion = pack ? 40 : 1;
        const double qty = 1 + rng() % 5;
        const double price = cost[productId] * conversion * 1.2;
        line.reset();
        line.bind(1, i);
        line.bind(2, productId);
        line.bind(3, pack ? "dus" : "pcs");
        line.bind(4, conversion);
        line.bind(5, qty);
        line.bind(6, price);
        line.bind(7, qty * price);
        line.exec();
        subtotal += qty * price;
      }
      // Roughly one sale in seven is on credit, and such a sale must name a customer. Of the
      // others one in four does too, so about 36% of all sales have one. The second draw happens
      // only when the first says no.
      const bool kasbon = rng() % 7 == 0;
      const bool withCustomer = kasbon || rng() % 4 == 0;
      // The cheapest possible sale, four lines of one piece at 600 each, comes to 2,400, so a
      // discount of 1,000 never makes the total negative.
      const double discount = rng() % 10 == 0 ? 1000 : 0;
      const double grand = subtotal - discount;
      // A cash sale is paid exactly or with up to 19,000 too much, which becomes the change. A
      // credit sale pays nothing, and its change is stored as zero instead of a negative
      // difference.
      const double pay = kasbon ? 0 : grand + static_cast<double>(rng() % 20) * 1000;
      sale.reset();
      sale.bind(1, i);
      sale.bind(2, "BENCH-" + std::to_string(i));
      sale.bind(3, saleTime(i, rng));
      // Binding without a value stores NULL, which marks a sale without a customer.
      if (withCustomer)
        sale.bind(4, 1 + static_cast<int>(rng() % kCustomers));
      else
        sale.bind(4);
      sale.bind(5, subtotal);
      sale.bind(6, discount);
      sale.bind(7, grand);
      sale.bind(8, pay);
      sale.bind(9, kasbon ? 0.0 : pay - grand);
      sale.bind(10, kasbon ? "KASBON" : "TUNAI");
      // One point for each full 10,000, the fraction cut off: 48,500 earns 4. Credit sales and
      // sales without a customer earn none.
      sale.bind(11, withCustomer && !kasbon ? static_cast<int64_t>(grand / 10000) : 0);
      sale.exec();
    }

    SQLite::Statement payment(db, "INSERT INTO debt_payments (customer_id, paid_at, amount, note) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < kDebtPayments; ++i) {
      payment.reset();
      // Drawn from all customers, whether or not they ever bought on credit.
      payment.bind(1, 1 + static_cast<int>(rng() % kCustomers));
      // Borrows the time of an evenly spaced sale: in the small shop repayment i uses sale 40i +
      // 1. The product is taken in 64 bits because 1,000,000 x 50,000 overflows an int.
      payment.bind(2, saleTime(static_cast<int>(static_cast<long long>(kSales) * i / kDebtPayments) + 1, rng));
      // Amounts run from 10,000 to 200,000 in steps of 10,000.
      payment.bind(3, 10000.0 * (1 + rng() % 20));
      payment.bind(4, "Cicilan Kasbon");
      payment.exec();
    }

    // The stock card: purchases and counts spread over the years.
    SQLite::Statement movement(db,
                               "INSERT INTO stock_movements (product_id, product_code, product_name, movement_type, "
                               "qty_change, stock_before, stock_after, unit_name, note, created_at) "
                               "VALUES (?, ?, '', ?, ?, ?, ?, 'pcs', ?, ?)");
    // Does not run at all in the small shop, so the division by stockMovements below never meets a
    // zero.
    for (int i = 0; i < kScale.stockMovements; ++i) {
      const int productId = 1 + static_cast<int>(rng() % kProducts);
      const bool purchase = rng() % 4 != 0;
      // Drawn afresh for each row. Before plus change equals after within a row, but successive
      // rows of one product do not join up, nor do they lead to its stock_base.
      const double before = static_cast<double>(rng() % 500);
      // Purchases add one to five dus of 40 pieces; counts take away up to four. The cast must
      // come before the minus sign, because the generator's values are unsigned and negating one
      // would wrap to a huge positive number.
      const double change = purchase ? 40.0 * (1 + rng() % 5) : -static_cast<double>(rng() % 5);
      movement.reset();
      movement.bind(1, productId);
      movement.bind(2, productCode(productId));
      movement.bind(3, purchase ? "PURCHASE" : "OPNAME");
      movement.bind(4, change);
      movement.bind(5, before);
      movement.bind(6, before + change);
      movement.bind(7, purchase ? "Pembelian" : "Stok Opname");
      movement.bind(8, saleTime(static_cast<int>(static_cast<long long>(kSales) * i / kScale.stockMovements) + 1, rng));
      movement.exec();
    }
  }
  // The prepared statements are gone by now, as their block has ended. Leaving without this call
  // would roll everything back when the transaction object is destroyed.
  transaction.commit();
}

// Returns the path of a finished cache, upgrading an existing one or building it first. An
// existing file is taken as it is, without comparing its contents to the chosen scale, so a file
// named by DAGAMO_BENCH_DB has to have been built at the scale of this run.
fs::path cachedDatabase() {
  const char* env = std::getenv("DAGAMO_BENCH_DB");
  // A variable that is set but empty counts as unset. A named file takes precedence over both
  // default names.
  const fs::path cache = env && *env          ? fs::path(env)
                         : kScale.factor == 4 ? fs::temp_directory_path() / "dagamo_bench_cache_x4.db"
                                              : fs::temp_directory_path() / "dagamo_bench_cache.db";
  if (fs::exists(cache)) {
    // A cache built before the program's latest indexes and derived tables
    // gains them once here (as a shop's file does at its next open), not in
    // every run's copy.
    const fs::path upgrade = cache.parent_path() / (cache.filename().string() + ".upgrade");
    // Clears what an interrupted run may have left; creating the link fails if its name already
    // exists.
    fs::remove_all(upgrade);
    fs::create_directories(upgrade);
    // AppDatabase is given a folder and opens a fixed file name in it. The hard link offers the
    // cache under that name without copying it, so what the opening adds is written to the cache
    // itself. Hard links cannot cross file systems, hence the folder next to the cache.
    fs::create_hard_link(cache, upgrade / kDatabaseFileName);
    const auto started = std::chrono::steady_clock::now();
    {
      AppDatabase database([upgrade] { return upgrade; });
      database.database();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (seconds > 1) std::fprintf(stderr, "Opened (and upgraded) the cached database in %.1f s.\n", seconds);
    // Removes only the second name; the cache keeps its own. The connection was closed by the
    // block above.
    fs::remove_all(upgrade);
    return cache;
  }

  std::fprintf(stderr, "Building the benchmark database at %s (once)...\n", cache.string().c_str());
  const auto started = std::chrono::steady_clock::now();
  // Placed beside the cache so that the final rename stays on one file system, where it replaces
  // the name in a single step.
  const fs::path work = cache.parent_path() / (cache.filename().string() + ".building");
  fs::remove_all(work);
  fs::create_directories(work);
  buildDatabase(work);
  // Renamed only when complete, so an interrupted build is never mistaken for a cache.
  fs::rename(work / kDatabaseFileName, cache);
  fs::remove_all(work);
  std::fprintf(stderr, "Built in %.1f s.\n",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  return cache;
}

// The database and the services built on it, shared by all benchmarks of a run. Members are
// initialised in the order written, so database has to stay above the three services constructed
// from it.
struct BenchWorld {
  fs::path folder;
  AppDatabase database;
  InventoryService inventory{database};
  SalesService sales{database};
  ReportService reports{database};

  // Opened here, before any timing: the first open of the cached file adds
  // the indexes it lacks (seconds on the larger set), which would otherwise
  // be charged to the first benchmark's first iteration.
  explicit BenchWorld(const fs::path& dir) : folder(dir), database([dir] { return dir; }) { database.database(); }
};

// Benchmark functions use this without a null check. It points to a local of main and is valid
// only while RunSpecifiedBenchmarks runs.
BenchWorld* world = nullptr;

LocalDateTime date(int y, int m, int d) { return LocalDateTime{y, m, d}; }

// Called after the timed loop, so counting the lines costs the measurement nothing. The figures
// describe the last result read.
void reportHistory(benchmark::State& state, const std::vector<SaleHistoryModel>& sales) {
  size_t lines = 0;
  for (const auto& s : sales) lines += s.items.size();
  state.counters["sales"] = static_cast<double>(sales.size());
  state.counters["lines"] = static_cast<double>(lines);
}

// The stride 7919 shares no factor with 50,000 or 200,000, so each product comes up once before
// one repeats: P000001, P007920, P015839 and so on. The suffix is typed in lower case although it
// is stored as "-DUS".
void BM_ScanPackBarcode(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    // A different product each time, so no single page stays hot.
    auto found = world->inventory.findByBarcodeOrQuery(productCode(1 + (i++ * 7919) % kProducts) + "-dus");
    // Checking the unit proves that the pack's own barcode matched, not merely its product.
    if (!found || found->second.unit_name != "dus") state.SkipWithError("pack barcode not found");
    benchmark::DoNotOptimize(found);
  }
}

const char* const kTwoLetterQuery = "ko";

// A product's own code, typed in lower case: the code look-up ignores case.
void BM_ScanProductCode(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    std::string code = productCode(1 + (i++ * 7919) % kProducts);
    code[0] = 'p';
    auto found = world->inventory.findByBarcodeOrQuery(code);
    // A product code has to lead to the base unit, whose conversion is 1.
    if (!found || found->second.conversion_qty != 1) state.SkipWithError("product code not found");
    benchmark::DoNotOptimize(found);
  }
}

// A word typed and Enter: no code or barcode matches, the first product of
// the name search is rung up.
void BM_ScanNameTyped(benchmark::State& state) {
  for (auto _ : state) {
    // Stored names begin with a capital, as in "Kopi", so this also depends on a search that
    // ignores case. About one product in 24 carries the word.
    auto found = world->inventory.findByBarcodeOrQuery("kopi");
    if (!found) state.SkipWithError("no product for the name");
    benchmark::DoNotOptimize(found);
  }
}

// Times one read of products; the counter says how many it gave.
template <typename Read>
void timeProductRead(benchmark::State& state, const Read& read) {
  // Keeps the size of the last result for the counter. The result itself lives inside the loop, so
  // freeing it is part of the measured time.
  size_t n = 0;
  for (auto _ : state) {
    auto products = read();
    n = products.size();
    benchmark::DoNotOptimize(products);
  }
  state.counters["products"] = static_cast<double>(n);
}

// The first page of the Barang list (201 rows: one more tells that a page
// follows) for a search: a letter that most names hold, or every product.
void BM_GetProductsFirstPage(benchmark::State& state, const char* query) {
  timeProductRead(state, [query] { return world->inventory.getProductsPage(query, 0, 201); });
}

// The whole catalogue (a blank search): the units come from one scan of the table.
void BM_GetAllProductsBlank(benchmark::State& state) {
  timeProductRead(state, [] { return world->inventory.getAllProducts(""); });
}

void BM_GetAllProductsTwoLetters(benchmark::State& state) {
  timeProductRead(state, [] { return world->inventory.getAllProducts(kTwoLetterQuery); });
}

// The same search as above through the reference reader, for comparison; equal product counters
// show that both found the same number.
void BM_GetAllProductsTwoLettersPerProductUnitQueries(benchmark::State& state) {
  timeProductRead(state, [] { return test::getAllProductsPerRowQueries(world->database, kTwoLetterQuery); });
}

// `synchronous`: the connection's setting for this run ("EXTRA", as the
// program opens it, or "FULL", SQLite's default, to show what durability costs).
void BM_SaveSaleFiveLines(benchmark::State& state, const char* synchronous) {
  world->database.database().exec(std::string("PRAGMA synchronous = ") + synchronous);
  // The cart is assembled before the loop, so its look-ups are not timed. The highest id used,
  // 49,999, exists in both data sets.
  std::vector<CartItem> cart;
  for (int p : {101, 2002, 30003, 40004, 49999}) {
    auto found = world->inventory.findByBarcodeOrQuery(productCode(p));
    if (!found) {
      state.SkipWithError("product not found");
      return;
    }
    CartItem item;
    item.product_id = found->first.id;
    item.product_code = found->first.code;
    item.product_name = found->first.name;
    item.units = found->first.units;
    item.selectUnit(found->second, false);
    item.qty = 2;
    cart.push_back(item);
  }
  double subtotal = 0;
  for (const auto& item : cart) subtotal += item.subtotal();

  // Every iteration stores one more sale (in this run's copy of the database),
  // each under its own invoice number.
  static int next = 0;
  for (auto _ : state) {
    SaleRequest request;
    // The counter is static and outlives one call: after 30 sales under EXTRA the FULL run
    // continues at 31 instead of reusing a number.
    request.invoice_no = "TRX-BENCH-" + std::to_string(++next);
    request.created_at = LocalDateTime::now();
    request.items = cart;
    request.subtotal = subtotal;
    request.grand_total = subtotal;
    // Paid 5,000 over the total, with the same 5,000 as change, so the amounts of the request
    // agree.
    request.pay_amount = subtotal + 5000;
    request.change_amount = 5000;
    benchmark::DoNotOptimize(world->sales.saveSaleTransaction(request));
  }
  // All benchmarks share this connection, so the setting is put back for those that follow.
  world->database.database().exec("PRAGMA synchronous = EXTRA");
}

void BM_SalesHistory(benchmark::State& state, LocalDateTime start, LocalDateTime end) {
  // Declared outside the loop so the counters can read it afterwards. Each further iteration
  // therefore also pays for releasing the previous result.
  std::vector<SaleHistoryModel> sales;
  for (auto _ : state) {
    sales = world->reports.getSalesHistory(start, end, "ALL");
    benchmark::DoNotOptimize(sales);
  }
  reportHistory(state, sales);
}

void BM_SalesHistoryPerSaleLineQueries(benchmark::State& state, LocalDateTime start, LocalDateTime end) {
  std::vector<SaleHistoryModel> sales;
  for (auto _ : state) {
    sales = test::getSalesHistoryPerSaleQueries(world->database, start, end, "ALL");
    benchmark::DoNotOptimize(sales);
  }
  reportHistory(state, sales);
}

void BM_ReportSummary(benchmark::State& state, LocalDateTime start, LocalDateTime end) {
  ReportSummary summary;
  for (auto _ : state) {
    summary = world->reports.getReportSummary(start, end);
    benchmark::DoNotOptimize(summary);
  }
  state.counters["sales"] = static_cast<double>(summary.trx_count);
}

// What the reports screen reads when it opens a period: the figures, the
// number of sales and the first page of the list.
void BM_ReportScreenLoad(benchmark::State& state, LocalDateTime start, LocalDateTime end) {
  SalesPage page;
  int64_t count = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(world->reports.getReportSummary(start, end));
    count = world->reports.countSales(start, end, "ALL");
    // With no starting position the page begins at the top of the list; BM_ReportNextPage passes
    // the position that an earlier page returned.
    page = world->reports.getSalesPage(start, end, "ALL", "", std::nullopt, 200);
    benchmark::DoNotOptimize(page);
  }
  state.counters["sales"] = static_cast<double>(count);
  reportHistory(state, page.sales);
}

// A page of 500 further down the list, as scrolling reads it.
void BM_ReportNextPage(benchmark::State& state, LocalDateTime start, LocalDateTime end) {
  // Read once, untimed, only for its `next` position. Each iteration then fetches the same 500
  // sales that follow the first 5,000, so the period must hold more than that.
  const SalesPage first = world->reports.getSalesPage(start, end, "ALL", "", std::nullopt, 5000);
  SalesPage page;
  for (auto _ : state) {
    page = world->reports.getSalesPage(start, end, "ALL", "", first.next, 500);
    benchmark::DoNotOptimize(page);
  }
  reportHistory(state, page.sales);
}

}  // namespace

// Arguments are checked before the costly cache work. The benchmarks are then registered and run
// on a private copy, and the inner block closes that copy's connection before its folder is
// deleted.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const fs::path cache = cachedDatabase();
  // The process id keeps simultaneous runs apart. Ids are reused, so a killed run may have left
  // this folder behind, which is why the copy below may overwrite.
  const fs::path folder = fs::temp_directory_path() / ("dagamo_bench_run_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::copy_file(cache, folder / kDatabaseFileName, fs::copy_options::overwrite_existing);

  {
    BenchWorld bench(folder);
    world = &bench;
    using benchmark::kMillisecond;
    // All three periods lie in 2024, which both data sets cover. The small shop has about 274
    // sales a day, so roughly 8,200 in the month and 100,000 in the year; the larger one has about
    // twice as many.
    const auto month = std::pair{date(2024, 6, 1), date(2024, 6, 30)};
    const auto year = std::pair{date(2024, 1, 1), date(2024, 12, 31)};
    const auto day = std::pair{date(2024, 6, 15), date(2024, 6, 15)};

    // Registering only records a benchmark; none runs before RunSpecifiedBenchmarks. The fixed
    // iteration counts replace the library's own choice and are smaller for the slower reads.
    benchmark::RegisterBenchmark("scan/findByBarcodeOrQuery pack barcode", BM_ScanPackBarcode)
        ->Unit(kMillisecond)
        ->Iterations(50);
    benchmark::RegisterBenchmark("scan/findByBarcodeOrQuery product code", BM_ScanProductCode)
        ->Unit(kMillisecond)
        ->Iterations(50);
    benchmark::RegisterBenchmark("scan/findByBarcodeOrQuery name typed", BM_ScanNameTyped)
        ->Unit(kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("catalogue/getAllProducts 2 letters", BM_GetAllProductsTwoLetters)
        ->Unit(kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("catalogue/getAllProducts blank", BM_GetAllProductsBlank)
        ->Unit(kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("catalogue/getProductsPage first page, blank", BM_GetProductsFirstPage, "")
        ->Unit(kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("catalogue/getProductsPage first page, 1 letter", BM_GetProductsFirstPage, "a")
        ->Unit(kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("catalogue/getAllProducts 2 letters, one units query per product",
                                 BM_GetAllProductsTwoLettersPerProductUnitQueries)
        ->Unit(kMillisecond)
        ->Iterations(1);
    // Wall-clock time: the commit's cost is waiting for the disk, not the CPU.
    benchmark::RegisterBenchmark("checkout/saveSaleTransaction 5 lines", BM_SaveSaleFiveLines, "EXTRA")
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Iterations(30);
    benchmark::RegisterBenchmark("checkout/saveSaleTransaction 5 lines, synchronous FULL (no folder flush)",
                                 BM_SaveSaleFiveLines, "FULL")
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Iterations(30);
    // The checkout sales stored before this carry the current time, so with a clock past 2024 they
    // fall outside the periods read from here on.
    benchmark::RegisterBenchmark("reports/getSalesHistory one day", BM_SalesHistory, day.first, day.second)
        ->Unit(kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("reports/getSalesHistory one day, one lines query per sale",
                                 BM_SalesHistoryPerSaleLineQueries, day.first, day.second)
        ->Unit(kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("reports/getSalesHistory one month", BM_SalesHistory, month.first, month.second)
        ->Unit(kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("reports/getSalesHistory one year", BM_SalesHistory, year.first, year.second)
        ->Unit(kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("reports/getReportSummary one month", BM_ReportSummary, month.first, month.second)
        ->Unit(kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("reports/getReportSummary one year", BM_ReportSummary, year.first, year.second)
        ->Unit(kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("reports/screen load (figures, count, first 200) one month", BM_ReportScreenLoad,
                                 month.first, month.second)
        ->Unit(kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("reports/screen load (figures, count, first 200) one year", BM_ReportScreenLoad,
                                 year.first, year.second)
        ->Unit(kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("reports/next page of 500 after 5,000, one year", BM_ReportNextPage, year.first,
                                 year.second)
        ->Unit(kMillisecond)
        ->Iterations(10);
    // Only the larger set reaches back to 2020; in the small one the first three of these years
    // would be empty.
    if (kScale.factor == 4) {
      const auto fiveYears = std::pair{date(2020, 1, 1), date(2024, 12, 31)};
      benchmark::RegisterBenchmark("reports/screen load (figures, count, first 200) five years", BM_ReportScreenLoad,
                                   fiveYears.first, fiveYears.second)
          ->Unit(kMillisecond)
          ->Iterations(5);
      benchmark::RegisterBenchmark("reports/getReportSummary five years", BM_ReportSummary, fiveYears.first,
                                   fiveYears.second)
          ->Unit(kMillisecond)
          ->Iterations(2);
      benchmark::RegisterBenchmark("reports/getSalesHistory five years", BM_SalesHistory, fiveYears.first,
                                   fiveYears.second)
          ->Unit(kMillisecond)
          ->Iterations(1);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared before the block ends and destroys the object it points to.
    world = nullptr;
  }
  // Taking an error code keeps a failed clean-up from throwing, so it does not turn a finished run
  // into a failure.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
