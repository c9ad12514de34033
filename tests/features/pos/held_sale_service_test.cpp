/*
 * Checks parking a cart as a held sale and taking it back, against a seeded database. A cart goes
 * through HeldSale::of into hold, the tests then change products, units or the customer with
 * direct SQL or the services, and recall rebuilds the cart from what the database says now. Lines
 * that can no longer be sold come back by name in left_out instead of as items. The last test
 * covers the limit on held sales, discarding and the refusal of an empty cart.
 */
#include "features/pos/services/held_sale_service.h"

#include <gtest/gtest.h>

#include "core/utils/app_error.h"
#include "features/customers/services/customer_service.h"
#include "features/inventory/services/inventory_service.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

class HeldSaleTest : public test::DatabaseTest {
 protected:
  // Seeding can run here because the services below, and the base class's database before them,
  // are constructed before this body.
  HeldSaleTest() {
    inventory.seedInitialDataIfEmpty();
    customers.seedInitialCustomerIfEmpty();
  }

  ProductModel product(const std::string& code) {
    // The search may return more than the exact code, so the match is checked again.
    for (auto& p : inventory.getAllProducts(code))
      if (p.code == code) return p;
    // ADD_FAILURE marks the test failed without leaving the function, so an empty product still
    // has to be returned.
    ADD_FAILURE() << code;
    return {};
  }
  CartItem line(const std::string& code, size_t unit, int64_t qty, double discount = 0) {
    const ProductModel p = product(code);
    CartItem item;
    item.product_id = p.id;
    item.product_code = p.code;
    item.product_name = p.name;
    item.units = p.units;
    item.selectUnit(p.units.at(unit), false);
    item.qty = qty;
    item.discount = discount;
    return item;
  }

  InventoryService inventory{database};
  CustomerService customers{database};
  HeldSaleService held{database};
};

TEST_F(HeldSaleTest, HeldSaleSurvivesARestartAndComesBackAtTodaysPrices) {
  const std::vector<CartItem> cart = {line("IG001", 1, 2, 1000), line("AQ001", 0, 3), line("BR001", 0, 1)};
  held.hold(HeldSale::of(cart, std::nullopt, false, "5.000", LocalDateTime{2025, 3, 7, 9, 5}));

  // Meanwhile the carton of noodles costs more, and the rice is no longer sold.
  db().exec("UPDATE product_units SET price_general = 130000 WHERE unit_name = 'dus' AND barcode = 'IG001-DUS'");
  inventory.deleteProduct(*product("BR001").id);

  // A second AppDatabase on the same folder stands in for the restart; the sale must be read from
  // disk, not from the first service's memory.
  AppDatabase restarted([this] { return temp.path() / "data"; });
  HeldSaleService afterRestart(restarted);
  const auto list = afterRestart.list();
  ASSERT_EQ(list.size(), 1u);
  // The label joins the zero-padded time, 9:05 as 09:05, and the first line's product name.
  EXPECT_EQ(list[0].label, "09:05 · Indomie Goreng");
  EXPECT_EQ(list[0].lines.size(), 3u);

  const RecalledSale recalled = afterRestart.recall(*list[0].id);
  ASSERT_EQ(recalled.items.size(), 2u);
  EXPECT_EQ(recalled.items[0].selected_unit.unit_name, "dus");
  EXPECT_EQ(recalled.items[0].price, 130000);
  EXPECT_EQ(recalled.items[0].qty, 2);
  EXPECT_EQ(recalled.items[0].discount, 1000);
  EXPECT_EQ(recalled.items[1].price, 4000);
  EXPECT_EQ(recalled.left_out, std::vector<std::string>{"Beras Premium 5 kg (sak)"});
  EXPECT_FALSE(recalled.percent_discount);
  EXPECT_EQ(recalled.discount_input, "5.000");
  EXPECT_TRUE(afterRestart.list().empty());  // recalled means taken out
}

TEST_F(HeldSaleTest, CustomerComesBackWithThePriceRuleAndAGoneUnitIsNamed) {
  CustomerModel grosir = customers.getAllCustomers().front();
  grosir.is_member = true;
  grosir.member_type = "GROSIR";
  customers.saveCustomer(grosir);
  grosir = customers.getAllCustomers().front();
  held.hold(HeldSale::of({line("IG001", 0, 5), line("IG001", 1, 1)}, grosir, true, "10", LocalDateTime{}));
  db().exec("DELETE FROM product_units WHERE barcode = 'IG001-DUS'");

  const RecalledSale recalled = held.recall(*held.list().at(0).id);
  ASSERT_TRUE(recalled.customer.has_value());
  EXPECT_EQ(recalled.customer->id, grosir.id);
  ASSERT_EQ(recalled.items.size(), 1u);
  // line() built this item without a customer, so 3300 shows that recall applies the customer's
  // price rule itself.
  EXPECT_EQ(recalled.items[0].price, 3300);  // the member price
  EXPECT_EQ(recalled.left_out, std::vector<std::string>{"Indomie Goreng (dus)"});
}

TEST_F(HeldSaleTest, AtMostTwentyHeldAndDiscardRemovesOne) {
  const HeldSale sale = HeldSale::of({line("AQ001", 0, 1)}, std::nullopt, true, "0", LocalDateTime{});
  for (int i = 0; i < kMaxHeldSales; ++i) held.hold(sale);
  EXPECT_THROW(held.hold(sale), AppError);
  EXPECT_EQ(held.list().size(), static_cast<size_t>(kMaxHeldSales));
  held.discard(*held.list().front().id);
  EXPECT_EQ(held.list().size(), static_cast<size_t>(kMaxHeldSales - 1));
  EXPECT_NO_THROW(held.hold(sale));
  EXPECT_THROW(held.hold(HeldSale::of({}, std::nullopt, true, "0", LocalDateTime{})), AppError);
  // One line per sale: the full set, minus one discarded, plus one held again. Rows left by the
  // discarded sale or by a refused hold would raise this count.
  EXPECT_EQ(count("SELECT COUNT(*) FROM held_sale_items"), kMaxHeldSales);
}

}  // namespace
}  // namespace dagamo
