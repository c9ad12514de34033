/*
 * Turns customer records into a table for export, one row per customer in the order given.
 */
#include "features/customers/models/customer_sheet.h"

namespace dagamo {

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
  // The cells are added by position, so their order and the 6 given to the builder have to match
  // the columns above. Membership is tested first: a non-member is "Umum" whatever member_type
  // holds.
  for (const auto& c : customers)
    table.rows.push_back(ExportRowBuilder(6)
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

}  // namespace dagamo
