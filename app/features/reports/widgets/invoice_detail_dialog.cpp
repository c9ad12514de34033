/*
 * Lays out one sale as a dialog: payment badge, date and customer, item lines, totals, corrections
 * and a row of buttons. The constructor builds everything once from the sale and the optional
 * correction state it is given, and does not refresh it later. Each text put in the item and total
 * rows is also kept as a string list, which the text accessors join for reading back. No void,
 * return or print happens here: every button goes through one method that records the choice and
 * closes the dialog, leaving the action to whoever opened it.
 */
#include "features/reports/widgets/invoice_detail_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/style.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/qt_text.h"

namespace dagamo {
namespace {
// Shared by the info line, the item list, its scroll area and the correction notes, so that their
// edges line up and long texts wrap at the same width.
constexpr int kCardContentWidth = 500;
constexpr int kLinesMaxHeight = 240;

QString rupiah(double amount) { return qs(formatRupiah(amount)); }
}  // namespace

// The amounts are taken as stored, not recalculated, and deductions get a minus sign. A cash sale
// with subtotal 100000, discount 10000 and payment 100000 gives Subtotal 100000, Diskon -10000,
// Total Bayar 90000, Tunai 100000, Kembalian 10000. A zero discount or return adds no row.
QList<InvoiceTotalLine> invoiceTotals(const SaleHistoryModel& sale) {
  QList<InvoiceTotalLine> lines{{QStringLiteral("Subtotal"), sale.subtotal}};
  if (sale.discount_value > 0) lines.push_back({QStringLiteral("Diskon"), -sale.discount_value});
  lines.push_back({QStringLiteral("Total Bayar"), sale.grand_total, true});
  // A kasbon sale lists neither cash received nor change; its rows go straight from the total to
  // any returned amount.
  if (!sale.isKasbon()) {
    lines.push_back({QStringLiteral("Tunai"), sale.pay_amount});
    lines.push_back({QStringLiteral("Kembalian"), sale.change_amount});
  }
  // Comes after the total because the total above it is still that of the original sale: returns
  // are shown beside it, not subtracted from it.
  if (sale.returned_amount > 0) lines.push_back({QStringLiteral("Diretur"), -sale.returned_amount});
  return lines;
}

QString invoiceLineQuantity(const SaleItemDetailModel& line) {
  return QString::number(static_cast<qint64>(line.qty)) + QStringLiteral(" ") + qs(line.unit_name) +
         QStringLiteral(" x ") + rupiah(line.unit_price);
}

// Without a correction state, a voided sale shows its mark but no time or reason, returned lines
// are not listed, and the return button depends on the void alone.
InvoiceDetailDialog::InvoiceDetailDialog(const SaleHistoryModel& sale, QWidget* parent)
    : InvoiceDetailDialog(sale, std::nullopt, parent) {}

InvoiceDetailDialog::InvoiceDetailDialog(const SaleHistoryModel& sale,
                                         const std::optional<SaleCorrectionState>& corrections, QWidget* parent)
    : PosDialog(QStringLiteral("Detail Nota ") + qs(sale.invoice_no), parent) {
  setObjectName("invoiceDetailDialog");

  // Title with the payment badge at its right.
  auto* column = static_cast<QVBoxLayout*>(card()->layout());
  // The position is read before the title leaves the layout, so the new row can be inserted in
  // exactly the place the title had. The cast relies on the card's layout being a QVBoxLayout.
  const int at = column->indexOf(titleLabel());
  auto* titleRow = new QHBoxLayout();
  column->removeWidget(titleLabel());
  titleRow->addWidget(titleLabel(), 1);
  badge_ = new QLabel(qs(sale.is_voided ? kVoidMark : sale.payment_method), card());
  badge_->setObjectName("methodBadge");
  // A void outranks the payment method, in the badge's text as in its tone: a voided kasbon sale
  // is neutral, not danger.
  badge_->setProperty("tone", sale.is_voided ? "neutral" : sale.isKasbon() ? "danger" : "success");
  titleRow->addWidget(badge_, 0, Qt::AlignVCenter);
  column->insertLayout(at, titleRow);

  info_ = new QLabel(QStringLiteral("Tanggal: ") + qs(sale.created_at.format("dd/MM/yyyy HH:mm")) +
                         QStringLiteral("  •  Pelanggan: ") + qs(sale.customer_name),
                     card());
  info_->setObjectName("invoiceInfo");
  info_->setWordWrap(true);
  info_->setFixedWidth(kCardContentWidth);
  body()->addWidget(info_);

  // The lines: at most 240 high, scrolling when longer.
  auto* list = new QWidget();
  list->setObjectName("invoiceLines");
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 8, 0);
  rows->setSpacing(0);
  for (size_t i = 0; i < sale.items.size(); ++i) {
    const SaleItemDetailModel& line = sale.items[i];
    // Dividers go only between lines, so three items get two and a single item none.
    if (i > 0) {
      auto* divider = new QFrame(list);
      divider->setProperty("divider", true);
      divider->setFixedHeight(1);
      rows->addWidget(divider);
    }
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 8, 0, 8);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* name = new QLabel(qs(line.product_name), list);
    name->setObjectName("invoiceLineName");
    name->setWordWrap(true);
    auto* quantity = new QLabel(invoiceLineQuantity(line), list);
    quantity->setObjectName("invoiceLineQty");
    texts->addWidget(name);
    texts->addWidget(quantity);
    row->addLayout(texts, 1);
    auto* amount = new QLabel(rupiah(line.subtotal), list);
    amount->setObjectName("invoiceLineAmount");
    row->addWidget(amount, 0, Qt::AlignRight | Qt::AlignVCenter);
    rows->addLayout(row);
    lines_ << QStringList{name->text(), quantity->text(), amount->text()};
  }
  auto* scroll = new QScrollArea(card());
  scroll->setObjectName("invoiceLinesScroll");
  // The list was created without a parent; the scroll area takes ownership of it here.
  scroll->setWidget(list);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFixedWidth(kCardContentWidth);
  // The width is fixed before the height is measured, since wrapped product names depend on it. A
  // list 100 high gets an area of 100, one of 600 is held at 240.
  list->setFixedWidth(kCardContentWidth);
  list->adjustSize();
  scroll->setFixedHeight(std::min(kLinesMaxHeight, list->sizeHint().height()));
  // Reached with Tab so that a long list can be scrolled with the arrows.
  scroll->setFocusPolicy(sale.items.size() > 3 ? Qt::StrongFocus : Qt::NoFocus);
  scroll->setAccessibleName(QStringLiteral("Daftar barang"));
  body()->addWidget(scroll);

  auto* rule = new QFrame(card());
  rule->setProperty("divider", true);
  rule->setFixedHeight(1);
  body()->addWidget(rule);

  totalsGrid_ = new QGridLayout();
  totalsGrid_->setHorizontalSpacing(12);
  totalsGrid_->setVerticalSpacing(6);
  for (const InvoiceTotalLine& total : invoiceTotals(sale)) _summaryLine(total.label, total.amount, total.isBold);
  body()->addLayout(totalsGrid_);

  // What was corrected: the void with its reason, each returned line.
  if (sale.is_voided)
    corrections_ << QStringLiteral("BATAL") +
                        (corrections && !corrections->void_reason.empty()
                             ? QStringLiteral(" (") + qs(corrections->voided_at->format("dd/MM/yyyy HH:mm")) +
                                   QStringLiteral("): ") + qs(corrections->void_reason)
                             : QString());
  // The last three texts go into a single arg call, which replaces them in one pass, so a product
  // name that itself contains "%5" is kept as written.
  if (corrections)
    for (const SaleReturnRecord& record : corrections->returns)
      for (const ReturnedLine& line : record.lines)
        corrections_ << QStringLiteral("Retur %1: %2 %3 %4 (%5)")
                            .arg(qs(record.created_at.format("dd/MM/yyyy HH:mm")))
                            .arg(line.qty)
                            .arg(qs(line.unit_name), qs(line.product_name), rupiah(line.refund_amount));
  if (!corrections_.isEmpty()) {
    auto* notes = new QLabel(corrections_.join(QStringLiteral("\n")), card());
    notes->setObjectName("invoiceCorrections");
    notes->setWordWrap(true);
    notes->setFixedWidth(kCardContentWidth);
    notes->setAccessibleName(notes->text());
    body()->addWidget(notes);
  }

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  // The corrections sit at the left, apart from the receipt actions.
  void_ = new QPushButton(QStringLiteral("Batalkan Transaksi"), card());
  void_->setObjectName("voidButton");
  styleButton(void_, false, true);
  return_ = new QPushButton(QStringLiteral("Retur"), card());
  return_->setObjectName("returnButton");
  styleButton(return_, false, true);
  // With no correction state a return is offered by default. With one, a single line that still
  // has a returnable quantity is enough: remaining quantities 0 and 2 show the button, 0 and 0
  // hide it.
  bool returnable = !corrections;
  if (corrections)
    for (const CorrectableLine& line : corrections->lines) returnable = returnable || line.returnableQty() > 0;
  void_->setVisible(!sale.is_voided);
  return_->setVisible(!sale.is_voided && returnable);
  buttons->addWidget(void_);
  buttons->addWidget(return_);
  connect(void_, &QPushButton::clicked, this, [this] { choose(VoidChoice); });
  connect(return_, &QPushButton::clicked, this, [this] { choose(ReturnChoice); });
  buttons->addStretch(1);
  close_ = new QPushButton(QStringLiteral("Tutup"), card());
  close_->setObjectName("closeButton");
  styleButton(close_, false, true);
  preview_ = new QPushButton(QStringLiteral("Preview Struk"), card());
  preview_->setObjectName("previewButton");
  styleButton(preview_, false);
  preview_->setIcon(appIcon("eye", themeColor(ColorRole::Primary)));
  reprint_ = new QPushButton(QStringLiteral("Cetak Ulang"), card());
  reprint_->setObjectName("reprintButton");
  styleButton(reprint_, true);
  reprint_->setIcon(appIcon("printer", themeColor(ColorRole::Surface)));
  buttons->addWidget(close_);
  buttons->addWidget(preview_);
  buttons->addWidget(reprint_);
  body()->addLayout(buttons);
  connect(close_, &QPushButton::clicked, this, [this] { choose(CloseChoice); });
  connect(preview_, &QPushButton::clicked, this, [this] { choose(PreviewChoice); });
  connect(reprint_, &QPushButton::clicked, this, [this] { choose(ReprintChoice); });

  // Tab follows the buttons from left to right after the list; hidden buttons are skipped.
  setTabOrder(scroll, void_);
  setTabOrder(void_, return_);
  setTabOrder(return_, close_);
  setTabOrder(close_, preview_);
  setTabOrder(preview_, reprint_);
  // A look at the receipt is the harmless default; printing takes a deliberate step.
  preview_->setFocus();
}

// Needs the grid to exist already. Rows are appended by the current row count, which is 1 for an
// empty QGridLayout, so the first total lands in row 1.
void InvoiceDetailDialog::_summaryLine(const QString& label, double amount, bool isBold) {
  const int row = totalsGrid_->rowCount();
  auto* caption = new QLabel(label, card());
  auto* value = new QLabel(rupiah(amount), card());
  caption->setObjectName(isBold ? "invoiceTotalCaption" : "invoiceSummaryCaption");
  value->setObjectName(isBold ? "invoiceTotalValue" : "invoiceSummaryValue");
  totalsGrid_->addWidget(caption, row, 0, Qt::AlignLeft);
  totalsGrid_->addWidget(value, row, 1, Qt::AlignRight);
  totals_ << QStringList{caption->text(), value->text()};
}

void InvoiceDetailDialog::choose(Choice choice) {
  // Stored before the dialog closes, so that code reacting to accepted, rejected or finished
  // already finds it. Closing rejects; the other four choices accept, and only the stored value
  // tells them apart.
  choice_ = choice;
  if (choice == CloseChoice)
    reject();
  else
    accept();
}

// One string per item in display order, as name | quantity x price | amount; empty for a sale
// without items.
QStringList InvoiceDetailDialog::lineTexts() const {
  QStringList out;
  for (const QStringList& line : lines_) out << line.join(QStringLiteral(" | "));
  return out;
}

QStringList InvoiceDetailDialog::totalTexts() const {
  QStringList out;
  for (const QStringList& total : totals_) out << total.join(QStringLiteral(" | "));
  return out;
}

}  // namespace dagamo
