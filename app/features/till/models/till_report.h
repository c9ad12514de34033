#pragma once
// The till's X and Z reports as printable tickets, and the texts both the
// screens and the tickets use for a figure.

#include <string>

#include "core/utils/ticket_document.h"
#include "features/till/models/till_models.h"

namespace dagamo {

inline constexpr const char* kXReportTitle = "LAPORAN X";
inline constexpr const char* kZReportTitle = "LAPORAN TUTUP KASIR";

// "Lebih Rp 5.000", "Kurang Rp 2.500" or "Pas".
std::string differenceText(double difference);
// A quantity with its unit: "12 bks", "1,5 kg".
std::string quantityText(double qty, const std::string& unit);
// When the period began: the opening time, else "Sejak tutup terakhir" / "Semua transaksi".
std::string periodStartText(const TillFigures& figures);

// The mid-day report of the running period; nothing closes.
TicketDocument xReportTicket(const TillFigures& figures);
// The report of a stored close, from its copied figures.
TicketDocument zReportTicket(const TillClose& close);

}  // namespace dagamo
