/*
 * Builds the void and return forms for one stored sale and words the message given after saving.
 * Each constructor copies the sale state, adds its fields and hands the form a save action that
 * calls the CorrectionsService and keeps the answer in result_. doneMessage() reads that answer,
 * so it has meaning only after a save has succeeded. The service is held by reference and has to
 * outlive the dialog.
 */
#include "features/corrections/widgets/correction_dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>
#include <algorithm>

#include "core/utils/thousands_formatter.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/qt_text.h"
#include "features/corrections/services/corrections_service.h"

namespace dagamo {
namespace {

QString rupiah(double amount) { return qs(formatRupiah(amount)); }

}  // namespace

VoidSaleDialog::VoidSaleDialog(const SaleCorrectionState& sale, CorrectionsService& service, QWidget* parent)
    : FormDialog(QStringLiteral("Batalkan Transaksi ") + qs(sale.invoice_no), QStringLiteral("Batalkan Transaksi"),
                 parent),
      sale_(sale) {
  setObjectName("voidSaleDialog");
  auto* note = new QLabel(
      QStringLiteral("Seluruh transaksi dibatalkan: stok semua barang dikembalikan%1, dan poin dari transaksi ini "
                     "ditarik. Pembatalan tidak bisa diurungkan.")
          .arg(sale.isKasbon() ? QStringLiteral(", kasbon pelanggan dikurangi ") + rupiah(sale.remainingAmount())
                               : QString()));
  note->setObjectName("voidSaleNote");
  note->setWordWrap(true);
  addWidget(note);
  reason_ = addField(QStringLiteral("Alasan Pembatalan"), {}, QStringLiteral("Contoh: salah input barang"));
  reason_->setObjectName("voidReasonField");
  setInitialFocus(reason_);
  // The reason is read when the action runs, not now. An exception from voidSale() leaves result_
  // unassigned.
  setSaveAction([this, &service] { result_ = service.voidSale(sale_.invoice_no, ss(reason_->text())); });
}

QString VoidSaleDialog::doneMessage() const {
  QString text = QStringLiteral("Transaksi %1 dibatalkan, stok dikembalikan.").arg(qs(sale_.invoice_no));
  // On account the figure is what the service took off the debt. Otherwise money is mentioned only
  // when the amount is above 0, so a sale with nothing to hand back gets the first sentence alone.
  if (sale_.isKasbon())
    text += QStringLiteral(" Kasbon pelanggan berkurang ") + rupiah(result_.debt_reduced) + QStringLiteral(".");
  else if (result_.amount > 0)
    text += QStringLiteral(" Kembalikan uang ") + rupiah(result_.amount) + QStringLiteral(" ke pelanggan.");
  return text;
}

ReturnSaleDialog::ReturnSaleDialog(const SaleCorrectionState& sale, CorrectionsService& service, QWidget* parent)
    : FormDialog(QStringLiteral("Retur Nota ") + qs(sale.invoice_no), QStringLiteral("Simpan Retur"), parent),
      sale_(sale) {
  setObjectName("returnSaleDialog");
  auto* grid = new QWidget();
  grid->setObjectName("returnLines");
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(12);
  int row = 0;
  for (const CorrectableLine& line : sale.lines) {
    // A line already returned in full gets no box, so positions in boxes_ can differ from those in
    // sale.lines. With lines A, B, C and B used up, box 1 stands for C; lines_ keeps that pairing
    // and must grow together with boxes_.
    if (line.returnableQty() <= 0) continue;
    auto* name = new QLabel(qs(line.product_name), grid);
    name->setWordWrap(true);
    auto* sold = new QLabel(QStringLiteral("Terjual %1 %2, bisa diretur %3")
                                .arg(line.qty)
                                .arg(qs(line.unit_name))
                                .arg(line.returnableQty()),
                            grid);
    auto* box = new QSpinBox(grid);
    box->setObjectName(QStringLiteral("returnQty_%1").arg(line.sale_item_id));
    // QSpinBox works with int while the quantity is 64-bit, so it is capped before the cast: 3
    // returnable gives 0 to 3, 2,500,000 gives 0 to 1,000,000.
    box->setRange(0, static_cast<int>(std::min<int64_t>(line.returnableQty(), 1'000'000)));
    box->setSuffix(QStringLiteral(" ") + qs(line.unit_name));
    box->setAccessibleName(QStringLiteral("Qty retur ") + qs(line.product_name));
    layout->addWidget(name, row, 0);
    layout->addWidget(box, row, 1, 2, 1, Qt::AlignVCenter);
    layout->addWidget(sold, row + 1, 0);
    row += 2;
    boxes_ << box;
    lines_.push_back(line);
    // showRefund() writes to refund_, which is created after this loop, so no box may change its
    // value before then.
    connect(box, &QSpinBox::valueChanged, this, [this] { showRefund(); });
  }
  layout->setColumnStretch(0, 1);
  addWidget(grid);
  refund_ = new QLabel(grid);
  refund_->setObjectName("returnRefund");
  addWidget(refund_);
  reason_ = addField(QStringLiteral("Alasan Retur"), {}, QStringLiteral("Contoh: barang rusak"));
  reason_->setObjectName("returnReasonField");
  if (!boxes_.isEmpty()) setInitialFocus(boxes_.front());
  showRefund();
  setSaveAction([this, &service] { result_ = service.returnItems(sale_.invoice_no, chosen(), ss(reason_->text())); });
}

// Pairs each box with the line at the same index and leaves out boxes at 0: values 2, 0, 1 give
// two requests. All at 0 gives an empty list, which returnItems() answers with an AppError.
std::vector<ReturnLineRequest> ReturnSaleDialog::chosen() const {
  std::vector<ReturnLineRequest> out;
  for (int i = 0; i < boxes_.size(); ++i)
    if (boxes_[i]->value() > 0) out.push_back({lines_[static_cast<size_t>(i)].sale_item_id, boxes_[i]->value()});
  return out;
}

// Previews the refund by adding up refundFor() over the boxes; the figure in doneMessage() comes
// from the service instead.
void ReturnSaleDialog::showRefund() {
  double refund = 0;
  for (int i = 0; i < boxes_.size(); ++i) refund += sale_.refundFor(lines_[static_cast<size_t>(i)], boxes_[i]->value());
  refund_->setText((sale_.isKasbon() ? QStringLiteral("Kasbon berkurang: ") : QStringLiteral("Uang dikembalikan: ")) +
                   rupiah(refund));
  refund_->setAccessibleName(refund_->text());
}

QString ReturnSaleDialog::doneMessage() const {
  return result_.on_account ? QStringLiteral("Retur tersimpan. Kasbon pelanggan berkurang ") +
                                  rupiah(result_.debt_reduced) + QStringLiteral(".")
                            : QStringLiteral("Retur tersimpan. Kembalikan uang ") + rupiah(result_.refund_amount) +
                                  QStringLiteral(" ke pelanggan.");
}

}  // namespace dagamo
