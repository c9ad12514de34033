#pragma once
// InvoiceDetailDialog: one stored sale as the reports screen shows it — its
// number and payment badge, time and customer, its lines, its totals — with
// "Tutup", "Preview Struk" and "Cetak Ulang". The dialog only reports the
// choice; the screen previews or prints the receipt once it has closed.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/widgets/pos_dialog.h"
#include "features/corrections/models/correction_models.h"
#include "features/reports/models/report_models.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace dagamo {

// One line of the totals: the label at the left, "Rp " + amount at the right.
struct InvoiceTotalLine {
  QString label;
  double amount = 0;
  bool isBold = false;
  bool operator==(const InvoiceTotalLine&) const = default;
};

// The totals a sale shows: Subtotal; Diskon (negated) only when there was a
// discount; Total Bayar in bold; for a cash sale also Tunai and Kembalian;
// "Diretur" (negated) when returns gave something back.
QList<InvoiceTotalLine> invoiceTotals(const SaleHistoryModel& sale);
// "2 karton x Rp 80.000": the quantity in whole units, the stored unit and price.
QString invoiceLineQuantity(const SaleItemDetailModel& line);

class InvoiceDetailDialog : public PosDialog {
  Q_OBJECT
 public:
  enum Choice { CloseChoice = 0, PreviewChoice, ReprintChoice, VoidChoice, ReturnChoice };

  InvoiceDetailDialog(const SaleHistoryModel& sale, QWidget* parent);
  // With the sale's corrections read: its void reason and what its returns gave back.
  InvoiceDetailDialog(const SaleHistoryModel& sale, const std::optional<SaleCorrectionState>& corrections,
                      QWidget* parent);

  Choice choice() const { return choice_; }

  QLabel* badge() const { return badge_; }
  QLabel* infoLine() const { return info_; }
  // Each sale line as "name | quantity text | amount", in the sale's order.
  QStringList lineTexts() const;
  // Each total as "label | amount text", top to bottom.
  QStringList totalTexts() const;
  QPushButton* closeButton() const { return close_; }
  QPushButton* previewButton() const { return preview_; }
  QPushButton* reprintButton() const { return reprint_; }
  // "Batalkan Transaksi" and "Retur"; hidden on a voided sale.
  QPushButton* voidButton() const { return void_; }
  QPushButton* returnButton() const { return return_; }
  // "BATAL ..." and one text per returned line; empty when nothing was corrected.
  QStringList correctionTexts() const { return corrections_; }

 private:
  void _summaryLine(const QString& label, double amount, bool isBold = false);
  void choose(Choice choice);

  Choice choice_ = CloseChoice;
  QLabel* badge_ = nullptr;
  QLabel* info_ = nullptr;
  QList<QStringList> lines_;
  QList<QStringList> totals_;
  QGridLayout* totalsGrid_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPushButton* reprint_ = nullptr;
  QPushButton* void_ = nullptr;
  QPushButton* return_ = nullptr;
  QStringList corrections_;
};

}  // namespace dagamo
