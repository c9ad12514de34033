// The products screen on the real catalogue: the list with its unit tags and
// its marks on codes and barcodes two products share, the search, the product
// form with its save rules (a barcode of another product refused, pack rows
// left out named), editing, deleting (the bin at once, the Delete key after a
// question), and failures that must show instead of passing unseen.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

#include "core/widgets/confirm_dialog.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/search_field.h"
#include "features/inventory/screens/product_screen.h"
#include "features/inventory/widgets/product_form_dialog.h"
#include "features/pos/pos_ui_helpers.h"
#include "support/accessibility_check.h"
#include "support/catalogue_ui.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

namespace {

// The values are the column numbers of the table's model, so their order must stay that of the
// titles checked in the first test.
enum Column { kCode, kName, kUnits, kStock, kActions };

// A product as one line, to compare what was stored with what was meant.
QString describe(const ProductModel& p) {
  QStringList units;
  for (const ProductUnitModel& u : p.units)
    units << QString("%1 x%2 [%3] %4/%5")
                 .arg(qs(u.unit_name))
                 .arg(u.conversion_qty)
                 .arg(qs(u.barcode))
                 .arg(u.price_general)
                 .arg(u.price_member);
  return QString("%1|%2|%3|stock %4|cost %5|%6")
      .arg(qs(p.code), qs(p.name), qs(p.base_unit))
      .arg(p.stock_base)
      .arg(p.cost_price)
      .arg(units.join("; "));
}

// Returns null for an unknown name. The warning tells which name it was, since a failed check
// further on would not say.
QLineEdit* edit(QWidget* form, const QString& objectName) {
  auto* field = form->findChild<QLineEdit*>(objectName);
  if (!field) qWarning("no field %s", qPrintable(objectName));
  return field;
}

// Replaces a field's text by typing, so the field's input rules apply.
void typeInto(QWidget* form, const QString& objectName, const QString& text) {
  QLineEdit* field = edit(form, objectName);
  QVERIFY(field);
  field->setFocus();
  // Selecting all and pressing Backspace empties the field first, because typing an empty text
  // presses no key. The cases that type "" over a default of 0 rely on this.
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}

}  // namespace

class ProductScreenTest : public QObject {
  Q_OBJECT
  std::unique_ptr<ProductScreen> screen_;

  // Gives each call a new screen and returns only after its first load, so the caller can read
  // rows at once. It must therefore be called after the products are stored.
  ProductScreen* openScreen() {
    screen_ = std::make_unique<ProductScreen>();
    screen_->resize(1280, 640);
    screen_->show();
    if (!QTest::qWaitForWindowActive(screen_.get())) qWarning("screen did not become active");
    loaded();
    return screen_.get();
  }
  RecordTableView* table() { return screen_->table(); }
  int rows() { return table()->model()->rowCount(); }
  // The list is read in the background: waits for the answer.
  void loaded() { QVERIFY(test::waitForLoads(screen_.get())); }

  // Clicks the painted button of a row.
  void clickAction(int row, const QString& action) {
    // The row buttons are painted by the table and are no widgets of their own, so they are found
    // by their rectangle and clicked through the viewport. An empty rectangle means that the row
    // has no such button in view.
    const QRect rect = table()->actionRect(row, action);
    QVERIFY2(!rect.isEmpty(), qPrintable(action));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, rect.center());
  }

 private slots:
  void initTestCase() {
    initUiTestEnvironment();
    WindowManagerStandIn::install();
  }
  // Each test starts from an empty catalogue and stores what it needs itself, so row numbers and
  // counts can be written out as fixed values.
  void init() { clearCatalogue(); }
  void cleanup() { screen_.reset(); }

  void rowsShowCodeNameCostUnitTagsAndWholeStock() {
    storeProduct("IG001", "Indomie Goreng", "bks", 200, 2900,
                 {unit("bks", 1, 3500, 3300, "IG001"), unit("dus", 40, 124000, 120000, "IG001-DUS")});
    storeProduct("GL001", "Gula Pasir", "kg", 12.7, 13500, {unit("kg", 1, 15000, 14500)});
    // A product without units and with a negative stock: it must still get a row, with no tags in
    // its unit column.
    storeProduct("MN001", "Minyak Curah", "ltr", -2.5, 0, {});
    openScreen();

    QCOMPARE(columnTitles(table()),
             QStringList({"Kode", "Nama Barang", "Satuan Bertingkat & Harga Ecer / Grosir", "Stok Dasar", "Aksi"}));
    // The alignment value can hold a vertical flag as well, so the mask keeps only the horizontal
    // part for the comparison.
    const QAbstractItemModel* model = table()->model();
    QCOMPARE(model->headerData(kStock, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(model->headerData(kActions, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);

    // By name, as the catalogue lists them.
    QCOMPARE(columnTexts(table(), kName), QStringList({"Gula Pasir", "Indomie Goreng", "Minyak Curah"}));
    QCOMPARE(cellText(table(), 1, kCode), QString("IG001"));
    QCOMPARE(cellSecondLine(table(), 1, kName), QString("HPP: Rp 2.900 / bks"));
    QCOMPARE(cellBadges(table(), 1, kUnits),
             QStringList({"bks: Rp 3.500 / Grs 3.300", "dus (40 bks): Rp 124.000 / Grs 120.000"}));
    QCOMPARE(cellText(table(), 1, kStock), QString("200 bks"));
    QCOMPARE(cellBadges(table(), 0, kUnits), QStringList({"kg: Rp 15.000 / Grs 14.500"}));
    QCOMPARE(cellText(table(), 0, kStock), QString("12 kg"));  // the whole part only
    // The fraction is cut off towards zero and not rounded down: -2.5 becomes -2, not -3.
    QCOMPARE(cellText(table(), 2, kStock), QString("-2 ltr"));
    QCOMPARE(cellBadges(table(), 2, kUnits), QStringList());
    // These names are the ones actionRect() and clickAction() look the buttons up by.
    QCOMPARE(model->index(1, kActions).data(RecordTableModelBase::ActionsRole).toStringList(),
             QStringList({"edit", "delete"}));
    QVERIFY(!table()->actionRect(1, "edit").isEmpty());
  }

  void searchReloadsOncePerPauseAndSaysWhenNothingMatches() {
    storeProduct("IG001", "Indomie Goreng", "bks", 10, 1, {unit("bks", 1, 1, 1)});
    storeProduct("AQ001", "Aqua 600 ml", "btl", 10, 1, {unit("btl", 1, 1, 1)});
    storeProduct("BR001", "Beras Premium 5 kg", "sak", 10, 1, {unit("sak", 1, 1, 1)});
    openScreen();
    QCOMPARE(rows(), 3);
    QLineEdit* search = screen_->searchField()->lineEdit();
    QCOMPARE(screen_->searchField()->label(), QString("Cari Kode / Nama Barang..."));
    // One model reset stands for one reload. The spy is made after openScreen(), so the first load
    // is not counted.
    QSignalSpy reloads(table()->model(), &QAbstractItemModel::modelReset);

    search->setFocus();
    QTest::keyClicks(search, "zzz");
    QCOMPARE(reloads.count(), 0);  // typing stays free: nothing is read per key
    QTRY_COMPARE(reloads.count(), 1);
    QCOMPARE(rows(), 0);
    QCOMPARE(table()->shownMessage(), QString("Belum ada data barang."));

    // Clearing the field and typing two letters fall into one pause, so they make one reload
    // together and the count goes from 1 to 2.
    search->clear();
    QTest::keyClicks(search, "ig");  // the code matches, in any case
    QTRY_COMPARE(reloads.count(), 2);
    QCOMPARE(columnTexts(table(), kCode), QStringList({"IG001"}));

    QTest::keyClick(search, Qt::Key_Backspace);
    QTest::keyClick(search, Qt::Key_Backspace);
    // Again one reload for two keys. The field is empty now, which lists the whole catalogue and
    // takes the message away.
    QTRY_COMPARE(reloads.count(), 3);
    QCOMPARE(rows(), 3);
    QCOMPARE(table()->shownMessage(), QString());
  }

  // A search matching more than a page shows the first page at once and the
  // rest as the list is scrolled to its end, in name order throughout.
  void longListsArriveAPageAtATime() {
    // Two full pages and five rows more, so the third page is a short one.
    const int total = ProductScreen::kPageSize * 2 + 5;
    {
      // All products are saved in one transaction, which saveProduct joins because it is handed
      // the same connection. The block ends the transaction before the screen reads from the
      // database.
      SQLite::Database& db = AppDatabase::instance().database();
      SQLite::Transaction transaction(db);
      for (int i = total; i >= 1; --i) {  // stored against name order
        ProductModel p;
        p.code = QString("P%1").arg(i, 4, 10, QChar('0')).toStdString();
        p.name = QString("Barang %1").arg(i, 4, 10, QChar('0')).toStdString();
        p.base_unit = "pcs";
        p.units = {unit("pcs", 1, 1000, 900)};
        InventoryService::instance().saveProduct(p, &db);
      }
      transaction.commit();
    }
    openScreen();
    QCOMPARE(rows(), ProductScreen::kPageSize);
    // One scroll to the end brings one page: first up to two full pages, then the remaining five
    // rows.
    for (int expected : {2 * ProductScreen::kPageSize, total}) {
      table()->scrollToBottom();
      QTRY_COMPARE(rows(), expected);
    }
    QStringList names = columnTexts(table(), kName);
    QCOMPARE(names.first(), QString("Barang 0001"));
    QCOMPARE(names.last(), QString("Barang %1").arg(total, 4, 10, QChar('0')));
    // removeDuplicates() returns how many names it took out, so 0 means that no row came twice
    // across the page borders. The numbers are padded to four digits, which makes text order the
    // same as number order.
    QCOMPARE(names.removeDuplicates(), 0);
    QVERIFY(std::is_sorted(names.begin(), names.end()));

    // A new search starts again at its own first page.
    screen_->_loadProducts("Barang 00");  // 0001 to 0099
    loaded();
    QCOMPARE(rows(), 99);
    QVERIFY(!table()->recordModel()->canFetchMore());
  }

  // "Tambah Barang" -> the form -> typed texts -> Enter: what is stored, or
  // why nothing is.
  void newProductFormSavesByItsRules() {
    using Typed = QList<QPair<QString, QString>>;
    // A case either names what is stored, with a notice if a pack row was left out, or leaves
    // stored empty. In the second group an empty error means that Enter does nothing and no red
    // line appears.
    const struct Case {
      const char* what;
      Typed typed;
      QString stored;  // describe() of the stored product; empty: nothing stored
      QString error;   // the red line when the save is refused with a reason
      QString notice;  // the notification after a save that left a pack row out
    } cases[] = {
        {"code in upper case, the first barcode as typed, wholesale 0 is retail",
         {{"codeField", " ig002 "},
          {"nameField", " Mie Goreng "},
          {"costField", "2500"},
          {"stockField", "120"},
          {"unit1NameField", "bks"},
          {"unit1PriceField", "3500"},
          {"unit1MemberField", "0"}},
         "IG002|Mie Goreng|bks|stock 120|cost 2500|bks x1 [ig002] 3500/3500",
         {},
         {}},
        {"a blank unit name is pcs; empty numbers are 0",
         {{"codeField", "X1"},
          {"nameField", "Barang X"},
          {"costField", ""},
          {"stockField", ""},
          {"unit1NameField", "  "},
          {"unit1PriceField", ""},
          {"unit1MemberField", ""}},
         "X1|Barang X|pcs|stock 0|cost 0|pcs x1 [X1] 0/0",
         {},
         {}},
        {"letters do not get into number fields",
         {{"codeField", "X2"},
          {"nameField", "Barang Y"},
          {"costField", "1a2b3"},
          {"stockField", "4x5"},
          {"unit1PriceField", "Rp7000"}},
         "X2|Barang Y|pcs|stock 45|cost 123|pcs x1 [X2] 7000/7000",
         {},
         {}},
        {"both packs with a name and a size above 1",
         {{"codeField", "IG003"},
          {"nameField", "Mie Kuah"},
          {"unit1NameField", "bks"},
          {"unit1PriceField", "3500"},
          {"unit1MemberField", "3300"},
          {"unit2NameField", "pak"},
          {"unit2QtyField", "5"},
          {"unit2BarcodeField", " PAK-3 "},
          {"unit2PriceField", "17000"},
          {"unit3NameField", "dus"},
          {"unit3QtyField", "40"},
          {"unit3PriceField", "124000"},
          {"unit3MemberField", "120000"}},
         "IG003|Mie Kuah|bks|stock 0|cost 0|bks x1 [IG003] 3500/3300; pak x5 [PAK-3] 17000/17000; "
         "dus x40 [] 124000/120000",
         {},
         {}},
        {"a pack of size 1, 0 or none, or without a name, is left out",
         {{"codeField", "X3"},
          {"nameField", "Barang Z"},
          {"unit2NameField", "pak"},
          {"unit2QtyField", "1"},
          {"unit2PriceField", "9000"},
          {"unit3NameField", ""},
          {"unit3QtyField", "12"},
          {"unit3PriceField", "9000"}},
         "X3|Barang Z|pcs|stock 0|cost 0|pcs x1 [X3] 0/0",
         {},
         "Barang tersimpan. Satuan 2 (pak) tidak disimpan, juga barcode dan harganya: Isi (Qty) harus lebih dari 1. "
         "Satuan 3 tidak disimpan, juga barcode dan harganya: nama satuannya kosong."},
        {"pack 3 alone is stored after the base unit",
         {{"codeField", "X4"},
          {"nameField", "Barang W"},
          {"unit2NameField", "pak"},
          {"unit2QtyField", "0"},
          {"unit3NameField", "dus"},
          {"unit3QtyField", "24"},
          {"unit3PriceField", "50000"}},
         "X4|Barang W|pcs|stock 0|cost 0|pcs x1 [X4] 0/0; dus x24 [] 50000/50000",
         {},
         "Barang tersimpan. Satuan 2 (pak) tidak disimpan, juga barcode dan harganya: Isi (Qty) harus lebih dari 1."},
        {"no code: nothing happens", {{"codeField", "   "}, {"nameField", "Tanpa Kode"}}, {}, {}, {}},
        {"no name: nothing happens", {{"codeField", "X5"}, {"nameField", ""}}, {}, {}, {}},
        {"a code in use, in any case, is refused naming the product that has it",
         {{"codeField", "br001"}, {"nameField", "Beras Lain"}},
         {},
         "Kode \"BR001\" sudah dipakai Beras Premium 5 kg (BR001) sebagai kode barang. Gunakan kode lain.",
         {}},
        {"a pack barcode that is another product's code is refused the same way",
         {{"codeField", "MG001"},
          {"nameField", "Minyak Goreng"},
          {"unit2NameField", "krt"},
          {"unit2QtyField", "12"},
          {"unit2BarcodeField", "br001"},
          {"unit2PriceField", "225000"}},
         {},
         "Barcode \"br001\" (satuan krt) sudah dipakai Beras Premium 5 kg (BR001) sebagai kode barang. Gunakan "
         "barcode lain.",
         {}},
    };
    for (const Case& c : cases) {
      clearCatalogue();
      const ProductModel existing =
          storeProduct("BR001", "Beras Premium 5 kg", "sak", 25, 66000, {unit("sak", 1, 72000, 70000, "BR001")});
      openScreen();
      // Set at the end of the handler. A failed check inside returns from the handler alone, so a
      // flag that stays false also fails the test outside, as it does when no dialog opened.
      bool handled = false;
      // The handler has to be registered before the click further down, since it is there to deal
      // with the dialog while that click is still being processed.
      onModal("productFormDialog", [&](QWidget* dialog) {
        auto* form = static_cast<ProductFormDialog*>(dialog);
        QCOMPARE(form->titleLabel()->text(), QString("Tambah Barang Baru"));
        for (const auto& [field, text] : c.typed) typeInto(form, field, text);
        // Enter in a text field saves the form, the same way as the button does.
        QTest::keyClick(edit(form, "nameField"), Qt::Key_Return);
        if (c.stored.isEmpty()) {
          QVERIFY2(form->isVisible(), c.what);  // stays open with everything typed
          // Only the code and the name are compared with the typed text. The number fields regroup
          // their digits, so a typed 225000 would read 225.000 there.
          for (const auto& [field, text] : c.typed)
            if (field == "codeField" || field == "nameField") QCOMPARE(edit(form, field)->text(), text);
          // For a blank code or name the line stays hidden and its text empty; for a clash it
          // shows the reason.
          QCOMPARE(form->errorLabel()->isVisible(), !c.error.isEmpty());
          QCOMPARE(form->errorLabel()->text(), c.error);
          QVERIFY(form->saveButton()->isEnabled());
          QCOMPARE(form->saveButton()->text(), QString("Simpan Barang"));
        } else {
          QVERIFY2(!form->isVisible(), c.what);
        }
        handled = true;
      });
      QTest::mouseClick(screen_->addButton(), Qt::LeftButton);
      QVERIFY2(handled, c.what);

      if (c.stored.isEmpty()) {
        QCOMPARE(countRows("products"), 1LL);
        QCOMPARE(countRows("product_units"), 1LL);  // not even the units of a refused product
        // The refused product must not have touched the one it clashed with, so BR001 is compared
        // whole with what was stored at the start.
        QVERIFY(*storedProduct("BR001") == existing);
        QCOMPARE(rows(), 1);
        continue;
      }
      QCOMPARE(countRows("products"), 2LL);
      const std::vector<ProductModel> all = InventoryService::instance().getAllProducts("");
      // Two products are in the catalogue at this point, so the one that is not BR001 is the one
      // just added.
      const auto added = std::find_if(all.begin(), all.end(), [](const ProductModel& p) { return p.code != "BR001"; });
      QCOMPARE(describe(*added), c.stored);
      QCOMPARE(notificationText(screen_.get()), c.notice);
      loaded();
      QCOMPARE(rows(), 2);  // the list was read again and shows it
      QVERIFY(columnTexts(table(), kCode).contains(qs(added->code)));
    }
  }

  void editFormShowsStoredUnitsInTheirOrder() {
    // The third unit was typed with a smaller size than the second: stored
    // order (by size) puts it in the "Satuan 2" row.
    const ProductModel mie =
        storeProduct("IG001", "Indomie Goreng", "bks", 200, 2900,
                     {unit("bks", 1, 3500, 3300, "IG001"), unit("dus", 40, 124000, 120000, "IG-DUS"),
                      unit("pak", 5, 17000, 16500, "IG-PAK")});
    // Opened without the list and the screen, since only the texts the form starts with are of
    // interest here.
    ProductFormDialog form(mie, nullptr);
    QCOMPARE(form.titleLabel()->text(), QString("Edit Barang: Indomie Goreng"));
    ProductFormTexts expected;
    expected.code = "IG001";
    expected.name = "Indomie Goreng";
    expected.cost = "2.900";
    expected.stock = "200";
    expected.shown = mie;  // its figures are saved as stored while their texts are unchanged
    // The texts are name, size, barcode, retail and wholesale price. The base row of the form has
    // no field for a size or a barcode, so both are empty here, although the stored unit has the
    // barcode IG001.
    expected.units[0] = {"bks", "", "", "3.500", "3.300"};
    expected.units[1] = {"pak", "5", "IG-PAK", "17.000", "16.500"};
    expected.units[2] = {"dus", "40", "IG-DUS", "124.000", "120.000"};
    QVERIFY(form.texts() == expected);

    // Rows without a unit show what a new product shows.
    const ProductModel bare = storeProduct("MN001", "Minyak Curah", "ltr", 12.7, 15000, {});
    ProductFormDialog bareForm(bare, nullptr);
    // Starts again from the texts of a new product and replaces what the stored one has, so the
    // unit rows keep their defaults in the comparison.
    expected = ProductFormTexts::forNew();
    expected.code = "MN001";
    expected.name = "Minyak Curah";
    expected.cost = "15.000";
    expected.shown = bare;
    expected.stock = "12,7";  // a stock with a fraction shows it, so that saving keeps it
    QVERIFY(bareForm.texts() == expected);
    QCOMPARE(edit(&bareForm, "unit1NameField")->text(), QString("pcs"));
    QCOMPARE(edit(&bareForm, "unit2NameField")->text(), QString());
  }

  void editingThroughTheListKeepsTheStockAndSavesNewUnitRows() {
    const ProductModel gula = storeProduct("GL001", "Gula Pasir", "kg", 12.7, 13500, {unit("kg", 1, 15000, 14500)});
    openScreen();
    table()->setFocus();
    table()->setCurrentRow(0);
    bool handled = false;
    // Registered before F2 is pressed, because the dialog opens within that key press.
    onModal("productFormDialog", [&](QWidget* dialog) {
      auto* form = static_cast<ProductFormDialog*>(dialog);
      QCOMPARE(form->titleLabel()->text(), QString("Edit Barang: Gula Pasir"));
      typeInto(form, "nameField", "Gula Pasir Lokal");
      QTest::keyClick(form->saveButton(), Qt::Key_Return);
      handled = true;
    });
    press(Qt::Key_F2);  // the row's edit button from the keyboard
    QVERIFY(handled);
    const ProductModel saved = *storedProduct("GL001");
    // The same id as before shows that the product was updated in place and not stored a second
    // time.
    QCOMPARE(saved.id, gula.id);
    QCOMPARE(qs(saved.name), QString("Gula Pasir Lokal"));
    QCOMPARE(saved.stock_base, 12.7);  // shown as "12,7" and left alone: saved exactly
    QCOMPARE(saved.units.size(), size_t(1));
    QVERIFY(saved.units[0].id != gula.units[0].id);  // unit rows are replaced
    loaded();
    QCOMPARE(cellText(table(), 0, kName), QString("Gula Pasir Lokal"));
  }

  void formIsWideScrollsAndKeepsItsInputOnAClickBeside() {
    openScreen();
    bool handled = false;
    onModal("productFormDialog", [&](QWidget* dialog) {
      auto* form = static_cast<ProductFormDialog*>(dialog);
      QCOMPARE(form->card()->width(), ProductFormDialog::kWidth);
      QVERIFY(form->findChild<QScrollArea*>());
      QStringList sections;
      for (QLabel* label : form->findChildren<QLabel*>("formSection")) sections << label->text();
      QCOMPARE(sections, QStringList({"Informasi Utama", "Satuan 1 (Satuan Terkecil / Eceran) *",
                                      "Satuan 2 (Opsional — misal: Renteng / Pack)",
                                      "Satuan 3 (Opsional — misal: Dus / Sak / Karton)"}));
      QStringList labels;
      // The tab order may name the floating field itself or the line edit inside it, so the parent
      // is tried as well. Widgets that are neither, such as the buttons, are passed over. Each
      // entry joins label and text, which fixes the order and the starting values together.
      for (QWidget* w : form->tabChain()) {
        auto* field = qobject_cast<FloatingField*>(w);
        if (!field) field = qobject_cast<FloatingField*>(w->parentWidget());  // the field's own line edit
        if (field) labels << field->label() + "=" + field->text();
      }
      QCOMPARE(labels,
               QStringList({"Kode / Barcode Utama *=", "Nama Barang *=", "Harga Modal / HPP (Satuan Dasar)=0",
                            "Stok Awal (dalam Satuan Dasar)=0", "Nama Satuan (pcs/kg)=pcs", "Harga Jual Ecer (Rp)=0",
                            "Harga Grosir (Rp)=0", "Satuan 2=", "Isi (Qty)=", "Barcode 2=", "Harga Ecer=",
                            "Harga Grosir=", "Satuan 3=", "Isi (Qty)=", "Barcode 3=", "Harga Ecer=", "Harga Grosir="}));
      // The inputs take the first 17 places: 4 for the product, 3 for the base unit and 5 for each
      // of the two packs. What follows must be the two buttons, so a field added to the form moves
      // this number.
      QCOMPARE(form->tabChain().mid(17), QList<QWidget*>({form->cancelButton(), form->saveButton()}));
      QCOMPARE(form->saveButton()->text(), QString("Simpan Barang"));
      QCOMPARE(form->cancelButton()->text(), QString("Batal"));
      QVERIFY(edit(form, "codeField")->hasFocus());
      QCOMPARE(controlsWithoutName(form), QStringList());

      typeInto(form, "unit1PriceField", "1250000");
      QCOMPARE(edit(form, "unit1PriceField")->text(), QString("1.250.000"));
      // Other hints may be set too, so only this flag is picked out and compared.
      QCOMPARE(edit(form, "unit1PriceField")->inputMethodHints() & Qt::ImhDigitsOnly, Qt::ImhDigitsOnly);

      typeInto(form, "codeField", "AB1");
      // The form reaches beyond its card, so a point near its corner is on the form but outside
      // the card. Such a click must not throw away what was typed.
      QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(5, 5));  // beside the card
      QVERIFY(form->isVisible());
      QCOMPARE(edit(form, "codeField")->text(), QString("AB1"));
      press(Qt::Key_Escape);  // Esc is "Batal"
      QVERIFY(!form->isVisible());
      handled = true;
    });
    QTest::mouseClick(screen_->addButton(), Qt::LeftButton);
    QVERIFY(handled);
    // The code AB1 was typed before Esc, and still nothing may be stored.
    QCOMPARE(countRows("products"), 0LL);
  }

  void deleteRemovesTheProductAtOnce() {
    storeProduct("AQ001", "Aqua 600 ml", "btl", 120, 3000, {unit("btl", 1, 4000, 3800)});
    storeProduct("BR001", "Beras Premium 5 kg", "sak", 25, 66000, {unit("sak", 1, 72000, 70000)});
    openScreen();
    // modalOpens() reports whether a dialog came up during the click. Row 0 is Aqua, because the
    // list is sorted by name.
    QVERIFY(!modalOpens({}, [&] { clickAction(0, "delete"); }));  // no question
    // The list is read again in the background after the delete, so the rows are right only after
    // this wait.
    loaded();
    QCOMPARE(columnTexts(table(), kCode), QStringList({"BR001"}));
    QVERIFY(!storedProduct("AQ001"));
  }

  void theDeleteKeyAsksBeforeDeleting() {
    storeProduct("AQ001", "Aqua 600 ml", "btl", 120, 3000, {unit("btl", 1, 4000, 3800)});
    storeProduct("BR001", "Beras Premium 5 kg", "sak", 25, 66000, {unit("sak", 1, 72000, 70000)});
    openScreen();
    // Selects the first row, presses Delete and hands the question to the given function. The
    // handler is set before the key, and asked makes sure that a question really came, as the
    // checks inside would otherwise be skipped in silence.
    const auto deleteKeyOnFirstRow = [&](const std::function<void(ConfirmDialog*)>& handle) {
      table()->setFocus();
      table()->setCurrentRow(0);
      bool asked = false;
      onModal("confirmDialog", [&](QWidget* modal) {
        asked = true;
        auto* dialog = qobject_cast<ConfirmDialog*>(modal);
        QVERIFY(dialog);
        handle(dialog);
      });
      press(Qt::Key_Delete);
      QVERIFY(asked);
    };
    deleteKeyOnFirstRow([](ConfirmDialog* dialog) {
      QCOMPARE(dialog->titleLabel()->text(), QString("Hapus Barang"));
      QCOMPARE(dialog->questionLabel()->text(), QString("Hapus barang \"Aqua 600 ml\" (AQ001) dari daftar barang?"));
      // The focus starts on the cancelling button, so an Enter pressed too quickly after Delete
      // does not remove the product.
      QVERIFY(dialog->cancelButton()->hasFocus());
      press(Qt::Key_Escape);
    });
    loaded();
    QCOMPARE(columnTexts(table(), kCode), QStringList({"AQ001", "BR001"}));
    // The second round goes through with it: Tab moves from the cancelling button to the
    // confirming one, and Enter there deletes.
    deleteKeyOnFirstRow([](ConfirmDialog* dialog) {
      press(Qt::Key_Tab);
      QVERIFY(dialog->saveButton()->hasFocus());
      press(Qt::Key_Return);
      QVERIFY(!dialog->isVisible());
    });
    loaded();
    QCOMPARE(columnTexts(table(), kCode), QStringList({"BR001"}));
    QVERIFY(!storedProduct("AQ001"));
  }

  void rowsWhoseBarcodeAnotherProductUsesAreMarked() {
    // An old file: Minyak's carton carries Indomie's carton barcode. The
    // catalogue refuses that now, so it is written past the service.
    storeProduct("IG001", "Indomie Goreng", "bks", 200, 2900,
                 {unit("bks", 1, 3500, 3300, "IG001"), unit("dus", 40, 124000, 120000, "IG001-DUS")});
    storeProduct("GL001", "Gula Pasir", "kg", 12, 13500, {unit("kg", 1, 15000, 14500, "GL001")});
    ProductModel minyak;
    minyak.code = "MG001";
    minyak.name = "Minyak Goreng";
    minyak.base_unit = "btl";
    // The units are separate rows that point to their product, so the product is inserted first
    // and its new row id is passed to each unit.
    const int64_t minyakId = insertRow(db(), "products", minyak.toMap());
    for (const ProductUnitModel& u :
         {unit("btl", 1, 19000, 18500, "MG001"), unit("krt", 12, 225000, 220000, "ig001-dus")})
      insertRow(db(), "product_units", u.toMap(minyakId));
    openScreen();

    QCOMPARE(columnTexts(table(), kName), QStringList({"Gula Pasir", "Indomie Goreng", "Minyak Goreng"}));
    const RecordTableModelBase* model = table()->recordModel();
    // The clean row as ever.
    QCOMPARE(model->cellInk(0, kCode), std::optional<ColorRole>());
    QCOMPARE(cellBadges(table(), 0, kUnits), QStringList({"kg: Rp 15.000 / Grs 14.500"}));
    QCOMPARE(model->cellBadgeTone(0, kUnits), BadgeTone::primary());
    QCOMPARE(model->cellToolTip(0, kCode), QString());
    // Both rows of the shared barcode: the code in red, a tag naming the
    // other product (read out with the units), a tooltip saying what to do.
    QCOMPARE(model->cellInk(1, kCode), std::optional<ColorRole>(ColorRole::Danger));
    // The warning takes the first place among the tags and colours the whole unit cell, while the
    // row without a clash keeps the primary tone.
    QCOMPARE(model->cellBadgeTone(1, kUnits), BadgeTone::danger());
    QCOMPARE(cellBadges(table(), 1, kUnits).first(), QString("Barcode ganda: Minyak Goreng"));
    QVERIFY(
        model->data(model->index(1, kUnits), Qt::DisplayRole).toString().startsWith("Barcode ganda: Minyak Goreng, "));
    QCOMPARE(model->cellToolTip(1, kCode), QString("Barcode \"IG001-DUS\" juga dipakai Minyak Goreng (MG001).\n"
                                                   "Ubah barcode salah satu barang agar pindaian tidak salah barang."));
    QCOMPARE(cellBadges(table(), 2, kUnits).first(), QString("Barcode ganda: Indomie Goreng"));
    // Each row quotes the barcode as its own product has it, here in lower case, and names the
    // other product.
    QVERIFY(model->cellToolTip(2, kUnits).startsWith("Barcode \"ig001-dus\" juga dipakai Indomie Goreng (IG001)."));

    // A search that hides the other product still marks the row.
    screen_->_loadProducts("minyak");
    loaded();
    QCOMPARE(rows(), 1);
    // The clash partner is not among the shown rows, so clashes have to be looked up in the whole
    // catalogue and not in the loaded list.
    QCOMPARE(model->cellInk(0, kCode), std::optional<ColorRole>(ColorRole::Danger));

    // Mended through the form: the marks go with the reload.
    bool edited = false;
    onModal("productFormDialog", [&](QWidget* dialog) {
      // Giving the carton a barcode of its own removes the clash for both products, although only
      // this one is edited.
      typeInto(dialog, "unit2BarcodeField", "MG001-KRT");
      QTest::keyClick(edit(dialog, "nameField"), Qt::Key_Return);
      QVERIFY(!dialog->isVisible());
      edited = true;
    });
    clickAction(0, "edit");
    QVERIFY(edited);
    loaded();
    QVERIFY(screen_->clashes().empty());
    QCOMPARE(rows(), 3);  // the search field is empty
    for (int row = 0; row < rows(); ++row) {
      QCOMPARE(model->cellInk(row, kCode), std::optional<ColorRole>());
      // first() needs at least one tag in the row; each of the three products has a unit, so there
      // is one.
      QVERIFY(!cellBadges(table(), row, kUnits).first().startsWith("Barcode ganda"));
    }
  }

  void failuresShowTheirReason() {
    storeProduct("AQ001", "Aqua 600 ml", "btl", 120, 3000, {unit("btl", 1, 4000, 3800)});
    {
      // Lasts until the end of the block, so the first load runs into the missing table and the
      // search after the block finds it again.
      ProductsTableHidden hidden;
      openScreen();
      QCOMPARE(table()->shownMessage(),
               QString("File data tidak lengkap. Pulihkan data dari file backup lewat menu Pengaturan. (no such table: "
                       "products)"));  // not an endless "Memuat..."
      QCOMPARE(notificationKind(screen_.get()), QString("error"));
      QCOMPARE(notificationText(screen_.get()), QString("File data tidak lengkap. Pulihkan data dari file backup lewat "
                                                        "menu Pengaturan. (no such table: products)"));
    }
    // Searches at once without the pause. A successful load must also clear the message that the
    // failed one left in the table.
    screen_->searchField()->searchNow();
    loaded();
    QCOMPARE(rows(), 1);
    QCOMPARE(table()->shownMessage(), QString());

    // Makes deletes on the products table fail with the given text, which has to reach the user
    // unchanged. The row must stay in the list, since the product is still stored.
    FailingWrites failing("products", "DELETE", "disk penuh");
    clickAction(0, "delete");
    QCOMPARE(notificationKind(screen_.get()), QString("error"));
    QCOMPARE(notificationText(screen_.get()), QString("disk penuh"));
    QCOMPARE(rows(), 1);
  }

  // Follows Tab from the search field over the add, export and import buttons to the table, then
  // goes back the same way.
  void keyboardReachesEverythingInVisualOrder() {
    storeProduct("AQ001", "Aqua 600 ml", "btl", 120, 3000, {unit("btl", 1, 4000, 3800)});
    openScreen();
    QCOMPARE(controlsWithoutName(screen_.get()), QStringList());
    screen_->searchField()->lineEdit()->setFocus();
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen_->addButton());
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("exportButton"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("importProductsButton"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table()));
    bool opened = false;
    // Set before the way back, because the Space at its end opens the form. Three steps back from
    // the table pass import and export and stop on the add button.
    onModal("productFormDialog", [&](QWidget*) { opened = true; });
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    press(Qt::Key_Space);  // "Tambah Barang"
    QVERIFY(opened);
  }

  void theMenuEntryOpensTheScreen() {
    auto shell = openShell();
    // Entry 1 of the menu is the products screen; moving the entries around changes this number.
    shell->onMenuSelected(1);
    QVERIFY(qobject_cast<ProductScreen*>(shell->activeScreen()));
  }
};

QTEST_MAIN(ProductScreenTest)
#include "product_screen_uitest.moc"
