#include "features/shell/screen_registry.h"

#include "features/pos/screens/pos_screen.h"
#include "features/reports/screens/report_screen.h"
#include "features/settings/screens/settings_screen.h"
#include "features/shell/screens/coming_soon_screen.h"

namespace dagamo {

namespace {
QWidget* comingSoon(const QString& label, const QString& icon, QWidget* parent) {
  return new ComingSoonScreen(label, icon, parent);
}
}  // namespace

const std::vector<ScreenEntry>& screenRegistry() {
  static const std::vector<ScreenEntry> entries = {
      {0, "Kasir", "cart", [](const ScreenContext&, QWidget* parent) { return new PosScreen(parent); }, true},
      {1, "Barang", "box", [](const ScreenContext&, QWidget* p) { return comingSoon("Barang", "box", p); }, false},
      {2, "Stok", "layers", [](const ScreenContext&, QWidget* p) { return comingSoon("Stok", "layers", p); }, false},
      {3, "Pembelian", "truck", [](const ScreenContext&, QWidget* p) { return comingSoon("Pembelian", "truck", p); },
       false},
      {4, "Pelanggan", "people", [](const ScreenContext&, QWidget* p) { return comingSoon("Pelanggan", "people", p); },
       false},
      {5, "Laporan", "bar_chart", [](const ScreenContext&, QWidget* p) { return new ReportScreen(p); }, false},
      {6, "Pengaturan", "gear",
       [](const ScreenContext& context, QWidget* p) { return new SettingsScreen(context.onSettingsChanged, p); },
       false},
  };
  return entries;
}

}  // namespace dagamo
