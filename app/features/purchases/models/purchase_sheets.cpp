/*
 * Flattens purchases and their lines into two export tables in a single pass. Each purchase adds
 * one row to the first table and one row per line to the second, so both keep the order of the
 * input.
 */
#include "features/purchases/models/purchase_sheets.h"

namespace dagamo {

std::vector<ExportTable> purchaseSheets(const std::vector<PurchaseWithLines>& purchases) {
  ExportTable list;
  list.sheetName = "Pembelian";
  list.title = "Daftar Pembelian";
  list.columns = {{"No. Faktur"}, {"Waktu", ExportKind::DateTime},       {"Supplier"},
                  {"Pembayaran"}, {"Jumlah Item", ExportKind::Quantity}, {"Total", ExportKind::Money},
                  {"Catatan"}};
  ExportTable lines;
  lines.sheetName = "Detail Pembelian";
  lines.title = "Detail Pembelian";
  lines.columns = {{"No. Faktur"},
                   {"Waktu", ExportKind::DateTime},
                   {"Supplier"},
                   {"Kode"},
                   {"Nama Barang"},
                   {"Satuan"},
                   {"Isi", ExportKind::Quantity},
                   {"Qty", ExportKind::Quantity},
                   {"Harga Beli", ExportKind::Money},
                   {"Subtotal", ExportKind::Money}};
  // Only the purchase count is known up front; the number of detail rows depends on the lines of
  // each purchase.
  list.rows.reserve(purchases.size());
  for (const auto& [purchase, items] : purchases) {
    // Cells are matched to columns by position, so the calls must follow the order of
    // list.columns, and 7 is its number of columns. "Jumlah Item" counts lines, not pieces: two
    // lines of 10 give 2.
    list.rows.push_back(ExportRowBuilder(7)
                            .text(purchase.invoice_no)
                            .date(purchase.created_at)
                            .text(purchase.supplier_name)
                            .text(purchasePaymentLabel(purchase.payment_method))
                            .number(static_cast<double>(items.size()))
                            .number(purchase.total_amount)
                            .text(purchase.note)
                            .take());
    // The same rule holds here with 10 columns. A purchase without lines adds no detail row but
    // keeps its row in the first sheet, with 0 items.
    for (const auto& item : items)
      lines.rows.push_back(ExportRowBuilder(10)
                               .text(purchase.invoice_no)
                               .date(purchase.created_at)
                               .text(purchase.supplier_name)
                               .text(item.product_code)
                               .text(item.product_name)
                               .text(item.unit_name)
                               .number(item.conversion_qty)
                               .number(static_cast<double>(item.qty))
                               .number(item.buy_price)
                               .number(item.subtotal)
                               .take());
  }
  return {list, lines};
}

}  // namespace dagamo
