#pragma once
// ProductImportDialog: products from a CSV file. The owner picks the file
// (or saves a template first), chooses between adding only new codes and
// also updating existing ones, reads every line's verdict in the preview,
// and imports the accepted lines in one go with a progress bar.

#include <QCheckBox>
#include <functional>

#include "core/widgets/pos_dialog.h"
#include "core/widgets/record_table_model.h"
#include "features/inventory/services/product_import_service.h"

class QLabel;
class QPushButton;

namespace dagamo {

class RecordTableView;
class SegmentedChoice;

class ProductImportDialog : public PosDialog {
  Q_OBJECT
 public:
  explicit ProductImportDialog(QWidget* parent);

  // Reads the file and shows its preview (what "Pilih File" does after the dialog).
  void loadFile(const QString& path);

  const ImportPreview& preview() const { return preview_; }
  RecordTableView* table() const { return table_; }
  QPushButton* importButton() const { return import_; }
  QLabel* summaryLabel() const { return summary_; }
  // What the last import did (zero counts until one succeeded).
  const ImportResult& result() const { return result_; }

  // Tests choose the file to open instead of the file dialog ("" cancels).
  static void setOpenFileChooserForTesting(std::function<QString()> chooser);

 private:
  void _chooseFile();
  void _saveTemplate();
  void _refreshPreview();
  void _showRows();
  void _import();

  SegmentedChoice* mode_;
  QLabel* file_;
  QLabel* summary_;
  QCheckBox* onlyProblems_;
  RecordTableModel<ImportPreviewRow>* model_;
  RecordTableView* table_;
  QPushButton* import_;
  QString path_;
  std::optional<CsvData> data_;
  ImportPreview preview_;
  ImportResult result_;
};

}  // namespace dagamo
