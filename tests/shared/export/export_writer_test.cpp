// The export writer: a workbook read back with a real reader (openpyxl), the
// CSV text, and the promise that a failed or cancelled export leaves no file.

#include "shared/export/export_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "core/utils/app_error.h"
#include "support/openpyxl_read.h"
#include "support/temp_dir.h"

namespace dagamo {
namespace {

namespace fs = std::filesystem;
using test::readWithOpenpyxl;
using test::TempDir;

// Seconds and microseconds are zero, which is why the expected CSV times end in :00.
LocalDateTime at(int y, int mo, int d, int h = 0, int mi = 0) { return LocalDateTime{y, mo, d, h, mi, 0, 0}; }

// The sample shared by several tests. It holds a whole and a fractional amount, a note that looks
// like a formula, an empty cell and a second table, so that number formats, text cells and the
// layout of several tables can be checked from one document.
ExportDocument salesDocument() {
  ExportDocument doc;
  doc.storeName = "Toko Berkah";
  doc.period = exportPeriodText(at(2026, 12, 1), at(2026, 12, 31));
  ExportTable sales;
  sales.sheetName = "Penjualan";
  sales.title = "Daftar Penjualan";
  sales.columns = {{"No. Faktur"},
                   {"Tanggal", ExportKind::DateTime},
                   {"Total", ExportKind::Money},
                   {"Qty", ExportKind::Quantity},
                   {"Catatan"}};
  sales.rows = {{std::string("INV-1"), at(2026, 12, 5, 14, 30), 12500.0, 3.0, std::string("=cmd|' /C calc'!A0")},
                {std::string("INV-2"), at(2026, 12, 6, 9, 0), 3201.5, 1.5, ExportCell{}}};
  ExportTable repayments;
  repayments.sheetName = "Pelunasan";
  repayments.title = "Pelunasan Piutang";
  repayments.columns = {{"Tanggal", ExportKind::Date}, {"Jumlah", ExportKind::Money}};
  repayments.rows = {{at(2026, 12, 7), 50000.0}};
  doc.tables = {sales, repayments};
  return doc;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ExportWriter, WorkbookHoldsNumbersDatesFormatsAndOneSheetPerTable) {
  TempDir temp;
  const fs::path file = temp.path() / "Penjualan.xlsx";
  writeExport(salesDocument(), ExportFormat::Xlsx, file);
  ASSERT_TRUE(fs::exists(file));
  // The .part file beside the target must be gone once the export has succeeded.
  EXPECT_FALSE(fs::exists(temp.path() / "Penjualan.xlsx.part"));

  // Rows 1 and 2 hold the shop and the title with its period, row 4 the headings, so data starts
  // in row 5 and the panes freeze at A5. Each print gives one line of the expected text.
  const std::string out = readWithOpenpyxl(file, R"(
print(wb.sheetnames)
ws = wb['Penjualan']
print(ws['A1'].value, '|', ws['A2'].value)
print(ws.freeze_panes, ws['A4'].value, ws['A4'].font.b)
print(repr(ws['C5'].value), ws['C5'].number_format)
print(repr(ws['C6'].value), ws['C6'].number_format)
print(ws['B5'].value.isoformat(), ws['B5'].number_format)
print(repr(ws['D6'].value), ws['E5'].data_type, ws['E5'].value)
print(ws.column_dimensions['E'].width > ws.column_dimensions['D'].width)
p = wb['Pelunasan']
print(p['A5'].value.date().isoformat(), p['A5'].number_format, p['B5'].value)
)");
  // The whole amount shows no decimals and 3201.5 shows two. The note has cell type s, a string,
  // so a spreadsheet displays it and doesn't calculate it.
  EXPECT_EQ(out,
            "['Penjualan', 'Pelunasan']\n"
            "Toko Berkah | Daftar Penjualan — Periode 01/12/2026 s/d 31/12/2026\n"
            "A5 No. Faktur True\n"
            "12500 \"Rp\" #,##0\n"
            "3201.5 \"Rp\" #,##0.00\n"
            "2026-12-05T14:30:00 dd/mm/yyyy hh:mm\n"
            "1.5 s =cmd|' /C calc'!A0\n"
            "True\n"
            "2026-12-07 dd/mm/yyyy 50000\n");
}

TEST(ExportWriter, CsvIsUtf8WithBomSemicolonsDecimalCommaAndNoFormulas) {
  ExportDocument doc;
  ExportTable table;
  table.columns = {{"Nama"}, {"Harga", ExportKind::Money}, {"Tanggal", ExportKind::Date}};
  // Text that starts with @ or - gets an apostrophe in front, while the number -0.5 keeps its
  // plain sign. 1e12 must be written out in digits, not with an exponent.
  table.rows = {{std::string("Kopi; \"Kapal\""), 3201.25, at(2026, 1, 2)},
                {std::string("@SUM(A1)"), 1e12, ExportCell{}},
                {std::string("-5 diskon"), -0.5, ExportCell{}},
                {std::string("Gula\nPasir"), 0.0, ExportCell{}}};
  doc.tables = {table};
  // A single table is written without a title line above its headings, unlike the several tables
  // in the next test.
  EXPECT_EQ(csvText(doc),
            "\xEF\xBB\xBF"
            "Nama;Harga;Tanggal\r\n"
            "\"Kopi; \"\"Kapal\"\"\";3201,25;2026-01-02\r\n"
            "'@SUM(A1);1000000000000;\r\n"
            "'-5 diskon;-0,5;\r\n"
            "\"Gula\nPasir\";0;\r\n");
}

TEST(ExportWriter, CsvOfSeveralTablesPutsEachBelowItsTitle) {
  const std::string text = csvText(salesDocument());
  EXPECT_THAT(text, testing::HasSubstr("Daftar Penjualan\r\nNo. Faktur;Tanggal;Total;Qty;Catatan\r\n"
                                       "INV-1;2026-12-05 14:30:00;12500;3;'=cmd|' /C calc'!A0\r\n"));
  // A blank line separates the tables, and a column of kind Date is written without a time.
  EXPECT_THAT(text, testing::HasSubstr("\r\n\r\nPelunasan Piutang\r\nTanggal;Jumlah\r\n2026-12-07;50000\r\n"));
}

TEST(ExportWriter, CancelledOrFailedExportLeavesNoFileUnderTheName) {
  TempDir temp;
  ExportDocument doc = salesDocument();
  // Enough rows for progress to be reported while the export is still under way.
  doc.tables[0].rows.resize(5000, doc.tables[0].rows[0]);
  for (ExportFormat format : {ExportFormat::Xlsx, ExportFormat::Csv}) {
    SCOPED_TRACE(exportExtension(format));
    const fs::path file = temp.path() / ("Laporan" + exportExtension(format));
    std::ofstream(file) << "old";
    std::atomic<bool> cancel{false};
    double last = 0;
    EXPECT_THROW(writeExport(
                     doc, format, file,
                     [&](double done) {
                       // Cancels from inside the first progress report, so the export has begun
                       // when it is told to stop.
                       last = done;
                       cancel = true;
                     },
                     &cancel),
                 ExportCancelled);
    // Shows that the callback ran, so the export stopped after it had made some progress and not
    // before the start.
    EXPECT_GT(last, 0);
    EXPECT_EQ(readAll(file), "old");  // the earlier file is untouched
    // One entry in the folder, the old file, means no partial file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
    // Removed so that the count of one holds for the next format too.
    fs::remove(file);
  }
  // A folder that doesn't exist is an ordinary failure, reported as an AppError.
  EXPECT_THROW(writeExport(doc, ExportFormat::Csv, temp.path() / "tidak-ada" / "x.csv"), AppError);
}

TEST(ExportWriter, ProgressRisesToOneAndTheFileReplacesAnOlderOne) {
  TempDir temp;
  ExportDocument doc = salesDocument();
  doc.tables[0].rows.resize(2000, doc.tables[0].rows[1]);
  const fs::path file = temp.path() / "Penjualan.csv";
  std::ofstream(file) << "old";
  std::vector<double> steps;
  writeExport(doc, ExportFormat::Csv, file, [&](double done) { steps.push_back(done); });
  // At least three reports, so that the rising order below says something.
  ASSERT_GE(steps.size(), 3u);
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_EQ(steps.back(), 1.0);
  // The written file must match the text built in memory byte for byte, with nothing of the old
  // content left.
  EXPECT_EQ(readAll(file), csvText(doc));
}

TEST(ExportWriter, FileNamesSayWhatAndWhen) {
  // With a period the name carries its first and last day, and the 23:59 and the export day of 3
  // January are left out. Without one, as below, the name carries the day passed in.
  EXPECT_EQ(exportFileName("Penjualan", ExportFormat::Xlsx, at(2027, 1, 3),
                           std::make_pair(at(2026, 12, 1), at(2026, 12, 31, 23, 59))),
            "Penjualan_2026-12-01_sd_2026-12-31.xlsx");
  EXPECT_EQ(exportFileName("Produk", ExportFormat::Csv, at(2026, 12, 16)), "Produk_2026-12-16.csv");
}

TEST(ExportWriter, FormulaGuardRoundTrips) {
  // Texts that already begin with an apostrophe are the hard ones: '=quoted must come back with
  // its own apostrophe, though the guard uses the same sign.
  for (const std::string text : {"=1+1", "+62 812", "-", "@x", "'=quoted", "biasa", "", "'biasa", "''", "'"}) {
    EXPECT_EQ(fromFormulaGuard(withoutFormulaMeaning(text)), text) << text;
  }
  // The round trip would also pass if both functions changed nothing, so the guarded form is
  // pinned down here, and plain text must stay as it is.
  EXPECT_EQ(withoutFormulaMeaning("=HYPERLINK(\"x\")"), "'=HYPERLINK(\"x\")");
  EXPECT_EQ(withoutFormulaMeaning("Kopi"), "Kopi");
}

}  // namespace
}  // namespace dagamo
