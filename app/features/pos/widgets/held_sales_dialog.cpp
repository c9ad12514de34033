/*
 * Lists held sales and lets the cashier recall or discard one. Row i of the list stands for
 * sales_[i], so discarding removes both together. Recalling stores the sale's id and accepts the
 * dialog; discarding goes through a question and then the caller's callback, and the dialog stays
 * open while sales remain.
 */
#include "features/pos/widgets/held_sales_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/utils/thousands_formatter.h"
#include "core/widgets/qt_text.h"

namespace dagamo {
namespace {

// The discount is an amount per line, taken off once after price times quantity: 2 at 3500 with a
// discount of 500 make 6500. The count shown is the number of lines, not of pieces.
QString rowText(const HeldSale& sale) {
  double total = 0;
  for (const HeldSaleLine& line : sale.lines) total += line.price * static_cast<double>(line.qty) - line.discount;
  return qs(sale.label) + QStringLiteral("  —  %1 barang, ").arg(sale.lines.size()) + qs(formatRupiah(total));
}

}  // namespace

HeldSalesDialog::HeldSalesDialog(std::vector<HeldSale> sales, std::function<bool(int64_t)> discard, QWidget* parent)
    : PosDialog(QStringLiteral("Transaksi Ditahan"), parent), sales_(std::move(sales)), discard_(std::move(discard)) {
  setObjectName("heldSalesDialog");
  auto* help = new QLabel(QStringLiteral("↑↓ pilih  •  Enter panggil  •  Delete hapus  •  Esc tutup"), card());
  help->setObjectName("heldSalesHelp");
  body()->addWidget(help);
  list_ = new QListWidget(card());
  list_->setObjectName("heldSalesList");
  list_->setAccessibleName(QStringLiteral("Daftar transaksi ditahan"));
  list_->setMinimumSize(460, 240);
  for (const HeldSale& sale : sales_) list_->addItem(rowText(sale));
  // The placeholder occupies a row without a sale behind it. That is why recallCurrent() and
  // discardCurrent() check the row against sales_ and not against the list's count.
  if (sales_.empty()) {
    list_->addItem(QStringLiteral("Tidak ada transaksi yang ditahan."));
    list_->setEnabled(false);
  }
  list_->setCurrentRow(0);
  body()->addWidget(list_);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Tutup"), card());
  close->setObjectName("closeButton");
  styleButton(close, false, true);
  auto* recall = new QPushButton(QStringLiteral("Panggil"), card());
  recall->setObjectName("recallButton");
  styleButton(recall, true);
  recall->setEnabled(!sales_.empty());
  buttons->addWidget(close);
  buttons->addWidget(recall);
  body()->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(recall, &QPushButton::clicked, this, &HeldSalesDialog::recallCurrent);
  connect(list_, &QListWidget::itemActivated, this, [this] { recallCurrent(); });
  list_->setFocus();
}

void HeldSalesDialog::recallCurrent() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(sales_.size())) return;
  // The id is stored before accept(), so it is ready for anything that reacts to the acceptance.
  chosen_ = sales_[static_cast<size_t>(row)].id;
  accept();
}

// Storage goes first: a refused question, a sale without an id or a failed callback leaves sales_
// and the list untouched.
void HeldSalesDialog::discardCurrent() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(sales_.size())) return;
  const HeldSale& sale = sales_[static_cast<size_t>(row)];
  if (!ask(QStringLiteral("Hapus transaksi ditahan \"%1\"?").arg(qs(sale.label)))) return;
  if (!sale.id || !discard_(*sale.id)) return;
  // `sale` refers into the vector and must not be used after this erase.
  sales_.erase(sales_.begin() + row);
  // takeItem() hands the item over to the caller, so it has to be deleted here.
  delete list_->takeItem(row);
  // With the last sale gone there is nothing to choose, and the dialog closes without a chosen id.
  if (sales_.empty()) reject();
}

// When `confirm` is set, it answers in place of the dialog. Otherwise a nested modal dialog blocks
// until it is closed, and anything but the delete button, Esc included, counts as no.
bool HeldSalesDialog::ask(const QString& question) {
  if (confirm) return confirm(question);
  PosDialog dialog(QStringLiteral("Hapus Transaksi Ditahan"), this);
  auto* text = new QLabel(question, dialog.card());
  text->setWordWrap(true);
  dialog.body()->addWidget(text);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* no = new QPushButton(QStringLiteral("Batal"), dialog.card());
  styleButton(no, false, true);
  auto* yes = new QPushButton(QStringLiteral("Hapus"), dialog.card());
  styleButton(yes, true);
  row->addWidget(no);
  row->addWidget(yes);
  dialog.body()->addLayout(row);
  connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
  connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
  no->setFocus();  // the safe answer is the default
  return dialog.exec() == QDialog::Accepted;
}

void HeldSalesDialog::keyPressEvent(QKeyEvent* event) {
  // A held Delete acts once; its repeats go to the base class, so they cannot open the question
  // for one sale after another.
  if (event->key() == Qt::Key_Delete && !event->isAutoRepeat()) {
    discardCurrent();
    return;
  }
  // Enter recalls only while the list has the focus. On a button it goes to the base class, so
  // Enter on the close button does not recall a sale.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && list_->hasFocus()) {
    recallCurrent();
    return;
  }
  PosDialog::keyPressEvent(event);
}

}  // namespace dagamo
