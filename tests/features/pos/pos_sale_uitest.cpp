// Building a sale from the keyboard: scanning with and without a quantity,
// merging lines, the not-found message, the suggestion list against Enter,
// changing a line's unit, editing and removing lines, the customer picker and
// the prices it sets.

#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "core/widgets/floating_field.h"
#include "features/inventory/widgets/search_suggestions.h"
#include "features/pos/widgets/cart_table.h"
#include "features/pos/widgets/customer_picker_dialog.h"
#include "features/pos/widgets/edit_cart_item_dialog.h"
#include "features/pos/widgets/pos_payment_panel.h"
#include "pos_ui_helpers.h"
#include "support/catalogue_ui.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;
using Col = CartTableModel::Column;

class PosSaleTest : public QObject {
  Q_OBJECT
  TempDir home_;
  std::unique_ptr<PosShellScreen> shell_;

  PosShellScreen& shell() { return *shell_; }
  PosScreen& pos() { return *shell_->posScreen(); }
  QString row(int r) {
    QStringList parts;
    for (int c : {Col::Name, Col::Unit, Col::Price, Col::Qty, Col::Subtotal}) parts << cell(shell(), r, c);
    return parts.join(" | ");
  }
  // Chooses the picker's entry at `index` (0 is "Umum / Cash") with the arrows and Enter.
  void pickCustomer(int index) {
    onModal("customerPicker", [index](QWidget* dialog) {
      auto* list = dialog->findChild<QListWidget*>("customerList");
      QVERIFY(list->hasFocus());
      QCOMPARE(list->currentRow(), 0);
      for (int i = 0; i < index; ++i) press(Qt::Key_Down);
      press(Qt::Key_Return);
    });
    press(Qt::Key_F12);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(pos().searchInput()->hasFocus());
  }

 private slots:
  void initTestCase() {
    home_.useAsHome();
    initUiTestEnvironment();
  }
  void init() {
    shell_ = openShell();
    QVERIFY(pos().searchInput()->hasFocus());
  }
  void cleanup() { shell_.reset(); }

  void quantityThenPackScanAndMerging() {
    // An empty Enter moves to Qty; Enter there comes back to the search.
    press(Qt::Key_Return);
    QVERIFY(pos().qtyInput()->hasFocus());
    type("3");
    press(Qt::Key_Return);
    QVERIFY(pos().searchInput()->hasFocus());
    type("IG001-DUS");
    press(Qt::Key_Return);
    QCOMPARE(row(0), QString("Indomie Goreng | dus | 124.000 | 3 | 372.000"));
    QCOMPARE(pos().qtyInput()->text(), QString());
    QCOMPARE(pos().searchInput()->text(), QString());
    QVERIFY(pos().searchInput()->hasFocus());
    // The same barcode again raises that line by one; another unit is another line.
    scan(shell(), "ig001-dus");
    scan(shell(), "IG001");
    QCOMPARE(cartRows(shell()), 2);
    QCOMPARE(row(0), QString("Indomie Goreng | dus | 124.000 | 4 | 496.000"));
    QCOMPARE(row(1), QString("Indomie Goreng | bks | 3.500 | 1 | 3.500"));
    QCOMPARE(cell(shell(), 1, Col::No), QString("2"));
    QCOMPARE(cell(shell(), 1, Col::Code), QString("IG001"));
    QCOMPARE(cell(shell(), 1, Col::Discount), QString("0"));
    auto* footer = shell().findChild<QLabel*>("cartFooterText");
    QCOMPARE(footer->text(), QString("Jumlah Item: 2  •  Enter : untuk pindah kursor antar kolom Qty dan Cari Barang"));
    QCOMPARE(pos().paymentPanel()->subtotalText(), QString("Rp 499.500"));
  }

  void unreadableQuantitiesCountAsOne() {
    // The field takes digits only; "0" becomes 1.
    pos().qtyInput()->setFocus();
    type("0");
    QCOMPARE(pos().qtyInput()->text(), QString("0"));
    scan(shell(), "AQ001");
    QCOMPARE(cell(shell(), 0, Col::Qty), QString("1"));
    pos().qtyInput()->setFocus();
    type("x-2");
    QCOMPARE(pos().qtyInput()->text(), QString("2"));
  }

  void aQuantityTooLargeIsRefusedWithItsReason() {
    // The largest number the Qty field takes: refused, nothing added, the
    // stock untouched, the reason in red.
    pos().qtyInput()->setFocus();
    type("9223372036854775807");
    press(Qt::Key_Return);
    scan(shell(), "IG001");
    QCOMPARE(cartRows(shell()), 0);
    QCOMPARE(notificationKind(&shell()), QString("error"));
    QVERIFY2(notificationText(&shell()).startsWith("Qty per baris maksimal"), qPrintable(notificationText(&shell())));
    // The typed Qty stays, selected, for correcting; the scanned code is gone.
    QVERIFY(pos().qtyInput()->hasFocus());
    QCOMPARE(pos().qtyInput()->selectedText(), QString("9223372036854775807"));
    QCOMPARE(pos().searchInput()->text(), QString());
    // A line may not grow past the limit either.
    type("999999");
    press(Qt::Key_Return);
    scan(shell(), "IG001");
    QCOMPARE(cell(shell(), 0, CartTableModel::Qty), QString("999999"));
    pos().qtyInput()->setFocus();
    type("2");
    press(Qt::Key_Return);
    scan(shell(), "IG001");
    QCOMPARE(cell(shell(), 0, CartTableModel::Qty), QString("999999"));
    QCOMPARE(notificationKind(&shell()), QString("error"));
    QCOMPARE(queryNumber("SELECT stock_base FROM products WHERE code = 'IG001'"), 200LL);
  }

  void notFoundEmptiesTheField() {
    scan(shell(), "IG001");
    scan(shell(), " zzz");
    QCOMPARE(notificationText(&shell()), QString("Barang \" zzz\" tidak ditemukan."));
    QCOMPARE(pos().searchInput()->text(), QString());
    QVERIFY(pos().searchInput()->hasFocus());
    QCOMPARE(cartRows(shell()), 1);
  }

  void suggestionsWaitForAPauseAndShowPricesAndStock() {
    type("indo");
    QVERIFY(!pos().suggestions()->isOpen());  // not on every keystroke
    QTRY_VERIFY_WITH_TIMEOUT(pos().suggestions()->isOpen(), 1000);
    SuggestionModel* model = pos().suggestions()->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0).data().toString(), QString("Indomie Goreng (BKS)"));
    QCOMPARE(model->index(0).data(SuggestionModel::DetailRole).toString(),
             QString("Harga: Rp 3.500  |  Stok: 200 bks  |  Kode: IG001"));
    QVERIFY(pos().searchInput()->hasFocus());  // the list never takes the keyboard
    // Clearing the text closes the list.
    pos().searchInput()->selectAll();
    press(Qt::Key_Backspace);
    QVERIFY(!pos().suggestions()->isOpen());

    // A wholesale customer sees the wholesale price.
    pickCustomer(1);
    type("aqua");
    QTRY_VERIFY(pos().suggestions()->isOpen());
    QCOMPARE(model->index(0).data(SuggestionModel::DetailRole).toString(),
             QString("Harga: Rp 3.800  |  Stok: 120 btl  |  Kode: AQ001"));
    press(Qt::Key_Tab);  // leaving the field closes the list
    QVERIFY(!pos().suggestions()->isOpen());
  }

  void enterTakesTheTypedTextNotTheHighlight() {
    // "a" finds Aqua (by code) and Beras (by name); the highlight goes to Beras.
    type("a");
    QTRY_VERIFY(pos().suggestions()->isOpen());
    QCOMPARE(pos().suggestions()->count(), 2);
    QCOMPARE(pos().suggestions()->highlightedRow(), 0);
    press(Qt::Key_Down);
    QCOMPARE(pos().suggestions()->highlightedRow(), 1);
    press(Qt::Key_Down);
    QCOMPARE(pos().suggestions()->highlightedRow(), 0);
    press(Qt::Key_Up);
    QCOMPARE(pos().suggestions()->highlightedRow(), 1);
    press(Qt::Key_Return);
    QCOMPARE(cell(shell(), 0, Col::Name), QString("Aqua 600 ml"));
    QCOMPARE(cell(shell(), 0, Col::Unit), QString("btl"));
    QVERIFY(!pos().suggestions()->isOpen());
    QTest::qWait(300);
    QVERIFY(!pos().suggestions()->isOpen());  // the taken text gets no list later
  }

  void clickingASuggestionAddsThatOne() {
    type("a");
    QTRY_VERIFY(pos().suggestions()->isOpen());
    QListView* list = pos().suggestions()->listView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(cartRows(shell()), 1);
    QCOMPARE(row(0), QString("Beras Premium 5 kg | sak | 72.000 | 1 | 72.000"));
    QVERIFY(!pos().suggestions()->isOpen());
    QVERIFY(pos().searchInput()->hasFocus());
    QCOMPARE(pos().searchInput()->text(), QString());
  }

  void aScannerBurstNeverOpensTheList() {
    QTest::keyClicks(pos().searchInput(), "AQ001-DUS");
    QTest::keyClick(pos().searchInput(), Qt::Key_Return);
    QCOMPARE(row(0), QString("Aqua 600 ml | dus | 84.000 | 1 | 84.000"));
    QTest::qWait(300);
    QVERIFY(!pos().suggestions()->isOpen());
  }

  void unitDropDownRepricesWithoutMerging() {
    pickCustomer(1);  // Bu Siti (Warung): wholesale
    scan(shell(), "IG001");
    scan(shell(), "IG001-DUS");
    scan(shell(), "BR001");
    QCOMPARE(cell(shell(), 0, Col::Price), QString("3.300"));
    // A single-unit product shows its unit as plain text.
    QCOMPARE(pos().cartTable()->model()->index(2, Col::Unit).data(CartTableModel::HasUnitChoiceRole).toBool(), false);
    QVERIFY(pos().cartTable()->model()->index(0, Col::Unit).data(CartTableModel::HasUnitChoiceRole).toBool());
    QTimer::singleShot(50, [] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu);
      QStringList names;
      for (QAction* a : menu->actions()) names << a->text();
      QCOMPARE(names, QStringList({"bks", "dus"}));
      QCOMPARE(menu->activeAction()->text(), QString("bks"));
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    clickCell(shell(), 0, Col::Unit);
    QCOMPARE(cartRows(shell()), 3);
    QCOMPARE(row(0), QString("Indomie Goreng | dus | 120.000 | 1 | 120.000"));
    QCOMPARE(row(1), QString("Indomie Goreng | dus | 120.000 | 1 | 120.000"));
  }

  void customerChoiceRepricesEveryLine() {
    scan(shell(), "IG001");
    scan(shell(), "AQ001-DUS");
    auto* chip = shell().findChild<QPushButton*>("customerChip");
    QCOMPARE(chip->text(), QString("Pelanggan: Umum / Cash (F12)"));
    QVERIFY(!pos().paymentPanel()->kasbonChip()->isVisible());

    // Picker contents, in order, with the subtitles shown.
    onModal("customerPicker", [](QWidget* dialog) {
      QCOMPARE(dialog->windowTitle(), QString("Pilih Pelanggan / Member (F12)"));
      auto* list = dialog->findChild<QListWidget*>("customerList");
      QCOMPARE(list->width(), 440);
      QCOMPARE(list->count(), 3);
      const QStringList expected = {
          "Umum / Cash",      "Harga Ecer • Non-Poin • Non-Kasbon",
          "Bu Siti (Warung)", "Member Grosir (Harga Grosir + Poin) • Poin: 120 • Hutang: Rp 50.000",
          "Pak Budi",         "Member Ecer (Harga Ecer + Poin) • Poin: 45 • Hutang: Rp 0"};
      for (int i = 0; i < 3; ++i) {
        QCOMPARE(list->item(i)->text(), expected[2 * i]);
        QCOMPARE(list->item(i)->data(Qt::UserRole + 1).toString(), expected[2 * i + 1]);
      }
      press(Qt::Key_Down);
      press(Qt::Key_Escape);  // nothing changes
    });
    press(Qt::Key_F12);
    QCOMPARE(chip->text(), QString("Pelanggan: Umum / Cash (F12)"));
    onModal("customerPicker", [](QWidget* dialog) {
      press(Qt::Key_Down);
      QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));  // beside the card
      QVERIFY(!dialog->isVisible());
    });
    press(Qt::Key_F12);
    QCOMPARE(chip->text(), QString("Pelanggan: Umum / Cash (F12)"));

    // A hand-typed price is replaced when the customer changes.
    onModal("editCartItemDialog", [](QWidget* dialog) {
      auto* price = dialog->findChild<QLineEdit*>("editPriceField");
      QVERIFY(price->hasFocus());
      type("3000");
      QTest::mouseClick(dialog->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    });
    clickCell(shell(), 0, Col::Price);
    QCOMPARE(cell(shell(), 0, Col::Price), QString("3.000"));

    const struct {
      int entry;
      const char* chip;
      const char* bks;
      const char* dus;
      bool kasbonChip;
    } cases[] = {{1, "Bu Siti (Warung)", "3.300", "80.000", true},
                 {2, "Pak Budi", "3.500", "84.000", true},
                 {1, "Bu Siti (Warung)", "3.300", "80.000", true},
                 {0, "Umum / Cash", "3.500", "84.000", false}};
    for (const auto& c : cases) {
      pickCustomer(c.entry);
      QCOMPARE(chip->text(), QString("Pelanggan: %1 (F12)").arg(c.chip));
      QCOMPARE(cell(shell(), 0, Col::Price), QString(c.bks));
      QCOMPARE(cell(shell(), 1, Col::Price), QString(c.dus));
      QCOMPARE(pos().paymentPanel()->kasbonChip()->isVisible(), c.kasbonChip);
      if (c.entry == 1) QTest::mouseClick(pos().paymentPanel()->kasbonChip(), Qt::LeftButton);  // Kasbon on
    }
    // "Umum / Cash" switched Kasbon off again.
    QVERIFY(!pos().state().isKasbon());
    QVERIFY(pos().cashInput()->isEnabled());
  }

  void editDialogRules() {
    scan(shell(), "IG001");
    onModal("editCartItemDialog", [](QWidget* dialog) {
      QCOMPARE(dialog->windowTitle(), QString("Ubah Indomie Goreng"));
      auto* qty = dialog->findChild<QLineEdit*>("editQtyField");
      auto* price = dialog->findChild<QLineEdit*>("editPriceField");
      QCOMPARE(qobject_cast<FloatingField*>(qty->parentWidget())->label(), QString("Qty (bks)"));
      QCOMPARE(qobject_cast<FloatingField*>(price->parentWidget())->label(), QString("Harga Satuan (Rp)"));
      QCOMPARE(qty->parentWidget()->parentWidget()->width(), 320);
      QVERIFY(qty->hasFocus());
      QCOMPARE(qty->text(), QString("1"));
      QCOMPARE(price->text(), QString("3.500"));
      type("5x");
      press(Qt::Key_Return);  // Enter in a field does not save
      QVERIFY(dialog->isVisible());
      press(Qt::Key_Tab);
      QVERIFY(price->hasFocus());
      type("4250");  // replaces the selected text, grouped as typed
      QCOMPARE(price->text(), QString("4.250"));
      press(Qt::Key_Tab);
      press(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString("saveButton"));
      press(Qt::Key_Return);
    });
    clickCell(shell(), 0, Col::Qty);
    QCOMPARE(row(0), QString("Indomie Goreng | bks | 4.250 | 5 | 21.250"));
    QVERIFY(pos().searchInput()->hasFocus());

    // "0" leaves the quantity, an empty price is 0, Batal and Esc change nothing.
    const struct {
      int column;
      const char* text;
      int closeKey;  // 0: Simpan
      const char* expected;
    } cases[] = {{Col::Qty, "0", 0, "Indomie Goreng | bks | 4.250 | 5 | 21.250"},
                 {Col::Price, "", 0, "Indomie Goreng | bks | 0 | 5 | 0"},
                 {Col::Qty, "9", Qt::Key_Escape, "Indomie Goreng | bks | 0 | 5 | 0"}};
    for (const auto& c : cases) {
      onModal("editCartItemDialog", [c](QWidget* dialog) {
        QLineEdit* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(field);
        QCOMPARE(field->objectName(), QString(c.column == Col::Qty ? "editQtyField" : "editPriceField"));
        field->selectAll();
        press(Qt::Key_Backspace);
        type(c.text);
        if (c.closeKey)
          press(c.closeKey);
        else
          QTest::mouseClick(dialog->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
      });
      clickCell(shell(), 0, c.column);
      QCOMPARE(row(0), QString(c.expected));
    }
  }

  void handPriceStaysWhenTheSameLineGrows() {
    scan(shell(), "IG001");
    onModal("editCartItemDialog", [](QWidget* dialog) {
      type("3000");
      QTest::mouseClick(dialog->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    });
    clickCell(shell(), 0, Col::Price);
    scan(shell(), "IG001");
    QCOMPARE(row(0), QString("Indomie Goreng | bks | 3.000 | 2 | 6.000"));
  }

  void keyboardOnTheCartTable() {
    scan(shell(), "IG001");
    scan(shell(), "AQ001");
    // Tab from the search reaches the cart; Enter on the Qty cell edits it, Delete removes.
    press(Qt::Key_Tab);
    QVERIFY(pos().cartTable()->hasFocus());
    pos().cartTable()->setCurrentIndex(pos().cartTable()->model()->index(1, Col::Qty));
    onModal("editCartItemDialog", [](QWidget*) {
      QCOMPARE(QApplication::focusWidget()->objectName(), QString("editQtyField"));
      type("7");
      press(Qt::Key_Tab);
      press(Qt::Key_Tab);
      press(Qt::Key_Tab);
      press(Qt::Key_Space);
    });
    press(Qt::Key_Return);
    QCOMPARE(cell(shell(), 1, Col::Qty), QString("7"));
    press(Qt::Key_Tab);
    QVERIFY(pos().cartTable()->hasFocus());
    pos().cartTable()->setCurrentIndex(pos().cartTable()->model()->index(0, Col::Name));
    press(Qt::Key_Delete);
    QCOMPARE(cartRows(shell()), 1);
    QCOMPARE(cell(shell(), 0, Col::Name), QString("Aqua 600 ml"));
  }

  void removeAndClear() {
    scan(shell(), "IG001");
    scan(shell(), "AQ001");
    scan(shell(), "BR001");
    clickCell(shell(), 1, Col::Remove);
    QCOMPARE(cartRows(shell()), 2);
    QCOMPARE(cell(shell(), 1, Col::Name), QString("Beras Premium 5 kg"));
    QCOMPARE(cell(shell(), 1, Col::No), QString("2"));
    // Esc empties the cart and the Qty field at once; the search text stays.
    pos().qtyInput()->setText("4");
    pos().searchInput()->setText("beras");
    press(Qt::Key_Escape);
    QCOMPARE(cartRows(shell()), 0);
    QCOMPARE(pos().qtyInput()->text(), QString());
    QCOMPARE(pos().searchInput()->text(), QString("beras"));
    QVERIFY(pos().searchInput()->hasFocus());
    // With an empty cart Esc changes nothing.
    pos().qtyInput()->setText("4");
    press(Qt::Key_Escape);
    QCOMPARE(pos().qtyInput()->text(), QString("4"));
    // With the suggestion list open, the first Esc only closes the list.
    pos().searchInput()->clear();
    scan(shell(), "IG001");
    type("aqua");
    QTRY_VERIFY(pos().suggestions()->isOpen());
    press(Qt::Key_Escape);
    QVERIFY(!pos().suggestions()->isOpen());
    QCOMPARE(cartRows(shell()), 1);
    press(Qt::Key_Escape);
    QCOMPARE(cartRows(shell()), 0);
    // The footer button does the same.
    scan(shell(), "IG001");
    QTest::mouseClick(shell().findChild<QPushButton*>("clearAllButton"), Qt::LeftButton);
    QCOMPARE(cartRows(shell()), 0);
  }
  // A text that matches more than a page of products: the list opens with the
  // first products it can offer and reads on as the highlight, or the
  // scrolling, passes its last row, so every match is reachable in the
  // catalogue's order; products without units are skipped on every page,
  // also a whole page of them.
  void longListsArriveAPageAtATimeAndReachTheLastMatch() {
    const int kUnitless = 130, kSold = 120;
    std::vector<ProductModel> many;
    for (int i = 0; i < kUnitless + kSold; ++i) {
      ProductModel p;
      p.code = QString("PK%1").arg(i, 4, 10, QChar('0')).toStdString();
      // The products without units sort first; names shared in pairs.
      p.name = QString("Paket %1").arg(i / 2, 4, 10, QChar('0')).toStdString();
      p.base_unit = "pcs";
      p.stock_base = 10;
      if (i >= kUnitless) p.units = {unit("pcs", 1, 1000 + i, 900 + i, p.code)};
      many.push_back(p);
    }
    storeProducts(many);
    QStringList expected;
    for (const ProductModel& p : InventoryService::instance().getAllProducts("paket"))
      if (!p.units.empty()) expected << QString::fromStdString(p.name) + " (PCS)";
    QCOMPARE(expected.size(), kSold);

    SuggestionPopup* list = pos().suggestions();
    const auto titles = [list] {
      QStringList shown;
      for (int r = 0; r < list->count(); ++r) shown << list->model()->index(r).data().toString();
      return shown;
    };
    type("paket");
    QTRY_VERIFY_WITH_TIMEOUT(list->isOpen(), 2000);
    QVERIFY(list->count() < kSold);  // a page, not every match
    QCOMPARE(titles(), expected.mid(0, list->count()));
    QCOMPARE(list->highlightedRow(), 0);

    // Down past the last row read goes on to the next page's first row.
    const int firstPage = list->count();
    for (int r = 1; r < firstPage; ++r) press(Qt::Key_Down);
    QCOMPARE(list->highlightedRow(), firstPage - 1);
    press(Qt::Key_Down);
    QTRY_COMPARE(list->highlightedRow(), firstPage);
    QVERIFY(pos().searchInput()->hasFocus());

    // Scrolling to the end reads the rest.
    QTRY_VERIFY([&] {
      list->listView()->scrollToBottom();
      return list->count() == kSold;
    }());
    QCOMPARE(titles(), expected);
    // At the very end the highlight wraps round as before.
    for (int guard = 0; list->highlightedRow() != 0 && guard < 2 * kSold; ++guard) press(Qt::Key_Down);
    QCOMPARE(list->highlightedRow(), 0);
    press(Qt::Key_Up);
    QCOMPARE(list->highlightedRow(), kSold - 1);
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {},
                      list->listView()->visualRect(list->model()->index(kSold - 1, 0)).center());
    QCOMPARE(cell(shell(), 0, Col::Code), QString::fromStdString(many.back().code));

    test::db().exec("DELETE FROM products WHERE code LIKE 'PK%'");
  }
};

QTEST_MAIN(PosSaleTest)
#include "pos_sale_uitest.moc"
