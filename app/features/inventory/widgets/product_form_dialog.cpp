/*
 * Builds the product form and carries its contents between the input fields and a ProductFormTexts
 * value. The constructor creates the fields first, then fills them, and hands the base dialog two
 * callbacks that read the fields afresh whenever they are called. Turning texts into a product is
 * left to ProductFormTexts::toProduct, whose empty result means the form can't be saved yet. The
 * id taken at construction decides whether the save inserts or updates.
 */
#include "features/inventory/widgets/product_form_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/theme/style.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/number_input.h"
#include "core/widgets/qt_text.h"
#include "features/inventory/services/inventory_service.h"

namespace dagamo {

namespace {

// Room the window keeps above and below the form's card.
constexpr int kWindowMarginForRows = 230;
// Lower limit for the rows in a small window: a height of 720 leaves 490 for them, while 400 would
// leave 170 and gets 240 instead.
constexpr int kMinimumRowsHeight = 240;

// An amount field: digits regrouped with thousands dots as they are typed.
void makeAmount(FloatingField* field) {
  ThousandsInput::attach(field->lineEdit());
  // The hint only suggests a keypad to an on-screen keyboard; it does not filter what is typed.
  field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
}

// A quantity field (stock, a pack's size): digits and a decimal comma.
void makeWholeNumber(FloatingField* field) {
  makeDigitsOnly(field->lineEdit());
  field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
}

// The name goes on the inner line edit, not on the FloatingField around it, so a lookup by object
// name finds the widget that holds the text.
void name(FloatingField* field, const QString& objectName) { field->lineEdit()->setObjectName(objectName); }

}  // namespace

// buildFields() has to run before setTexts(), which dereferences the field pointers. Without an
// existing product id_ stays empty and the save creates a new one.
ProductFormDialog::ProductFormDialog(const std::optional<ProductModel>& existing, QWidget* parent)
    : FormDialog(existing ? QStringLiteral("Edit Barang: ") + qs(existing->name) : QStringLiteral("Tambah Barang Baru"),
                 QStringLiteral("Simpan Barang"), parent),
      id_(existing ? existing->id : std::nullopt) {
  setObjectName("productFormDialog");
  setCardWidth(kWidth);
  // A click beside the form must not throw away a half-typed product.
  setCloseOnOutsideClick(false);
  saveButton()->setIcon(appIcon("save", themeColor(ColorRole::Surface)));
  saveButton()->setIconSize(QSize(16, 16));
  buildFields();
  setTexts(existing ? ProductFormTexts::forProduct(*existing) : ProductFormTexts::forNew());
  // Without a parent there is no window to measure, so 720 is assumed.
  const int windowHeight = parent ? parent->window()->height() : 720;
  setScrollable(std::max(kMinimumRowsHeight, windowHeight - kWindowMarginForRows));

  // Code and name are required; without them the save button does nothing.
  setCanSave([this] { return texts().toProduct(id_).has_value(); });
  // The product is built again from the fields at the moment of saving. An error thrown by
  // saveProduct is not caught here but passes to the code that runs the save action.
  setSaveAction([this] {
    const std::optional<ProductModel> product = texts().toProduct(id_);
    if (product) InventoryService::instance().saveProduct(*product);
  });
}

// Fills units_ row by row. Captions, field names and the null fields of row 0 must stay in step
// with texts() and setTexts(), which walk the same array.
void ProductFormDialog::buildFields() {
  addSection("Informasi Utama");
  code_ = makeField("Kode / Barcode Utama *");
  name_ = makeField("Nama Barang *");
  name(code_, "codeField");
  name(name_, "nameField");
  addRow({code_, name_}, {2, 3});
  cost_ = makeField("Harga Modal / HPP (Satuan Dasar)");
  stock_ = makeField("Stok Awal (dalam Satuan Dasar)");
  name(cost_, "costField");
  name(stock_, "stockField");
  makeAmount(cost_);
  makeWholeNumber(stock_);
  addRow({cost_, stock_});

  addSection("Satuan 1 (Satuan Terkecil / Eceran) *");
  // The base unit gets no size and no barcode field; both pointers stay null, and code that loops
  // over the rows has to test them.
  UnitFields& base = units_[0];
  base.name = makeField("Nama Satuan (pcs/kg)");
  base.price = makeField("Harga Jual Ecer (Rp)");
  base.member = makeField("Harga Grosir (Rp)");
  name(base.name, "unit1NameField");
  name(base.price, "unit1PriceField");
  name(base.member, "unit1MemberField");
  makeAmount(base.price);
  makeAmount(base.member);
  addRow({base.name, base.price, base.member});

  // One caption for each pack row, read at i - 1 because row 0 has its section above. A larger
  // kUnitRows needs another caption here, or the loop reads past the array.
  const QString captions[] = {QStringLiteral("Satuan 2 (Opsional — misal: Renteng / Pack)"),
                              QStringLiteral("Satuan 3 (Opsional — misal: Dus / Sak / Karton)")};
  for (size_t i = 1; i < ProductFormTexts::kUnitRows; ++i) {
    // Shown numbers and object names count from 1 while units_ counts from 0: row 1 becomes
    // "Satuan 2" with "unit2NameField".
    const QString number = QString::number(i + 1);
    const QString prefix = QStringLiteral("unit") + number;
    addSection(captions[i - 1]);
    UnitFields& pack = units_[i];
    pack.name = makeField(QStringLiteral("Satuan ") + number);
    pack.qty = makeField("Isi (Qty)");
    pack.barcode = makeField(QStringLiteral("Barcode ") + number);
    pack.price = makeField("Harga Ecer");
    pack.member = makeField("Harga Grosir");
    name(pack.name, prefix + "NameField");
    name(pack.qty, prefix + "QtyField");
    name(pack.barcode, prefix + "BarcodeField");
    name(pack.price, prefix + "PriceField");
    name(pack.member, prefix + "MemberField");
    makeWholeNumber(pack.qty);
    makeAmount(pack.price);
    makeAmount(pack.member);
    addRow({pack.name, pack.qty, pack.barcode, pack.price, pack.member}, {3, 2, 3, 3, 3});
  }
}

// Copies the texts as typed, without trimming or checking. The product the form was filled from
// travels along in `shown`, so toProduct has it at hand.
ProductFormTexts ProductFormDialog::texts() const {
  ProductFormTexts texts;
  texts.code = ss(code_->text());
  texts.name = ss(name_->text());
  texts.cost = ss(cost_->text());
  texts.shown = shown_;
  texts.stock = ss(stock_->text());
  for (size_t i = 0; i < ProductFormTexts::kUnitRows; ++i) {
    const UnitFields& fields = units_[i];
    ProductFormUnitTexts& row = texts.units[i];
    row.name = ss(fields.name->text());
    // For the base unit, size and barcode keep the defaults of ProductFormUnitTexts.
    if (fields.qty) row.qty = ss(fields.qty->text());
    if (fields.barcode) row.barcode = ss(fields.barcode->text());
    row.price = ss(fields.price->text());
    row.member = ss(fields.member->text());
  }
  return texts;
}

// Replaces every field and the remembered product together, so the two keep matching. id_ is left
// alone: filling in other texts does not change which product a save writes to.
void ProductFormDialog::setTexts(const ProductFormTexts& texts) {
  code_->setText(qs(texts.code));
  name_->setText(qs(texts.name));
  cost_->setText(qs(texts.cost));
  shown_ = texts.shown;
  stock_->setText(qs(texts.stock));
  for (size_t i = 0; i < ProductFormTexts::kUnitRows; ++i) {
    const UnitFields& fields = units_[i];
    const ProductFormUnitTexts& row = texts.units[i];
    fields.name->setText(qs(row.name));
    if (fields.qty) fields.qty->setText(qs(row.qty));
    if (fields.barcode) fields.barcode->setText(qs(row.barcode));
    fields.price->setText(qs(row.price));
    fields.member->setText(qs(row.member));
  }
}

}  // namespace dagamo
