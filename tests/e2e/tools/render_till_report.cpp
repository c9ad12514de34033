// render_till_report: a sample day at the till (opened with 500.000, cash and
// on-account sales, a repayment, counted by denomination) closed with
// TillService and written as the printed Z report.
//
//   render_till_report --paper 58mm|80mm --out FILE.pdf
//
// The data lives in a temporary database removed at exit; the clock is fixed
// so that the document is the same on every run.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "core/database/row.h"
#include "features/printer/services/receipt_printer_service.h"
#include "features/till/models/till_report.h"
#include "features/till/services/till_service.h"

using namespace dagamo;

namespace {

// Writes the rows straight into the tables, so the caller picks the time and the invoice number,
// and no stock or debt is changed. The grand total is qty times price less the discount: the first
// sale gives 1 * 124000 - 12400 = 111600.
void sale(SQLite::Database& db, int number, const LocalDateTime& when, const std::string& method, int64_t product,
          const std::string& unit, double conversion, double qty, double price, double discount) {
  const double subtotal = qty * price;
  const int64_t id = insertRow(db, "sales",
                               {{"invoice_no", "TRX-" + std::to_string(number)},
                                {"created_at", when.toIso()},
                                {"subtotal", subtotal},
                                {"discount_value", discount},
                                {"grand_total", subtotal - discount},
                                {"pay_amount", method == "KASBON" ? 0.0 : subtotal},
                                {"change_amount", 0.0},
                                {"payment_method", method}});
  // The item row needs the id that the insert above returned, so the sale has to go in first.
  insertRow(db, "sale_items",
            {{"sale_id", id},
             {"product_id", product},
             {"unit_name", unit},
             {"conversion_qty", conversion},
             {"qty", qty},
             {"unit_price", price},
             {"subtotal", subtotal}});
}

}  // namespace

int main(int argc, char** argv) {
  std::string paper = "58mm", outPath;
  // Arguments are read in pairs. A last flag without a value is ignored, an unknown flag is
  // skipped together with its value, and a repeated flag takes the later value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--paper") paper = argv[i + 1];
    if (key == "--out") outPath = argv[i + 1];
  }
  if (outPath.empty()) {
    std::cerr << "usage: render_till_report --paper 58mm|80mm --out FILE.pdf\n";
    return 2;
  }
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char folderPattern[] = "/tmp/dagamo-till-report-XXXXXX";
  if (!mkdtemp(folderPattern)) return 1;
  const std::filesystem::path folder = folderPattern;
  int code = 0;
  // The database and the services live inside this block, so they are gone before the folder is
  // removed below, also when something throws.
  try {
    AppDatabase database([&] { return folder; });
    SettingsService settings(database, [&] { return folder; });
    StoreSettingsModel model;
    model.paper_size = paper;
    model.store_phone = "0812-3456-7890";
    settings.saveSettings(model);
    SQLite::Database& db = database.database();
    const int64_t noodles =
        insertRow(db, "products", {{"code", "IG001"}, {"name", "Indomie Goreng"}, {"base_unit", "bks"}});
    const int64_t sugar =
        insertRow(db, "products", {{"code", "GP001"}, {"name", "Gula Pasir 1kg"}, {"base_unit", "kg"}});
    const int64_t water = insertRow(db, "products", {{"code", "AQ001"}, {"name", "Aqua 600ml"}, {"base_unit", "btl"}});
    const int64_t customer = insertRow(db, "customers", {{"name", "Bu Sari"}});

    LocalDateTime now{2025, 3, 7, 8, 0, 0, 0};
    // The clock reads `now` by reference, so assigning to `now` further down moves the same clock
    // on to closing time.
    setClockForTesting([&] { return now; });
    TillService till(database);
    till.openTill(500000);
    // The cash sales come to 111600 + 48000 + 21000 = 180600. With the opening 500000 and the
    // repayment of 50000 the drawer should hold 730600; the KASBON sale of 85000 brings in no
    // cash.
    sale(db, 1, {2025, 3, 7, 9, 5, 2, 0}, "TUNAI", noodles, "dus", 40, 1, 124000, 12400);
    sale(db, 2, {2025, 3, 7, 10, 12, 0, 0}, "TUNAI", water, "btl", 1, 12, 4000, 0);
    sale(db, 3, {2025, 3, 7, 11, 30, 0, 0}, "KASBON", sugar, "kg", 1, 5, 17000, 0);
    sale(db, 4, {2025, 3, 7, 16, 45, 0, 0}, "TUNAI", noodles, "bks", 1, 6, 3500, 0);
    insertRow(
        db, "debt_payments",
        {{"customer_id", customer}, {"paid_at", LocalDateTime{2025, 3, 7, 14, 0, 0, 0}.toIso()}, {"amount", 50000.0}});
    now = {2025, 3, 7, 21, 0, 0, 0};
    // One count per denomination, all starting at zero, so the denominations not set below count
    // as none. The four that are set make 600000 + 100000 + 30000 + 100.
    std::array<int64_t, kCashDenominations.size()> pieces{};
    pieces[0] = 6;   // 100.000
    pieces[1] = 2;   // 50.000
    pieces[3] = 3;   // 10.000
    pieces[10] = 1;  // koin 100: 730.100 counted, 730.600 expected
    const TillClose close = till.closeTill(CountedCash::ofPieces(pieces), "Laci dihitung bersama pemilik");
    ReceiptPrinterService printer(settings, []() -> PrintingPlugin& { return printingPlugin(); });
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    // The close is read back by its id, so the ticket is made from the stored record and not from
    // the value closeTill returned.
    out << printer.generateTicketPdf(zReportTicket(*till.findClose(close.id)));
    // A file that could not be opened leaves the stream in a failed state too, so this check
    // covers that case as well.
    if (!out) throw std::runtime_error("cannot write " + outPath);
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    code = 1;
  }
  // The clock function refers to `now`, which ended with the try block, so it has to be taken out
  // here.
  setClockForTesting(nullptr);
  std::filesystem::remove_all(folder);
  return code;
}
