#pragma once
// The detail of a stored purchase ("Detail Faktur ..."): its header, its item
// rows as stored, the invoice total and "Tutup".

#include <vector>

#include "core/database/row.h"
#include "core/widgets/form_dialog.h"
#include "features/purchases/models/purchase_model.h"

namespace dagamo {

class RecordTableView;
template <typename T>
class RecordTableModel;

class PurchaseDetailDialog : public FormDialog {
  Q_OBJECT
 public:
  PurchaseDetailDialog(const PurchaseRecordModel& record, std::vector<Row> items, QWidget* parent);

  RecordTableView* itemsTable() const { return itemsView_; }

 private:
  RecordTableModel<Row>* itemsModel_;
  RecordTableView* itemsView_;
};

}  // namespace dagamo
