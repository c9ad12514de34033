#pragma once
// SettingsScreen ("Pengaturan"): the store's data for the receipt and the
// header, the colour theme, the receipt printer and paper, and the database
// tools: where the file lives, backup and restore. Built afresh on each
// visit; `onSettingsChanged` tells the shell that new store data was saved.

#include <QList>
#include <QWidget>
#include <functional>
#include <string>

#include "core/widgets/unsaved_input.h"
#include "features/settings/models/store_settings_model.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace dagamo {

class FloatingField;
class FloatingTextArea;
class ThemeTile;

class SettingsScreen : public QWidget, public UnsavedInput {
  Q_OBJECT
 public:
  explicit SettingsScreen(std::function<void()> onSettingsChanged, QWidget* parent = nullptr);

  FloatingField* storeNameField() const { return storeName_; }
  FloatingField* storeAddressField() const { return storeAddress_; }
  FloatingField* storePhoneField() const { return storePhone_; }
  FloatingTextArea* receiptFooterField() const { return receiptFooter_; }
  const QList<ThemeTile*>& themeTiles() const { return themeTiles_; }
  QComboBox* printerBox() const { return printerBox_; }
  QComboBox* paperBox() const { return paperBox_; }
  QPushButton* saveButton() const { return saveButton_; }
  QLabel* databasePathText() const { return databasePath_; }
  FloatingField* backupFolderField() const { return backupFolder_; }
  QPushButton* backupButton() const { return backupButton_; }
  QPushButton* restoreButton() const { return restoreButton_; }
  // "Keamanan" (the owner PIN and the cashiers): only where a guard is registered.
  QPushButton* securityButton() const { return securityButton_; }
  // What shows in place of the panels while they cannot (the reason of a failed load).
  QLabel* statusText() const { return status_; }

  bool isLoaded() const { return loaded_; }
  // Whether the store form differs from what was loaded or last saved.
  bool hasUnsavedChanges() const;
  // A changed form is lost on leaving: the user is asked first.
  bool prepareToLeave(bool toCashier) override;
  bool isSaving() const { return saving_; }
  const std::string& chosenPrinterName() const { return printerName_; }
  const std::string& chosenPaperSize() const { return paperSize_; }

  // The texts that name the default backup folder: the Windows wording, or
  // the folder's real path elsewhere.
  static QString backupFolderHint();
  static QString restorePathExample();

  void _initData();
  void _saveForm();
  void _runBackup();
  void _openRestoreDialog();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* _buildStorePanel();
  QWidget* _buildDatabasePanel();
  void _fillPrinters(const std::vector<std::string>& printers);
  void _setSaving(bool saving);
  void _orderTabs();
  StoreSettingsModel _formModel() const;

  std::function<void()> onSettingsChanged_;
  QStackedWidget* pages_ = nullptr;
  QLabel* status_ = nullptr;
  FloatingField* storeName_ = nullptr;
  FloatingField* storeAddress_ = nullptr;
  FloatingField* storePhone_ = nullptr;
  FloatingTextArea* receiptFooter_ = nullptr;
  QList<ThemeTile*> themeTiles_;
  QComboBox* printerBox_ = nullptr;
  QComboBox* paperBox_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QLabel* databasePath_ = nullptr;
  FloatingField* backupFolder_ = nullptr;
  QPushButton* backupButton_ = nullptr;
  QPushButton* restoreButton_ = nullptr;
  QPushButton* securityButton_ = nullptr;
  QList<QLabel*> headingIcons_;

  std::string printerName_;
  std::string paperSize_ = "58mm";
  StoreSettingsModel stored_;  // what the form showed when loaded or last saved
  bool loaded_ = false;
  bool saving_ = false;
};

}  // namespace dagamo
