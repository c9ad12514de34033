/*
 * Turns products, customers, stock movements and sales into ExportTable values, each with a sheet
 * name, a title, typed columns and rows. The table functions share no state, only RowBuilder,
 * which collects one row cell by cell and hands it over with take. Cells belong to columns by
 * position alone, so adding, removing or moving a column needs the same change in the chain of
 * calls that fills its rows. Movements, sales and repayments are written in the reverse of the
 * order they arrive in. reportSheets is the one function that returns several tables, in a fixed
 * order.
 */
#include "features/export/models/list_sheets.h"

#include <algorithm>

#include "features/stock/models/stock_card_texts.h"

namespace dagamo {
namespace {

// Rows are filled cell by cell: GCC 12 misreads an initializer list of these
// variants as "maybe uninitialized".
class RowBuilder {
 public:
  // The column count only reserves room and is not checked against the cells added, so each chain
  // has to add exactly as many cells as its table has columns.
  explicit RowBuilder(size_t columns) { row_.reserve(columns); }
  RowBuilder& text(const std::string& value) {
    // Naming the alternative outright keeps the variant from picking a type by conversion.
    row_.emplace_back(std::in_place_type<std::string>, value);
    return *this;
  }
  RowBuilder& number(double value) {
    row_.emplace_back(std::in_place_type<double>, value);
    return *this;
  }
  RowBuilder& date(const LocalDateTime& value) {
    row_.emplace_back(std::in_place_type<LocalDateTime>, value);
    return *this;
  }
  RowBuilder& blank() {
    // The default-made cell holds the position, so that the cells after it stay under their own
    // headings.
    row_.emplace_back();
    return *this;
  }
  // Moves the row out and leaves the builder spent, so this has to be the last call of a chain.
  ExportRow take() { return std::move(row_); }

 private:
  ExportRow row_;
};

}  // namespace

ExportTable stockSheet(const std::vector<ProductModel>& products) {
  ExportTable table;
  table.sheetName = "Stok";
  table.title = "Posisi Stok & Nilai Aset";
  table.columns = {{"Kode"},
                   {"Nama Barang"},
                   {"Satuan Dasar"},
                   {"Stok", ExportKind::Quantity},
                   {"Harga Modal", ExportKind::Money},
                   {"Nilai Aset", ExportKind::Money}};
  double total = 0;
  for (const auto& p : products) {
    // Stock of 10 at a cost of 500 is worth 5000, while stock of -3 at the same cost counts as 0
    // and not as -1500, so it cannot lower the total. The stock column still shows the -3.
    const double value = p.stock_base > 0 ? p.stock_base * p.cost_price : 0;
    total += value;
    table.rows.push_back(RowBuilder(6)
                             .text(p.code)
                             .text(p.name)
                             .text(p.base_unit)
                             .number(p.stock_base)
                             .number(p.cost_price)
                             .number(value)
                             .take());
  }
  // The label, four blanks and the sum make six cells, which puts the sum under "Nilai Aset". With
  // no products the table still gets this row, with a total of 0.
  table.rows.push_back(RowBuilder(6).text("TOTAL NILAI ASET").blank().blank().blank().blank().number(total).take());
  return table;
}

ExportTable customerSheet(const std::vector<CustomerModel>& customers) {
  ExportTable table;
  table.sheetName = "Pelanggan";
  table.title = "Daftar Pelanggan";
  table.columns = {{"Nama"},
                   {"No. HP"},
                   {"Jenis"},
                   {"Poin", ExportKind::Quantity},
                   {"Hutang", ExportKind::Money},
                   {"Limit Hutang", ExportKind::Money}};
  // Membership is tested first, so isWholesale only chooses between the two member labels and a
  // non-member is "Umum" whatever it would return. The points are cast because number takes a
  // double.
  for (const auto& c : customers)
    table.rows.push_back(RowBuilder(6)
                             .text(c.name)
                             .text(c.phone)
                             .text(!c.is_member      ? "Umum"
                                   : c.isWholesale() ? "Member Grosir"
                                                     : "Member Ecer")
                             .number(static_cast<double>(c.points_balance))
                             .number(c.debt_balance)
                             .number(c.debt_limit)
                             .take());
  return table;
}

// The list is taken by value because it is reversed in place; the caller's own list keeps its
// order.
ExportTable stockCardSheet(std::vector<StockMovementModel> movements) {
  std::reverse(movements.begin(), movements.end());  // the service gives the newest first
  ExportTable table;
  table.sheetName = "Kartu Stok";
  table.title = "Kartu Stok";
  table.columns = {{"Waktu", ExportKind::DateTime},
                   {"Kode"},
                   {"Nama Barang"},
                   {"Jenis"},
                   {"Perubahan", ExportKind::Quantity},
                   {"Stok Awal", ExportKind::Quantity},
                   {"Stok Akhir", ExportKind::Quantity},
                   {"Satuan"},
                   {"Keterangan"}};
  // A movement without a product code gets an empty text, which keeps the nine cells in step with
  // the columns. A note that is just "-" is written as an empty text; other notes go out
  // unchanged.
  for (const auto& m : movements)
    table.rows.push_back(RowBuilder(9)
                             .date(m.created_at)
                             .text(m.product_code.value_or(""))
                             .text(m.product_name)
                             .text(movementTypeLabel(m.movement_type))
                             .number(m.qty_change)
                             .number(m.stock_before)
                             .number(m.stock_after)
                             .text(m.unit_name)
                             .text(m.note == "-" ? std::string() : m.note)
                             .take());
  return table;
}

// The summary figures are written as given and not added up again from the sales. The sales are
// not checked against the period either: start and end only select the repayments.
std::vector<ExportTable> reportSheets(const ReportSummary& summary, const std::vector<SaleHistoryModel>& sales,
                                      const std::vector<DebtPaymentRecord>& payments, const LocalDateTime& start,
                                      const LocalDateTime& end) {
  ExportTable figures;
  figures.sheetName = "Ringkasan";
  figures.title = "Ringkasan";
  // One row, so that each figure's column has its own kind (the count is no amount).
  figures.columns = {{"Total Omzet", ExportKind::Money},
                     {"Penjualan Tunai", ExportKind::Money},
                     {"Penjualan Kasbon (Piutang)", ExportKind::Money},
                     {"Estimasi Laba Kotor", ExportKind::Money},
                     {"Cicilan Kasbon Masuk", ExportKind::Money},
                     {"Jumlah Nota", ExportKind::Quantity}};
  figures.rows.push_back(RowBuilder(6)
                             .number(summary.total_omzet)
                             .number(summary.total_tunai)
                             .number(summary.total_kasbon)
                             .number(summary.gross_profit)
                             .number(summary.total_cicilan)
                             .number(static_cast<double>(summary.trx_count))
                             .take());

  ExportTable list;
  list.sheetName = "Penjualan";
  list.title = "Daftar Penjualan";
  list.columns = {{"No. Faktur"},
                  {"Waktu", ExportKind::DateTime},
                  {"Pelanggan"},
                  {"Metode"},
                  {"Subtotal", ExportKind::Money},
                  {"Diskon", ExportKind::Money},
                  {"Total", ExportKind::Money},
                  {"Bayar", ExportKind::Money},
                  {"Kembali", ExportKind::Money}};
  ExportTable lines;
  lines.sheetName = "Detail Penjualan";
  lines.title = "Detail Penjualan";
  lines.columns = {{"No. Faktur"},
                   {"Waktu", ExportKind::DateTime},
                   {"Kode"},
                   {"Nama Barang"},
                   {"Satuan"},
                   {"Qty", ExportKind::Quantity},
                   {"Harga", ExportKind::Money},
                   {"Diskon", ExportKind::Money},
                   {"Subtotal", ExportKind::Money}};
  // Oldest first, as a ledger reads.
  for (auto sale = sales.rbegin(); sale != sales.rend(); ++sale) {
    list.rows.push_back(RowBuilder(9)
                            .text(sale->invoice_no)
                            .date(sale->created_at)
                            .text(sale->customer_name)
                            .text(sale->payment_method)
                            .number(sale->subtotal)
                            .number(sale->discount_value)
                            .number(sale->grand_total)
                            .number(sale->pay_amount)
                            .number(sale->change_amount)
                            .take());
    // The invoice number and time are repeated on each line, so a line can be traced to its sale
    // without the other sheet. Items keep their order within the sale, and a sale without items
    // appears only in the list of sales.
    for (const auto& item : sale->items)
      lines.rows.push_back(RowBuilder(9)
                               .text(sale->invoice_no)
                               .date(sale->created_at)
                               .text(item.product_code)
                               .text(item.product_name)
                               .text(item.unit_name)
                               .number(item.qty)
                               .number(item.unit_price)
                               .number(item.discount)
                               .number(item.subtotal)
                               .take());
  }

  ExportTable repayments;
  repayments.sheetName = "Pelunasan";
  repayments.title = "Pelunasan Piutang";
  repayments.columns = {{"Waktu", ExportKind::DateTime}, {"Pelanggan"}, {"Jumlah", ExportKind::Money}, {"Catatan"}};
  // The period is widened to whole days and both ends count. With a start of 14:00, a repayment
  // made at 09:00 that same day is still included.
  const LocalDateTime from = start.startOfDay(), to = end.endOfDay();
  for (auto payment = payments.rbegin(); payment != payments.rend(); ++payment) {
    if (payment->paid_at < from || payment->paid_at > to) continue;
    repayments.rows.push_back(RowBuilder(4)
                                  .date(payment->paid_at)
                                  .text(payment->customer_name)
                                  .number(payment->amount)
                                  .text(payment->note)
                                  .take());
  }
  // The order here is the order of the sheets: figures, sales, sale lines, repayments.
  return {figures, list, lines, repayments};
}

}  // namespace dagamo
