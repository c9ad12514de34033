/*
 * Builds the two dialogs shown after a database copy has succeeded: one gives the path of the new
 * backup and can open its folder, the other asks the user to close the program after a restore.
 * Both fill the card and body that PosDialog provides, and share the helpers for the title icon
 * and the wrapped text. Neither touches the database; they only report a result that is already
 * final.
 */
#include "features/settings/widgets/settings_dialogs.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "core/platform/desktop.h"
#include "core/theme/style.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/qt_text.h"

namespace dagamo {
namespace {

// Puts an icon in front of the dialog's title.
void addTitleIcon(PosDialog* dialog, const QString& icon, ColorRole tone) {
  // The cast is unchecked, so the card's layout must be a QVBoxLayout that holds the title label
  // directly.
  auto* column = static_cast<QVBoxLayout*>(dialog->card()->layout());
  // Taken before the title leaves the column, since indexOf would give -1 afterwards. With the
  // title at index 0, removing it moves the next item up to 0, and inserting the row at 0 puts the
  // title back above it.
  const int at = column->indexOf(dialog->titleLabel());
  auto* row = new QHBoxLayout();
  row->setSpacing(10);
  auto* badge = new QLabel(dialog->card());
  badge->setPixmap(appPixmap(icon, themeColor(tone), 26));
  row->addWidget(badge);
  column->removeWidget(dialog->titleLabel());
  row->addWidget(dialog->titleLabel(), 1);
  column->insertLayout(at, row);
}

QLabel* dialogText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName("dialogText");
  label->setWordWrap(true);
  // With the width fixed, word wrap makes a long text grow in height instead of widening the
  // dialog.
  label->setFixedWidth(420);
  return label;
}

}  // namespace

BackupDoneDialog::BackupDoneDialog(const QString& backupPath, QWidget* parent)
    : PosDialog(QStringLiteral("Backup Database Berhasil"), parent), path_(backupPath) {
  setObjectName("backupDoneDialog");
  addTitleIcon(this, QStringLiteral("check_circle"), ColorRole::Success);

  text_ = dialogText(QStringLiteral("File backup tersimpan di:\n") + backupPath, card());
  // Replaces the name dialogText gave the label, so a style rule or lookup by "dialogText" no
  // longer matches it.
  text_->setObjectName("backupPathText");
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setAccessibleName(QStringLiteral("Lokasi file backup"));
  body()->addWidget(text_);

  error_ = new QLabel(card());
  error_->setObjectName("dialogError");
  error_->setWordWrap(true);
  // Stays hidden until opening the folder fails.
  error_->hide();
  body()->addWidget(error_);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  openFolder_ = new QPushButton(QStringLiteral("Buka Folder"), card());
  openFolder_->setObjectName("openFolderButton");
  styleButton(openFolder_, false);
  done_ = new QPushButton(QStringLiteral("Selesai"), card());
  done_->setObjectName("doneButton");
  styleButton(done_, true);
  buttons->addWidget(openFolder_);
  buttons->addWidget(done_);
  body()->addLayout(buttons);
  connect(openFolder_, &QPushButton::clicked, this, &BackupDoneDialog::_openFolder);
  connect(done_, &QPushButton::clicked, this, &QDialog::accept);

  setTabOrder(text_, openFolder_);
  setTabOrder(openFolder_, done_);
  done_->setFocus();
}

void BackupDoneDialog::_openFolder() {
  // Drops the file name: "/home/a/x.db" gives "/home/a".
  const std::filesystem::path folder = std::filesystem::path(ss(path_)).parent_path();
  if (openFolderInFileManager(folder)) {
    // Clears the message of an earlier failed attempt; the dialog stays open either way.
    error_->hide();
    return;
  }
  error_->setText(QStringLiteral("Folder tidak dapat dibuka: ") + qs(folder.string()));
  error_->show();
}

RestoreDoneDialog::RestoreDoneDialog(QWidget* parent) : PosDialog(QStringLiteral("Restore Berhasil"), parent) {
  setObjectName("restoreDoneDialog");
  addTitleIcon(this, QStringLiteral("check_circle"), ColorRole::Success);
  body()->addWidget(
      dialogText(QStringLiteral("Database berhasil dipulihkan. Tutup dan buka kembali aplikasi agar seluruh data dari "
                                "file backup dimuat ulang."),
                 card()));
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  closeApp_ = new QPushButton(QStringLiteral("Tutup Aplikasi Sekarang"), card());
  closeApp_->setObjectName("closeAppButton");
  styleButton(closeApp_, true);
  buttons->addWidget(closeApp_);
  body()->addLayout(buttons);
  connect(closeApp_, &QPushButton::clicked, this, [this] {
    // The exit is requested first, then done() ends the dialog's own event loop so that a caller
    // waiting in exec() can return.
    exitApplication(0);
    done(Accepted);
  });
  closeApp_->setFocus();
}

}  // namespace dagamo
