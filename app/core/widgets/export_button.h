#pragma once
// ExportButton: the "Ekspor" action of a list or report screen. It offers
// Excel (.xlsx) or CSV, suggests a file name in the documents folder that
// says what and when, lets the save dialog change it, writes off the UI
// thread with a progress bar and "Batal", and ends with the full path and
// "Buka Folder". A screen adds it with one call that says what to export.
// The rows above each table (the store's name, the period) come from the
// job and from the store name source; the kit itself reads no settings.

#include <QPushButton>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "shared/export/export_table.h"

namespace dagamo {

// What one export writes: the name's first word ("Penjualan"), the period
// for the name and the title rows (none for a list as it stands), and the
// tables. `build` runs on the worker thread: it may read services. The
// document it returns keeps a store name it sets itself; an empty one is
// filled from the store name source.
struct ExportJob {
  std::string what;
  std::optional<std::pair<LocalDateTime, LocalDateTime>> period;
  std::function<ExportDocument()> build;
};

class ExportButton : public QPushButton {
  Q_OBJECT
 public:
  // `job` is asked on the UI thread at the moment of the export, so that it
  // captures the screen's current search or period; it may ask the person
  // something first (a period) and return a job without `build` when they
  // cancel, which ends the export quietly.
  ExportButton(std::function<ExportJob()> job, QWidget* parent);

  // Runs the whole export in `format` (the menu's two entries call this).
  void exportAs(ExportFormat format);

  // Tests choose the file instead of the save dialog: the function gets the
  // suggested path and returns the chosen one ("" cancels). nullptr restores it.
  static void setSaveFileChooserForTesting(std::function<QString(const QString& suggested)> chooser);

 signals:
  // After a file was written, with its full path.
  void exported(const QString& path);

 private:
  std::function<ExportJob()> job_;
};

// Where exports take the store's name written above their tables: the shell,
// which reads the store settings, sets it once at start. Asked on the UI
// thread at each export; without a source (nullptr) the name is left out.
void setExportStoreNameSource(std::function<std::string()> source);

// The save dialog of an export (or the test's chooser): the chosen path, or
// "" when the person cancelled.
QString chooseExportFile(QWidget* parent, const QString& suggested, ExportFormat format);

// Shows where a file was saved, with "Buka Folder" and "Tutup". Returns when closed.
void showSavedFileDialog(QWidget* parent, const QString& title, const std::filesystem::path& file);

}  // namespace dagamo
