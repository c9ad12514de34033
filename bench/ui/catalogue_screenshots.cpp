// Pictures of the products and stock screens and their dialogs, for the
// documentation: the shell at a given window size on a small shop's
// catalogue, each screen opened from the menu and each dialog as the user
// sees it, saved as PNG files. Run it under a real display (Xvfb) so the
// pictures come from a real window:
//
//   Xvfb :91 -screen 0 1280x720x24 & DISPLAY=:91 build/bench/ui/catalogue_screenshots docs 1280 720

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "core/database/app_database.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/segmented_choice.h"
#include "features/inventory/screens/product_screen.h"
#include "features/inventory/services/inventory_service.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "features/stock/screens/stock_screen.h"
#include "features/stock/services/stock_service.h"
#include "features/stock/widgets/stock_count_dialog.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

// Stock and cost are both given in the base unit. "MG002" holds 4 btl at a cost of 32000 per btl,
// and its dus is only another way to sell them.
ProductModel product(const char* code, const char* name, const char* base, double stock, double cost,
                     std::vector<ProductUnitModel> units) {
  ProductModel p;
  p.code = code;
  p.name = name;
  p.base_unit = base;
  p.stock_base = stock;
  p.cost_price = cost;
  p.units = std::move(units);
  return p;
}

// The values are matched to the fields of ProductUnitModel by position, so a change in the order
// of its fields must be followed here. The conversion is the number of base units in one of this
// unit: a dus of 6 btl sells at 210000, against 6 x 36000 = 216000 singly.
ProductUnitModel unit(const char* name, double conversion, const char* barcode, double retail, double wholesale) {
  return {std::nullopt, std::nullopt, name, conversion, barcode, retail, wholesale};
}

// The seeding has to come first: the adjustments at the end look up BR001, IG001 and AQ001, which
// none of the saves here create.
void fillShop() {
  InventoryService& inventory = InventoryService::instance();
  inventory.seedInitialDataIfEmpty();
  inventory.saveProduct(product("GL001", "Gula Pasir 1 kg", "kg", 48, 15500, {unit("kg", 1, "GL001", 17500, 17000)}));
  inventory.saveProduct(product("MG002", "Minyak Goreng 2 L", "btl", 4, 32000,
                                {unit("btl", 1, "MG002", 36000, 35000), unit("dus", 6, "MG002-DUS", 210000, 204000)}));
  inventory.saveProduct(product("KP001", "Kopi Kapal Api 165 g", "bks", 0, 13200,
                                {unit("bks", 1, "KP001", 15000, 14500), unit("rtg", 10, "KP001-RTG", 145000, 140000),
                                 unit("dus", 40, "KP001-DUS", 570000, 556000)}));
  inventory.saveProduct(product("TL001", "Telur Ayam", "kg", 3.5, 26000, {unit("kg", 1, "TL001", 29000, 28000)}));
  inventory.saveProduct(product("SB003", "Sabun Mandi Batang", "pcs", 36, 3100,
                                {unit("pcs", 1, "SB003", 4000, 3800), unit("pak", 4, "SB003-PAK", 15000, 14500)}));
  StockService& stock = StockService::instance();
  // The code must belong to a product already stored, because the result is dereferenced directly.
  auto find = [&](const char* code) { return inventory.findByBarcodeOrQuery(code)->first; };
  ProductModel beras = find("BR001");
  stock.recordStockAdjustment("OPNAME", "Stok opname bulanan", beras, 24);
  // `beras` is a local copy, so it is brought to the 24 just counted before the next adjustment.
  // The last argument is the new stock level, not the difference: from 24 to 23 is one out, and
  // below from 240 to 250 is ten in.
  beras.stock_base = 24;
  stock.recordStockAdjustment("ADJUST_OUT", "Karung sobek", beras, 23);
  ProductModel mie = find("IG001");
  stock.recordStockAdjustment("PURCHASE", "-", mie, 240);
  mie.stock_base = 240;
  stock.recordStockAdjustment("ADJUST_IN", "Bonus supplier", mie, 250);
  stock.recordStockAdjustment("OPNAME", "", find("AQ001"), 120);
}

// Saves a picture of the window of `widget` once the event loop has laid it out.
void shoot(QWidget* widget, const QString& path) {
  QTest::qWait(300);
  // Grabbing the top-level window gives a dialog's picture the dialog alone, without the shell
  // behind it.
  if (!widget->window()->grab().save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
  std::printf("%s\n", qPrintable(path));
}

// Opens a dialog with `open` and takes its picture from inside its event loop.
void shootDialog(const std::function<void()>& open, const std::function<void(QDialog*)>& prepare, const QString& path) {
  // The timer has to be set before `open` runs, since a modal dialog holds that call until it
  // closes. Its callback then fires inside the dialog's own event loop.
  QTimer::singleShot(200, [prepare, path] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      std::fprintf(stderr, "no dialog for %s\n", qPrintable(path));
      return;
    }
    prepare(dialog);
    shoot(dialog, path);
    // Rejecting ends the dialog's event loop, which lets `open` return, and leaves the form as
    // cancelled rather than accepted.
    dialog->reject();
  });
  open();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The folder must already exist, as saving a picture does not create it.
  const QString folder = argc > 1 ? argv[1] : QStringLiteral(".");
  const int width = argc > 2 ? std::atoi(argv[2]) : 1280;
  const int height = argc > 3 ? std::atoi(argv[3]) : 720;
  const QString suffix = argc > 4 ? argv[4] : QString();
  // Declared before the shell, so it is destroyed after it and outlives the screens that use it.
  dagamo::test::TempDir home;
  home.useAsHome();
  dagamo::test::initUiTestEnvironment();
  fillShop();

  PosShellScreen shell;
  shell.resize(width, height);
  shell.show();
  shell.activateWindow();
  if (!QTest::qWaitForWindowExposed(&shell)) std::fprintf(stderr, "window not shown\n");

  shell.onMenuSelected(1);
  auto* products = qobject_cast<ProductScreen*>(shell.activeScreen());
  shoot(&shell, folder + "/screen-barang" + suffix + ".png");
  const ProductModel kopi = InventoryService::instance().findByBarcodeOrQuery("KP001")->first;
  shootDialog([&] { products->_openProductForm(kopi); }, [](QDialog*) {},
              folder + "/screen-barang-form" + suffix + ".png");

  shell.onMenuSelected(2);
  auto* stock = qobject_cast<StockScreen*>(shell.activeScreen());
  shoot(&shell, folder + "/screen-stok" + suffix + ".png");
  // Looked up anew because the copy adjusted in fillShop was local to it.
  const ProductModel beras = InventoryService::instance().findByBarcodeOrQuery("BR001")->first;
  shootDialog([&] { stock->_openOpnameDialog(beras); },
              [](QDialog* dialog) {
                // shootDialog has only established that this is a QDialog; the cast relies on
                // _openOpnameDialog opening a StockCountDialog.
                auto* count = static_cast<StockCountDialog*>(dialog);
                count->typeChoice()->setCurrentIndex(2);
                count->quantityField()->lineEdit()->setText("3");
                count->noteField()->setText("Karung sobek saat bongkar muat");
              },
              folder + "/screen-stok-opname" + suffix + ".png");
  return 0;
}
