#pragma once
// The straightforward reads that the services' fast paths must equal: one
// query per product for its units, one query per sale for its lines. Slow on
// a large file (each such query scans a whole table); tests compare results
// with them and the benchmark compares times. Not for the application.

#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "core/utils/date_time.h"
#include "features/reports/models/report_models.h"
#include "shared/product/product_model.h"

namespace dagamo::test {

// What InventoryService::getAllProducts returns, read with one units query per product.
std::vector<ProductModel> getAllProductsPerRowQueries(AppDatabase& database, const std::string& query);

// What ReportService::getSalesHistory returns, read with one lines query per sale.
std::vector<SaleHistoryModel> getSalesHistoryPerSaleQueries(AppDatabase& database, const LocalDateTime& start,
                                                            const LocalDateTime& end, const std::string& method);

}  // namespace dagamo::test
