#pragma once
// PurchaseScreen: goods received from a supplier ("kulakan"). The purchase is
// composed line by line — a product picked from the catalogue, bought in its
// largest unit at its cost price — with invoice number, supplier, payment
// method and note, then stored in one go, which raises the stock and may set
// the cost price. Beside it the recent purchases, each opening its detail,
// and the export of a period's purchases with their lines.
// Built afresh on every visit; a purchase being composed is put aside when
// the owner goes to the cashier and taken up again on the next visit, and
// leaving for another screen asks before it is thrown away.

#include <QWidget>
#include <any>
#include <memory>
#include <optional>

#include "core/widgets/export_button.h"
#include "core/widgets/unsaved_input.h"
#include "features/purchases/models/purchase_draft.h"
#include "features/purchases/models/purchase_model.h"

class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;

namespace dagamo {

class FloatingCombo;
class FloatingField;
class ProductPicker;
class PurchaseService;
class RecordTableView;
template <typename T>
class RecordTableModel;

// What the screen puts aside while the owner serves at the till.
struct PurchaseComposition {
  PurchaseDraft draft;
  std::string invoice;
  std::string supplier;
  std::string note;
  int payment = 0;
};

class PurchaseScreen : public QWidget, public UnsavedInput {
  Q_OBJECT
 public:
  // `service` is PurchaseService::instance() unless given (tests).
  explicit PurchaseScreen(QWidget* parent = nullptr, PurchaseService* service = nullptr);
  ~PurchaseScreen() override;

  const PurchaseDraft& draft() const { return draft_; }
  const std::vector<PurchaseRecordModel>& history() const { return history_; }
  bool isSaving() const { return saving_; }

  QLineEdit* invoiceInput() const;
  QLineEdit* supplierInput() const;
  QLineEdit* noteInput() const;
  QComboBox* paymentChoice() const;
  ProductPicker* productPicker() const { return picker_; }
  RecordTableView* linesTable() const { return linesView_; }
  RecordTableView* historyTable() const { return historyView_; }
  // "Ekspor": the purchases of a period asked for at the moment, with their lines.
  ExportButton* exportButton() const { return export_; }
  QPushButton* submitButton() const { return submit_; }
  QLabel* totalLabel() const { return total_; }
  // The payment method code chosen ("TUNAI", "TRANSFER", "TEMPO").
  std::string paymentMethod() const;

  // Where a composition is put aside between visits (held by the shell);
  // one found there is taken up at once.
  void keepCompositionIn(std::shared_ptr<std::any> slot);
  // Lines, a supplier or a note not stored yet.
  bool hasUnsavedInput() const;
  bool prepareToLeave(bool toCashier) override;

  // ---- Operations --------------------------------------------------------
  void _loadHistory();
  void _addProductToDraft(const ProductModel& product);
  void _editDraftItemDialog(int row);
  void _chooseLineUnit(int row);
  void _removeLine(int row);
  void _submitPurchase();
  void _showPurchaseDetailDialog(const PurchaseRecordModel& record);
  // Asks for the period (this month so far to begin with); a job without
  // `build` when the owner cancels.
  ExportJob _purchasesExportJob();

 private:
  PurchaseService& service() const;
  QWidget* buildPurchasePanel();
  QWidget* buildHistoryPanel();
  void refreshLines();
  void setSaving(bool saving);
  // Where the keyboard starts: the first empty invoice field, else the product search.
  void updateFirstField();

  PurchaseService* service_;
  PurchaseDraft draft_;
  std::vector<PurchaseRecordModel> history_;
  bool saving_ = false;
  std::shared_ptr<std::any> keptComposition_;

  FloatingField* invoice_ = nullptr;
  FloatingField* supplier_ = nullptr;
  FloatingCombo* payment_ = nullptr;
  ProductPicker* picker_ = nullptr;
  RecordTableModel<PurchaseItemDraft>* linesModel_ = nullptr;
  RecordTableView* linesView_ = nullptr;
  FloatingField* note_ = nullptr;
  QLabel* total_ = nullptr;
  QPushButton* submit_ = nullptr;
  RecordTableModel<PurchaseRecordModel>* historyModel_ = nullptr;
  RecordTableView* historyView_ = nullptr;
  ExportButton* export_ = nullptr;
};

}  // namespace dagamo
