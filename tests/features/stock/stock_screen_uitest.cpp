// The stock screen on the real catalogue and stock card: the figures over the
// searched list, the filters, selecting a product for its stock card, the
// stock card's lines, and the stock count dialog in its three modes.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "core/theme/style.h"
#include "core/utils/date_time.h"
#include "core/utils/number_entry.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/search_field.h"
#include "core/widgets/segmented_choice.h"
#include "features/pos/pos_ui_helpers.h"
#include "features/stock/screens/stock_screen.h"
#include "features/stock/widgets/stock_count_dialog.h"
#include "features/stock/widgets/summary_card.h"
#include "support/accessibility_check.h"
#include "support/catalogue_ui.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

namespace {

// Model column numbers of the product table, in the order of the titles checked in the first test.
// A column added or moved on the screen has to be followed here.
enum ProductColumn { kCode, kName, kCost, kStock, kActions };
// The same for the stock card: the change badge, the two-line entry, the time.
enum MovementColumn { kChange, kEntry, kTime };

// A fixed time makes the stock card's text predictable: it reads "08/12 14:03", without the
// seconds.
const LocalDateTime kNow{2025, 12, 8, 14, 3, 27, 0};

// Turns a tone into a word so that a failed comparison of badges can be read. A tone outside the
// three gives "other", which matches none of the expected lists.
QString toneName(const BadgeTone& tone) {
  if (tone == BadgeTone::success()) return "success";
  if (tone == BadgeTone::warning()) return "warning";
  if (tone == BadgeTone::danger()) return "danger";
  return "other";
}

}  // namespace

// The tests store products, open the screen on them and compare what it shows. The helpers that
// read the tables, cards and chips first wait for the background load, so a value taken through
// them belongs to the last request. Data written past the screen, with storeProduct() or adjust(),
// has to be followed by a new read: opening the screen, searchNow() or a click on a filter chip.
// The catalogue is cleared before each test and the screen destroyed after it.
class StockScreenTest : public QObject {
  Q_OBJECT
  std::unique_ptr<StockScreen> screen_;

  // Replaces the screen of an earlier call, so pointers taken from that one are dead afterwards.
  // It waits for the window to become active because the keyboard tests depend on focus. Store the
  // products first if the first load is to show them.
  StockScreen* openScreen() {
    screen_ = std::make_unique<StockScreen>();
    screen_->resize(1280, 640);
    screen_->show();
    if (!QTest::qWaitForWindowActive(screen_.get())) qWarning("screen did not become active");
    loaded();
    return screen_.get();
  }
  // The lists are read in the background: what the tests look at waits for
  // the answer to the last load.
  void loaded() { QVERIFY(test::waitForLoads(screen_.get())); }
  // Waits on every call, so go through this again after a click or a search instead of keeping the
  // pointer and reading rows that may not have arrived yet.
  RecordTableView* products() {
    loaded();
    return screen_->productTable();
  }
  RecordTableView* movements() {
    loaded();
    return screen_->movementTable();
  }
  // The values in card order: asset value, number of products, low stock, empty stock.
  QStringList cardValues() {
    loaded();
    QStringList values;
    for (int i = 0; i < 4; ++i) values << screen_->summaryCard(i)->value();
    return values;
  }
  QStringList chipTexts() {
    loaded();
    return {screen_->filterChip(StockFilter::All)->text(), screen_->filterChip(StockFilter::Low)->text(),
            screen_->filterChip(StockFilter::Empty)->text()};
  }
  // Joins text and tone, as in "5 pcs warning", because the two can differ for equal texts: the
  // text shows whole units, the tone follows the exact stock.
  QStringList stockBadges() {
    QStringList badges;
    auto* model = static_cast<RecordTableModelBase*>(products()->model());
    for (int r = 0; r < model->rowCount(); ++r)
      badges << cellText(products(), r, kStock) + " " + toneName(model->cellBadgeTone(r, kStock));
    return badges;
  }
  // Clicks the middle of the name cell, away from the row button in the actions column, which
  // would open the count dialog instead of selecting the row.
  void clickRow(int row) {
    const QRect rect = products()->visualRect(products()->model()->index(row, kName));
    QTest::mouseClick(products()->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Looks the row up by code, since the list is ordered by name and changes with the filter. A
  // code that is not listed gives -1.
  int rowOf(const QString& code) { return columnTexts(products(), kCode).indexOf(code); }
  // Writes through the service, as the dialog's save would be recorded, but the open screen does
  // not take part: call this before openScreen() or follow it with searchNow().
  void adjust(const ProductModel& product, const std::string& type, double newStock, const std::string& note = "") {
    StockService::instance().recordStockAdjustment(type, note, product, newStock);
  }

 private slots:
  // The clock is set once for the whole run, before any movement is stored, so each stock card
  // line carries the same minute.
  void initTestCase() {
    initUiTestEnvironment();
    WindowManagerStandIn::install();
    setClockForTesting([] { return kNow; });
  }
  void init() { clearCatalogue(); }
  // Destroys the screen after the test, so that no old screen is open when init() clears the
  // tables for the next one.
  void cleanup() { screen_.reset(); }

  void figuresChipsAndBadgesCoverTheSearchedList() {
    storeProduct("A001", "Aqua", "pcs", 10, 1500);
    storeProduct("B001", "Beras", "pcs", -3, 2000);
    storeProduct("C001", "Cabe", "pcs", 5, 100);
    storeProduct("D001", "Daun", "pcs", 5.5, 0);
    storeProduct("E001", "Es Batu", "pcs", 0, 700);
    storeProduct("G001", "Garam", "pcs", 0.5, 1000);
    openScreen();

    QStringList titles;
    for (int i = 0; i < 4; ++i) titles << screen_->summaryCard(i)->title();
    QCOMPARE(titles, QStringList({"Total Nilai Aset Stok (HPP)", "Total Jenis Barang", "Stok Menipis (≤ 5)",
                                  "Stok Habis (0)"}));
    QCOMPARE(screen_->summaryCard(0)->color(), themeColor(ColorRole::Primary));
    QCOMPARE(screen_->summaryCard(1)->color(), QColor(0x0F, 0x76, 0x6E));
    QCOMPARE(screen_->summaryCard(2)->color(), QColor(0xD9, 0x77, 0x06));
    QCOMPARE(screen_->summaryCard(3)->color(), themeColor(ColorRole::Danger));
    QCOMPARE(columnTitles(products()), QStringList({"Kode", "Nama Barang", "HPP Dasar", "Sisa Stok", "Aksi"}));

    // Stock <= 0 (also negative) is empty, up to 5 is low, 5.5 is normal;
    // only positive stock counts towards the value: 10 x 1500 + 5 x 100 + 0.5 x 1000.
    QCOMPARE(cardValues(), QStringList({"Rp 16.000", "6 Item", "2 Item", "2 Item"}));
    QCOMPARE(chipTexts(), QStringList({"Semua", "Menipis (2)", "Habis (2)"}));
    // Same text, different tone: 5 reads "5 pcs warning" and 5.5 reads "5 pcs success", because
    // the badge drops the fraction but the limit is compared with the real stock. Likewise 0.5
    // reads "0 pcs warning", low and not empty.
    QCOMPARE(stockBadges(), QStringList({"10 pcs success", "-3 pcs danger", "5 pcs warning", "5 pcs success",
                                         "0 pcs danger", "0 pcs warning"}));
    QCOMPARE(cellText(products(), 0, kCost), QString("Rp 1.500"));
    QVERIFY(!products()->actionRect(0, "opname").isEmpty());

    QLineEdit* search = screen_->searchField()->lineEdit();
    QCOMPARE(screen_->searchField()->label(), QString("Cari Nama / Kode Barang"));
    search->setFocus();
    QTest::keyClicks(search, "e");  // Beras, Cabe, Es Batu (name or code)
    // Retries, because typing does not search at once: the list changes some time after the key.
    QTRY_COMPARE(screen_->shownProducts().size(), size_t(3));
    // The value comes from Cabe alone, 5 x 100 = 500. Beras has -3 and Es Batu 0, so neither adds
    // to it, yet both are counted as empty.
    QCOMPARE(cardValues(), QStringList({"Rp 500", "3 Item", "1 Item", "2 Item"}));
    QCOMPARE(chipTexts(), QStringList({"Semua", "Menipis (1)", "Habis (2)"}));

    QTest::mouseClick(screen_->filterChip(StockFilter::Low), Qt::LeftButton);
    QCOMPARE(columnTexts(products(), kCode), QStringList({"C001"}));
    QTest::mouseClick(screen_->filterChip(StockFilter::Empty), Qt::LeftButton);
    QCOMPARE(columnTexts(products(), kCode), QStringList({"B001", "E001"}));
    QTest::mouseClick(screen_->filterChip(StockFilter::Empty), Qt::LeftButton);  // stays chosen
    QVERIFY(screen_->filterChip(StockFilter::Empty)->isChecked());
    QCOMPARE(screen_->filter(), StockFilter::Empty);
    QCOMPARE(cardValues(), QStringList({"Rp 500", "3 Item", "1 Item", "2 Item"}));  // before the filter

    // A filter reads its list from the catalogue, and the figures with it, so
    // that the chip's count and its list agree on a product stored meanwhile.
    storeProduct("E002", "Emping", "pcs", 0, 1000);
    QTest::mouseClick(screen_->filterChip(StockFilter::Low), Qt::LeftButton);
    QCOMPARE(columnTexts(products(), kCode), QStringList({"C001"}));
    // The new product is not in the list of low stock, but the click read the figures again, so
    // the other chip goes from 2 to 3.
    QCOMPARE(chipTexts(), QStringList({"Semua", "Menipis (1)", "Habis (3)"}));
    QTest::mouseClick(screen_->filterChip(StockFilter::Empty), Qt::LeftButton);
    // Name order: Beras, Emping, Es Batu. The product stored last therefore stands in the middle,
    // not at the end.
    QCOMPARE(columnTexts(products(), kCode), QStringList({"B001", "E002", "E001"}));

    // A reload keeps the filter.
    screen_->searchField()->searchNow();
    QCOMPARE(columnTexts(products(), kCode), QStringList({"B001", "E002", "E001"}));
    QTest::mouseClick(screen_->filterChip(StockFilter::All), Qt::LeftButton);
    // Four and not seven: the search for "e" is still in force, and "Semua" lifts just the stock
    // filter. Left are Beras, Cabe, Emping and Es Batu.
    QCOMPARE(products()->model()->rowCount(), 4);
    QCOMPARE(products()->shownMessage(), QString());  // no text for an empty list either
  }

  void tappingARowShowsItsStockCardAndTappingAgainShowsAll() {
    const ProductModel aqua = storeProduct("A001", "Aqua", "btl", 10, 1500);
    const ProductModel beras = storeProduct("B001", "Beras", "sak", 25, 66000);
    adjust(aqua, "OPNAME", 12);
    adjust(beras, "ADJUST_OUT", 20);
    openScreen();
    // Both movements carry the same fixed time, so their order cannot come from the time alone:
    // the one recorded last has to come first.
    QCOMPARE(columnTexts(movements(), kEntry), QStringList({"Beras", "Aqua"}));  // newest first
    QVERIFY(screen_->showAllButton()->isHidden());

    clickRow(rowOf("A001"));
    QCOMPARE(screen_->selectedProductId(), aqua.id);
    QCOMPARE(products()->selectedRow(), rowOf("A001"));
    QCOMPARE(columnTexts(movements(), kEntry), QStringList({"Aqua"}));
    QVERIFY(screen_->showAllButton()->isVisible());
    QCOMPARE(screen_->showAllButton()->text(), QString("Tampilkan Semua"));

    clickRow(rowOf("A001"));  // again: the selection goes
    QCOMPARE(screen_->selectedProductId(), std::nullopt);
    QCOMPARE(products()->selectedRow(), -1);
    QCOMPARE(movements()->model()->rowCount(), 2);
    QVERIFY(screen_->showAllButton()->isHidden());

    // From the keyboard, and back with "Tampilkan Semua".
    products()->setFocus();
    // Moving the current row does not choose the product yet; Return does, as a click would.
    products()->setCurrentRow(rowOf("B001"));
    press(Qt::Key_Return);
    QCOMPARE(screen_->selectedProductId(), beras.id);
    QCOMPARE(columnTexts(movements(), kEntry), QStringList({"Beras"}));
    // The selection survives a reload (a search that still lists it).
    screen_->searchField()->searchNow();
    // The reload fills the table anew, so the screen has to find the product's row again from the
    // selected id.
    QCOMPARE(products()->selectedRow(), rowOf("B001"));
    QTest::mouseClick(screen_->showAllButton(), Qt::LeftButton);
    QCOMPARE(screen_->selectedProductId(), std::nullopt);
    QCOMPARE(products()->selectedRow(), -1);
    QCOMPARE(movements()->model()->rowCount(), 2);
    QVERIFY(screen_->showAllButton()->isHidden());
  }

  // A catalogue longer than a page: the list shows its first page at once and
  // the rest as it is scrolled to its end, in the catalogue's order, also
  // under a filter; the figures count every product, not the rows read.
  void theListArrivesAPageAtATimeAndTheFiguresCoverTheWholeCatalogue() {
    std::vector<ProductModel> many;
    for (int i = 0; i < 530; ++i) {
      ProductModel p;
      p.code = QString("P%1").arg(i, 4, 10, QChar('0')).toStdString();
      p.name = QString("Barang %1").arg(i / 2, 4, 10, QChar('0')).toStdString();  // in pairs: ties on the name
      p.base_unit = "pcs";
      // Even numbers get 3, which is 265 of 530. Of the odd ones, those ending in 1 (1, 11 ...
      // 521) get 0, which is 53; the other 212 get 20. Low stock thus fills more than one page of
      // 200, so paging is tested under a filter too.
      p.stock_base = i % 2 == 0 ? 3 : (i % 5 == 1 ? 0 : 20);  // 265 low, 53 empty
      p.cost_price = 1000 + i;
      many.push_back(p);
    }
    storeProducts(many);
    // The catalogue read whole is the yardstick: the expected codes, their order and the figures
    // are derived from it, not from what the screen has read.
    const std::vector<ProductModel> all = InventoryService::instance().getAllProducts("");
    const auto codesOf = [&all](StockFilter filter) {
      QStringList codes;
      for (const ProductModel& p : all)
        if (passesFilter(p, filter)) codes << QString::fromStdString(p.code);
      return codes;
    };
    // Scrolls until a scroll brings no more rows. The start value -1 forces a first round; after
    // that the loop compares the count before the scroll with the count after the load, which
    // products() waits for. It ends when 530, or 265 under the filter, comes up twice.
    const auto scrollToTheEnd = [this] {
      for (int before = -1; products()->model()->rowCount() != before;) {
        before = products()->model()->rowCount();
        products()->scrollToBottom();
      }
    };
    openScreen();

    const StockSummary whole = StockSummary::of(all);
    // Checked while the table still holds its first 200 rows, so the figures cannot have been
    // added up from the rows on view.
    QCOMPARE(screen_->summary(), whole);
    QCOMPARE(cardValues(),
             QStringList({QString::fromStdString(formatRupiah(whole.assetValue)), "530 Item", "265 Item", "53 Item"}));
    QCOMPARE(products()->model()->rowCount(), 200);
    scrollToTheEnd();
    QCOMPARE(columnTexts(products(), kCode), codesOf(StockFilter::All));

    QTest::mouseClick(screen_->filterChip(StockFilter::Low), Qt::LeftButton);
    QCOMPARE(products()->model()->rowCount(), 200);
    scrollToTheEnd();
    QCOMPARE(columnTexts(products(), kCode), codesOf(StockFilter::Low));
    QCOMPARE(cardValues().at(1), QString("530 Item"));

    // A product chosen far down the list stays chosen while its card loads.
    const int row = products()->model()->rowCount() - 1;
    products()->setFocus();
    products()->setCurrentRow(row);
    press(Qt::Key_Return);
    // Found by code, because the names come in pairs and would not tell two neighbours apart.
    QCOMPARE(screen_->selectedProductId(), storedProduct(cellText(products(), row, kCode).toStdString())->id);
    QCOMPARE(products()->selectedRow(), row);
    // Loading the stock card must not start the list over: back at its first 200 rows, the chosen
    // row 264 would no longer exist.
    QCOMPARE(products()->model()->rowCount(), codesOf(StockFilter::Low).size());
  }

  void stockCardLinesReadAsTheyShould() {
    openScreen();
    QCOMPARE(movements()->shownMessage(),
             QString("Belum ada riwayat mutasi stok.\nGunakan tombol \"Opname / Ubah\" atau input Pembelian."));

    const ProductModel beras = storeProduct("B001", "Beras Premium", "sak", 25, 66000);
    // The spaces around the note are there on purpose: the card is expected to show "Ket: barang
    // rusak", trimmed.
    adjust(beras, "ADJUST_OUT", 0, "  barang rusak ");
    // The service is handed the product as an argument, so each further movement gets a copy that
    // carries the stock as it stands by then.
    ProductModel empty = beras;
    empty.stock_base = 0;
    // A note of "-" counts as no note: the expected entry below has no "Ket:" line.
    adjust(empty, "PURCHASE", 10, "-");
    ProductModel ten = beras;
    ten.stock_base = 10.6;
    adjust(ten, "OPNAME", 10.6);
    adjust(ten, "KOREKSI", 10.6);  // a type this screen does not know reads as its code
    screen_->searchField()->searchNow();

    QCOMPARE(columnTexts(movements(), kChange), QStringList({"+0", "+0", "+10", "-25"}));
    QCOMPARE(columnTexts(movements(), kEntry), QStringList(4, "Beras Premium"));
    QStringList lines;
    for (int r = 0; r < 4; ++r) lines << cellSecondLine(movements(), r, kEntry);
    // Newest first, so the list runs against the order of the calls above. 10.6 is shown as 10 on
    // both sides of the arrow, the fraction dropped as in the badges.
    QCOMPARE(lines, QStringList({"KOREKSI • 10 → 10 sak", "Stok Opname • 10 → 10 sak", "Pembelian • 0 → 10 sak",
                                 "Penyesuaian (-) • 25 → 0 sak\nKet: barang rusak"}));
    QCOMPARE(columnTexts(movements(), kTime), QStringList(4, "08/12 14:03"));
    auto* model = static_cast<RecordTableModelBase*>(movements()->model());
    // A change of +0 has the tone of an increase; the danger tone is for stock going down, here by
    // 25.
    QCOMPARE(toneName(model->cellBadgeTone(0, kChange)), QString("success"));
    QCOMPARE(toneName(model->cellBadgeTone(3, kChange)), QString("danger"));
    QCOMPARE(movements()->shownMessage(), QString());
  }

  // "Opname / Ubah" -> the dialog -> a type, a quantity -> "Simpan Stok".
  void countDialogSavesTheStockOfEachMode() {
    // One row is one pass through the dialog. In `typed`, nullptr and "" are different cases: the
    // first leaves the quantity as filled in, the second clears it, which counts as 0. `change` is
    // the difference without its fraction, so 12 to 7,5 reads "-4".
    const struct Case {
      const char* what;
      double stock;
      int type;            // 0 count, 1 add, 2 take away
      const char* typed;   // nullptr: leave the quantity as the dialog fills it
      const char* filled;  // what the dialog put into the quantity
      const char* label;
      const char* newStock;
      double stored;
      const char* change;  // the badge on the stock card
    } cases[] = {
        // The count offered is the stock with its fraction: left unchanged, it stores it exactly.
        {"an unchanged count of a fractional stock stores it exactly", 12.7, 0, nullptr, "12,7",
         "Jumlah Stok Fisik Sebenarnya (sak)", "Stok Baru: 12,7 sak", 12.7, "+0"},
        {"a count with a decimal comma", 12, 0, "7,5", "12", "Jumlah Stok Fisik Sebenarnya (sak)", "Stok Baru: 7,5 sak",
         7.5, "-4"},
        {"an unchanged count is still a line, +0", 12, 0, nullptr, "12", "Jumlah Stok Fisik Sebenarnya (sak)",
         "Stok Baru: 12 sak", 12, "+0"},
        {"a count", 12, 0, "7", "12", "Jumlah Stok Fisik Sebenarnya (sak)", "Stok Baru: 7 sak", 7, "-5"},
        {"an empty count is 0", 12, 0, "", "12", "Jumlah Stok Fisik Sebenarnya (sak)", "Stok Baru: 0 sak", 0, "-12"},
        {"adding starts at 1", 12, 1, nullptr, "1", "Jumlah Selisih (sak)", "Stok Baru: 13 sak", 13, "+1"},
        {"adding 5", 12.5, 1, "5", "1", "Jumlah Selisih (sak)", "Stok Baru: 17,5 sak", 17.5, "+5"},
        {"taking away more than there is stops at 0", 12, 2, "20", "1", "Jumlah Selisih (sak)", "Stok Baru: 0 sak", 0,
         "-12"},
        {"taking away 4", 12, 2, "4", "1", "Jumlah Selisih (sak)", "Stok Baru: 8 sak", 8, "-4"},
    };
    // Indexed by Case::type, so it has to stay in the order of the dialog's three buttons.
    const char* types[] = {"OPNAME", "ADJUST_IN", "ADJUST_OUT"};
    for (const Case& c : cases) {
      clearCatalogue();
      const ProductModel beras = storeProduct("B001", "Beras Premium", "sak", c.stock, 66000);
      openScreen();
      bool handled = false;
      // Has to be registered before the click below, which does not return while the dialog is
      // open.
      onModal("stockCountDialog", [&](QWidget* dialog) {
        auto* count = static_cast<StockCountDialog*>(dialog);
        QCOMPARE(count->titleLabel()->text(), QString("Penyesuaian / Opname Stok: Beras Premium"));
        QLineEdit* quantity = count->quantityField()->lineEdit();
        QVERIFY(quantity->hasFocus());
        QCOMPARE(quantity->selectedText(), quantity->text());  // a typed count replaces it
        QCOMPARE(count->systemStockLabel()->text(),
                 QString("Stok Sistem: ") + QString::fromStdString(quantityText(c.stock)) + " sak");
        QCOMPARE(count->typeChoice()->button(0)->text(), QString("Stok Fisik (Opname)"));
        QCOMPARE(count->typeChoice()->button(1)->text(), QString("+ Tambah"));
        QCOMPARE(count->typeChoice()->button(2)->text(), QString("- Kurangi"));
        // Type 0 is what the dialog opens with, so it needs no click. Clicking another type can
        // take the focus, and the keys that follow are meant for the quantity.
        if (c.type != 0) {
          QTest::mouseClick(count->typeChoice()->button(c.type), Qt::LeftButton);
          quantity->setFocus();
        }
        // A count is filled with the system's stock, adding and taking away with 1.
        QCOMPARE(quantity->text(), QString(c.filled));
        QCOMPARE(count->quantityField()->label(), QString(c.label));
        // Cleared with Backspace first, because for the case "" keyClicks() sends no key at all
        // and the old quantity would stay.
        if (c.typed) {
          quantity->selectAll();
          QTest::keyClick(quantity, Qt::Key_Backspace);
          QTest::keyClicks(quantity, c.typed);
        }
        QCOMPARE(count->newStockLabel()->text(), QString(c.newStock));  // follows every key
        QCOMPARE(count->noteField()->label(), QString("Keterangan / Alasan"));
        QCOMPARE(count->noteField()->hint(), QString("Contoh: Stok opname bulanan / barang rusak / bonus supplier"));
        QCOMPARE(count->saveButton()->text(), QString("Simpan Stok"));
        QTest::keyClick(quantity, Qt::Key_Return);
        QVERIFY2(!count->isVisible(), c.what);
        // Set last: a failed check leaves just this lambda, so the flag stays false and the test
        // stops at the check after the click.
        handled = true;
      });
      QTest::mouseClick(products()->viewport(), Qt::LeftButton, {}, products()->actionRect(0, "opname").center());
      QVERIFY2(handled, c.what);

      // Taking 20 from 12 would give -8; the stock kept is 0, and the badge says "-12", what was
      // really taken, not the 20 typed.
      QCOMPARE(storedProduct("B001")->stock_base, c.stored);
      // Exactly one line for one save, also where the count did not change the stock.
      QCOMPARE(countRows("stock_movements"), 1LL);
      loaded();
      QCOMPARE(screen_->movements().at(0).movement_type, std::string(types[c.type]));
      QCOMPARE(screen_->movements().at(0).stock_before, c.stock);
      QCOMPARE(cellText(movements(), 0, kChange), QString(c.change));
      // The table shows whole units: a stored 12.7 reads "12 sak" and 17.5 reads "17 sak".
      QCOMPARE(cellText(products(), 0, kStock), QString::number(int(c.stored)) + " sak");  // reloaded
      QCOMPARE(notificationKind(screen_.get()), QString("success"));
      QCOMPARE(notificationText(screen_.get()), QString("Stok berhasil diperbarui & dicatat di Kartu Stok."));
      Q_UNUSED(beras);
    }
  }

  void choosingATypeRefillsTheQuantity() {
    storeProduct("B001", "Beras Premium", "sak", 12, 66000);
    openScreen();
    // Built directly and not run with exec(), so the steps can follow one another here without a
    // handler.
    StockCountDialog dialog(screen_->shownProducts().at(0), screen_.get());
    SegmentedChoice* types = dialog.typeChoice();
    QLineEdit* quantity = dialog.quantityField()->lineEdit();
    QTest::keyClicks(quantity, "9");
    // Changing the type throws away the 9 typed before and starts again at 1, hence 12 - 1 = 11.
    types->setCurrentIndex(2);
    QCOMPARE(quantity->text(), QString("1"));
    QCOMPARE(dialog.newStockLabel()->text(), QString("Stok Baru: 11 sak"));
    types->setCurrentIndex(0);
    QCOMPARE(quantity->text(), QString("12"));
    QCOMPARE(dialog.quantityField()->label(), QString("Jumlah Stok Fisik Sebenarnya (sak)"));
    // The minus sign is refused like a letter, so a negative quantity cannot be typed. The decimal
    // comma is accepted, as the case "7,5" above shows.
    QTest::keyClicks(quantity, "x-");  // digits only
    QCOMPARE(quantity->text(), QString("12"));
  }

  void aFailedCountKeepsTheDialogAndSaysWhy() {
    storeProduct("B001", "Beras Premium", "sak", 12, 66000);
    openScreen();
    // While this object lives, an INSERT into stock_movements fails with the given text. The same
    // text is expected in the dialog's error label.
    FailingWrites failing("stock_movements", "INSERT", "disk penuh");
    bool handled = false;
    onModal("stockCountDialog", [&](QWidget* dialog) {
      auto* count = static_cast<StockCountDialog*>(dialog);
      QTest::keyClicks(count->quantityField()->lineEdit(), "7");
      QTest::keyClicks(count->noteField()->lineEdit(), "hitung ulang");
      // Return in the note saves as it does in the quantity.
      QTest::keyClick(count->noteField()->lineEdit(), Qt::Key_Return);
      QVERIFY(count->isVisible());
      QCOMPARE(count->errorLabel()->text(), QString("disk penuh"));
      QVERIFY(count->errorLabel()->isVisible());
      QCOMPARE(count->quantityField()->text(), QString("7"));
      QCOMPARE(count->noteField()->text(), QString("hitung ulang"));
      // The button must be usable again and carry its normal text, so that the save can be tried
      // once more with the entries still in place.
      QVERIFY(count->saveButton()->isEnabled());
      QCOMPARE(count->saveButton()->text(), QString("Simpan Stok"));
      QCOMPARE(controlsWithoutName(count), QStringList());
      handled = true;
    });
    QTest::mouseClick(products()->viewport(), Qt::LeftButton, {}, products()->actionRect(0, "opname").center());
    QVERIFY(handled);
    QCOMPARE(storedProduct("B001")->stock_base, 12.0);  // the stock and its line together, or neither
    QCOMPARE(countRows("stock_movements"), 0LL);
    QVERIFY(notificationKind(screen_.get()) != "success");
  }

  void aFailedLoadShowsItsReasonInsteadOfTheLists() {
    storeProduct("B001", "Beras Premium", "sak", 12, 66000);
    {
      // The table is out of reach until the block ends, so the screen's very first load fails.
      ProductsTableHidden hidden;
      openScreen();
      QCOMPARE(products()->shownMessage(), QString("File data tidak lengkap. Pulihkan data dari file backup lewat menu "
                                                   "Pengaturan. (no such table: products)"));
      // The stock card fails along with the list and gives the same reason, not its text for an
      // empty card.
      QCOMPARE(movements()->shownMessage(), QString("File data tidak lengkap. Pulihkan data dari file backup lewat "
                                                    "menu Pengaturan. (no such table: products)"));
      QCOMPARE(notificationKind(screen_.get()), QString("error"));
      QCOMPARE(notificationText(screen_.get()), QString("File data tidak lengkap. Pulihkan data dari file backup lewat "
                                                        "menu Pengaturan. (no such table: products)"));
    }
    // The products table is back and the screen is still the same one: a new search is enough to
    // recover, and the reason has to disappear from the list.
    screen_->searchField()->searchNow();
    QCOMPARE(products()->model()->rowCount(), 1);
    QCOMPARE(products()->shownMessage(), QString());
    QCOMPARE(cardValues().at(1), QString("1 Item"));
  }

  void keyboardReachesEverythingInVisualOrder() {
    const ProductModel beras = storeProduct("B001", "Beras Premium", "sak", 12, 66000);
    adjust(beras, "OPNAME", 12);
    openScreen();
    QCOMPARE(controlsWithoutName(screen_.get()), QStringList());
    // The chips are one stop, like a row of radio buttons: arrows choose.
    screen_->filterChip(StockFilter::All)->setFocus();
    // The arrow moves the focus and chooses the filter in one step; no Space or Enter is needed.
    press(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), screen_->filterChip(StockFilter::Low));
    QCOMPARE(screen_->filter(), StockFilter::Low);
    press(Qt::Key_Left);
    QCOMPARE(screen_->filter(), StockFilter::All);
    // Starts with the chip that has the focus after the arrows. One Tab from there must leave the
    // chips altogether and land on the export button.
    QList<QWidget*> order{QApplication::focusWidget()};
    for (int i = 0; i < 2; ++i) {
      press(Qt::Key_Tab);
      order << QApplication::focusWidget();
    }
    QCOMPARE(order,
             QList<QWidget*>({screen_->filterChip(StockFilter::All), screen_->findChild<QWidget*>("stockExportButton"),
                              screen_->searchField()->lineEdit()}));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), products());
    // The order matters: "Tampilkan Semua" is hidden while no product is chosen, and only a
    // visible button can be the next Tab stop.
    press(Qt::Key_Return);  // select the first product: "Tampilkan Semua" appears
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen_->showAllButton());
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("stockCardExportButton"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(movements()));

    // The row's button from the keyboard: Right, then Enter.
    products()->setFocus();
    bool opened = false;
    onModal("stockCountDialog", [&](QWidget*) { opened = true; });
    // Right moves from the row to its button, so that Return presses the button. Without it Return
    // would act on the row and toggle the selection.
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    QVERIFY(opened);
  }

  void theMenuEntryOpensTheScreen() {
    auto shell = openShell();
    // Entry 2 counts from 0: the cashier is 0, the products are 1, the stock is 2.
    shell->onMenuSelected(2);
    QVERIFY(qobject_cast<StockScreen*>(shell->activeScreen()));
  }
};

// Generates main() and runs the private slots in the order they are declared. The moc file has to
// follow because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(StockScreenTest)
#include "stock_screen_uitest.moc"
