// Export and import at a busy shop's scale: 50,000 products imported from a
// CSV into an empty shop (the target is well under 10 s), and the same
// catalogue exported to a workbook and to CSV.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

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
    ->Iterations(1);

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
