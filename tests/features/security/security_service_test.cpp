/*
 * Checks the PIN rules, the wait after wrong PINs, the back office's idle limit and the cashiers,
 * then follows a cashier's name from a saved sale into the reports and the till figures. The
 * fixture keeps its own clock, so waits and idle time pass by advance() without sleeping. A second
 * service built on the same database plays the part of a restarted program: what it still knows
 * must have been stored. The cashier on duty is held outside the service, and a successful sign-in
 * is what sets it.
 */
#include "features/security/services/security_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "core/utils/app_error.h"
#include "features/corrections/services/corrections_service.h"
#include "features/inventory/services/inventory_service.h"
#include "features/pos/services/sales_service.h"
#include "features/reports/services/report_service.h"
#include "features/till/services/till_service.h"
#include "shared/sale/sale_cashier.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

class SecurityServiceTest : public test::DatabaseTest {
 protected:
  // The duty cashier is reached through free functions and outlives a service object, so it is
  // cleared before and after each test; otherwise one test's sign-in would show up in the next.
  SecurityServiceTest() { setDutyCashier(std::nullopt); }
  ~SecurityServiceTest() override { setDutyCashier(std::nullopt); }

  // A service as the program would build it after a restart: same file, same clock.
  SecurityService freshService() { return SecurityService(database, PinHashLimits::minimum(), clock()); }
  SecurityClock clock() {
    // The lambda reads now through this at each call and keeps no copy, so advance() moves time
    // for every service built from it, the restarted ones included.
    return [this] { return now; };
  }
  void advance(int secs) { now += seconds(secs); }
  // The whole database as text, to look for a PIN in the clear.
  std::string everyStoredText() {
    std::string out;
    for (const char* sql : {"SELECT group_concat(state_key || '=' || state_value, ';') FROM security_state",
                            "SELECT group_concat(name || '=' || pin_hash, ';') FROM cashiers"}) {
      SQLite::Column c = db().execAndGet(sql);
      // group_concat gives NULL when no row matches, which becomes an empty string here. Both
      // tables must exist by the time this is called, since SQLite refuses a query on a missing
      // one.
      out += c.isNull() ? std::string() : c.getString();
    }
    return out;
  }

  system_clock::time_point now = system_clock::time_point(seconds(1'800'000'000));
  // Must stay declared after now: members are initialised in declaration order, so the clock
  // already has a valid time if the constructor asks for it.
  SecurityService security{database, PinHashLimits::minimum(), clock()};
};

TEST(PinHasher, HashesAreSaltedAndOnlyTheRightSecretVerifies) {
  const PinHasher hasher(PinHashLimits::minimum());
  const std::string first = hasher.hash("123456");
  const std::string second = hasher.hash("123456");
  EXPECT_NE(first, second);  // salted: equal PINs leave no trace of being equal
  EXPECT_THAT(first, ::testing::StartsWith("$argon2id$"));
  EXPECT_THAT(first, ::testing::Not(::testing::HasSubstr("123456")));
  EXPECT_TRUE(hasher.verify(first, "123456"));
  EXPECT_TRUE(hasher.verify(second, "123456"));
  EXPECT_FALSE(hasher.verify(first, "123457"));
  EXPECT_FALSE(hasher.verify(first, ""));
  // An empty or malformed stored hash makes verify() return false; it does not throw, so callers
  // need no special case for it.
  EXPECT_FALSE(hasher.verify("", "123456"));
  EXPECT_FALSE(hasher.verify("not a hash", "123456"));
  // The interactive limits the program uses verify the same way.
  const PinHasher program;
  EXPECT_TRUE(program.verify(program.hash("4321"), "4321"));
}

TEST(PinRules, NewPinsAndNamesAreCheckedBeforeAnythingIsStored) {
  // Four to eight digits pass, three and nine fail, and spaces are refused, not trimmed. The last
  // row holds Arabic-Indic digits: Unicode counts them as digits, but only ASCII 0 to 9 are
  // accepted.
  const struct {
    const char* pin;
    const char* repeat;
    bool ok;
  } pins[] = {
      {"1234", "1234", true},  {"12345678", "12345678", true}, {"123", "123", false}, {"123456789", "123456789", false},
      {"12a4", "12a4", false}, {"1234", "1235", false},        {"", "", false},       {" 1234", " 1234", false},
      {"١٢٣٤", "١٢٣٤", false}};
  for (const auto& c : pins) {
    if (c.ok)
      EXPECT_NO_THROW(checkNewPin(c.pin, c.repeat)) << c.pin;
    else
      EXPECT_THROW(checkNewPin(c.pin, c.repeat), AppError) << c.pin;
  }
  EXPECT_EQ(checkCashierName("  Sari  "), "Sari");
  EXPECT_THROW(checkCashierName("   "), AppError);
  std::string accented;  // 40 characters of two bytes each: counted as characters
  for (int i = 0; i < 40; ++i) accented += "é";
  EXPECT_NO_THROW(checkCashierName(accented));
  // 41 one-byte characters fail although the 80 bytes above pass, so the limit is 40 characters,
  // not bytes.
  EXPECT_THROW(checkCashierName(std::string(41, 'a')), AppError);
}

TEST(PinRules, TheWaitStartsAfterFiveWrongPinsAndDoubles) {
  // From the fifth failure the wait is 30 seconds doubled for each further one: 11 failures give
  // 30 * 64 = 1920. The twelfth would give 3840 and is capped at 3600. The row with 1000 checks
  // that the doubling cannot overflow past the cap.
  const std::pair<int64_t, int> table[] = {{0, 0},   {4, 0},     {5, 30},    {6, 60},
                                           {7, 120}, {11, 1920}, {12, 3600}, {1000, 3600}};
  for (const auto& [failures, wait] : table) EXPECT_EQ(pinWaitSeconds(failures), wait) << failures;
}

TEST_F(SecurityServiceTest, TheOwnerPinIsStoredOnlyAsAHashAndOpensTheBackOffice) {
  EXPECT_FALSE(security.ownerPinSet());
  EXPECT_FALSE(security.hasCashiers());
  EXPECT_EQ(security.secondsUntilNextTry(), 0);
  // Without a PIN the back office still reads as closed, so a false here does not by itself mean
  // that a PIN has to be asked for.
  EXPECT_FALSE(security.backOfficeOpen());
  // Asking changed nothing in the file of a shop without a PIN.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('security_state', 'cashiers')"), 0);
  const auto recovery = security.setOwnerPin("482913", "482913");
  ASSERT_TRUE(recovery);
  EXPECT_THAT(*recovery, ::testing::MatchesRegex("[A-Z2-9]{4}-[A-Z2-9]{4}-[A-Z2-9]{4}"));
  EXPECT_TRUE(security.ownerPinSet());
  EXPECT_TRUE(freshService().ownerPinSet());
  EXPECT_TRUE(security.backOfficeOpen());  // the owner who set it is in the back office
  security.closeBackOffice();

  const std::string stored = everyStoredText();
  EXPECT_THAT(stored, ::testing::Not(::testing::HasSubstr("482913")));
  // The code is looked for both without and with its dashes, as either form in the file would give
  // it away.
  EXPECT_THAT(stored, ::testing::Not(::testing::HasSubstr(normalizedRecoveryCode(*recovery))));
  EXPECT_THAT(stored, ::testing::Not(::testing::HasSubstr(*recovery)));

  EXPECT_EQ(security.checkOwnerPin("000000").outcome, PinOutcome::Refused);
  EXPECT_FALSE(security.backOfficeOpen());
  EXPECT_TRUE(security.checkOwnerPin("482913").accepted());
  EXPECT_TRUE(security.backOfficeOpen());
  // A change keeps the recovery code and shows none.
  EXPECT_FALSE(security.setOwnerPin("1111", "1111"));
  EXPECT_FALSE(security.checkOwnerPin("482913").accepted());
  EXPECT_TRUE(security.checkOwnerPin("1111").accepted());
  security.removeOwnerPin();
  EXPECT_FALSE(security.ownerPinSet());
  EXPECT_FALSE(freshService().ownerPinSet());
  // Removal deletes every row, so nothing tied to the old PIN is left for a later one. The table
  // itself stays, or this count would throw.
  EXPECT_EQ(count("SELECT COUNT(*) FROM security_state"), 0);
}

TEST_F(SecurityServiceTest, WrongPinsWaitLongerEachTimeAndTheCountSurvivesARestart) {
  security.setOwnerPin("2468", "2468");
  for (int i = 1; i <= 4; ++i) {
    const PinCheck check = security.checkOwnerPin("0000");
    EXPECT_EQ(check.outcome, PinOutcome::Refused) << i;
    EXPECT_EQ(check.wait_seconds, 0) << i;
  }
  const PinCheck fifth = security.checkOwnerPin("0000");
  EXPECT_EQ(fifth.outcome, PinOutcome::Refused);
  EXPECT_EQ(fifth.wait_seconds, 30);

  // During the wait even the right PIN is not checked, in this run or the next.
  advance(10);
  // Waiting, unlike Refused, means the PIN was not compared at all, so even the right one says
  // nothing about itself.
  EXPECT_EQ(security.checkOwnerPin("2468").outcome, PinOutcome::Waiting);
  SecurityService restarted = freshService();
  const PinCheck waiting = restarted.checkOwnerPin("2468");
  EXPECT_EQ(waiting.outcome, PinOutcome::Waiting);
  // 30 seconds less the 10 that have passed. The restarted service can only know this from the
  // database.
  EXPECT_EQ(waiting.wait_seconds, 20);
  EXPECT_FALSE(restarted.backOfficeOpen());

  advance(20);
  // The two tries made during the wait were not counted: this is the sixth failure, with 30 * 2 =
  // 60 seconds. Had they counted it would be the eighth, with 240.
  const PinCheck sixth = restarted.checkOwnerPin("1357");
  EXPECT_EQ(sixth.outcome, PinOutcome::Refused);
  EXPECT_EQ(sixth.wait_seconds, 60);
  advance(59);
  EXPECT_EQ(restarted.secondsUntilNextTry(), 1);
  advance(1);
  EXPECT_EQ(restarted.secondsUntilNextTry(), 0);
  EXPECT_TRUE(restarted.checkOwnerPin("2468").accepted());
  EXPECT_EQ(restarted.failedTries(), 0);
  // A good PIN starts the count again: four wrong ones are free once more.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(restarted.checkOwnerPin("0000").wait_seconds, 0);
}

TEST_F(SecurityServiceTest, AClockSetBackNeverLengthensTheWait) {
  security.setOwnerPin("2468", "2468");
  for (int i = 0; i < 5; ++i) security.checkOwnerPin("0000");
  // With the clock a day behind the last failure, the plain difference would leave 86430 seconds
  // to wait. The remainder is held to the full 30.
  now -= std::chrono::hours(24);
  EXPECT_EQ(security.secondsUntilNextTry(), 30);
}

TEST_F(SecurityServiceTest, TheRecoveryCodeSetsANewPinOnceAndCountsAsAPinTry) {
  // Dereferencing is fine only because this is the first PIN; a later setOwnerPin() returns an
  // empty optional.
  const std::string code = *security.setOwnerPin("2468", "2468");
  std::string fresh;
  EXPECT_EQ(security.resetWithRecoveryCode("AAAA-AAAA-AAAA", "1357", "1357", fresh).outcome, PinOutcome::Refused);
  EXPECT_EQ(security.failedTries(), 1);
  EXPECT_TRUE(fresh.empty());
  // The code is right but the new PIN is too short. The throw must come before the code is spent,
  // since the same code is accepted below.
  EXPECT_THROW(security.resetWithRecoveryCode(code, "13", "13", fresh), AppError);

  // Typed in lower case without dashes it is the same code.
  std::string typed = normalizedRecoveryCode(code);
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values.
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(security.resetWithRecoveryCode(typed, "1357", "1357", fresh).accepted());
  EXPECT_FALSE(fresh.empty());
  EXPECT_NE(fresh, code);
  EXPECT_TRUE(security.checkOwnerPin("1357").accepted());
  EXPECT_FALSE(security.checkOwnerPin("2468").accepted());
  // The old code is used up; the new one works.
  std::string another;
  EXPECT_FALSE(security.resetWithRecoveryCode(code, "9999", "9999", another).accepted());
  // Two failures have been counted since the last good PIN, fewer than the five that start a wait,
  // so this try is checked without moving the clock.
  EXPECT_TRUE(security.resetWithRecoveryCode(fresh, "9999", "9999", another).accepted());
}

TEST_F(SecurityServiceTest, TheBackOfficeClosesAfterFiveMinutesWithoutInput) {
  security.setOwnerPin("2468", "2468");
  ASSERT_TRUE(security.checkOwnerPin("2468").accepted());
  // The two stretches together exceed the limit but neither reaches it alone, so the office stays
  // open only because noteActivity() restarted the count.
  advance(kBackOfficeIdleSeconds - 1);
  security.noteActivity();
  advance(kBackOfficeIdleSeconds - 1);
  EXPECT_TRUE(security.backOfficeOpen());
  // Idle time now equals the limit, which is enough to close. It also shows that asking
  // backOfficeOpen() is not input: had the call above restarted the count, one second would not
  // close it.
  advance(1);
  EXPECT_FALSE(security.backOfficeOpen());
  // Input after it closed does not open it again.
  security.noteActivity();
  EXPECT_FALSE(security.backOfficeOpen());

  ASSERT_TRUE(security.checkOwnerPin("2468").accepted());
  security.closeBackOffice();  // the cashier screen is shown again
  EXPECT_FALSE(security.backOfficeOpen());
}

TEST_F(SecurityServiceTest, CashiersSignInWithTheirOwnPinAndTheRefusalNamesNeitherPart) {
  EXPECT_THROW(security.addCashier("Sari", "1111", "1111"), AppError);  // no owner PIN yet
  security.setOwnerPin("2468", "2468");
  // Setting the PIN opened the back office, so it is closed here to give the later check on a
  // cashier's PIN a meaning. Adding a cashier needs an owner PIN to be set, not the back office to
  // be open.
  security.closeBackOffice();
  const Cashier sari = security.addCashier(" Sari ", "1111", "1111");
  const Cashier budi = security.addCashier("Budi", "2222", "2222");
  // Names are unique regardless of case, and renaming keeps the same rule further down.
  EXPECT_THROW(security.addCashier("sari", "3333", "3333"), AppError);
  // The list is sorted by name, not by when a cashier was added: Sari came first but follows Budi.
  // Her name was stored without the spaces around it.
  EXPECT_THAT(security.listCashiers(), ::testing::ElementsAre(budi, Cashier{sari.id, "Sari"}));

  EXPECT_EQ(security.checkCashierPin(sari.id, "2222").outcome, PinOutcome::Refused);  // Budi's PIN
  EXPECT_EQ(security.checkCashierPin(9999, "1111").outcome, PinOutcome::Refused);     // no such cashier
  EXPECT_FALSE(dutyCashier());
  EXPECT_TRUE(security.checkCashierPin(sari.id, "1111").accepted());
  EXPECT_EQ(dutyCashier(), (SaleCashier{sari.id, "Sari"}));
  // A cashier's PIN does not open the back office.
  EXPECT_FALSE(security.backOfficeOpen());

  security.renameCashier(sari.id, "Sari Dewi");
  // The name on duty follows a rename at once, without a new sign-in, so the next receipt carries
  // the new name.
  EXPECT_EQ(dutyCashier()->name, "Sari Dewi");
  EXPECT_THROW(security.renameCashier(sari.id, "BUDI"), AppError);
  security.changeCashierPin(budi.id, "5555", "5555");
  EXPECT_TRUE(security.checkCashierPin(budi.id, "5555").accepted());
  EXPECT_THAT(everyStoredText(), ::testing::Not(::testing::HasSubstr("5555")));

  EXPECT_TRUE(security.signInOwnerOnDuty("2468").accepted());
  // The owner on duty has no cashier id, only a fixed name, so code reading the duty cashier must
  // not assume an id.
  EXPECT_EQ(dutyCashier(), (SaleCashier{std::nullopt, kOwnerDutyName}));
}

TEST_F(SecurityServiceTest, RemovingTheLastCashierEndsTheQuestionAndFreesTheOwnerPin) {
  security.setOwnerPin("2468", "2468");
  const Cashier sari = security.addCashier("Sari", "1111", "1111");
  const Cashier budi = security.addCashier("Budi", "2222", "2222");
  ASSERT_TRUE(security.checkCashierPin(sari.id, "1111").accepted());
  // Cashiers depend on the owner PIN: it cannot be set aside while one exists, just as none can be
  // added without it.
  EXPECT_THROW(security.removeOwnerPin(), AppError);

  security.removeCashier(budi.id);
  EXPECT_TRUE(security.hasCashiers());
  EXPECT_EQ(dutyCashier()->name, "Sari");  // someone else removed: Sari stays on duty
  // Sari is the one on duty, so removing her also has to clear the duty cashier.
  security.removeCashier(sari.id);
  EXPECT_FALSE(security.hasCashiers());
  EXPECT_FALSE(freshService().hasCashiers());
  EXPECT_FALSE(dutyCashier());  // receipts name nobody again
  EXPECT_THROW(security.removeCashier(sari.id), AppError);
  EXPECT_TRUE(security.ownerPinSet());
  EXPECT_NO_THROW(security.removeOwnerPin());
}

TEST_F(SecurityServiceTest, ASaleStoresItsCashierAndASaleWithoutOneAddsNoTable) {
  InventoryService inventory(database);
  inventory.seedInitialDataIfEmpty();
  const ProductModel product = inventory.getAllProducts("").at(0);
  SalesService sales(database);
  auto request = [&](const std::string& invoice, std::optional<SaleCashier> cashier) {
    SaleRequest r;
    r.invoice_no = invoice;
    r.created_at = LocalDateTime{2025, 3, 7, 9, 5, 2};
    CartItem item;
    item.product_id = product.id;
    item.product_name = product.name;
    item.selected_unit = product.units.at(0);
    item.price = item.selected_unit.price_general;
    r.items = {item};
    // Every request sells the same single line at the same price and is paid exactly, so all sales
    // are worth the same. The division by three further down relies on this.
    r.subtotal = r.grand_total = r.pay_amount = item.subtotal();
    r.cashier = std::move(cashier);
    return r;
  };
  sales.saveSaleTransaction(request("TRX-1", std::nullopt));
  // The table is created by the first sale that has a cashier, so code reading it must cope with
  // its absence.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sale_cashiers'"), 0);

  // No cashier with id 7 was ever added: the sale keeps the id and name it is given and does not
  // look them up.
  const int64_t sariSale = sales.saveSaleTransaction(request("TRX-2", SaleCashier{7, "Sari"}));
  const int64_t ownerSale = sales.saveSaleTransaction(request("TRX-3", SaleCashier{std::nullopt, "Pemilik"}));
  const auto rows = queryRows(db(), "SELECT sale_id, cashier_id, cashier_name FROM sale_cashiers ORDER BY sale_id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(intOr(rows[0], "sale_id", 0), sariSale);
  EXPECT_EQ(optionalInt(rows[0], "cashier_id"), 7);
  EXPECT_EQ(textOr(rows[0], "cashier_name", ""), "Sari");
  EXPECT_EQ(intOr(rows[1], "sale_id", 0), ownerSale);
  EXPECT_FALSE(optionalInt(rows[1], "cashier_id"));

  // A sale that fails stores no cashier either.
  EXPECT_ANY_THROW(sales.saveSaleTransaction(request("TRX-2", SaleCashier{7, "Sari"})));
  EXPECT_EQ(count("SELECT COUNT(*) FROM sale_cashiers"), 2);

  // The reports name the cashier (and the reprint does) and filter by the name recorded.
  ReportService reports(database);
  const LocalDateTime day{2025, 3, 7};
  EXPECT_THAT(reports.cashierNames(), ::testing::ElementsAre("Pemilik", "Sari"));
  // The same date serves as start and end and still finds sales made at 09:05, so the end date
  // covers its whole day.
  const auto all = reports.getSalesHistory(day, day, kPaymentFilterAll);
  ASSERT_EQ(all.size(), 3u);
  std::map<std::string, std::string> byInvoice;
  for (const auto& sale : all) byInvoice[sale.invoice_no] = sale.cashier ? sale.cashier->name : "-";
  EXPECT_EQ(byInvoice, (std::map<std::string, std::string>{{"TRX-1", "-"}, {"TRX-2", "Sari"}, {"TRX-3", "Pemilik"}}));
  const auto sari = reports.getSalesHistory(day, day, kPaymentFilterAll, "Sari");
  ASSERT_EQ(sari.size(), 1u);
  EXPECT_EQ(sari[0].invoice_no, "TRX-2");
  EXPECT_EQ(sari[0].items.size(), 1u);  // its lines still found after the filter
  EXPECT_EQ(sari[0].toReceiptData().cashier, (SaleCashier{7, "Sari"}));
  // A name without sales gives an empty list, not an error.
  EXPECT_TRUE(reports.getSalesHistory(day, day, kPaymentFilterAll, "Budi").empty());

  // The day close's running period, whole and one cashier's share.
  TillService till(database);
  EXPECT_THAT(till.currentCashierNames(), ::testing::ElementsAre("Pemilik", "Sari"));
  const TillFigures whole = till.currentFigures();
  const TillFigures sarisShare = till.currentCashierFigures("Sari");
  EXPECT_EQ(whole.sale_count, 3);
  EXPECT_EQ(sarisShare.sale_count, 1);
  // One of three equal sales, so a third of the whole; the sale without a cashier counts in the
  // total but in nobody's share.
  EXPECT_DOUBLE_EQ(sarisShare.net_sales, whole.net_sales / 3);
  ASSERT_EQ(sarisShare.top_products.size(), 1u);
  EXPECT_DOUBLE_EQ(sarisShare.top_products[0].qty, 1.0);
  EXPECT_EQ(till.currentCashierFigures("Budi").sale_count, 0);

  // Sari's sale voided: it leaves her share; the void itself is the till's.
  CorrectionsService(database).voidSale("TRX-2", "Salah input");
  const TillFigures afterVoid = till.currentCashierFigures("Sari");
  EXPECT_EQ(afterVoid.sale_count, 0);
  // The product of the voided sale drops out of the list entirely; it does not stay with a
  // quantity of zero.
  EXPECT_TRUE(afterVoid.top_products.empty());
  EXPECT_EQ(afterVoid.void_count, 0);
  EXPECT_EQ(till.currentFigures().void_count, 1);
}

}  // namespace
}  // namespace dagamo
