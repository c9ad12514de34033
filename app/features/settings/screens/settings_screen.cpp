/*
 * Builds the settings page in code and ties its widgets to SettingsService, the theme and the
 * printer list. The constructor creates both panels first, then paints their icons, sets the tab
 * order and finally loads the data, because each later step uses widgets made by the earlier ones.
 * Values travel from loadSettings() into the fields and back through _formModel(), which is both
 * what gets saved and what is compared with stored_ to find unsaved edits. The loaded_ flag gates
 * this: until a load succeeds the status page shows, saving does nothing and no change is
 * reported. Backup and restore stand apart from the form and never touch the stored copy.
 */
#include "features/settings/screens/settings_screen.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/platform/printing.h"
#include "core/platform/user_folders.h"
#include "core/theme/dagamo_theme.h"
#include "core/theme/style.h"
#include "core/widgets/access_guard.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/floating_combo.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/floating_text_area.h"
#include "core/widgets/form_dialog.h"
#include "core/widgets/initial_focus.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "features/settings/services/settings_service.h"
#include "features/settings/widgets/database_copy_progress.h"
#include "features/settings/widgets/settings_dialogs.h"
#include "features/settings/widgets/theme_tile.h"

namespace dagamo {
namespace {

// Stands in for a blank name when the form is read; the field on screen is left blank.
constexpr const char* kDefaultStoreName = "Toko Berkah";
// Only a label. The entry's item data is an empty string, so an empty default_printer_name is what
// means "automatic" in the stored settings.
constexpr const char* kAutomaticPrinter = "Otomatis (Default Windows)";

// The label is what the user reads; the value is what goes into the model's paper_size and what
// the stored size is looked up by.
struct PaperChoice {
  const char* label;
  const char* value;
};
// The first entry doubles as the fallback shown for a stored size that is not in this list, so the
// order matters. It matches the initial value of paperSize_, "58mm".
constexpr PaperChoice kPapers[] = {{"58 mm (Kecil)", "58mm"}, {"80 mm (Lebar)", "80mm"}};

QFrame* panel(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setProperty("card", true);
  frame->setAttribute(Qt::WA_StyledBackground);
  return frame;
}

QLabel* sectionHeading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName("settingsHeading");
  return label;
}

// A card's content that scrolls when the window is too low for it.
QScrollArea* scrolling(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName("settingsScroll");
  // The content follows the width of the viewport, which is what lets the word-wrapped labels fit
  // with the horizontal bar switched off.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Keeps the scroll area itself from taking the keyboard focus, so that Tab moves only between
  // real controls.
  scroll->setFocusPolicy(Qt::NoFocus);
  // From here the scroll area owns the content, whatever parent it was created with.
  scroll->setWidget(content);
  return scroll;
}

// Names the same folder that SettingsService::backupFolderFor() falls back to for a blank entry.
// The two must change together, or the hint would point to a place where no backup lands.
std::filesystem::path defaultBackupFolder() { return documentsFolder() / "Dagamo_Backup"; }

}  // namespace

QString SettingsScreen::backupFolderHint() {
#ifdef Q_OS_WIN
  return QStringLiteral("Kosongkan -> otomatis ke Documents\\Dagamo_Backup");
#else
  return QStringLiteral("Kosongkan -> otomatis ke ") + qs(defaultBackupFolder().string());
#endif
}

QString SettingsScreen::restorePathExample() {
#ifdef Q_OS_WIN
  return QStringLiteral("Contoh: C:\\Users\\tarvi\\Documents\\Dagamo_Backup\\backup_dagamo_20261208.db");
#else
  return QStringLiteral("Contoh: ") + qs((defaultBackupFolder() / "backup_dagamo_20261208.db").string());
#endif
}

// The callback may be empty; _saveForm tests it before the call.
SettingsScreen::SettingsScreen(std::function<void()> onSettingsChanged, QWidget* parent)
    : QWidget(parent), onSettingsChanged_(std::move(onSettingsChanged)) {
  setObjectName("settingsScreen");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  pages_ = new QStackedWidget(this);
  outer->addWidget(pages_);

  // Page 0: what shows while the panels cannot (a failed load).
  auto* statusPage = panel(pages_);
  auto* statusColumn = new QVBoxLayout(statusPage);
  status_ = new QLabel(statusPage);
  status_->setObjectName("settingsStatus");
  status_->setAlignment(Qt::AlignCenter);
  status_->setWordWrap(true);
  statusColumn->addWidget(status_);
  pages_->addWidget(statusPage);

  // Page 1: the two panels, 6 : 4.
  auto* content = new QWidget(pages_);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  // The store panel has to be built before the database panel: each build appends to
  // headingIcons_, and the icons are later matched to that list by position.
  row->addWidget(_buildStorePanel(), 6);
  row->addWidget(_buildDatabasePanel(), 4);
  pages_->addWidget(content);

  // Pairs icons with labels by index: 0 is the store heading, 1 the database heading, 2 the about
  // card. A fourth label in headingIcons_ needs a fourth name here, otherwise the loop reads past
  // the array. Pixmaps are drawn in a fixed colour, so they must be made again whenever the theme
  // changes.
  const auto paintIcons = [this] {
    static const char* const icons[] = {"store", "database", "info"};
    for (int i = 0; i < headingIcons_.size(); ++i)
      headingIcons_[i]->setPixmap(appPixmap(icons[i], themeColor(ColorRole::Primary), 22));
    saveButton_->setIcon(appIcon("save", themeColor(ColorRole::Surface)));
    restoreButton_->setIcon(appIcon("restore", themeColor(ColorRole::Primary)));
  };
  paintIcons();
  // With this screen as the context object, Qt drops the connection when the screen is destroyed.
  // The theme object is shared and lives on, and the lambda would otherwise run on a dead screen.
  connect(&DagamoTheme::instance(), &DagamoTheme::currentChanged, this, paintIcons);

  // Enter in a one-line store field saves the form; in the folder field it runs the backup.
  for (FloatingField* field : {storeName_, storeAddress_, storePhone_})
    connect(field, &FloatingField::returnPressed, this, &SettingsScreen::_saveForm);
  connect(backupFolder_, &FloatingField::returnPressed, this, &SettingsScreen::_runBackup);

  // Needs both panels complete, since it reads nearly all of their controls, including the
  // optional security button.
  _orderTabs();
  // The keyboard starts in the first field of the form when the screen opens.
  setScreenFocusField(this, storeName_->lineEdit());
  // Comes last because it fills the widgets built above and decides which of the two pages shows.
  _initData();
}

// Receives the keys that the focused child did not use itself, as Qt passes an ignored key event
// on to the parent widget.
void SettingsScreen::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused button, as Space does.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on a closed drop-down saves the form, as in the text fields.
  if (enter && (focusWidget() == printerBox_ || focusWidget() == paperBox_)) {
    // A key held down sends repeats; only the first press saves. The repeats are still swallowed
    // by the return below, so they go no further.
    if (!event->isAutoRepeat()) _saveForm();
    return;
  }
  if (enter && !event->isAutoRepeat()) {
    // The ancestor test limits this to buttons inside this screen. A repeated Enter skips the
    // whole block, so holding the key cannot click a button, such as the backup one, again and
    // again.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && isAncestorOf(button)) {
      button->click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

QWidget* SettingsScreen::_buildStorePanel() {
  QFrame* card = panel(this);
  card->setObjectName("storePanel");
  auto* cardColumn = new QVBoxLayout(card);
  cardColumn->setContentsMargins(4, 4, 4, 4);
  auto* content = new QWidget(card);
  content->setObjectName("settingsPanelContent");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(18, 12, 18, 12);
  column->setSpacing(8);
  // The card stays fixed and only the content inside it scrolls. Its small margins keep the scroll
  // area off the card's border.
  cardColumn->addWidget(scrolling(content, card));

  auto* title = new QHBoxLayout();
  title->setSpacing(10);
  auto* icon = new QLabel(content);
  headingIcons_ << icon;
  title->addWidget(icon);
  auto* heading = new QLabel(QStringLiteral("Identitas Toko & Struk Thermal"), content);
  heading->setObjectName("cardTitle");
  title->addWidget(heading, 1);
  column->addLayout(title);

  storeName_ = floatingInput(QStringLiteral("Nama Toko (Header Struk) *"), {}, {}, nullptr, content);
  storeName_->lineEdit()->setObjectName("storeNameField");
  storeAddress_ = floatingInput(QStringLiteral("Alamat Toko"), {}, {}, nullptr, content);
  storeAddress_->lineEdit()->setObjectName("storeAddressField");
  storePhone_ = floatingInput(QStringLiteral("No. Telepon / WhatsApp Toko"), {}, {}, nullptr, content);
  storePhone_->lineEdit()->setObjectName("storePhoneField");
  receiptFooter_ = new FloatingTextArea(QStringLiteral("Catatan Kaki / Footer Struk"), 2, content);
  receiptFooter_->editor()->setObjectName("receiptFooterField");
  column->addWidget(storeName_);
  column->addWidget(storeAddress_);
  column->addWidget(storePhone_);
  column->addWidget(receiptFooter_);

  column->addWidget(sectionHeading(QStringLiteral("Warna Tema Aplikasi"), content));
  auto* tiles = new QHBoxLayout();
  tiles->setSpacing(10);
  // The theme is not part of StoreSettingsModel: picking a tile neither marks the form as changed
  // nor needs the save button. The code is copied into the lambda, so the handler does not depend
  // on the loop's reference.
  for (const DagamoThemeOption& option : DagamoTheme::options()) {
    auto* tile = new ThemeTile(option, content);
    tile->setObjectName(qs("themeTile_" + option.code));
    // The whole application changes colour at once, and the choice is kept
    // whether or not the form is saved.
    connect(tile, &QAbstractButton::clicked, this, [code = option.code] { DagamoTheme::setTheme(code); });
    themeTiles_ << tile;
    tiles->addWidget(tile);
  }
  column->addLayout(tiles);

  column->addWidget(sectionHeading(QStringLiteral("Pengaturan Printer & Kertas"), content));
  auto* drops = new QHBoxLayout();
  drops->setSpacing(12);
  auto* printer = new FloatingCombo(QStringLiteral("Printer Thermal Default"), content);
  printerBox_ = printer->comboBox();
  printerBox_->setObjectName("printerBox");
  auto* paper = new FloatingCombo(QStringLiteral("Ukuran Kertas"), content);
  paperBox_ = paper->comboBox();
  paperBox_->setObjectName("paperBox");
  // The value travels as item data and becomes a QString there, which is why _initData can find it
  // again with findData() and the handler below can read it with toString().
  for (const PaperChoice& choice : kPapers) paperBox_->addItem(QString::fromUtf8(choice.label), choice.value);
  drops->addWidget(printer, 1);
  drops->addWidget(paper, 1);
  column->addLayout(drops);
  // Only a choice of the user changes what is stored: a printer that is no
  // longer installed shows as automatic but stays chosen until then.
  connect(printerBox_, &QComboBox::activated, this,
          [this](int index) { printerName_ = ss(printerBox_->itemData(index).toString()); });
  // The `activated` signal comes from a user's choice and not from setCurrentIndex(). A stored
  // size missing from the list is therefore shown as the first entry while paperSize_ keeps the
  // stored value, and a save writes it back unchanged.
  connect(paperBox_, &QComboBox::activated, this,
          [this](int index) { paperSize_ = ss(paperBox_->itemData(index).toString()); });

  auto* saveRow = new QHBoxLayout();
  saveRow->addStretch(1);
  saveButton_ = new QPushButton(QStringLiteral("Simpan Pengaturan"), content);
  saveButton_->setObjectName("saveSettingsButton");
  saveButton_->setProperty("filled", true);
  saveButton_->setCursor(Qt::PointingHandCursor);
  saveButton_->setIconSize(QSize(18, 18));
  connect(saveButton_, &QPushButton::clicked, this, &SettingsScreen::_saveForm);
  saveRow->addWidget(saveButton_);
  column->addLayout(saveRow);
  column->addStretch(1);
  return card;
}

QWidget* SettingsScreen::_buildDatabasePanel() {
  QFrame* card = panel(this);
  card->setObjectName("databasePanel");
  auto* cardColumn = new QVBoxLayout(card);
  cardColumn->setContentsMargins(4, 4, 4, 4);
  auto* content = new QWidget(card);
  content->setObjectName("settingsPanelContent");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(18, 14, 18, 16);
  column->setSpacing(12);
  cardColumn->addWidget(scrolling(content, card));

  auto* title = new QHBoxLayout();
  title->setSpacing(10);
  auto* icon = new QLabel(content);
  headingIcons_ << icon;
  title->addWidget(icon);
  auto* heading = new QLabel(QStringLiteral("Database Offline & Backup"), content);
  heading->setObjectName("cardTitle");
  title->addWidget(heading, 1);
  column->addLayout(title);

  auto* box = new QFrame(content);
  box->setObjectName("databaseBox");
  box->setAttribute(Qt::WA_StyledBackground);
  auto* boxColumn = new QVBoxLayout(box);
  boxColumn->setContentsMargins(12, 10, 12, 10);
  boxColumn->setSpacing(4);
  auto* caption = new QLabel(QStringLiteral("Lokasi Database Aktif:"), box);
  caption->setObjectName("databaseCaption");
  boxColumn->addWidget(caption);
  // The dash holds the place until _initData puts in the real path.
  databasePath_ = new QLabel(QStringLiteral("-"), box);
  databasePath_->setObjectName("databasePath");
  databasePath_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  databasePath_->setWordWrap(true);
  // Lets the user select and copy the path, for instance to find the file in a file manager.
  databasePath_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  databasePath_->setAccessibleName(QStringLiteral("Lokasi Database Aktif"));
  boxColumn->addWidget(databasePath_);
  column->addWidget(box);

  backupFolder_ =
      floatingInput(QStringLiteral("Folder Tujuan Backup (Opsional)"), backupFolderHint(), {}, nullptr, content);
  backupFolder_->lineEdit()->setObjectName("backupFolderField");
  backupFolder_->setToolTip(backupFolderHint());
  column->addWidget(backupFolder_);

  backupButton_ = new QPushButton(QStringLiteral("Backup Database Sekarang"), content);
  backupButton_->setObjectName("backupNowButton");
  backupButton_->setProperty("filled", true);
  backupButton_->setProperty("tone", "success");
  backupButton_->setCursor(Qt::PointingHandCursor);
  backupButton_->setIcon(appIcon("backup", themeColor(ColorRole::Surface)));
  backupButton_->setIconSize(QSize(18, 18));
  connect(backupButton_, &QPushButton::clicked, this, &SettingsScreen::_runBackup);
  column->addWidget(backupButton_);

  restoreButton_ = new QPushButton(QStringLiteral("Restore dari File Backup (.db)"), content);
  restoreButton_->setObjectName("restoreButton");
  restoreButton_->setProperty("outlined", true);
  restoreButton_->setCursor(Qt::PointingHandCursor);
  restoreButton_->setIconSize(QSize(18, 18));
  connect(restoreButton_, &QPushButton::clicked, this, &SettingsScreen::_openRestoreDialog);
  column->addWidget(restoreButton_);

  // The owner PIN and the cashiers, where the program has a guard for them.
  if (AccessGuard* guard = accessGuard()) {
    // Without a guard this pointer stays null, so _orderTabs and callers of securityButton() must
    // test it. The click handler keeps the guard's plain pointer, which means the guard has to
    // outlive this screen.
    securityButton_ = new QPushButton(QStringLiteral("Keamanan: PIN Pemilik dan Kasir"), content);
    securityButton_->setObjectName("securityButton");
    securityButton_->setProperty("outlined", true);
    securityButton_->setCursor(Qt::PointingHandCursor);
    connect(securityButton_, &QPushButton::clicked, this, [this, guard] { guard->openSecurityPanel(this); });
    column->addWidget(securityButton_);
  }

  auto* tip = new QLabel(
      QStringLiteral("Tip: Salin file hasil backup ke Flashdisk atau Google Drive secara berkala untuk mengamankan "
                     "riwayat transaksi dan stok barang."),
      content);
  tip->setObjectName("settingsTip");
  tip->setWordWrap(true);
  column->addWidget(tip);

  auto* divider = new QFrame(content);
  divider->setProperty("divider", true);
  divider->setFixedHeight(1);
  column->addWidget(divider);

  auto* about = new QFrame(content);
  about->setObjectName("aboutCard");
  about->setAttribute(Qt::WA_StyledBackground);
  auto* aboutRow = new QHBoxLayout(about);
  aboutRow->setContentsMargins(12, 12, 12, 12);
  aboutRow->setSpacing(10);
  auto* infoIcon = new QLabel(about);
  // Must stay the third icon appended, after the two panel headings, to get the "info" picture.
  headingIcons_ << infoIcon;
  aboutRow->addWidget(infoIcon, 0, Qt::AlignTop);
  auto* aboutColumn = new QVBoxLayout();
  aboutColumn->setSpacing(4);
  auto* aboutTitle = new QLabel(QStringLiteral("Tentang Aplikasi"), about);
  aboutTitle->setObjectName("aboutTitle");
  auto* aboutName = new QLabel(QStringLiteral("Dagamo Pro — Kasir Rapi Tiap Hari"), about);
  aboutName->setObjectName("aboutLine");
  aboutName->setWordWrap(true);
  auto* aboutVersion = new QLabel(QStringLiteral("Versi 1.0.0 (Windows Desktop) • Offline-First POS"), about);
  aboutVersion->setObjectName("aboutLine");
  aboutVersion->setWordWrap(true);
  aboutColumn->addWidget(aboutTitle);
  aboutColumn->addWidget(aboutName);
  aboutColumn->addWidget(aboutVersion);
  aboutRow->addLayout(aboutColumn, 1);
  column->addWidget(about);
  column->addStretch(1);
  return card;
}

// Follows the screen from top to bottom, the store panel first and then the database panel. A
// control added to either panel needs its place in this chain too.
void SettingsScreen::_orderTabs() {
  QList<QWidget*> chain{storeName_->lineEdit(), storeAddress_->lineEdit(), storePhone_->lineEdit(),
                        receiptFooter_->editor()};
  for (ThemeTile* tile : themeTiles_) chain << tile;
  chain << printerBox_ << paperBox_ << saveButton_ << databasePath_ << backupFolder_->lineEdit() << backupButton_
        << restoreButton_;
  if (securityButton_) chain << securityButton_;
  setTabChain(chain);
}

void SettingsScreen::_initData() {
  // Cleared first so that a reload that fails leaves the screen locked: _saveForm returns early
  // and hasUnsavedChanges() answers false, which keeps half-filled fields from being written.
  loaded_ = false;
  status_->setText(QStringLiteral("Memuat pengaturan..."));
  pages_->setCurrentIndex(0);

  SettingsService& service = SettingsService::instance();
  // Empty until the load below succeeds; it is read only after the check of `ok`, so the
  // dereferences further down always find a value.
  std::optional<StoreSettingsModel> settings;
  std::filesystem::path databaseFile;
  QString failure;
  const bool ok = runActionReporting(
      [&] {
        settings = service.loadSettings();
        databaseFile = service.getDatabaseFile();
      },
      [&](const QString& message) { failure = QStringLiteral("Pengaturan tidak dapat dimuat: ") + message; });
  if (!ok) {
    // In red, and in place of the panels rather than an endless "loading".
    showNotification(this, failure, NotificationKind::Error);
    status_->setText(failure);
    setStyleProperty(status_, "tone", "danger");
    return;
  }
  // A printer list that cannot be read leaves only the automatic entry.
  const auto printers = runQuery<std::vector<PrinterInfo>>(
      this, [] { return printingPlugin().listPrinters(); }, QStringLiteral("Daftar printer tidak dapat dibaca: "));
  std::vector<std::string> names;
  if (printers)
    for (const PrinterInfo& printer : *printers) names.push_back(printer.name);

  storeName_->setText(qs(settings->store_name));
  storeAddress_->setText(qs(settings->store_address));
  storePhone_->setText(qs(settings->store_phone));
  receiptFooter_->setText(qs(settings->receipt_footer));
  // Both choices are kept as stored, whatever the boxes are able to show. They have to be set
  // before _fillPrinters and the paper lookup, which read them to pick the current entry.
  paperSize_ = settings->paper_size;
  printerName_ = settings->default_printer_name;
  _fillPrinters(names);
  // A stored "80mm" is found at index 1; a size that is not listed gives -1 and shows entry 0
  // instead.
  const int paper = paperBox_->findData(qs(paperSize_));
  paperBox_->setCurrentIndex(paper >= 0 ? paper : 0);
  databasePath_->setText(qs(databaseFile.string()));
  pages_->setCurrentIndex(1);
  loaded_ = true;
  // Taken from the form rather than from the loaded settings, so that trimming and the default
  // name apply to both sides of the later comparison. With the raw settings, a stored name with a
  // trailing space would count as an unsaved edit before the user touched anything.
  stored_ = _formModel();
}

// Rebuilds the list with the automatic entry at index 0. With printers A and B and B stored, the
// entries are automatic, A, B and the lookup gives 2. If C is stored, the lookup gives -1 and the
// box shows automatic, yet printerName_ remains C. Choosing automatic by hand then does clear it,
// as `activated` fires even when the same entry is picked again.
void SettingsScreen::_fillPrinters(const std::vector<std::string>& printers) {
  printerBox_->clear();
  printerBox_->addItem(QString::fromUtf8(kAutomaticPrinter), QString());
  for (const std::string& name : printers) {
    printerBox_->addItem(qs(name), qs(name));
    // Shows the full name on hover when the box is too narrow for it.
    printerBox_->setItemData(printerBox_->count() - 1, qs(name), Qt::ToolTipRole);
  }
  const int chosen = printerName_.empty() ? 0 : printerBox_->findData(qs(printerName_));
  printerBox_->setCurrentIndex(chosen > 0 ? chosen : 0);
}

void SettingsScreen::_setSaving(bool saving) {
  saving_ = saving;
  saveButton_->setText(saving ? QStringLiteral("Menyimpan...") : QStringLiteral("Simpan Pengaturan"));
  saveButton_->setEnabled(!saving);
  // Paints the busy text at once. An ordinary update waits for the event loop, and by then
  // _saveForm may already have put the normal text back.
  if (saving) saveButton_->repaint();
}

void SettingsScreen::_saveForm() {
  // The disabled button alone is not enough, because Enter in a field or on a drop-down calls this
  // directly. The loaded_ test keeps an unfilled form from overwriting the stored settings.
  if (saving_ || !loaded_) return;
  _setSaving(true);
  // One snapshot serves both the write and the later stored_, so the two cannot differ.
  const StoreSettingsModel model = _formModel();
  const bool saved = runAction(
      this, [&] { SettingsService::instance().saveSettings(model); }, QStringLiteral("Gagal menyimpan pengaturan: "));
  _setSaving(false);
  // On failure stored_ keeps its old value, so the edits still count as unsaved and leaving the
  // screen still asks.
  if (!saved) return;
  // Updated before the callback, so that code reacting to the save already sees a form without
  // unsaved changes.
  stored_ = model;
  if (onSettingsChanged_) onSettingsChanged_();
  showNotification(this, QStringLiteral("Pengaturan toko & printer berhasil disimpan."), NotificationKind::Success,
                   4000);
}

// Reads the text fields live but takes paper and printer from paperSize_ and printerName_, not
// from the boxes, since a box may show a fallback for a value it does not list.
StoreSettingsModel SettingsScreen::_formModel() const {
  StoreSettingsModel model;
  // Trimmed as Qt sees white space, so a pasted no-break space goes too.
  const QString name = storeName_->text().trimmed();
  // A name of blanks only trims to nothing and is saved as "Toko Berkah". Such a form compares
  // equal to its saved copy, because both sides pass through this function.
  model.store_name = name.isEmpty() ? kDefaultStoreName : ss(name);
  model.store_address = ss(storeAddress_->text().trimmed());
  model.store_phone = ss(storePhone_->text().trimmed());
  model.receipt_footer = ss(receiptFooter_->text().trimmed());
  model.paper_size = paperSize_;
  model.default_printer_name = printerName_;
  return model;
}

// Compares the trimmed values, so adding a space at the end of the address is no change, and
// typing something and then undoing it clears the state again.
bool SettingsScreen::hasUnsavedChanges() const { return loaded_ && !(_formModel() == stored_); }

// The argument is ignored: the question is the same wherever the user is going. True means leaving
// may go ahead, either because nothing changed or because the user agreed to discard.
bool SettingsScreen::prepareToLeave(bool) {
  // The screen is built afresh on the next visit: a changed form would be lost.
  return !hasUnsavedChanges() || confirmDiscard(this, QStringLiteral("Perubahan pengaturan toko & printer"));
}

void SettingsScreen::_runBackup() {
  // The folder is passed on as typed. It belongs to this one backup: it is not part of the form
  // model, so it is neither saved nor counted as an unsaved change.
  const auto path = backupWithProgress(this, ss(backupFolder_->text()));
  if (!path) return;  // cancelled or failed, and told
  BackupDoneDialog dialog(qs(*path), this);
  dialog.exec();
}

void SettingsScreen::_openRestoreDialog() {
  // A restore replaces every sale and price: the owner's step.
  if (!ownerStepAllowed(this, QStringLiteral("restore database"))) return;
  FormDialog dialog(QStringLiteral("Restore Database dari File Backup"), QStringLiteral("Pulihkan Database"), this);
  dialog.setObjectName("restoreDialog");
  dialog.setCardWidth(480);
  // The promise in this text is kept by SettingsService::restoreDatabaseFromFile(), which writes
  // the live database to a copy ending in ".before_restore.bak" before it replaces the file.
  auto* text = new QLabel(
      QStringLiteral("Masukkan path lengkap file backup (.db) yang ingin dipulihkan. Database aktif saat ini akan "
                     "otomatis dicadangkan sebelum ditimpa."),
      &dialog);
  text->setObjectName("dialogText");
  text->setWordWrap(true);
  dialog.addWidget(text);
  FloatingField* path = dialog.addField(QStringLiteral("Path File Backup (.db)"), {}, restorePathExample());
  path->lineEdit()->setObjectName("restorePathField");
  dialog.setInitialFocus(path);
  QPushButton* restore = dialog.saveButton();
  setStyleProperty(restore, "tone", "danger");
  restore->setIcon(appIcon("restore", themeColor(ColorRole::Surface)));
  dialog.setBusyText(QStringLiteral("Memulihkan..."));
  // An empty path does nothing; the dialog stays open.
  dialog.setCanSave([path] { return !path->text().trimmed().isEmpty(); });
  // A cancelled restore closes the form too: the person chose to stop.
  bool cancelled = false;
  // The lambda holds references to locals of this function. That works because exec() below does
  // not return until the dialog is closed, so both are still alive whenever the action runs.
  dialog.setSaveAction(
      [path, &dialog, &cancelled] { cancelled = !restoreWithProgress(&dialog, ss(path->text().trimmed())); });
  // Closing the form without running a restore ends here with no message; a cancelled restore does
  // get through, and is told apart by the flag.
  if (dialog.exec() != QDialog::Accepted) return;
  if (cancelled) {
    showNotification(this, QStringLiteral("Restore dibatalkan. Data tidak berubah."));
    return;
  }

  // Reached only when the dialog was accepted and the restore was not cancelled.
  RestoreDoneDialog done(this);
  done.exec();
}

}  // namespace dagamo
