// Pictures of the purchases and customers screens and their main dialogs, for
// the documentation and for looking at the layout at a given window size:
// the shell is shown on a private database with a few purchases, customers and
// repayments, and each picture is grabbed from the window (a dialog with the
// dimmed window under it).
//
// Run: build/bench/ui/purchase_customer_shots OUTDIR [WIDTH HEIGHT]   (offscreen by default)
// Writes screen-pembelian.png, screen-pembelian-detail.png, screen-pembelian-baris.png,
// screen-pelanggan.png, screen-pelanggan-form.png and screen-pelanggan-bayar.png.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "core/widgets/floating_field.h"
#include "features/customers/screens/customer_screen.h"
#include "features/customers/services/customer_service.h"
#include "features/inventory/services/inventory_service.h"
#include "features/inventory/widgets/product_picker.h"
#include "features/purchases/screens/purchase_screen.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

QString outDir;

void save(const QPixmap& picture, const QString& name) {
  const QString path = QDir(outDir).filePath(name);
  if (!picture.save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
  std::printf("%s %dx%d\n", qPrintable(path), picture.width(), picture.height());
}

// Runs `open` (which shows a modal dialog) and saves the dialog as it shows.
void saveDialog(const std::function<void()>& open, const QString& name,
                const std::function<void(QWidget*)>& prepare = {}) {
  QTimer::singleShot(400, [name, prepare] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) {
      std::fprintf(stderr, "no dialog for %s\n", qPrintable(name));
      return;
    }
    if (prepare) prepare(dialog);
    QTest::qWait(100);
    save(dialog->grab(), name);
    dialog->close();
  });
  open();
}

ProductModel product(const std::string& code) {
  for (const ProductModel& p : InventoryService::instance().getAllProducts(code))
    if (p.code == code) return p;
  std::fprintf(stderr, "no product %s\n", code.c_str());
  return {};
}

CustomerModel customer(const std::string& name) {
  for (const CustomerModel& c : CustomerService::instance().getAllCustomers(name))
    if (c.name == name) return c;
  std::fprintf(stderr, "no customer %s\n", name.c_str());
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  outDir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(outDir);
  const int width = argc > 3 ? std::atoi(argv[2]) : 1280;
  const int height = argc > 3 ? std::atoi(argv[3]) : 720;
  dagamo::test::TempDir home;
  home.useAsHome();
  dagamo::test::initUiTestEnvironment();

  PosShellScreen shell;
  shell.resize(width, height);
  shell.show();
  if (!QTest::qWaitForWindowActive(&shell)) std::fprintf(stderr, "window not active\n");
  QTest::qWait(300);  // start-up tasks: the sample catalogue and customers
  if (shell.width() != width || shell.height() != height)
    std::fprintf(stderr, "the window is %dx%d, not %dx%d\n", shell.width(), shell.height(), width, height);

  // ---- Purchases: two stored, a third being composed ------------------------
  shell.onMenuSelected(3);
  auto* purchases = static_cast<PurchaseScreen*>(shell.activeScreen());

  const auto compose = [&](const QString& invoice, const QString& supplier, const QString& note,
                           std::initializer_list<const char*> codes) {
    purchases->invoiceInput()->setText(invoice);
    purchases->supplierInput()->setText(supplier);
    purchases->noteInput()->setText(note);
    for (const char* code : codes) purchases->_addProductToDraft(product(code));
  };
  compose("INV-2512-001", "Agen Sembako Jaya", "Kiriman pagi, nota asli di laci", {"IG001", "AQ001", "BR001"});
  purchases->_submitPurchase();
  compose("INV-2512-002", "CV Sumber Rejeki", "", {"IG001", "IG001", "AQ001"});
  purchases->_submitPurchase();
  compose("INV-2512-003", "Toko Grosir Makmur", "", {"IG001", "IG001", "AQ001", "BR001"});
  QTest::qWait(4500);  // the notification of the last save goes
  purchases->productPicker()->setFocus();
  QTest::qWait(100);
  save(shell.grab(), "screen-pembelian.png");
  saveDialog([&] { purchases->_showPurchaseDetailDialog(purchases->history().back()); }, "screen-pembelian-detail.png");
  saveDialog([&] { purchases->_editDraftItemDialog(0); }, "screen-pembelian-baris.png");

  // ---- Customers: a few more, with repayments -------------------------------
  CustomerService& customers = CustomerService::instance();
  CustomerModel ani;
  ani.name = "Warung Bu Ani";
  ani.phone = "081399887766";
  ani.is_member = true;
  ani.member_type = "GROSIR";
  ani.points_balance = 310;
  ani.debt_balance = 182500;
  ani.debt_limit = 1500000;
  customers.saveCustomer(ani);
  CustomerModel harjo;
  harjo.name = "Pak Harjo";
  harjo.is_member = false;
  harjo.debt_balance = 0;
  customers.saveCustomer(harjo);
  customers.payDebt(customer("Bu Siti (Warung)"), 20000, "");
  customers.payDebt(customer("Warung Bu Ani"), 50000, "Titip lewat anak");
  customers.payDebt(customer("Bu Siti (Warung)"), 10000, "");

  shell.onMenuSelected(4);
  auto* screen = static_cast<CustomerScreen*>(shell.activeScreen());
  screen->_toggleSelection(customer("Bu Siti (Warung)"));

  QTest::qWait(100);
  save(shell.grab(), "screen-pelanggan.png");
  saveDialog([&] { screen->_openCustomerForm(customer("Warung Bu Ani")); }, "screen-pelanggan-form.png");
  saveDialog([&] { screen->_openPayDebtDialog(customer("Warung Bu Ani")); }, "screen-pelanggan-bayar.png");
  return 0;
}
