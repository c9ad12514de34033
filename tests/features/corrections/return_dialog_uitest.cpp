// The return dialog over a stored sale: one box per line still returnable,
// limited to what is left, the refund shown as the boxes change, and a saved
// return that the next opening takes into account.

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "core/database/app_database.h"
#include "features/corrections/services/corrections_service.h"
#include "features/corrections/widgets/correction_dialogs.h"
#include "features/pos/services/sales_service.h"
#include "support/accessibility_check.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

// initTestCase stores one sale through the services, and the single test slot works on it. The
// slot's steps depend on each other: the second dialog shows what the first one saved.
class ReturnDialogTest : public QObject {
  Q_OBJECT
  TempDir home_;

 private slots:
  void initTestCase() {
    // Comes before the first use of AppDatabase::instance(), so that the shared database is
    // created under the temporary home.
    home_.useAsHome();
    initUiTestEnvironment();
    auto& db = AppDatabase::instance().database();
    db.exec(
        "INSERT INTO products (id, code, name, base_unit, stock_base, cost_price) VALUES "
        "(1, 'IG', 'Indomie Goreng', 'pcs', 100, 2500), (2, 'KP', 'Kopi', 'pcs', 10, 1000)");
    SaleRequest sale;
    sale.invoice_no = "INV-R";
    sale.created_at = LocalDateTime{2025, 3, 7, 9};
    CartItem noodles;
    noodles.product_id = 1;
    noodles.product_name = "Indomie Goreng";
    noodles.selected_unit.unit_name = "dus";
    noodles.selected_unit.conversion_qty = 40;
    noodles.price = 100000;
    noodles.qty = 2;
    // Starts as a copy of the noodle line, so each field that differs has to be set again below.
    CartItem coffee = noodles;
    coffee.product_id = 2;
    coffee.product_name = "Kopi";
    coffee.selected_unit.unit_name = "pcs";
    coffee.selected_unit.conversion_qty = 1;
    coffee.price = 5000;
    coffee.qty = 3;
    sale.items = {noodles, coffee};
    // 2 * 100000 + 3 * 5000, without a discount, so a refund equals the full price of what is
    // returned.
    sale.subtotal = sale.grand_total = sale.pay_amount = 215000;
    SalesService::instance().saveSaleTransaction(sale);
  }

  void boxesAreLimitedAndTheRefundFollowsThem() {
    auto& service = CorrectionsService::instance();
    {
      ReturnSaleDialog dialog(service.saleState("INV-R"), service, nullptr);
      QCOMPARE(dialog.qtyBoxes().size(), 2);
      // The limits are in the unit of the sale: 2 cartons, not 80 pieces.
      QCOMPARE(dialog.qtyBoxes()[0]->maximum(), 2);
      QCOMPARE(dialog.qtyBoxes()[1]->maximum(), 3);
      QVERIFY2(controlsWithoutName(&dialog).isEmpty(), qPrintable(controlsWithoutName(&dialog).join("\n")));
      QCOMPARE(dialog.refundLabel()->text(), QString("Uang dikembalikan: Rp 0"));
      dialog.qtyBoxes()[1]->setValue(3);
      QCOMPARE(dialog.refundLabel()->text(), QString("Uang dikembalikan: Rp 15.000"));
      // save() is called directly and the dialog is never run modally, so its result can be read
      // straight after.
      dialog.save();
      QCOMPARE(dialog.result(), QDialog::Accepted);
      QCOMPARE(dialog.doneMessage(), QString("Retur tersimpan. Kembalikan uang Rp 15.000 ke pelanggan."));
    }
    // The sale took the coffee from 10 to 7 and the return of 3 brings it back.
    QCOMPARE(AppDatabase::instance().database().execAndGet("SELECT stock_base FROM products WHERE id = 2").getDouble(),
             10.0);
    // Opened again, the coffee is gone from the choice.
    ReturnSaleDialog again(service.saleState("INV-R"), service, nullptr);
    QCOMPARE(again.qtyBoxes().size(), 1);
    // Nothing chosen: the dialog stays open and says why.
    again.save();
    QVERIFY(again.result() != QDialog::Accepted);
    QCOMPARE(again.errorLabel()->text(), QString("Pilih minimal satu barang dan isi qty yang diretur."));
  }
};

QTEST_MAIN(ReturnDialogTest)
#include "return_dialog_uitest.moc"
