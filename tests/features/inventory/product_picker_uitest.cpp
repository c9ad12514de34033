// The product picker of the purchases: suggestions from the catalogue as the
// user types, chosen from the keyboard or with the mouse, and a catalogue
// that fails says so instead of showing nothing.

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "core/database/app_database.h"
#include "core/theme/dagamo_theme.h"
#include "core/widgets/notification.h"
#include "core/widgets/search_field.h"
#include "features/inventory/services/inventory_service.h"
#include "features/inventory/widgets/product_picker.h"
#include "support/accessibility_check.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

// The code serves as the barcode too, and the prices follow from the cost: 2900 gives 3500 retail
// and 3300 wholesale.
ProductModel product(const std::string& code, const std::string& name, double stock, double cost) {
  ProductModel p;
  p.code = code;
  p.name = name;
  p.base_unit = "bks";
  p.stock_base = stock;
  p.cost_price = cost;
  ProductUnitModel unit;
  unit.unit_name = "bks";
  unit.barcode = code;
  unit.price_general = cost + 600;
  unit.price_member = cost + 400;
  p.units = {unit};
  return p;
}

}  // namespace

class ProductPickerTest : public QObject {
  Q_OBJECT
  test::TempDir folder_;
  // The order matters: the service works on the database and the picker on the service. Members
  // are destroyed from the last to the first, so the window goes before what it uses.
  std::unique_ptr<AppDatabase> database_;
  std::unique_ptr<InventoryService> service_;
  std::unique_ptr<QWidget> window_;
  // Belongs to window_ through its parent, so it is valid from init() until cleanup() and must not
  // be deleted here.
  ProductPicker* picker_ = nullptr;

  QLineEdit* edit() { return picker_->searchField()->lineEdit(); }
  SuggestionPopup* popup() { return picker_->popup(); }
  QString title(int row) { return popup()->model()->index(row).data().toString(); }

  // Types key by key, as a user does, and waits for the search pause and the answer to pass; two
  // seconds is the limit, not the usual time.
  void typeAndWaitForTheList(const QString& text) {
    QTest::keyClicks(edit(), text);
    QTRY_VERIFY_WITH_TIMEOUT(popup()->isOpen(), 2000);
  }

 private slots:
  void initTestCase() {
    test::initUiTestEnvironment();
    DagamoTheme::apply();
  }

  // Runs before each test function. The folder lasts for the whole class, so the three products
  // are stored by the first run and found again by later ones; a test that adds products has to
  // take them out itself.
  void init() {
    database_ = std::make_unique<AppDatabase>([this] { return folder_.path(); });
    service_ = std::make_unique<InventoryService>(*database_);
    if (service_->getAllProducts("").empty()) {
      service_->saveProduct(product("IG001", "Indomie Goreng", 200.7, 2900));
      service_->saveProduct(product("IS002", "Indomie Soto", 15, 2800));
      service_->saveProduct(product("KP003", "Kopi Kapal Api", 40, 1200));
    }
    window_ = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window_.get());
    picker_ = new ProductPicker("Cari Barang yang Dibeli (Nama / Barcode)",
                                "Ketik nama barang lalu pilih dari daftar...", window_.get());
    picker_->setService(service_.get());
    column->addWidget(picker_);
    column->addStretch(1);
    window_->resize(800, 500);
    window_->show();
    // Key events and focus checks depend on the window being active, so the field gets the focus
    // only after this wait.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    edit()->setFocus();
  }
  // Taken down from the user to the used: the window with its picker, then the service, then the
  // database.
  void cleanup() {
    window_.reset();
    service_.reset();
    database_.reset();
  }

  void typingOffersMatchingProductsWithStockAndCost() {
    typeAndWaitForTheList("indo");
    // Two of the three products have "indo" in the name. The stock of 200.7 is shown below as 200,
    // the whole part only.
    QCOMPARE(popup()->count(), 2);
    QCOMPARE(title(0), QString("Indomie Goreng (IG001)"));
    QCOMPARE(popup()->model()->index(0).data(SuggestionModel::DetailRole).toString(),
             QString("Stok: 200 bks \u2022 HPP: Rp 2.900"));
    QVERIFY(edit()->hasFocus());  // the list never takes the keyboard
    // The picker's lower edge is mapped into the window's coordinates before the comparison: the
    // list opens under the field and does not cover what is being typed.
    QVERIFY(popup()->geometry().top() >= picker_->mapTo(window_.get(), QPoint(0, picker_->height())).y());
    QVERIFY(popup()->height() <= 260);
  }

  void keysMoveTheHighlightAndEnterChooses() {
    QSignalSpy chosen(picker_, &ProductPicker::productChosen);
    typeAndWaitForTheList("indo");
    QCOMPARE(popup()->highlightedRow(), 0);
    // With two rows the highlight wraps at both ends: Down goes 0, 1, 0, then Up goes 1, 0, 1. It
    // ends on row 1, so Enter must choose IS002 and not the first match.
    const QList<std::pair<int, int>> steps = {
        {Qt::Key_Down, 1}, {Qt::Key_Down, 0}, {Qt::Key_Up, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 1}};
    for (const auto& [key, row] : steps) {
      QTest::keyClick(edit(), static_cast<Qt::Key>(key));
      QCOMPARE(popup()->highlightedRow(), row);
    }
    QTest::keyClick(edit(), Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<ProductModel>().code, std::string("IS002"));
    QVERIFY(!popup()->isOpen());
    QCOMPARE(edit()->text(), QString());  // ready for the next product
    QVERIFY(edit()->hasFocus());
    // Three pauses are long enough for a search started by the emptied field to have run, so a
    // list that wrongly opens late is caught too.
    QTest::qWait(3 * SearchField::kPauseMs);
    QVERIFY(!popup()->isOpen());  // the emptied field offers nothing
  }

  void enterAndDownSearchAtOnceWhenTheListIsClosed() {
    // Enter before the list has come takes the first match as soon as it does.
    QSignalSpy chosen(picker_, &ProductPicker::productChosen);
    QTest::keyClicks(edit(), "kopi");
    QTest::keyClick(edit(), Qt::Key_Return);
    // The answer comes later than the key, so the signal is waited for instead of being checked at
    // once.
    QTRY_COMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<ProductModel>().code, std::string("KP003"));
    QVERIFY(!popup()->isOpen());
    // Down opens the list without waiting for the pause.
    QTest::keyClicks(edit(), "kopi");
    QTest::keyClick(edit(), Qt::Key_Escape);
    QTest::keyClick(edit(), Qt::Key_Down);
    // Has to be checked before waiting for the list: later the pause would have run out by itself
    // and the answer would prove nothing.
    QVERIFY(!picker_->searchField()->isSearchPending());  // asked at once, not after the pause
    QTRY_VERIFY(popup()->isOpen());
    QCOMPARE(title(0), QString("Kopi Kapal Api (KP003)"));
  }

  void escClosesTheListAndOnlyTheList() {
    int escapesBelow = 0;
    struct Counter : QObject {
      int* count;
      explicit Counter(int* c) : count(c) {}
      // Counts the Escape presses that reach the window. Qt passes a key that the field does not
      // accept on to its parents, so the count stays at 0 as long as the picker keeps the key for
      // its list. Returning false lets the event go on as usual.
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) ++*count;
        return false;
      }
    } counter(&escapesBelow);
    window_->installEventFilter(&counter);
    typeAndWaitForTheList("indo");
    QTest::keyClick(edit(), Qt::Key_Escape);
    QVERIFY(!popup()->isOpen());
    QCOMPARE(escapesBelow, 0);
    QTest::keyClick(edit(), Qt::Key_Escape);  // the next one is the window's
    QCOMPARE(escapesBelow, 1);
    // The counter lives on the stack while the window stays until cleanup(), so it is taken off
    // before it goes.
    window_->removeEventFilter(&counter);
  }

  void aClickChoosesAndLeavingTheFieldCloses() {
    QSignalSpy chosen(picker_, &ProductPicker::productChosen);
    typeAndWaitForTheList("indo");
    QListView* list = popup()->listView();
    // An item view gets its mouse events on the viewport, and visualRect() is in the viewport's
    // coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(popup()->model()->index(1)).center());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<ProductModel>().name, std::string("Indomie Soto"));
    QVERIFY(edit()->hasFocus());

    typeAndWaitForTheList("kopi");
    auto* other = new QLineEdit(window_.get());
    other->setAccessibleName("Catatan");
    other->show();
    other->setFocus();
    QVERIFY(!popup()->isOpen());
  }

  void blankTextOffersNothing() {
    QTest::keyClicks(edit(), "   ");
    QTest::keyClick(edit(), Qt::Key_Return);
    QTest::qWait(3 * SearchField::kPauseMs);
    QVERIFY(!popup()->isOpen());
  }

  void aFailingCatalogueSaysWhyAndShowsNoList() {
    // Closing the database under the service makes the next read fail. init() opens a new one, so
    // the other tests are not touched by it.
    database_->close();
    QTest::keyClicks(edit(), "indo");
    QTest::keyClick(edit(), Qt::Key_Return);
    QTRY_VERIFY(currentNotification(window_.get()));
    QVERIFY(!popup()->isOpen());
    QLabel* note = currentNotification(window_.get());
    QCOMPARE(note->property("kind").toString(), QString("error"));
    QVERIFY(!note->text().isEmpty());
  }

  // A text matching more than a page: the list opens with the first page and
  // reads the next when the highlight, or the scrolling, passes its last
  // row; every match is reachable in the catalogue's order, Enter chooses
  // the highlighted one as before.
  void longListsArriveAPageAtATime() {
    // Two full pages and a short third one, so the last fetch brings fewer rows than a page holds.
    const int total = static_cast<int>(SuggestionPopup::kPageSize) * 2 + 7;
    {
      SQLite::Database& db = database_->database();
      SQLite::Transaction transaction(db);
      // Halving the number makes the pairs: PK0002 and PK0003 are both "Paket 0001". With equal
      // names at a page's edge, a paging order by name alone could skip or repeat a row.
      for (int i = total; i >= 1; --i)  // stored against name order; names shared in pairs
        service_->saveProduct(product(QString("PK%1").arg(i, 4, 10, QChar('0')).toStdString(),
                                      QString("Paket %1").arg(i / 2, 4, 10, QChar('0')).toStdString(), 10, 1000),
                              &db);
      transaction.commit();
    }
    QStringList expected;
    // Read without pages, so the list put together page by page is measured against the
    // catalogue's own full order.
    for (const ProductModel& p : service_->getAllProducts("paket"))
      expected << QString::fromStdString(p.name + " (" + p.code + ")");
    const auto titles = [this] {
      QStringList shown;
      for (int r = 0; r < popup()->count(); ++r) shown << title(r);
      return shown;
    };

    typeAndWaitForTheList("paket");
    QCOMPARE(popup()->count(), static_cast<int>(SuggestionPopup::kPageSize));
    QCOMPARE(titles(), expected.mid(0, popup()->count()));
    // The highlight starts on row 0, so one press less than a page has rows brings it to the last
    // row of the first page.
    for (int r = 1; r < popup()->count(); ++r) QTest::keyClick(edit(), Qt::Key_Down);
    QCOMPARE(popup()->highlightedRow(), static_cast<int>(SuggestionPopup::kPageSize) - 1);
    QTest::keyClick(edit(), Qt::Key_Down);
    // The next row is not there yet when the key is pressed. The highlight must go on to it once
    // the page has come, instead of wrapping to row 0 as it does at the end of a complete list.
    QTRY_COMPARE(popup()->highlightedRow(), static_cast<int>(SuggestionPopup::kPageSize));
    // The macro evaluates the lambda again on each try, so the list is scrolled to its new end
    // after each page until all rows are in.
    QTRY_VERIFY([&] {
      popup()->listView()->scrollToBottom();
      return popup()->count() == total;
    }());
    QCOMPARE(titles(), expected);

    // Round from the top to the very last match, and Enter takes it.
    QSignalSpy chosen(picker_, &ProductPicker::productChosen);
    // With all rows loaded, Down past the last row wraps to row 0, and Up from there lands on the
    // last match. The guard ends the loop after two rounds if the highlight does not come back.
    for (int guard = 0; popup()->highlightedRow() != 0 && guard < 2 * total; ++guard)
      QTest::keyClick(edit(), Qt::Key_Down);
    QTest::keyClick(edit(), Qt::Key_Up);
    QCOMPARE(popup()->highlightedRow(), total - 1);
    QTest::keyClick(edit(), Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(QString::fromStdString(chosen.at(0).at(0).value<ProductModel>().name + " (" +
                                    chosen.at(0).at(0).value<ProductModel>().code + ")"),
             expected.last());

    // The folder is shared with the tests that follow, and init() fills the catalogue only when it
    // is empty, so the extra products are removed here.
    database_->database().exec("DELETE FROM products WHERE code LIKE 'PK%'");
  }

  void everyControlHasAName() {
    // The list is opened first so that the check sees the window with its suggestions showing.
    typeAndWaitForTheList("indo");
    const QStringList missing = test::controlsWithoutName(window_.get());
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
  }
};

QTEST_MAIN(ProductPickerTest)
#include "product_picker_uitest.moc"
