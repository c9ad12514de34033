#pragma once
// A shop at the edge of what the screens must show whole: a product with a
// long name at Rp 999.999.999, another with 999999 liter in stock and a
// delivery of 120 on its stock card, a member with the largest plafon, points and debt and a
// repayment of Rp 999.999.999, a stored purchase and a sale of that amount
// today. Used by the screen-reader test and by the screenshots of the README.

#include <QApplication>
#include <QString>
#include <QTimer>

#include "core/database/app_database.h"
#include "core/database/row.h"
#include "core/database/schema.h"
#include "core/widgets/form_dialog.h"
#include "features/customers/services/customer_service.h"
#include "features/inventory/services/inventory_service.h"
#include "features/purchases/screens/purchase_screen.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "features/stock/models/stock_movement_model.h"
#include "features/stock/services/stock_service.h"

namespace dagamo::test {

inline const QString kLargestProductCode = QStringLiteral("LG999");
inline const QString kLargestStockCode = QStringLiteral("GL999");
inline const QString kLongProduct = QStringLiteral("Minyak Goreng Sawit Premium Jerigen 18 Liter");
inline const QString kLongCustomer = QStringLiteral("Toko Kelontong Sumber Rezeki Abadi");
inline const QString kLargestSale = QStringLiteral("TRX-20251208-9999");
inline const QString kLargestInvoice = QStringLiteral("INV/2512/00999");

inline ProductModel storedProductByCode(const std::string& code) {
  for (const ProductModel& p : InventoryService::instance().getAllProducts(code))
    if (p.code == code) return p;
  return {};
}

inline CustomerModel storedCustomerByName(const std::string& name) {
  for (const CustomerModel& c : CustomerService::instance().getAllCustomers(name))
    if (c.name == name) return c;
  return {};
}

// Opens screen `menu` of the shell. A purchase composed on Pembelian for the
// largest values is left behind on purpose: the question about dropping it
// is answered "Tinggalkan".
inline void openLeavingComposedPurchase(PosShellScreen& shell, int menu) {
  QTimer::singleShot(0, [] {
    if (auto* ask = qobject_cast<FormDialog*>(QApplication::activeModalWidget());
        ask && ask->objectName() == "discardDialog")
      ask->accept();
  });
  shell.onMenuSelected(menu);
}

// Stores the values above; the sale is dated `saleDay` ("2025-12-08") so
// that a report of that day lists it. The shell is used for the purchase,
// which is stored through its screen as a user would; it ends on the cashier.
inline void seedLargestValues(PosShellScreen& shell, const std::string& saleDay) {
  SQLite::Database& db = AppDatabase::instance().database();
  const std::string code = kLargestProductCode.toStdString();
  ProductModel product;
  product.code = code;
  product.name = kLongProduct.toStdString();
  product.base_unit = "liter";
  product.stock_base = 12;
  product.cost_price = 999999999;
  product.units = {{std::nullopt, std::nullopt, "liter", 1, code, 999999999, 999999999}};
  InventoryService::instance().saveProduct(product);
  // The most stock: 999999 liter, on the stock card a delivery of 120 and a
  // count that brought it there.
  const std::string bulk = kLargestStockCode.toStdString();
  product.code = bulk;
  product.name = "Air Mineral Galon Isi Ulang 19 Liter";
  product.stock_base = 0;
  product.cost_price = 500;
  product.units = {{std::nullopt, std::nullopt, "liter", 1, bulk, 750, 700}};
  InventoryService::instance().saveProduct(product);
  db.exec(onDemandTableSql(Table::StockMovements));
  StockService::instance().recordStockAdjustment(kMovementAdjustIn, "Kiriman karton", storedProductByCode(bulk), 120);
  StockService::instance().recordStockAdjustment(kMovementAdjustIn, "", storedProductByCode(bulk), 999999);

  CustomerModel customer;
  customer.name = kLongCustomer.toStdString();
  customer.phone = "0812-3456-7890";
  customer.is_member = true;
  customer.member_type = "GROSIR";
  customer.points_balance = 999999;
  customer.debt_balance = 1999999998;
  customer.debt_limit = 999999999;
  CustomerService::instance().saveCustomer(customer);
  CustomerService::instance().payDebt(storedCustomerByName(customer.name), 999999999, "");

  shell.onMenuSelected(3);
  if (auto* purchases = qobject_cast<PurchaseScreen*>(shell.activeScreen())) {
    purchases->invoiceInput()->setText(kLargestInvoice);
    purchases->supplierInput()->setText("CV Sumber Rejeki Makmur Sentosa");
    purchases->_addProductToDraft(storedProductByCode(code));
    purchases->_submitPurchase();
  }
  shell.onMenuSelected(0);

  const int64_t sale = insertRow(db, "sales",
                                 {{"invoice_no", kLargestSale.toStdString()},
                                  {"created_at", saleDay + "T09:30:00.000"},
                                  {"customer_id", *storedCustomerByName(customer.name).id},
                                  {"subtotal", 999999999.0},
                                  {"discount_value", 0.0},
                                  {"grand_total", 999999999.0},
                                  {"pay_amount", 0.0},
                                  {"change_amount", 0.0},
                                  {"payment_method", std::string("KASBON")},
                                  {"points_earned", int64_t{0}},
                                  {"note", std::string()}});
  insertRow(db, "sale_items",
            {{"sale_id", sale},
             {"product_id", *storedProductByCode(code).id},
             {"unit_name", std::string("liter")},
             {"conversion_qty", 1.0},
             {"qty", 1.0},
             {"unit_price", 999999999.0},
             {"discount", 0.0},
             {"subtotal", 999999999.0}});
}

}  // namespace dagamo::test
