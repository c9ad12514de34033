#pragma once
// The till's dialogs: "Buka Kasir" (opening cash), "Laporan X" (the running
// period, printable, nothing closes), "Tutup Kasir" (the Z: counted cash as
// one amount or by denomination, the difference as it is typed, a note) and
// "Riwayat Tutup Kasir" (every stored close, to view and reprint). The
// shell reaches them through showTillMenu.

#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/ticket_document.h"
#include "core/widgets/form_dialog.h"
#include "features/till/models/till_models.h"

class QComboBox;
class QLabel;
class QMenu;

namespace dagamo {

class FloatingField;
class RecordTableView;
class SegmentedChoice;
class TicketView;
template <typename T>
class RecordTableModel;

class OpenTillDialog : public FormDialog {
  Q_OBJECT
 public:
  explicit OpenTillDialog(QWidget* parent = nullptr);
  FloatingField* openingCashField() const { return openingCash_; }

 private:
  FloatingField* openingCash_;
  FloatingField* note_;
};

class XReportDialog : public FormDialog {
  Q_OBJECT
 public:
  // `cashiers`: the names the period's sales were recorded under; when there
  // are any, "Kasir" shows one cashier's share instead of the whole till.
  explicit XReportDialog(const TillFigures& figures, QWidget* parent = nullptr,
                         const std::vector<std::string>& cashiers = {});
  TicketView* ticketView() const { return view_; }
  QComboBox* cashierBox() const { return cashierBox_; }

 private:
  void showFigures(const TillFigures& figures);

  TillFigures figures_;
  TicketDocument ticket_;
  TicketView* view_;
  QComboBox* cashierBox_ = nullptr;
};

class CloseTillDialog : public FormDialog {
  Q_OBJECT
 public:
  explicit CloseTillDialog(const TillFigures& figures, QWidget* parent = nullptr);
  // The stored close, once "Tutup Kasir" succeeded.
  const std::optional<TillClose>& result() const { return result_; }
  SegmentedChoice* methodChoice() const { return method_; }
  FloatingField* totalField() const { return total_; }
  FloatingField* countField(int index) const { return counts_[static_cast<size_t>(index)]; }
  QLabel* summaryLabel() const { return summary_; }
  TicketView* ticketView() const { return view_; }

 private:
  CountedCash counted() const;
  void updateSummary();
  void showMethod();

  TillFigures figures_;
  TicketView* view_;
  SegmentedChoice* method_;
  FloatingField* total_;
  std::array<FloatingField*, kCashDenominations.size()> counts_{};
  QLabel* summary_;
  FloatingField* note_;
  std::optional<TillClose> result_;
};

class TillHistoryDialog : public FormDialog {
  Q_OBJECT
 public:
  explicit TillHistoryDialog(QWidget* parent = nullptr);
  ~TillHistoryDialog() override;
  RecordTableView* table() const { return table_; }

 private:
  void previewRow(int row);
  void printRow(int row);

  std::unique_ptr<RecordTableModel<TillClose>> model_;
  RecordTableView* table_;
};

// The till's menu ("Buka Kasir", "Laporan X", "Tutup Kasir", "Riwayat Tutup
// Kasir"), opened above `anchor`; each entry runs through the failure boundary.
void showTillMenu(QWidget* anchor);
// The same entries one by one (the menu's actions, and for tests).
void runOpenTill(QWidget* anchor);
void runXReport(QWidget* anchor);
void runCloseTill(QWidget* anchor);
void runTillHistory(QWidget* anchor);
// The Z report of a stored close in the receipt preview (print, reprint).
void previewClose(QWidget* anchor, const TillClose& close);

}  // namespace dagamo
