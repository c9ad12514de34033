#pragma once
// The customers' export: each customer with the kind, points, debt and debt limit.

#include <vector>

#include "features/customers/models/customer_model.h"
#include "shared/export/export_table.h"

namespace dagamo {

ExportTable customerSheet(const std::vector<CustomerModel>& customers);

}  // namespace dagamo
