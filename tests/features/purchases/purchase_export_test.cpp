// The purchases export: a period's purchases with their lines as the service
// reads them, and the workbook they make, read back with openpyxl.

#include <gtest/gtest.h>

#include "core/database/row.h"
#include "core/utils/date_time.h"
#include "features/purchases/models/purchase_sheets.h"
#include "features/purchases/services/purchase_service.h"
#include "shared/export/export_writer.h"
#include "support/domain_fixture.h"
#include "support/openpyxl_read.h"

namespace dagamo {
namespace {

class PurchaseExportTest : public test::DatabaseTest {
 protected:
  PurchaseExportTest() {
    noodles.code = "IG001";
    noodles.name = "Indomie Goreng";
    noodles.base_unit = "bks";
    noodles.cost_price = 2900;
    noodles.id = insertRow(db(), "products", noodles.toMap());
    water.code = "AQ001";
    water.name = "Aqua 600 ml";
    water.base_unit = "btl";
    water.cost_price = 3000;
    water.id = insertRow(db(), "products", water.toMap());
  }

  // A purchase stored through the service at `when`.
  void buyAt(const LocalDateTime& when, const std::string& invoice, const std::string& payment,
             std::vector<PurchaseItemDraft> lines) {
    setClockForTesting([when] { return when; });
    service.savePurchase(invoice, lines, "", payment, "Agen Jaya");
  }
  PurchaseItemDraft line(const ProductModel& product, const std::string& unit, double conversion, int64_t qty,
                         double price) {
    PurchaseItemDraft draft;
    draft.product = product;
    draft.unit.unit_name = unit;
    draft.unit.conversion_qty = conversion;
    draft.qty = qty;
    draft.buy_price = price;
    return draft;
  }

  PurchaseService service{database};
  ProductModel noodles, water;
};

// The period holds its first and last day whole; purchases come oldest first
// and each keeps its own lines, in the order they were booked.
TEST_F(PurchaseExportTest, PeriodHoldsItsWholeDaysOldestFirstEachWithItsLines) {
  buyAt({2026, 11, 30, 23, 59, 59, 999999}, "B-0", kPurchasePaymentTunai, {line(noodles, "dus", 40, 1, 116000)});
  buyAt({2026, 12, 31, 23, 59, 59, 999999}, "B-3", kPurchasePaymentTunai, {line(water, "btl", 1, 5, 3000)});
  buyAt({2026, 12, 1, 0, 0, 0, 0}, "B-1", kPurchasePaymentTempo,
        {line(noodles, "dus", 40, 2, 116000), line(water, "dus", 24, 1, 70000.5)});
  buyAt({2026, 12, 15, 9, 30}, "B-2", kPurchasePaymentTransfer, {line(noodles, "bks", 1, 10, 2950)});
  buyAt({2027, 1, 1, 0, 0, 0, 0}, "B-4", kPurchasePaymentTunai, {line(water, "btl", 1, 1, 3000)});

  const auto purchases = service.getPurchasesWithLines({2026, 12, 1, 15}, {2026, 12, 31, 8});
  std::vector<std::string> invoices;
  for (const auto& p : purchases) invoices.push_back(p.purchase.invoice_no);
  EXPECT_EQ(invoices, (std::vector<std::string>{"B-1", "B-2", "B-3"}));
  ASSERT_EQ(purchases[0].lines.size(), 2u);
  EXPECT_EQ(purchases[0].lines[0].product_code, "IG001");
  EXPECT_EQ(purchases[0].lines[0].qty, 2);
  EXPECT_EQ(purchases[0].lines[0].subtotal, 232000);
  EXPECT_EQ(purchases[0].lines[1].unit_name, "dus");
  EXPECT_EQ(purchases[0].lines[1].conversion_qty, 24);
  EXPECT_EQ(purchases[0].lines[1].buy_price, 70000.5);
  EXPECT_EQ(purchases[1].lines.size(), 1u);
  EXPECT_EQ(purchases[2].lines.size(), 1u);

  // A period without purchases gives two sheets with their headers and no rows.
  const auto none = purchaseSheets(service.getPurchasesWithLines({2025, 1, 1}, {2025, 1, 31}));
  ASSERT_EQ(none.size(), 2u);
  EXPECT_TRUE(none[0].rows.empty());
  EXPECT_TRUE(none[1].rows.empty());
}

// Two flat sheets: the purchases with their payment in words and their total,
// the lines each repeating the invoice, time and supplier; amounts are
// numbers in the Rupiah format, times are real dates.
TEST_F(PurchaseExportTest, WorkbookHasAPurchasesSheetAndALinesSheet) {
  buyAt({2026, 12, 1, 8, 15}, "F-77", kPurchasePaymentTempo,
        {line(noodles, "dus", 40, 2, 116000), line(water, "dus", 24, 1, 70000.5)});
  buyAt({2026, 12, 2, 10, 0}, "=F-78", kPurchasePaymentTunai, {line(water, "btl", 1, 6, 3000)});

  ExportDocument document;
  document.storeName = "Toko Berkah";
  document.period = exportPeriodText({2026, 12, 1}, {2026, 12, 31});
  document.tables = purchaseSheets(service.getPurchasesWithLines({2026, 12, 1}, {2026, 12, 31}));
  const auto file = temp.path() / "Pembelian_2026-12-01_sd_2026-12-31.xlsx";
  writeExport(document, ExportFormat::Xlsx, file);

  const std::string out = test::readWithOpenpyxl(file, R"(
print(wb.sheetnames)
p = wb['Pembelian']
print(p['A1'].value, '|', p['A2'].value)
print([c.value for c in p[4]])
print(p['A5'].value, p['B5'].value.isoformat(), p['B5'].number_format, p['C5'].value, p['D5'].value, p['E5'].value)
print(repr(p['F5'].value), p['F5'].number_format, p['A6'].data_type, p['A6'].value, p.max_row)
d = wb['Detail Pembelian']
print([c.value for c in d[4]])
for r in range(5, d.max_row + 1):
    print([c.value.isoformat() if hasattr(c.value, 'isoformat') else c.value for c in d[r]])
print(d['I6'].number_format)
)");
  EXPECT_EQ(out,
            "['Pembelian', 'Detail Pembelian']\n"
            "Toko Berkah | Daftar Pembelian — Periode 01/12/2026 s/d 31/12/2026\n"
            "['No. Faktur', 'Waktu', 'Supplier', 'Pembayaran', 'Jumlah Item', 'Total', 'Catatan']\n"
            "F-77 2026-12-01T08:15:00 dd/mm/yyyy hh:mm Agen Jaya Tempo / Hutang 2\n"
            "302000.5 \"Rp\" #,##0.00 s =F-78 6\n"
            "['No. Faktur', 'Waktu', 'Supplier', 'Kode', 'Nama Barang', 'Satuan', 'Isi', 'Qty', 'Harga Beli', "
            "'Subtotal']\n"
            "['F-77', '2026-12-01T08:15:00', 'Agen Jaya', 'IG001', 'Indomie Goreng', 'dus', 40, 2, 116000, 232000]\n"
            "['F-77', '2026-12-01T08:15:00', 'Agen Jaya', 'AQ001', 'Aqua 600 ml', 'dus', 24, 1, 70000.5, 70000.5]\n"
            "['=F-78', '2026-12-02T10:00:00', 'Agen Jaya', 'AQ001', 'Aqua 600 ml', 'btl', 1, 6, 3000, 18000]\n"
            "\"Rp\" #,##0.00\n");
}

}  // namespace
}  // namespace dagamo
