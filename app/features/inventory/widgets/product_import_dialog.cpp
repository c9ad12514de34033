/*
 * Leads the user from a CSV file to an import by way of a preview. Choosing a file parses it into
 * data_; _refreshPreview() judges that data under the chosen mode into preview_, and _showRows()
 * puts all or only the refused rows in the table. Changing the mode repeats the judging without
 * reading the file again, and the check box only repeats the display. The import button follows
 * preview_.canImport(), and _import() hands that same preview to the service under a progress
 * dialog.
 */
#include "features/inventory/widgets/product_import_dialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/platform/user_folders.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/export_button.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/notification.h"
#include "core/widgets/progress_task_dialog.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/segmented_choice.h"
#include "shared/export/export_writer.h"

namespace fs = std::filesystem;

namespace dagamo {

namespace {

constexpr int kTableWidth = 760;
constexpr int kTableHeight = 300;

// One chooser shared by all dialogs of the process. It is returned by reference so that the setter
// can replace it; while it is empty, _chooseFile() opens the normal file dialog.
std::function<QString()>& openFileChooser() {
  static std::function<QString()> chooser;
  return chooser;
}

BadgeTone verdictTone(ImportVerdict verdict) {
  switch (verdict) {
    case ImportVerdict::New:
      return BadgeTone::success();
    case ImportVerdict::Update:
      return BadgeTone::info();
    case ImportVerdict::Skip:
      return BadgeTone::neutral();
    case ImportVerdict::Refused:
      break;
  }
  return BadgeTone::danger();
}

// The verdict column takes its text and its badge colour from the same enum value, so the two
// can't disagree. The tooltip repeats the reason for texts wider than their column. The designated
// initializers have to keep the order in which RecordColumn declares its fields.
std::vector<RecordColumn<ImportPreviewRow>> previewColumns() {
  return {
      {.title = "Baris", .width = 60, .text = [](const ImportPreviewRow& r) { return QString::number(r.line); }},
      {.title = "Kode", .width = 110, .text = [](const ImportPreviewRow& r) { return qs(r.code); }},
      {.title = "Nama Barang", .width = 200, .text = [](const ImportPreviewRow& r) { return qs(r.name); }},
      {.title = "Hasil",
       .width = 100,
       .style = CellStyle::Badge,
       .text = [](const ImportPreviewRow& r) { return qs(importVerdictText(r.verdict)); },
       .badge = [](const ImportPreviewRow& r) { return verdictTone(r.verdict); }},
      {.title = "Keterangan",
       .text = [](const ImportPreviewRow& r) { return qs(r.reason); },
       .tooltip = [](const ImportPreviewRow& r) { return qs(r.reason); }},
  };
}

QString count(size_t n) { return qs(ThousandsFormatter::format(static_cast<double>(n))); }

}  // namespace

// Stays in force for every later dialog until it is replaced; passing an empty function brings the
// normal file dialog back.
void ProductImportDialog::setOpenFileChooserForTesting(std::function<QString()> chooser) {
  openFileChooser() = std::move(chooser);
}

// Sets up the widgets and their connections only. No file is read and the service isn't called
// until the user acts.
ProductImportDialog::ProductImportDialog(QWidget* parent) : PosDialog(QStringLiteral("Impor Barang dari CSV"), parent) {
  setObjectName("productImportDialog");

  auto* fileRow = new QHBoxLayout();
  auto* choose = new QPushButton(QStringLiteral("Pilih File CSV..."), card());
  choose->setObjectName("chooseImportFileButton");
  choose->setAccessibleName("Pilih File CSV");
  styleButton(choose, true);
  auto* saveTemplate = new QPushButton(QStringLiteral("Simpan Template"), card());
  saveTemplate->setObjectName("saveTemplateButton");
  saveTemplate->setAccessibleName("Simpan Template");
  styleButton(saveTemplate, false);
  file_ = new QLabel(QStringLiteral("Belum ada file dipilih."), card());
  file_->setObjectName("importFileLabel");
  fileRow->addWidget(choose);
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(saveTemplate);
  body()->addLayout(fileRow);

  mode_ = new SegmentedChoice(
      {QStringLiteral("Hanya tambah yang baru"), QStringLiteral("Perbarui yang sudah ada (berdasarkan kode)")},
      QStringLiteral("Cara impor"), card());
  mode_->setObjectName("importModeChoice");
  body()->addWidget(mode_);

  summary_ = new QLabel(card());
  summary_->setObjectName("importSummary");
  summary_->setWordWrap(true);
  body()->addWidget(summary_);

  onlyProblems_ = new QCheckBox(QStringLiteral("Tampilkan hanya baris yang ditolak"), card());
  onlyProblems_->setObjectName("onlyRefusedCheck");
  onlyProblems_->setAccessibleName(onlyProblems_->text());
  body()->addWidget(onlyProblems_);

  // The model exists before the view is given it, and belongs to the dialog, while the view
  // belongs to the card.
  model_ = new RecordTableModel<ImportPreviewRow>(previewColumns(), this);
  table_ = new RecordTableView(card());
  table_->setObjectName("importPreviewTable");
  table_->setAccessibleName("Pratinjau Impor");
  table_->setRecordModel(model_);
  table_->setEmptyText("Pilih file CSV untuk melihat pratinjau.");
  table_->setFixedSize(kTableWidth, kTableHeight);
  body()->addWidget(table_);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Batal"), card());
  cancel->setObjectName("cancelImportButton");
  cancel->setAccessibleName("Batal");
  styleButton(cancel, false, true);
  import_ = new QPushButton(QStringLiteral("Impor"), card());
  import_->setObjectName("confirmImportButton");
  import_->setAccessibleName("Impor");
  // Stays off until a preview holds at least one new or updated product.
  import_->setEnabled(false);
  styleButton(import_, true);
  buttons->addWidget(cancel);
  buttons->addWidget(import_);
  body()->addLayout(buttons);

  connect(choose, &QPushButton::clicked, this, &ProductImportDialog::_chooseFile);
  connect(saveTemplate, &QPushButton::clicked, this, &ProductImportDialog::_saveTemplate);
  // Runs the whole preview again, because the mode changes verdicts: a stored code is skipped in
  // one mode and updated in the other.
  connect(mode_, &SegmentedChoice::currentChanged, this, [this] { _refreshPreview(); });
  // A change of filter leaves verdicts and counts as they are, so only the table is filled again.
  connect(onlyProblems_, &QCheckBox::toggled, this, [this] { _showRows(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(import_, &QPushButton::clicked, this, &ProductImportDialog::_import);

  // Each pair continues from the widget that ended the one before. A widget added to the dialog
  // has to be put into this chain, or Tab won't reach it in its visual place.
  setTabOrder(choose, saveTemplate);
  setTabOrder(saveTemplate, mode_);
  setTabOrder(mode_, onlyProblems_);
  setTabOrder(onlyProblems_, table_);
  setTabOrder(table_, cancel);
  setTabOrder(cancel, import_);
  choose->setFocus();
}

void ProductImportDialog::_chooseFile() {
  // The first call fetches the stored function, the second pair of parentheses runs it.
  const QString path = openFileChooser() ? openFileChooser()()
                                         : QFileDialog::getOpenFileName(this, QStringLiteral("Pilih File CSV"),
                                                                        qs(documentsFolder().string()),
                                                                        QStringLiteral("CSV (*.csv *.txt)"));
  // An empty path means the choice was cancelled; the file and preview already loaded then stay as
  // they are.
  if (!path.isEmpty()) loadFile(path);
}

// The old data and preview are dropped before the new file is read. If the read fails, the label
// names the new file and nothing of the earlier one can still be imported.
void ProductImportDialog::loadFile(const QString& path) {
  path_ = path;
  file_->setText(qs(fs::path(ss(path)).filename().string()));
  data_.reset();
  preview_ = {};
  const bool read = runActionReporting([&] { data_ = readCsvFile(fs::path(ss(path))); },
                                       [this](const QString& message) {
                                         // The message also goes into the summary, where it
                                         // remains readable after the notification has gone.
                                         summary_->setText(message);
                                         showNotification(this, message, NotificationKind::Error);
                                       });
  if (!read) {
    // _refreshPreview() isn't reached after a failed read, so the table and the button are reset
    // here.
    model_->setRows({});
    import_->setEnabled(false);
    return;
  }
  _refreshPreview();
}

// Does nothing before a file has been read, so the mode can be chosen first. Each run judges
// against the catalogue as it stands at that moment.
void ProductImportDialog::_refreshPreview() {
  if (!data_) return;
  // Index 1 is the second choice given to the SegmentedChoice; the order of its labels and this
  // test belong together.
  const ImportMode mode = mode_->currentIndex() == 1 ? ImportMode::AddOrUpdate : ImportMode::AddOnly;
  const bool ok = runActionReporting([&] { preview_ = ProductImportService::instance().preview(*data_, mode); },
                                     [this](const QString& message) {
                                       // The preview of the former mode would otherwise survive a
                                       // failure and could be imported under the wrong choice.
                                       preview_ = {};
                                       summary_->setText(message);
                                       showNotification(this, message, NotificationKind::Error);
                                     });
  if (ok)
    summary_->setText(count(preview_.newCount) + " baru, " + count(preview_.updateCount) + " diperbarui, " +
                      count(preview_.skipCount) + " dilewati, " + count(preview_.refusedCount) +
                      " ditolak (baris yang ditolak tidak diimpor). Encoding: " + qs(preview_.encoding) + ".");
  // Runs after a failure too: the emptied preview then turns the button off and clears the table.
  // With 12 new and 3 refused rows the button is on; with 5 skipped and nothing else it is off.
  import_->setEnabled(preview_.canImport());
  _showRows();
}

// Copies rows out of preview_ and leaves it complete, so the filter never affects what is
// imported.
void ProductImportDialog::_showRows() {
  std::vector<ImportPreviewRow> rows;
  for (const auto& row : preview_.rows)
    if (!onlyProblems_->isChecked() || row.verdict == ImportVerdict::Refused) rows.push_back(row);
  model_->setRows(std::move(rows));
}

void ProductImportDialog::_saveTemplate() {
  const QString suggested = qs((documentsFolder() / "Template_Impor_Barang.csv").string());
  const QString chosen = chooseExportFile(this, suggested, ExportFormat::Csv);
  if (chosen.isEmpty()) return;
  fs::path target = fs::path(ss(chosen));
  // The ending is appended, not exchanged: "barang" becomes "barang.csv" and "barang.txt" becomes
  // "barang.txt.csv".
  if (target.extension() != ".csv") target += ".csv";
  // The confirmation with the file's place appears only when the write has succeeded.
  if (runAction(this, [&] { writeExport(ProductImportService::templateDocument(), ExportFormat::Csv, target); }))
    showSavedFileDialog(this, QStringLiteral("Template Tersimpan"), target);
}

void ProductImportDialog::_import() {
  if (!preview_.canImport()) return;
  // Off while the import runs, so it can't be started twice; the branch for a cancel or failure
  // turns it on again and the preview can be retried.
  import_->setEnabled(false);
  ImportResult result;
  // The task uses preview_ and result by reference. Both must stay alive, and preview_ unchanged,
  // until exec() returns.
  const ImportPreview& preview = preview_;
  ProgressTaskDialog progress(
      QStringLiteral("Mengimpor Barang"),
      QStringLiteral("Menyimpan ") + count(preview.newCount + preview.updateCount) + " barang...",
      [&](const std::function<void(double)>& report, const std::atomic<bool>& cancel) {
        result = ProductImportService::instance().apply(preview, report, &cancel);
      },
      this);
  if (progress.exec() != QDialog::Accepted) {
    import_->setEnabled(true);
    // Asked before the failure is shown, because a cancelled import also ends with an exception,
    // ExportCancelled, which should not appear as an error.
    if (progress.cancelRequested()) {
      showNotification(this, QStringLiteral("Impor dibatalkan. Tidak ada barang yang disimpan."));
      return;
    }
    // Throws the stored exception again inside runAction, so that it is reported like any other
    // failed action, with the prefix in front.
    runAction(
        this, [&] { std::rethrow_exception(progress.failure()); }, QStringLiteral("Impor gagal: "));
    return;
  }
  result_ = result;
  // Shown on the parent when there is one, since this dialog closes on the next statement and
  // would take the message with it.
  showNotification(parentWidget() ? parentWidget() : this,
                   QStringLiteral("Impor selesai: ") + count(result.added) + " barang baru, " + count(result.updated) +
                       " diperbarui.",
                   NotificationKind::Success);
  accept();
}

}  // namespace dagamo
