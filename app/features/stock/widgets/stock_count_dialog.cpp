/*
 * Builds the dialog and keeps the quantity, the chosen movement type and the displayed result in
 * step. Choosing a type resets the quantity's label and text, and both that and typing end in
 * showNewStock. The display and the save action read the field through typedQuantity and calculate
 * with stockAfterAdjustment from product_, the copy made at construction, so they arrive at the
 * same figure. Saving refuses bad input by throwing AppError before the service is called.
 */
#include "features/stock/widgets/stock_count_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/theme/style.h"
#include "core/utils/app_error.h"
#include "core/utils/number_entry.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/number_input.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/segmented_choice.h"
#include "features/stock/models/stock_movement_model.h"
#include "features/stock/models/stock_position.h"
#include "features/stock/services/stock_service.h"

namespace dagamo {

namespace {

constexpr int kCardWidth = 540;

// The choice's segments, in order, with the movement type each one writes.
const char* const kTypes[] = {kMovementOpname, kMovementAdjustIn, kMovementAdjustOut};

}  // namespace

StockCountDialog::StockCountDialog(const ProductModel& product, QWidget* parent)
    : FormDialog(QStringLiteral("Penyesuaian / Opname Stok: ") + qs(product.name), QStringLiteral("Simpan Stok"),
                 parent),
      product_(product) {
  setObjectName("stockCountDialog");
  setCardWidth(kCardWidth);
  saveButton()->setIcon(appIcon("check_circle", themeColor(ColorRole::Surface)));
  saveButton()->setIconSize(QSize(16, 16));

  auto* info = new QFrame(this);
  info->setObjectName("stockInfoBox");
  info->setAttribute(Qt::WA_StyledBackground);
  auto* infoRow = new QHBoxLayout(info);
  infoRow->setContentsMargins(14, 12, 14, 12);
  systemStock_ = new QLabel(
      QStringLiteral("Stok Sistem: ") + qs(quantityText(product.stock_base)) + " " + qs(product.base_unit), info);
  systemStock_->setObjectName("systemStockLabel");
  // Stays without text until onTypeChosen runs at the end of the setup.
  newStock_ = new QLabel(info);
  newStock_->setObjectName("newStockLabel");
  newStock_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  infoRow->addWidget(systemStock_, 1);
  infoRow->addWidget(newStock_);
  addWidget(info);

  // The segments must keep the order of kTypes, because movementType uses the chosen index to look
  // up the type.
  types_ = new SegmentedChoice({"Stok Fisik (Opname)", "+ Tambah", "- Kurangi"}, "Jenis Penyesuaian", this);
  types_->setObjectName("movementTypeChoice");
  // The visible labels carry a plus or minus sign; the accessible names give the word alone.
  types_->setSegmentAccessibleName(1, "Tambah");
  types_->setSegmentAccessibleName(2, "Kurangi");
  types_->setCurrentIndex(0);
  addWidget(types_);

  quantity_ = makeField(QString());
  quantity_->lineEdit()->setObjectName("quantityField");
  makeDigitsOnly(quantity_->lineEdit());
  quantity_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
  addWidget(quantity_);

  note_ = makeField("Keterangan / Alasan", {}, "Contoh: Stok opname bulanan / barang rusak / bonus supplier");
  note_->lineEdit()->setObjectName("noteField");
  addWidget(note_);

  // Called by hand to fill in the first label, quantity and result. It needs quantity_ and
  // newStock_ to exist, and the signals are connected only afterwards, so neither slot can run on
  // a half-built dialog.
  onTypeChosen();
  setInitialFocus(quantity_->lineEdit());
  connect(types_, &SegmentedChoice::currentChanged, this, &StockCountDialog::onTypeChosen);
  connect(quantity_, &FloatingField::textChanged, this, &StockCountDialog::showNewStock);

  // The field is read again at the moment of saving, and either throw leaves the stock unchanged.
  setSaveAction([this] {
    const NumberReading quantity = typedQuantity();
    if (!quantity.ok()) throw AppError(quantity.error);
    const double after = stockAfterAdjustment(movementType(), product_.stock_base, quantity.value);
    // The quantity and the present stock can each be within the limit while their sum is not, so
    // the result is checked as well. Written as a negated "<=", the test also refuses NaN.
    if (!(after <= NumberLimits::kStock)) throw AppError(numberTooLargeMessage("Stok Baru", NumberKind::Stock));
    // No cost price is passed, so the product keeps the one it has.
    StockService::instance().recordStockAdjustment(movementType(), ss(note_->text()), product_, after);
  });
}

// An index outside the three segments, such as -1 for no choice, falls back to the first type, the
// count. The 3 must match the length of kTypes.
std::string StockCountDialog::movementType() const {
  const int index = types_->currentIndex();
  return kTypes[index >= 0 && index < 3 ? index : 0];
}

NumberReading StockCountDialog::typedQuantity() const {
  // Only a count may take the system's figure unread. With a stock of 1, a typed "1" under "+
  // Tambah" is a difference and goes through the normal reading.
  const bool count = movementType() == kMovementOpname;
  const std::string text = ss(quantity_->text());
  // The system's figure offered for a count, left as it is, is that figure
  // exactly (a stock of 120,5 litres stays 120,5).
  if (count && text == quantityText(product_.stock_base)) return {product_.stock_base, ""};
  return readNumberField(text, NumberKind::Stock, count ? "Jumlah Stok Fisik" : "Jumlah Selisih");
}

// Does not look at the reading's error, so the result means something only while typedQuantity()
// is ok; showNewStock checks that first.
double StockCountDialog::newStock() const {
  return stockAfterAdjustment(movementType(), product_.stock_base, typedQuantity().value);
}

void StockCountDialog::showEvent(QShowEvent* event) {
  FormDialog::showEvent(event);
  // The quantity has the keyboard with its text selected: a count typed at
  // once replaces the system's figure instead of running on after it.
  quantity_->lineEdit()->selectAll();
}

// Replaces whatever was typed, since a counted total makes no sense as a difference. The closing
// call to showNewStock matters when going from "+ Tambah" to "- Kurangi": the text is "1" both
// times, but the result changes with the type.
void StockCountDialog::onTypeChosen() {
  const QString unit = qs(product_.base_unit);
  // A count starts from what the system holds; a difference starts at one.
  if (movementType() == kMovementOpname) {
    quantity_->setLabel(QStringLiteral("Jumlah Stok Fisik Sebenarnya (") + unit + ")");
    quantity_->setText(qs(quantityText(product_.stock_base)));
  } else {
    quantity_->setLabel(QStringLiteral("Jumlah Selisih (") + unit + ")");
    quantity_->setText(QStringLiteral("1"));
  }
  showNewStock();
}

// Shows the reason in place of the figure when the quantity is refused. The upper limit on the
// resulting stock is checked on saving, not here.
void StockCountDialog::showNewStock() {
  const NumberReading quantity = typedQuantity();
  newStock_->setText(quantity.ok()
                         ? QStringLiteral("Stok Baru: ") + qs(quantityText(newStock())) + " " + qs(product_.base_unit)
                         : qs(quantity.error));
}

}  // namespace dagamo
