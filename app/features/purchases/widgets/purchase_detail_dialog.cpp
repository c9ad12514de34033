/*
 * Builds a read-only view of one stored purchase on top of FormDialog. The constructor does all
 * the work: header texts, a two-column table fed from the raw item rows, and the total, added from
 * top to bottom in display order. The table's columns read the rows by column name, using names
 * PurchaseService writes to purchase_items.
 */
#include "features/purchases/widgets/purchase_detail_dialog.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "core/utils/thousands_formatter.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/record_table_view.h"

namespace dagamo {

namespace {

constexpr int kDialogWidth = 480;
constexpr int kItemsMaxHeight = 280;

QLabel* textLine(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName("dialogText");
  label->setWordWrap(true);
  return label;
}

QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setProperty("divider", true);
  line->setFixedHeight(1);
  return line;
}

}  // namespace

PurchaseDetailDialog::PurchaseDetailDialog(const PurchaseRecordModel& record, std::vector<Row> items, QWidget* parent)
    : FormDialog("Detail Faktur " + qs(record.invoice_no), "Tutup", parent) {
  setObjectName("purchaseDetailDialog");
  setCardWidth(kDialogWidth);
  // With nothing to edit there is nothing to cancel; the remaining button, labelled "Tutup", is
  // the form's save button, which also takes the initial focus below.
  cancelButton()->hide();

  addWidget(textLine("Supplier: " + qs(record.supplier_name) + " \u2022 Metode: " + qs(record.payment_method), this));
  addWidget(textLine("Tanggal: " + qs(record.created_at.format("dd/MM/yyyy HH:mm")), this));
  if (!record.note.empty()) addWidget(textLine("Catatan: " + qs(record.note), this));
  addWidget(divider(this));

  itemsModel_ = new RecordTableModel<Row>(
      {{.title = "Barang",
        .style = CellStyle::TwoLine,
        .text =
            [](const Row& item) {
              return qs(textOr(item, "product_name", "")) + " (" + QString::number(intOr(item, "qty", 0)) + " " +
                     qs(textOr(item, "unit_name", "")) + ")";
            },
        .secondLine =
            [](const Row& item) { return "Harga Beli: " + qs(formatRupiah(numberOr(item, "buy_price", 0))); }},
       {.title = "Subtotal",
        .width = 130,
        .style = CellStyle::Bold,
        .text = [](const Row& item) { return qs(formatRupiah(numberOr(item, "subtotal", 0))); },
        .alignment = Qt::AlignRight | Qt::AlignVCenter}},
      this);
  // The rows are moved into the model, so `items` must not be read after this; the height below
  // counts the model's rows instead.
  itemsModel_->setRows(std::move(items));
  itemsView_ = new RecordTableView(this);
  itemsView_->setObjectName("purchaseItems");
  itemsView_->setRecordModel(itemsModel_);
  itemsView_->setRowHeight(RecordTableView::kTwoLineRowHeight);
  itemsView_->horizontalHeader()->hide();
  itemsView_->setEmptyText("Tidak ada barang pada faktur ini.");
  // A purchase without items still gets the height of one row, which leaves room for the empty
  // text; a long one stops at kItemsMaxHeight.
  const int rows = std::max(1, itemsModel_->rowCount());
  itemsView_->setFixedHeight(std::min(kItemsMaxHeight, rows * RecordTableView::kTwoLineRowHeight + 2));
  addWidget(itemsView_);
  addWidget(divider(this));

  // Shows the total stored in the header, not a sum of the rows above.
  auto* total = new QLabel("Total Faktur: " + qs(formatRupiah(record.total_amount)), this);
  total->setObjectName("invoiceTotal");
  total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  addWidget(total);

  setInitialFocus(saveButton());
}

}  // namespace dagamo
