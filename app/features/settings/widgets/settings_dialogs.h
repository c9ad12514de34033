#pragma once
// The two notices of the settings screen's database tools: where a backup was
// written (with a way to open its folder), and the end of a restore, after
// which the program can only be closed.

#include <QString>

#include "core/widgets/pos_dialog.h"

class QLabel;
class QPushButton;

namespace dagamo {

// "Backup Database Berhasil": the new file's full path, selectable for
// copying; "Buka Folder" shows its folder in the file manager and leaves the
// dialog open; "Selesai" closes it.
class BackupDoneDialog : public PosDialog {
  Q_OBJECT
 public:
  BackupDoneDialog(const QString& backupPath, QWidget* parent);

  QLabel* pathText() const { return text_; }
  QPushButton* openFolderButton() const { return openFolder_; }
  QPushButton* doneButton() const { return done_; }
  QLabel* errorLabel() const { return error_; }

 private:
  void _openFolder();

  QString path_;
  QLabel* text_;
  QLabel* error_;
  QPushButton* openFolder_;
  QPushButton* done_;
};

// "Restore Berhasil": the restored data is read at the next start, so the one
// button ends the program; neither Esc nor a click beside the card closes it.
class RestoreDoneDialog : public PosDialog {
  Q_OBJECT
 public:
  explicit RestoreDoneDialog(QWidget* parent);

  QPushButton* closeAppButton() const { return closeApp_; }

 public slots:
  void reject() override {}

 protected:
  void outsideClicked() override {}

 private:
  QPushButton* closeApp_;
};

}  // namespace dagamo
