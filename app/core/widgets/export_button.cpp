/*
 * Runs an export from the menu choice to the saved file. exportAs works in stages: it asks the
 * job, reads the store name and builds a suggested path, lets the person choose, writes inside a
 * ProgressTaskDialog and then shows the result. A stage that fails or is cancelled ends the export
 * before the next begins. Two function-local statics hold the test chooser and the store name
 * source, so all buttons in the process share them.
 */
#include "core/widgets/export_button.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "core/platform/desktop.h"
#include "core/platform/user_folders.h"
#include "core/theme/style.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/notification.h"
#include "core/widgets/pos_dialog.h"
#include "core/widgets/progress_task_dialog.h"
#include "core/widgets/qt_text.h"
#include "shared/export/export_writer.h"

namespace fs = std::filesystem;

namespace dagamo {

namespace {

// Returns a reference so that the setter can assign through it; while the function is empty, the
// real save dialog is used.
std::function<QString(const QString&)>& saveFileChooser() {
  static std::function<QString(const QString&)> chooser;
  return chooser;
}

std::function<std::string()>& storeNameSource() {
  static std::function<std::string()> source;
  return source;
}

}  // namespace

QString chooseExportFile(QWidget* parent, const QString& suggested, ExportFormat format) {
  if (saveFileChooser()) return saveFileChooser()(suggested);
  const QString filter =
      format == ExportFormat::Xlsx ? QStringLiteral("Excel (*.xlsx)") : QStringLiteral("CSV (*.csv)");
  return QFileDialog::getSaveFileName(parent, QStringLiteral("Simpan File"), suggested, filter);
}

void setExportStoreNameSource(std::function<std::string()> source) { storeNameSource() = std::move(source); }

void ExportButton::setSaveFileChooserForTesting(std::function<QString(const QString&)> chooser) {
  saveFileChooser() = std::move(chooser);
}

ExportButton::ExportButton(std::function<ExportJob()> job, QWidget* parent)
    : QPushButton(QStringLiteral("Ekspor"), parent), job_(std::move(job)) {
  setObjectName("exportButton");
  setAccessibleName("Ekspor");
  setToolTip("Ekspor ke Excel atau CSV");
  setIcon(appIcon("save", themeColor(ColorRole::Primary)));
  setIconSize(QSize(16, 16));
  setCursor(Qt::PointingHandCursor);
  // Inside a dialog, Qt makes push buttons auto-default, and Enter in a field could then open this
  // menu.
  setAutoDefault(false);
  // The menu opens on Enter or Space like any button's, and its entries are
  // chosen with the arrows.
  auto* menu = new QMenu(this);
  menu->setObjectName("exportMenu");
  menu->setAccessibleName("Pilih format ekspor");
  QAction* xlsx = menu->addAction(QStringLiteral("Excel (.xlsx)"));
  xlsx->setObjectName("exportXlsxAction");
  QAction* csv = menu->addAction(QStringLiteral("CSV (.csv)"));
  csv->setObjectName("exportCsvAction");
  connect(xlsx, &QAction::triggered, this, [this] { exportAs(ExportFormat::Xlsx); });
  connect(csv, &QAction::triggered, this, [this] { exportAs(ExportFormat::Csv); });
  setMenu(menu);
}

void ExportButton::exportAs(ExportFormat format) {
  std::optional<ExportJob> job = runQuery<ExportJob>(this, [this] { return job_(); });
  if (!job || !job->build) return;  // failed (and shown), or the person backed out
  std::string storeName;
  QString suggested;
  // Whatever the store name source or the folder lookup throws is shown here, and the save dialog
  // then never opens.
  if (!runAction(this, [&] {
        if (storeNameSource()) storeName = storeNameSource()();
        const fs::path name = exportFileName(job->what, format, LocalDateTime::now(), job->period);
        suggested = QString::fromStdString((documentsFolder() / name).string());
      }))
    return;
  QString chosen = chooseExportFile(window(), suggested, format);
  if (chosen.isEmpty()) return;
  fs::path target = fs::path(chosen.toStdString());
  // Compared exactly, and a different ending is kept and added to: with the extension ".csv",
  // "stok.txt" becomes "stok.txt.csv" while "stok.csv" stays as it is.
  if (target.extension() != exportExtension(format)) target += exportExtension(format);

  // The job is captured by reference, which relies on exec() not returning before the task ends.
  // The store name was read beforehand, so the worker uses a copy and does not call its source.
  ProgressTaskDialog progress(
      QStringLiteral("Mengekspor"), QStringLiteral("Menulis ") + qs(target.filename().string()) + "...",
      [&job, storeName, target, format](const std::function<void(double)>& report, const std::atomic<bool>& cancel) {
        ExportDocument document = job->build();
        if (document.storeName.empty()) document.storeName = storeName;
        // The job's period replaces one the document set itself; without a job period the
        // document's own stays.
        if (job->period) document.period = exportPeriodText(job->period->first, job->period->second);
        writeExport(document, format, target, report, &cancel);
      },
      window());
  if (progress.exec() != QDialog::Accepted) {
    // Not accepted means cancelled or failed; the cancel is told apart first, as the rethrow below
    // needs a stored exception.
    if (progress.cancelRequested()) {
      showNotification(this, QStringLiteral("Ekspor dibatalkan. Tidak ada file yang ditulis."));
      return;
    }
    // Rethrown inside the boundary so that a failure from the worker gets the same wording as one
    // on the UI thread, here behind a prefix.
    runAction(
        this, [&] { std::rethrow_exception(progress.failure()); }, QStringLiteral("Ekspor gagal: "));
    return;
  }
  emit exported(qs(target.string()));
  showSavedFileDialog(window(), QStringLiteral("Ekspor Berhasil"), target);
  setFocus();
}

void showSavedFileDialog(QWidget* parent, const QString& title, const fs::path& file) {
  PosDialog dialog(title, parent);
  dialog.setObjectName("savedFileDialog");
  auto* text = new QLabel(QStringLiteral("File tersimpan di:\n") + qs(file.string()), dialog.card());
  text->setObjectName("savedFilePath");
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->setAccessibleName(QStringLiteral("File tersimpan di ") + qs(file.string()));
  dialog.body()->addWidget(text);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* open = new QPushButton(QStringLiteral("Buka Folder"), dialog.card());
  open->setObjectName("openFolderButton");
  open->setAccessibleName("Buka Folder");
  PosDialog::styleButton(open, false);
  auto* close = new QPushButton(QStringLiteral("Tutup"), dialog.card());
  close->setObjectName("closeSavedFileButton");
  close->setAccessibleName("Tutup");
  PosDialog::styleButton(close, true);
  buttons->addWidget(open);
  buttons->addWidget(close);
  dialog.body()->addLayout(buttons);
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  // The file is copied while the dialog is taken by reference; exec() below keeps the dialog alive
  // for as long as its buttons can be clicked. When the folder cannot be opened the dialog stays,
  // so the path can still be selected and copied.
  QObject::connect(open, &QPushButton::clicked, &dialog, [&dialog, file] {
    if (!openFolderInFileManager(file.parent_path()))
      showNotification(&dialog, QStringLiteral("Folder tidak dapat dibuka."), NotificationKind::Error);
    else
      dialog.accept();
  });
  close->setFocus();
  dialog.exec();
}

}  // namespace dagamo
