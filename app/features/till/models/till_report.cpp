/*
 * Lays out the X and Z tickets row by row from figures worked out beforehand; nothing here queries
 * or stores. Each builder writes its own heading and hands the figures to the same sales section,
 * so a row added there shows on both reports. The Z ticket then puts the counted cash and the
 * difference before the best sellers, while the X ticket goes straight on to them.
 */
#include "features/till/models/till_report.h"

#include <cmath>

#include "core/utils/money.h"
#include "core/utils/thousands_formatter.h"

namespace dagamo {
namespace {

constexpr const char* kTimePattern = "dd/MM/yyyy HH:mm";

std::string countText(int64_t count) { return ThousandsFormatter::format(count); }

// The figures both reports share: sales, methods, the cash that should be
// in the drawer and the best sellers are added by the callers around it.
// An amount taken off: "-Rp 1.000", or "Rp 0".
std::string minusText(double amount) { return isPositiveMoney(amount) ? "-" + formatRupiah(amount) : formatRupiah(0); }

// Cash sales and repayments appear twice: first per payment method, then as terms of the drawer
// sum. With opening cash 100000, cash sales 250000, repayments 50000, cash voids 20000 and cash
// returns 10000, the last row shows 370000.
void salesSection(TicketDocument& ticket, const TillFigures& f) {
  ticket.row("Jumlah Transaksi", countText(f.sale_count));
  ticket.row("Penjualan Kotor", formatRupiah(f.gross_sales));
  ticket.row("Diskon", minusText(f.discount_total));
  ticket.row("Penjualan Bersih", formatRupiah(f.net_sales), true);
  // Only a period with corrections gets their rows, so an ordinary day's
  // ticket stays as short as before.
  if (f.hasCorrections()) {
    // These rows join the cash and kasbon parts, because both lower the sales; the drawer rows
    // further down take the cash part alone.
    ticket.row("Batal (" + countText(f.void_count) + ")", minusText(f.void_cash + f.void_kasbon));
    ticket.row("Retur (" + countText(f.return_count) + ")", minusText(f.return_cash + f.return_kasbon));
    ticket.row("Setelah Koreksi", formatRupiah(f.salesAfterCorrections()), true);
  }
  ticket.divider();
  ticket.text("Per Metode", true);
  ticket.row("Tunai (" + countText(f.cash_sale_count) + ")", formatRupiah(f.cash_sales));
  ticket.row("Kasbon (" + countText(f.kasbon_sale_count) + ")", formatRupiah(f.kasbon_sales));
  ticket.row("Pelunasan Kasbon (" + countText(f.repayment_count) + ")", formatRupiah(f.repayments));
  ticket.divider();
  ticket.row("Modal Awal", formatRupiah(f.opening_cash));
  ticket.row("Penjualan Tunai", formatRupiah(f.cash_sales));
  ticket.row("Pelunasan Kasbon", formatRupiah(f.repayments));
  if (f.hasCorrections()) {
    ticket.row("Batal Tunai", minusText(f.void_cash));
    ticket.row("Retur Tunai", minusText(f.return_cash));
  }
  ticket.row("Kas Seharusnya", formatRupiah(f.expectedCash()), true);
}

// The rank is just the position in the vector, so the products must arrive sorted. The 10 in the
// heading is fixed text and has to agree with kTillTopProducts, which limits the query.
void topProductsSection(TicketDocument& ticket, const TillFigures& f) {
  ticket.divider();
  ticket.text("10 Barang Terlaris", true);
  if (f.top_products.empty()) ticket.text("Belum ada penjualan");
  int rank = 0;
  for (const TillProductSale& product : f.top_products)
    ticket.row(std::to_string(++rank) + ". " + product.product_name, quantityText(product.qty, product.unit_name));
}

}  // namespace

std::string differenceText(double difference) {
  const std::string word = differenceWord(difference);
  // An exact match carries no amount. Otherwise the word gives the direction and fabs drops the
  // sign, so -2500 reads Kurang with the amount 2500.
  if (word == "Pas") return word;
  return word + " " + formatRupiah(std::fabs(difference));
}

std::string quantityText(double qty, const std::string& unit) {
  return ThousandsFormatter::format(qty) + (unit.empty() ? "" : " " + unit);
}

std::string periodStartText(const TillFigures& figures) {
  // The opening time wins even when the period began earlier, at the last close.
  if (figures.opened_at) return figures.opened_at->format(kTimePattern);
  if (figures.period_start) return "Sejak tutup terakhir";
  return "Semua transaksi";
}

TicketDocument xReportTicket(const TillFigures& figures) {
  TicketDocument ticket;
  ticket.title = kXReportTitle;
  ticket.text(kXReportTitle, true, true, TicketLine::Size::Large);
  ticket.text("Kasir belum ditutup", false, true);
  ticket.divider();
  ticket.row("Dibuka", periodStartText(figures));
  // Without an opening time the row above holds only a phrase, so the real start gets a row of its
  // own.
  if (!figures.opened_at && figures.period_start) ticket.row("Sejak", figures.period_start->format(kTimePattern));
  ticket.row("Dicetak", figures.period_end.format(kTimePattern));
  if (!figures.cashier_name.empty()) ticket.row("Kasir", figures.cashier_name);
  ticket.divider();
  salesSection(ticket, figures);
  topProductsSection(ticket, figures);
  ticket.divider();
  return ticket;
}

TicketDocument zReportTicket(const TillClose& close) {
  const TillFigures& f = close.figures;
  TicketDocument ticket;
  ticket.title = std::string(kZReportTitle) + " " + close.closed_at.format("yyyyMMdd_HHmmss");
  ticket.text(kZReportTitle, true, true, TicketLine::Size::Large);
  ticket.divider();
  ticket.row("No", "Z-" + std::to_string(close.id));
  ticket.row("Dibuka", periodStartText(f));
  if (!f.opened_at && f.period_start) ticket.row("Sejak", f.period_start->format(kTimePattern));
  ticket.row("Ditutup", close.closed_at.format(kTimePattern));
  ticket.divider();
  salesSection(ticket, f);
  ticket.divider();
  if (close.count_method == kCountMethodDenominations) {
    ticket.text("Uang Dihitung per Pecahan", true);
    for (const TillCloseCount& count : close.counts) {
      // A close by denomination stores a line for each denomination, zeros included; the ticket
      // prints only those that were counted.
      if (count.pieces == 0) continue;
      ticket.row(count.label + " x " + countText(count.pieces), ThousandsFormatter::format(count.amount));
    }
  }
  // Counted cash and difference come from the stored close, while salesSection() works out Kas
  // Seharusnya again with expectedCash(). A change to that formula would therefore show on tickets
  // of old closes too.
  ticket.row("Uang Dihitung", formatRupiah(close.counted_cash), true);
  ticket.row("Selisih", differenceText(close.difference), true, TicketLine::Size::Large);
  if (!close.note.empty()) ticket.text("Catatan: " + close.note);
  topProductsSection(ticket, f);
  ticket.divider();
  return ticket;
}

}  // namespace dagamo
