// Export and import at a busy shop's scale: 50,000 products imported from a
// CSV into an empty shop and again as updates over them (the target is
// under 10 s each), and the same catalogue exported to a workbook and to CSV.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "features/inventory/models/product_sheet.h"
#include "features/inventory/services/product_import_service.h"
#include "shared/export/export_writer.h"

namespace fs = std::filesystem;
using namespace dagamo;

namespace {

constexpr int kImportRows = 50'000;

// A products file as the export writes it: two units each, every code and barcode unique.
std::string catalogueCsv() {
  std::mt19937 rng(16);
  std::string csv =
      "Kode;Nama Barang;Satuan Dasar;Harga Modal;Stok;Satuan 1;Isi 1;Barcode 1;Harga Ecer 1;"
      "Harga Grosir 1;Satuan 2;Isi 2;Barcode 2;Harga Ecer 2;Harga Grosir 2\n";
  for (int i = 0; i < kImportRows; ++i) {
    const std::string code = "P" + std::to_string(100000 + i);
    const int cost = 500 * (1 + static_cast<int>(rng() % 100));
    csv += code + ";Barang Contoh " + std::to_string(i) + ";pcs;" + std::to_string(cost) + ";" +
           std::to_string(rng() % 500) + ";pcs;1;" + code + ";" + std::to_string(cost + 500) + ";" +
           std::to_string(cost + 400) + ";dus;24;" + code + "-DUS;" + std::to_string(cost * 24) + ";" +
           std::to_string(cost * 23) + "\n";
  }
  return csv;
}

fs::path freshFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("dagamo-bench-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The largest time of the repetitions, reported beside their median.
double maxOf(const std::vector<double>& times) { return *std::max_element(times.begin(), times.end()); }

// The same catalogue with every price and stock changed: imported over the
// first, each row is an update that replaces its units and writes a stock card line.
std::string changedCatalogueCsv(const std::string& csv) {
  std::string changed;
  changed.reserve(csv.size() + csv.size() / 8);
  size_t line = 0;
  for (size_t start = 0; start < csv.size();) {
    const size_t end = csv.find('\n', start);
    std::string row = csv.substr(start, end - start);
    start = end + 1;
    if (line++ > 0) {
      // Fields 3 (cost) and 4 (stock): one more of each.
      size_t at = 0;
      for (int field = 0; field < 3; ++field) at = row.find(';', at) + 1;
      row.insert(at, "1");
      at = row.find(';', at) + 1;
      row.insert(at, "1");
    }
    changed += row + "\n";
  }
  return changed;
}

void BM_ImportFiftyThousandProducts(benchmark::State& state) {
  const std::string csv = catalogueCsv();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = freshFolder("import");
    {
      AppDatabase database([folder] { return folder; });
      InventoryService inventory(database);
      ProductImportService import(database, inventory);
      state.ResumeTiming();
      const ImportPreview preview = import.preview(parseCsv(csv), ImportMode::AddOnly);
      const ImportResult result = import.apply(preview);
      state.PauseTiming();
      if (result.added != kImportRows) state.SkipWithError("not every row was imported");
    }
    fs::remove_all(folder);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportFiftyThousandProducts)
    ->Name("export/import 50000 products")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("max", maxOf);

// The update path: the same 50,000 codes imported again with new prices and
// stock into the shop that holds them.
void BM_UpdateFiftyThousandProducts(benchmark::State& state) {
  const std::string csv = catalogueCsv();
  const std::string changed = changedCatalogueCsv(csv);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = freshFolder("update");
    {
      AppDatabase database([folder] { return folder; });
      InventoryService inventory(database);
      ProductImportService import(database, inventory);
      import.apply(import.preview(parseCsv(csv), ImportMode::AddOnly));
      state.ResumeTiming();
      const ImportPreview preview = import.preview(parseCsv(changed), ImportMode::AddOrUpdate);
      const ImportResult result = import.apply(preview);
      state.PauseTiming();
      if (result.updated != kImportRows) state.SkipWithError("not every row was updated");
    }
    fs::remove_all(folder);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UpdateFiftyThousandProducts)
    ->Name("export/update 50000 products")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("max", maxOf);

void BM_ExportFiftyThousandProducts(benchmark::State& state, ExportFormat format) {
  const CsvData data = parseCsv(catalogueCsv());
  const ProductSheetLayout layout = findProductSheetLayout(data);
  std::vector<ProductModel> products;
  for (size_t r = 1; r < data.rows.size(); ++r) products.push_back(readProductSheetRow(data.rows[r], layout).product);
  ExportDocument document;
  document.storeName = "Toko Berkah";
  document.tables.push_back(productSheet(products));
  const fs::path folder = freshFolder("export");
  for (auto _ : state) writeExport(document, format, folder / ("Produk" + exportExtension(format)));
  fs::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_ExportFiftyThousandProducts, xlsx, ExportFormat::Xlsx)
    ->Name("export/products 50000 to xlsx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_ExportFiftyThousandProducts, csv, ExportFormat::Csv)
    ->Name("export/products 50000 to csv")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
