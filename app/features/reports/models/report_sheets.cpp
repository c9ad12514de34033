/*
 * Arranges data that was already read into four tables for the export: figures, sales, sale lines
 * and repayments. One pass over the sales fills both the sales and the lines table, so the two
 * stay in the same order. Sales and repayments are walked from back to front, which gives oldest
 * first only if the caller passes them newest first. The sales are taken as given, while the
 * repayments are cut to the period here.
 */
#include "features/reports/models/report_sheets.h"

namespace dagamo {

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
  // The values follow the order of the six columns above, and the builder is told that same
  // number. A figure added or moved in one place has to be added or moved in the other.
  figures.rows.push_back(ExportRowBuilder(6)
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
    // Nine values for the nine columns of the sales table, in their order.
    list.rows.push_back(ExportRowBuilder(9)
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
    // Invoice number and time are repeated on each line, so a row can be traced to its sale
    // without the other sheet. A sale with three items adds three rows here and one to the sales
    // table; a sale without items adds none here.
    for (const auto& item : sale->items)
      lines.rows.push_back(ExportRowBuilder(9)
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
  // The period may carry a time of day, so it is widened to whole days. With start and end both at
  // 15:30 today, a repayment made at 09:00 today still counts.
  const LocalDateTime from = start.startOfDay(), to = end.endOfDay();
  for (auto payment = payments.rbegin(); payment != payments.rend(); ++payment) {
    // Both bounds belong to the period: a repayment exactly at the start or the end is kept.
    if (payment->paid_at < from || payment->paid_at > to) continue;
    repayments.rows.push_back(ExportRowBuilder(4)
                                  .date(payment->paid_at)
                                  .text(payment->customer_name)
                                  .number(payment->amount)
                                  .text(payment->note)
                                  .take());
  }
  return {figures, list, lines, repayments};
}

}  // namespace dagamo
