#pragma once
// StockCountDialog: the stock count and adjustment of one product ("Opname /
// Ubah"). The user counts the shelf ("Stok Fisik (Opname)") or adds or takes
// away a difference ("+ Tambah", "- Kurangi"); "Stok Baru" follows every
// keystroke, and "Simpan Stok" sets the stock and writes the stock card line.

#include <QString>
#include <string>

#include "core/utils/number_entry.h"
#include "core/widgets/form_dialog.h"
#include "shared/product/product_model.h"

class QLabel;

namespace dagamo {

class FloatingField;
class SegmentedChoice;

class StockCountDialog : public FormDialog {
  Q_OBJECT
 public:
  StockCountDialog(const ProductModel& product, QWidget* parent);

  // "OPNAME", "ADJUST_IN" or "ADJUST_OUT".
  std::string movementType() const;
  // The stock that saving would store, from the type and the typed quantity.
  double newStock() const;
  // The typed quantity read as a stock figure, or the reason it is refused.
  NumberReading typedQuantity() const;

  SegmentedChoice* typeChoice() const { return types_; }
  FloatingField* quantityField() const { return quantity_; }
  FloatingField* noteField() const { return note_; }
  QLabel* systemStockLabel() const { return systemStock_; }
  QLabel* newStockLabel() const { return newStock_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void onTypeChosen();
  void showNewStock();

  ProductModel product_;
  SegmentedChoice* types_;
  FloatingField* quantity_;
  FloatingField* note_;
  QLabel* systemStock_;
  QLabel* newStock_;
};

}  // namespace dagamo
