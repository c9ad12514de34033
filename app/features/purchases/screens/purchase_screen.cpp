/*
 * Lets the user compose a purchase, save it into stock and look back at recent ones. Input changes
 * draft_, and refreshLines then brings the table and the total up to date. Saving hands the draft
 * and the header fields to the service, and on success empties them and reloads the history.
 * Saving, loading the history and opening details run through runAction or runQuery, whose false
 * or empty result ends the operation early. When the user leaves for the cashier, the composition
 * can wait in a shared slot until keepCompositionIn takes it back.
 */
#include "features/purchases/screens/purchase_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/style.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/card_page.h"
#include "core/widgets/date_range_picker.h"
#include "core/widgets/export_button.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/fit_label.h"
#include "core/widgets/floating_combo.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/initial_focus.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "features/inventory/widgets/product_picker.h"
#include "features/purchases/models/purchase_sheets.h"
#include "features/purchases/services/purchase_service.h"
#include "features/purchases/widgets/purchase_detail_dialog.h"
#include "features/purchases/widgets/purchase_line_dialog.h"

namespace dagamo {

namespace {

constexpr int kInvoiceWidth = 190;
constexpr int kPaymentWidth = 190;
constexpr int kHistoryRowHeight = 66;
// The lines get the height: compact rows and gaps, so that a 720-pixel
// window shows five or more lines instead of three.
constexpr int kLineRowHeight = 50;
// On a narrow window "Masuk Stok" moves under the name (a line more), so that
// the name, which the owner checks a delivery against, keeps its room.
constexpr int kFoldedLineRowHeight = 64;
// Position of "Masuk Stok" in the column list of linesModel_, counted from 0; it has to change
// when columns are added or moved before it.
constexpr int kStockInColumn = 4;
const QString kWidestInvoice = QStringLiteral("INV/2512/00999");
constexpr int kNameRoom = 190;
constexpr int kCardGap = 8;
// "&&" shows one "&" (a single one would mark the next letter as a shortcut).
constexpr const char* kSubmitText = "Simpan && Tambah Stok";
// The days the export's period may span: the program's first year to well ahead.
const QDate kFirstPickable(2024, 1, 1);
const QDate kLastPickable(2030, 1, 1);

struct PaymentOption {
  const char* label;
  const char* code;
};
// The order matters beyond the display: index 0 is what the form returns to after a save, and a
// kept composition remembers its choice as an index.
constexpr PaymentOption kPaymentOptions[] = {{"Tunai", kPurchasePaymentTunai},
                                             {"Transfer", kPurchasePaymentTransfer},
                                             {"Tempo / Hutang", kPurchasePaymentTempo}};

QString rupiah(double amount) { return qs(formatRupiah(amount)); }

// "Update HPP: Rp 2.900/bks" under the name of a line that sets the cost price.
QString costUpdateText(const PurchaseItemDraft& line) {
  // A line that leaves the cost price alone has no value here and gives an empty text, which the
  // table leaves out.
  const std::optional<double> cost = line.calculatedNewCostPriceBase();
  return cost ? "Update HPP: " + rupiah(*cost) + "/" + qs(line.product.base_unit) : QString();
}

// "+40 bks": the whole base units the line brings into stock.
QString stockInText(const PurchaseItemDraft& line) {
  // A fraction is cut off, not rounded: 7.5 base units show as +7.
  const auto units = static_cast<long long>(std::trunc(purchaseLineStockIn(line)));
  return "+" + QString::number(units) + " " + qs(line.product.base_unit);
}

}  // namespace

// The two panels come first because they create the widgets that the tab chain, the connections
// and the loading calls below use. Without a given service, service() falls back to the shared
// instance.
PurchaseScreen::PurchaseScreen(QWidget* parent, PurchaseService* service) : QWidget(parent), service_(service) {
  setObjectName("purchaseScreen");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(16);
  row->addWidget(buildPurchasePanel(), 7);
  row->addWidget(buildHistoryPanel(), 3);

  setTabChain({invoiceInput(), supplierInput(), paymentChoice(), picker_->searchField()->lineEdit(), linesView_,
               noteInput(), submit_, export_, historyView_});

  connect(invoiceInput(), &QLineEdit::textChanged, this, &PurchaseScreen::updateFirstField);
  connect(supplierInput(), &QLineEdit::textChanged, this, &PurchaseScreen::updateFirstField);
  // The connections react only to later changes, so the starting field is set once by hand.
  updateFirstField();
  refreshLines();
  _loadHistory();
}

PurchaseScreen::~PurchaseScreen() = default;

// Chooses the field that gets the screen's focus: the first empty one of invoice and supplier, or
// the product search when both are filled. It runs on each change of the two texts, so the choice
// follows what is typed.
void PurchaseScreen::updateFirstField() {
  QWidget* first = picker_->searchField()->lineEdit();
  if (invoiceInput()->text().trimmed().isEmpty())
    first = invoiceInput();
  else if (supplierInput()->text().trimmed().isEmpty())
    first = supplierInput();
  setScreenFocusField(this, first);
}

// Takes over the slot and restores the composition found in it. An empty slot, or one holding
// another type, leaves the form as it is. The slot is also kept for prepareToLeave, which writes
// to it later.
void PurchaseScreen::keepCompositionIn(std::shared_ptr<std::any> slot) {
  keptComposition_ = std::move(slot);
  if (!keptComposition_) return;
  if (const auto* kept = std::any_cast<PurchaseComposition>(keptComposition_.get())) {
    draft_ = kept->draft;
    // Setting the invoice and supplier texts emits textChanged, so the focus field is chosen anew
    // without a call here.
    invoiceInput()->setText(qs(kept->invoice));
    supplierInput()->setText(qs(kept->supplier));
    noteInput()->setText(qs(kept->note));
    paymentChoice()->setCurrentIndex(kept->payment);
    refreshLines();
  }
  // Emptied once read, so that a composition is restored a single time and does not come back
  // after it was saved or discarded.
  keptComposition_->reset();
}

bool PurchaseScreen::hasUnsavedInput() const {
  // The invoice number is left out because it stays in its field after a save; counting it would
  // ask about discarding a purchase that is already stored. The payment choice alone does not
  // count either.
  return !draft_.isEmpty() || !supplierInput()->text().trimmed().isEmpty() || !noteInput()->text().trimmed().isEmpty();
}

bool PurchaseScreen::prepareToLeave(bool toCashier) {
  // Without a slot there is nowhere to keep the composition, so even the way to the cashier goes
  // through the question below.
  if (toCashier && keptComposition_) {
    // A customer at the till: the purchase waits for the owner's return.
    *keptComposition_ = PurchaseComposition{draft_, ss(invoiceInput()->text()), ss(supplierInput()->text()),
                                            ss(noteInput()->text()), paymentChoice()->currentIndex()};
    return true;
  }
  // The question appears only when there is something to lose, and its answer decides whether the
  // screen may be left.
  return !hasUnsavedInput() || confirmDiscard(this, QStringLiteral("Pembelian yang sedang disusun"));
}

PurchaseService& PurchaseScreen::service() const { return service_ ? *service_ : PurchaseService::instance(); }

QLineEdit* PurchaseScreen::invoiceInput() const { return invoice_->lineEdit(); }
QLineEdit* PurchaseScreen::supplierInput() const { return supplier_->lineEdit(); }
QLineEdit* PurchaseScreen::noteInput() const { return note_->lineEdit(); }
QComboBox* PurchaseScreen::paymentChoice() const { return payment_->comboBox(); }

// Reads the stored code from the item's data, not its label: "Tempo / Hutang" gives TEMPO. With no
// item selected the data is empty, and cash is taken.
std::string PurchaseScreen::paymentMethod() const {
  const QString code = paymentChoice()->currentData().toString();
  return code.isEmpty() ? std::string(kPurchasePaymentTunai) : ss(code);
}

// Builds the input card from top to bottom and fills the member pointers on the way. The accessors
// such as invoiceInput() read those pointers, so each field must be created before its accessor is
// called.
QWidget* PurchaseScreen::buildPurchasePanel() {
  auto* card = new CardPage("truck", "Input Pembelian / Kulakan Barang Masuk", this);
  card->setObjectName("purchaseCard");
  card->body()->setSpacing(kCardGap);

  // Invoice, supplier, payment.
  auto* header = new QHBoxLayout();
  header->setSpacing(10);
  invoice_ = floatingInput("No. Faktur", "No Faktur", QIcon(), nullptr, card);
  invoice_->setFixedWidth(kInvoiceWidth);
  invoiceInput()->setObjectName("invoiceField");
  supplier_ = floatingInput("Nama Supplier / Grosir", "Contoh: Agen Sembako Jaya", QIcon(), nullptr, card);
  supplierInput()->setObjectName("supplierField");
  payment_ = new FloatingCombo("Pembayaran", card);
  payment_->setFixedWidth(kPaymentWidth);
  paymentChoice()->setObjectName("paymentChoice");
  // The code travels as item data, where paymentMethod() finds it, so a label can be reworded
  // without changing what is stored.
  for (const PaymentOption& option : kPaymentOptions) paymentChoice()->addItem(option.label, QString(option.code));
  header->addWidget(invoice_);
  header->addWidget(supplier_, 1);
  header->addWidget(payment_);
  card->body()->addLayout(header);

  // Product search.
  picker_ = new ProductPicker("Cari Barang yang Dibeli (Nama / Barcode)", "Ketik nama barang lalu pilih dari daftar...",
                              card);
  picker_->searchField()->setPrefixIcon(appIcon("cart_add", themeColor(ColorRole::Muted)));
  // A chosen product goes straight into the draft with quantity 1; quantity and price are adjusted
  // afterwards in the line dialog.
  connect(picker_, &ProductPicker::productChosen, this, &PurchaseScreen::_addProductToDraft);
  card->addBodyWidget(picker_);

  // The lines.
  const auto underName = [this](const PurchaseItemDraft& line) {
    QStringList lines;
    // Folded or not is looked up at each call, so the text follows the window's width. The pointer
    // is tested because the model holding this function is built before the view.
    if (linesView_ && linesView_->isFolded()) lines << "Masuk Stok: " + stockInText(line);
    if (const QString cost = costUpdateText(line); !cost.isEmpty()) lines << cost;
    return lines.join('\n');
  };
  linesModel_ = new RecordTableModel<PurchaseItemDraft>(
      {{.title = "Nama Barang",
        .style = CellStyle::TwoLine,
        .text = [](const PurchaseItemDraft& line) { return qs(line.product.name); },
        .secondLine = underName,
        .secondInk = [](const PurchaseItemDraft&) -> std::optional<ColorRole> { return ColorRole::Success; },
        // Whole where the narrow cell shortens a long name or cost.
        .tooltip =
            [underName](const PurchaseItemDraft& line) {
              // Uses the same text as the cell, so a folded row's tooltip includes the stock line
              // as well.
              const QString under = underName(line);
              return qs(line.product.name) + (under.isEmpty() ? QString() : "\n" + under);
            }},
       {.title = "Satuan Beli",
        .width = 95,
        .style = CellStyle::Actions,
        .text = [](const PurchaseItemDraft& line) { return qs(line.unit.unit_name); },
        .actions = {{.name = "unit",
                     .icon = "chevron_down",
                     .tooltip = "Ganti Satuan Beli",
                     .tone = ColorRole::Ink,
                     .showsCellText = true}},
        .showAction = [](const PurchaseItemDraft& line, const QString&) { return line.product.units.size() >= 2; },
        .alignment = Qt::AlignLeft | Qt::AlignVCenter},
       {.title = "Qty",
        .width = 60,
        .fits = "99999",
        .style = CellStyle::Badge,
        .text = [](const PurchaseItemDraft& line) { return QString::number(line.qty); },
        .badge = [](const PurchaseItemDraft&) { return BadgeTone::primary(); },
        .alignment = Qt::AlignCenter},
       {.title = "Harga Beli",
        .width = 105,
        .fits = kWidestAmount,
        .style = CellStyle::Money,
        .amount = [](const PurchaseItemDraft& line) { return line.buy_price; }},
       {.title = "Masuk Stok",
        .width = 90,
        .fits = "+" + kWidestQuantity,
        .style = CellStyle::Text,
        .text = stockInText,
        .ink = [](const PurchaseItemDraft&) -> std::optional<ColorRole> { return ColorRole::Success; },
        .alignment = Qt::AlignCenter},
       {.title = "Subtotal",
        .width = 105,
        .fits = kWidestAmount,
        .style = CellStyle::Money,
        .amount = purchaseLineSubtotal},
       {.title = "",
        .width = 36,
        .style = CellStyle::Actions,
        .actions = {{.name = "delete", .icon = "close", .tooltip = "Hapus Baris", .tone = ColorRole::Danger}},
        .accessibleTitle = "Hapus"}},
      this);
  // The view is created after its model and gets the row height and folding rule once the columns
  // are known.
  linesView_ = new RecordTableView(card);
  linesView_->setObjectName("purchaseLines");
  linesView_->setRecordModel(linesModel_);
  linesView_->setRowHeight(kLineRowHeight);
  // Folding hides the column given here, and underName then supplies its content under the product
  // name; the taller row makes room for that extra line.
  linesView_->foldWhenNarrow({kStockInColumn}, kNameRoom, kFoldedLineRowHeight);
  linesView_->setEmptyText(
      "Belum ada barang dipilih.\nCari barang di atas untuk mencatat kulakan & menambah stok otomatis.");
  connect(linesView_, &RecordTableView::rowActivated, this, &PurchaseScreen::_editDraftItemDialog);
  // The action names are those given in the column definitions above; renaming one there without
  // changing it here leaves its button without effect.
  connect(linesView_, &RecordTableView::actionTriggered, this, [this](int row, const QString& action) {
    if (action == "unit") _chooseLineUnit(row);
    if (action == "delete") _removeLine(row);
  });
  card->addBodyWidget(linesView_, 1);

  // Note, total and submit.
  auto* rule = new QFrame(card);
  rule->setProperty("divider", true);
  rule->setFixedHeight(1);
  card->addBodyWidget(rule);
  auto* footer = new QHBoxLayout();
  footer->setSpacing(10);
  note_ = floatingInput("Catatan Pembelian (Opsional)", QString(), QIcon(), nullptr, card);
  noteInput()->setObjectName("noteField");
  // Measured from the label text in the field's own font, so the label still fits with a larger
  // font; 56 pixels are added around it.
  note_->setMinimumWidth(noteInput()->fontMetrics().horizontalAdvance("Catatan Pembelian (Opsional)") + 56);
  footer->addWidget(note_, 1);
  auto* totalBox = new QVBoxLayout();
  totalBox->setSpacing(0);
  auto* caption = new QLabel("Total Pembelian", card);
  caption->setObjectName("purchaseTotalCaption");
  caption->setAlignment(Qt::AlignRight);
  // On a narrow window the total gets a smaller type rather than the note
  // losing its label.
  auto* total = new FitLabel(QString(), card);
  total->setMinimumPixelSize(13);
  total_ = total;
  total_->setObjectName("purchaseTotal");
  total_->ensurePolished();  // the style sheet's weight
  // The narrowest width is measured at the label's smallest type, so 13 has to match
  // setMinimumPixelSize above. With a larger value here the total would take room from the note;
  // with a smaller one the widest amount might not fit.
  QFont smallest = total_->font();
  smallest.setPixelSize(13);
  total_->setMinimumWidth(QFontMetrics(smallest).horizontalAdvance(kWidestAmount) + 4);
  total_->setAlignment(Qt::AlignRight);
  totalBox->addWidget(caption);
  totalBox->addWidget(total_);
  footer->addLayout(totalBox);
  submit_ = new QPushButton(kSubmitText, card);
  submit_->setObjectName("submitPurchaseButton");
  submit_->setProperty("filled", true);
  submit_->setProperty("tone", "success");
  submit_->setIcon(appIcon("check", themeColor(ColorRole::Surface)));
  submit_->setIconSize(QSize(18, 18));
  submit_->setCursor(Qt::PointingHandCursor);
  submit_->setAutoDefault(true);  // Enter presses it when it has the keyboard
  // The button and the Enter key both end up in _submitPurchase, which checks for an empty draft
  // itself, so the button stays enabled without lines.
  connect(submit_, &QPushButton::clicked, this, &PurchaseScreen::_submitPurchase);
  footer->addWidget(submit_);
  card->body()->addLayout(footer);
  return card;
}

QWidget* PurchaseScreen::buildHistoryPanel() {
  auto* card = new CardPage("receipt", "Riwayat Kulakan", this);
  card->setObjectName("purchaseHistoryCard");
  auto* hint = new QLabel("Klik faktur untuk melihat rincian barang.", card);
  hint->setObjectName("cardHint");
  hint->setWordWrap(true);
  card->addBodyWidget(hint);

  // The history lists the recent purchases only; the export asks for its period.
  export_ = new ExportButton([this] { return _purchasesExportJob(); }, card);
  export_->setObjectName("purchaseExportButton");
  card->addAction(export_);

  // The supplier and payment share a line and the date follows after a line break, so a row shows
  // three lines of text; kHistoryRowHeight has to leave room for them. The payment appears as its
  // stored code.
  historyModel_ = new RecordTableModel<PurchaseRecordModel>(
      {{.title = "Faktur",
        .style = CellStyle::TwoLine,
        .text = [](const PurchaseRecordModel& p) { return qs(p.invoice_no); },
        .secondLine =
            [](const PurchaseRecordModel& p) {
              // A two-digit year, as in the sales list: the date stays whole
              // beside the largest total in the narrow panel of a 1024 screen.
              return qs(p.supplier_name) + " \u2022 " + qs(p.payment_method) + "\n" +
                     qs(p.created_at.format("dd/MM/yy HH:mm"));
            }},
       {.title = "Total",
        .width = 110,
        .fits = kWidestAmount,
        .style = CellStyle::Bold,
        .text = [](const PurchaseRecordModel& p) { return rupiah(p.total_amount); },
        .alignment = Qt::AlignRight | Qt::AlignVCenter}},
      this);
  historyView_ = new RecordTableView(card);
  historyView_->setObjectName("purchaseHistory");
  historyView_->setRecordModel(historyModel_);
  historyView_->setRowHeight(kHistoryRowHeight);
  historyView_->horizontalHeader()->hide();
  // A supplier's invoice number stays whole beside the largest total, also
  // in the narrow panel of a 1024 screen.
  historyView_->setMinimumWidth(historyView_->widthFor(0, kWidestInvoice) + historyView_->columnWidth(1) +
                                2 * historyView_->frameWidth());
  historyView_->setEmptyText("Belum ada riwayat pembelian.");
  // The row number is turned into its record at the moment of the click, so it refers to the list
  // as last loaded.
  connect(historyView_, &RecordTableView::rowActivated, this,
          [this](int row) { _showPurchaseDetailDialog(historyModel_->row(row)); });
  card->addBodyWidget(historyView_, 1);
  return card;
}

// The table and the total do not follow draft_ by themselves, so every operation that changes the
// draft calls this afterwards. Both are set together and cannot show different states.
void PurchaseScreen::refreshLines() {
  linesModel_->setRows(draft_.lines());
  total_->setText(rupiah(draft_.total()));
}

// Switches the button between its normal and its saving state. Each call with true needs one with
// false, or the button stays disabled and _submitPurchase keeps returning at once.
void PurchaseScreen::setSaving(bool saving) {
  saving_ = saving;
  submit_->setEnabled(!saving);
  submit_->setText(saving ? "Menyimpan..." : kSubmitText);
  if (saving) submit_->repaint();  // the save runs on this thread: show it before it starts
}

// ---- Operations -------------------------------------------------------------

void PurchaseScreen::_loadHistory() {
  // The status text is set before the query and is either cleared or replaced by the failure text,
  // so "Memuat..." does not remain. On failure the rows loaded earlier are left in the model.
  historyView_->setStatusText("Memuat...");
  const auto records = runQuery<std::vector<PurchaseRecordModel>>(
      this, [this] { return service().getRecentPurchases(); }, "Gagal memuat riwayat kulakan: ");
  if (!records) {
    historyView_->setStatusText("Riwayat kulakan tidak dapat dimuat.");
    return;
  }
  history_ = *records;
  historyModel_->setRows(*records);
  historyView_->setStatusText({});
}

// Asks for the period first and returns a job that reads the data when it is run. The picker
// starts with the current month up to today: on 18 March it proposes 1 to 18 March.
ExportJob PurchaseScreen::_purchasesExportJob() {
  const QDate today = QDate::currentDate();
  const auto period =
      DateRangePicker::pick(this, QDate(today.year(), today.month(), 1), today, kFirstPickable, kLastPickable);
  if (!period) return {};  // no period, no export
  const LocalDateTime start{period->first.year(), period->first.month(), period->first.day()};
  const LocalDateTime end{period->second.year(), period->second.month(), period->second.day()};
  // The job captures the dates by value and the service by address, but not the screen, so running
  // it does not depend on this widget. The service has to live until the job is done.
  return ExportJob{"Pembelian", std::make_pair(start, end), [start, end, service = &service()] {
                     ExportDocument document;
                     document.tables = purchaseSheets(service->getPurchasesWithLines(start, end));
                     return document;
                   }};
}

void PurchaseScreen::_addProductToDraft(const ProductModel& product) {
  std::size_t row = 0;
  // When the line is already at its limit, addProduct throws and the draft is unchanged, so there
  // is nothing to refresh or select.
  if (!runAction(this, [&] { row = draft_.addProduct(product); })) return;
  refreshLines();
  // Selected only after the refresh, because a new line has no row in the table before it. For a
  // product already listed this moves to the raised line, which may be far from the end.
  linesView_->setCurrentRow(static_cast<int>(row));
  linesView_->scrollTo(linesModel_->index(static_cast<int>(row), 0));
}

void PurchaseScreen::_editDraftItemDialog(int row) {
  if (row < 0 || row >= static_cast<int>(draft_.lines().size())) return;
  const auto index = static_cast<std::size_t>(row);
  PurchaseLineDialog dialog(draft_.lines()[index], this);
  // Runs while the dialog is open and reads its fields at that moment. editLine checks both texts
  // before it writes, so a refused entry leaves the line untouched. The references captured here
  // stay valid because exec() below returns before this function ends.
  dialog.setSaveAction([&] {
    draft_.editLine(index, ss(dialog.qtyInput()->text()), ss(dialog.priceInput()->text()), dialog.updatesCostPrice());
  });
  // A cancelled dialog has not called editLine successfully, so the table still matches the draft.
  if (dialog.exec() == QDialog::Accepted) {
    refreshLines();
    linesView_->setCurrentRow(row);
  }
}

void PurchaseScreen::_chooseLineUnit(int row) {
  if (row < 0 || row >= static_cast<int>(draft_.lines().size())) return;
  // A reference into the draft's lines, used only to build the menu; selectLineUnit changes the
  // same line afterwards.
  const PurchaseItemDraft& line = draft_.lines()[static_cast<std::size_t>(row)];
  QMenu menu(this);
  menu.setObjectName("unitMenu");
  QAction* current = nullptr;
  for (const ProductUnitModel& unit : line.product.units) {
    QAction* action = menu.addAction(qs(unit.unit_name));
    // The first unit with the name is marked, as selectLineUnit also takes the first one when
    // names repeat.
    if (unit.unit_name == line.unit.unit_name && !current) current = action;
  }
  if (current) menu.setActiveAction(current);
  const QRect cell = linesView_->actionRect(row, "unit");
  // The cell's rectangle is relative to the viewport, so it is mapped to the screen. Given the
  // current unit, Qt places the menu with that entry at the point.
  QAction* chosen = menu.exec(linesView_->viewport()->mapToGlobal(cell.bottomLeft()), current);
  // Closing the menu without a choice gives null, and the line keeps its unit and price.
  if (!chosen) return;
  draft_.selectLineUnit(static_cast<std::size_t>(row), ss(chosen->text()));
  refreshLines();
  linesView_->setCurrentRow(row);
}

void PurchaseScreen::_removeLine(int row) {
  if (row < 0 || row >= static_cast<int>(draft_.lines().size())) return;
  draft_.removeLine(static_cast<std::size_t>(row));
  // Rows below the removed one move up by one, so row numbers taken before this call no longer
  // fit.
  refreshLines();
}

// Checks, saves and resets in that order; the form is emptied only after the service has accepted
// the purchase.
void PurchaseScreen::_submitPurchase() {
  if (saving_) return;
  if (draft_.isEmpty()) {
    showNotification(this, "Tambahkan minimal 1 barang yang dibeli terlebih dahulu.", NotificationKind::Plain);
    return;
  }
  setSaving(true);
  // Made once per attempt. If the invoice field is blank, a later retry gets a new number from its
  // own time.
  const std::string invoice = purchaseInvoiceNumber(ss(invoiceInput()->text()), LocalDateTime::now());
  const bool saved = runAction(
      this,
      [&] {
        service().savePurchase(invoice, draft_.lines(), ss(noteInput()->text()), paymentMethod(),
                               ss(supplierInput()->text()));
      },
      "Gagal menyimpan pembelian: ");
  // Runs after success and failure alike, so the button is usable again before the result is
  // looked at.
  setSaving(false);
  if (!saved) return;  // everything typed stays for another try

  // The invoice number stays for the next purchase; the rest starts over.
  draft_.clear();
  // Clearing the supplier moves the focus field: with an invoice number still present, the
  // supplier is the first empty one.
  supplierInput()->clear();
  noteInput()->clear();
  // Index 0 is "Tunai", the first entry of kPaymentOptions.
  paymentChoice()->setCurrentIndex(0);
  refreshLines();
  // Read again from the service so that the purchase just stored appears in the list.
  _loadHistory();
  showNotification(this, "Pembelian berhasil disimpan & stok barang otomatis bertambah!", NotificationKind::Success);
}

void PurchaseScreen::_showPurchaseDetailDialog(const PurchaseRecordModel& record) {
  // Without an id there is nothing to look the lines up by, so the click has no effect.
  if (!record.id) return;
  const auto items = runQuery<std::vector<Row>>(
      this, [&] { return service().getPurchaseItems(*record.id); }, "Gagal memuat rincian faktur: ");
  // Only a failed query stops here; a purchase with an empty list of lines still opens its dialog.
  if (!items) return;
  PurchaseDetailDialog dialog(record, *items, this);
  dialog.exec();
}

}  // namespace dagamo
