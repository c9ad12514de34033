/*
 * Builds the menu's table on the first call and hands out the same one afterwards. Each row
 * carries a function that makes its screen under the given parent, so no screen exists until the
 * shell calls it. The shell uses a screen's index as its position in this vector, so a row's first
 * number must equal its place, counted from 0.
 */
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
  // Alt with the menu position: the F-keys belong to the cashier, and Alt+digit
  // is free in every field (a line edit takes no Alt combination for itself).
  static const std::vector<ScreenEntry> entries = {
      {0, "Kasir", "cart", [](const ScreenContext&, QWidget* parent) { return new PosScreen(parent); }, true, "Alt+1"},
      {1, "Barang", "box", [](const ScreenContext&, QWidget* p) { return new ProductScreen(p); }, false, "Alt+2"},
      {2, "Stok", "layers", [](const ScreenContext&, QWidget* p) { return new StockScreen(p); }, false, "Alt+3"},
      {3, "Pembelian", "truck",
       [](const ScreenContext& context, QWidget* p) {
         // The shell passes the same keptState on every visit to this index, while the screen
         // itself is deleted on leaving. Handing it over here is what links a new purchase screen
         // to what the previous one put aside.
         auto* screen = new PurchaseScreen(p);
         screen->keepCompositionIn(context.keptState);
         return screen;
       },
       false, "Alt+4"},
      {4, "Pelanggan", "people", [](const ScreenContext&, QWidget* p) { return new CustomerScreen(p); }, false,
       "Alt+5"},
      {5, "Laporan", "bar_chart", [](const ScreenContext&, QWidget* p) { return new ReportScreen(p); }, false, "Alt+6"},
      {6, "Pengaturan", "gear",
       [](const ScreenContext& context, QWidget* p) { return new SettingsScreen(context.onSettingsChanged, p); }, false,
       "Alt+7"},
  };
  return entries;
}

}  // namespace dagamo
