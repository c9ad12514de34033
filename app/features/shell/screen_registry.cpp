#include "features/shell/screen_registry.h"

#include "features/customers/screens/customer_screen.h"
#include "features/inventory/screens/product_screen.h"
#include "features/pos/screens/pos_screen.h"
#include "features/purchases/screens/purchase_screen.h"
#include "features/reports/screens/report_screen.h"
#include "features/settings/screens/settings_screen.h"
#include "features/stock/screens/stock_screen.h"

namespace dagamo {

const std::vector<ScreenEntry>& screenRegistry() {
  static const std::vector<ScreenEntry> entries = {
      {0, "Kasir", "cart", [](const ScreenContext&, QWidget* parent) { return new PosScreen(parent); }, true},
      {1, "Barang", "box", [](const ScreenContext&, QWidget* p) { return new ProductScreen(p); }, false},
      {2, "Stok", "layers", [](const ScreenContext&, QWidget* p) { return new StockScreen(p); }, false},
      {3, "Pembelian", "truck", [](const ScreenContext&, QWidget* p) { return new PurchaseScreen(p); }, false},
      {4, "Pelanggan", "people", [](const ScreenContext&, QWidget* p) { return new CustomerScreen(p); }, false},
      {5, "Laporan", "bar_chart", [](const ScreenContext&, QWidget* p) { return new ReportScreen(p); }, false},
      {6, "Pengaturan", "gear",
       [](const ScreenContext& context, QWidget* p) { return new SettingsScreen(context.onSettingsChanged, p); },
       false},
  };
  return entries;
}

}  // namespace dagamo
