#include "features/shell/screens/pos_shell_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/database/app_database.h"
#include "core/theme/dagamo_theme.h"
#include "core/widgets/access_guard.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/export_button.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/initial_focus.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/unsaved_input.h"
#include "features/customers/services/customer_service.h"
#include "features/inventory/services/inventory_service.h"
#include "features/pos/screens/pos_screen.h"
#include "features/settings/services/settings_service.h"
#include "features/settings/widgets/database_copy_progress.h"
#include "features/shell/key_help.h"
#include "features/shell/screen_registry.h"
#include "features/shell/widgets/key_chip.h"
#include "features/shell/widgets/key_help_dialog.h"
#include "features/till/widgets/till_dialogs.h"

namespace dagamo {

QVector<PosMenuItem> PosShellScreen::menuItems() {
  QVector<PosMenuItem> items;
  for (const ScreenEntry& entry : screenRegistry()) items.push_back({entry.label, entry.icon, entry.shortcut});
  return items;
}

PosShellScreen::PosShellScreen(QWidget* parent) : QWidget(parent) {
  setObjectName("appShell");
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Exports write the store's name above their tables, as the header shows it.
  setExportStoreNameSource([] { return SettingsService::instance().currentSettings().store_name; });

  header_ = new PosHeader(menuItems(), this);
  connect(header_, &PosHeader::menuSelected, this, &PosShellScreen::onMenuSelected);
  column->addWidget(header_);

  band_ = new QStackedWidget(this);
  column->addWidget(band_, 1);
  QWidget* first = _buildActiveScreen(0);
  band_->setCurrentWidget(first);
  pos_ = qobject_cast<PosScreen*>(keptScreens_.value(0));
  Q_ASSERT(pos_);
  column->addWidget(_buildBottomShortcutBar());

  // F1 on every screen, as long as no dialog is open over the window.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WindowShortcut);
  help->setAutoRepeat(false);
  connect(help, &QShortcut::activated, this, &PosShellScreen::_showKeyHelp);
  // Each screen's key works anywhere in the window (not in a dialog): from a
  // back-office screen the way back to the cashier is one key.
  for (const ScreenEntry& entry : screenRegistry()) {
    auto* shortcut = new QShortcut(QKeySequence(entry.shortcut), this);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [this, index = entry.index] { onMenuSelected(index); });
  }

  _applyTheme();
  _refreshStore();
  connect(&DagamoTheme::instance(), &DagamoTheme::currentChanged, this, &PosShellScreen::_applyTheme);

  // The clock is re-armed on every tick for the start of the next second, so
  // the seconds change in step with the system clock.
  clockTimer_.setSingleShot(true);
  connect(&clockTimer_, &QTimer::timeout, this, &PosShellScreen::_tick);
  _tick();

  // A write that waits for another program's lock says so instead of
  // freezing the window without a word.
  AppDatabase::instance().setBusyListener([this](int waitedMs) { showWaitingForData(this, waitedMs); });

  // Seeding and the settings wait until the first frame is up.
  QTimer::singleShot(0, this, &PosShellScreen::_runStartupTasks);
}

PosShellScreen::~PosShellScreen() {
  clockTimer_.stop();
  AppDatabase::instance().setBusyListener({});
}

void PosShellScreen::_runStartupTasks() {
  // A database that cannot be opened is said at once, not at the first scan.
  const bool opened = runAction(this, [] { AppDatabase::instance().database(); });
  if (opened) {
    // Seeding and the settings are conveniences: when they fail the counter
    // still works, the header keeps the default store data and the catalogue
    // stays as it is, so their failures are deliberately not shown.
    try {
      InventoryService::instance().seedInitialDataIfEmpty();
    } catch (...) {
    }
    try {
      CustomerService::instance().seedInitialCustomerIfEmpty();
    } catch (...) {
    }
    try {
      SettingsService::instance().loadSettings();
    } catch (...) {
    }
  }
  _refreshStore();
  if (selectedIndex_ == 0) pos_->_focusSearch();
  // Where cashiers sign in, the first question is who sells, once the window is up.
  if (AccessGuard* guard = accessGuard(); guard && guard->cashiersInUse())
    QTimer::singleShot(0, this, [this] { changeCashier(); });
  _refreshCashierChip();
}

void PosShellScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shown by the program (not restored from the task bar, where the cashier's
  // own focus must stay): the keyboard starts in the search field.
  if (!event->spontaneous() && selectedIndex_ == 0) QTimer::singleShot(0, pos_, &PosScreen::_focusSearch);
}

void PosShellScreen::_tick() {
  const QDateTime now = QDateTime::currentDateTime();
  header_->setNow(now);
  // Only the settings held in memory: the clock never touches the database.
  _refreshStore();
  clockTimer_.start(1000 - now.time().msec() + 5);
  checkBackOfficeLock();
}

void PosShellScreen::checkBackOfficeLock() {
  AccessGuard* guard = accessGuard();
  // Not over another dialog: the question waits until that one is closed.
  if (!guard || selectedIndex_ == 0 || lockQuestionOpen_ || QApplication::activeModalWidget()) return;
  if (!guard->ownerLocked()) return;
  // Five minutes without input closed the back office: the owner's PIN keeps
  // the screen, anything else goes back to the cashier.
  lockQuestionOpen_ = true;
  QPointer<PosShellScreen> self(this);
  const bool stay = ownerStepAllowed(this, "tetap di " + screenRegistry()[static_cast<size_t>(selectedIndex_)].label);
  if (!self) return;
  lockQuestionOpen_ = false;
  if (!stay) onMenuSelected(0);
}

void PosShellScreen::changeCashier() {
  AccessGuard* guard = accessGuard();
  if (!guard || !guard->cashiersInUse() || changingCashier_) return;
  // The till is locked on the cashier's screen; the cart and the held sales
  // stay with it. From elsewhere the cashier's screen comes first, and the
  // question once it has the keyboard (with nobody on duty, the cashier's
  // screen asks by itself).
  if (selectedIndex_ != 0) {
    onMenuSelected(0);
    if (selectedIndex_ == 0 && !guard->dutyName().isEmpty())
      QTimer::singleShot(0, this, &PosShellScreen::changeCashier);
    return;
  }
  changingCashier_ = true;
  pos_->closeTransientParts();
  guard->askWhoIsOnDuty(this);
  changingCashier_ = false;
  _refreshCashierChip();
  if (selectedIndex_ == 0) pos_->_focusSearch();
}

void PosShellScreen::_refreshCashierChip() {
  AccessGuard* guard = accessGuard();
  const bool inUse = guard && guard->cashiersInUse();
  cashierChip_->setVisible(inUse);
  if (!inUse) return;
  // The bar is narrow at 1024 pixels: the chip names the first word of the
  // name, the tooltip the whole name.
  const QString name = guard->dutyName();
  const QString shortName = name.section(' ', 0, 0, QString::SectionSkipEmpty).left(12);
  cashierChip_->setLabel(name.isEmpty() ? QStringLiteral("Ganti Kasir") : QStringLiteral("Kasir: ") + shortName);

  cashierChip_->setToolTip(name.isEmpty() ? QStringLiteral("Ganti kasir")
                                          : QStringLiteral("Ganti kasir (bertugas: %1)").arg(name));
}

void PosShellScreen::_refreshStore() {
  const StoreSettingsModel& settings = SettingsService::instance().currentSettings();
  header_->setStore(qs(settings.store_name), qs(settings.store_address));
}

void PosShellScreen::onSettingsChanged() { _refreshStore(); }

void PosShellScreen::_applyTheme() {
  header_->refreshTheme();
  if (backupButton_) backupButton_->setIcon(appIcon("upload", DagamoTheme::primaryBlue()));
}

QWidget* PosShellScreen::activeScreen() const { return band_->currentWidget(); }

QWidget* PosShellScreen::_buildActiveScreen(int index) {
  const ScreenEntry& entry = screenRegistry()[static_cast<size_t>(index)];
  if (entry.keepAlive) {
    if (QWidget* kept = keptScreens_.value(index)) return kept;
  }
  ScreenContext context;
  std::shared_ptr<std::any>& kept = keptStates_[index];
  if (!kept) kept = std::make_shared<std::any>();
  context.keptState = kept;
  context.onSettingsChanged = [self = QPointer<PosShellScreen>(this)] {
    if (self) self->onSettingsChanged();
  };
  QWidget* screen = entry.create(context, band_);
  band_->addWidget(screen);
  if (entry.keepAlive) keptScreens_.insert(index, screen);
  return screen;
}

void PosShellScreen::onMenuSelected(int index) {
  if (index < 0 || index >= static_cast<int>(screenRegistry().size())) return;
  if (index == selectedIndex_) {
    // The open screen stays as it is; "Kasir" still brings the cashier back
    // to the search field.
    if (index == 0) QTimer::singleShot(0, pos_, &PosScreen::_focusSearch);
    return;
  }
  // Only the owner opens the back office (when an owner PIN is set).
  if (index != 0 && !ownerStepAllowed(this, "membuka " + screenRegistry()[static_cast<size_t>(index)].label)) return;
  // A screen holding unsaved input keeps it or asks before it is thrown away;
  // the user may choose to stay.
  if (auto* unsaved = dynamic_cast<UnsavedInput*>(freshScreen_.data()); unsaved && !unsaved->prepareToLeave(index == 0))
    return;
  selectedIndex_ = index;
  header_->setSelectedIndex(index);
  pos_->closeTransientParts();
  // Every visit to a screen that is not kept starts it afresh.
  if (freshScreen_) {
    band_->removeWidget(freshScreen_);
    freshScreen_->deleteLater();
    freshScreen_ = nullptr;
  }
  QWidget* screen = _buildActiveScreen(index);
  if (!screenRegistry()[static_cast<size_t>(index)].keepAlive) freshScreen_ = screen;
  band_->setCurrentWidget(screen);
  if (index == 0) {
    QTimer::singleShot(0, pos_, &PosScreen::_focusSearch);
    // Back at the till: the back office closes until the owner's PIN again.
    if (AccessGuard* guard = accessGuard()) {
      guard->closeBackOffice();
      // Nobody on duty (the first cashier was just added, or the one on duty
      // removed): the till asks before anything is sold, after the search
      // field took the keyboard (so that it does not take it from the question).
      if (guard->cashiersInUse() && guard->dutyName().isEmpty())
        QTimer::singleShot(0, this, &PosShellScreen::changeCashier);
    }
    _refreshCashierChip();
  } else {
    focusScreenField(screen);
  }
}

QWidget* PosShellScreen::_buildBottomShortcutBar() {
  auto* bar = new QFrame(this);
  bar->setObjectName("shortcutBar");
  bar->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(6);
  // The short labels are for a 1024-pixel till, where the whole labels of
  // every chip do not fit beside one another.
  const struct {
    const char* key;
    const char* label;
    const char* shortLabel;
  } chips[] = {{"F1", "Bantuan", ""},
               {"F2", "Fokus Barang", "Cari"},
               {"ESC", "Hapus Semua", "Hapus"},
               {"F8", "Cetak Struk", "Struk"},
               {"F10", "Tahan", ""},
               {"F12", "Pelanggan", "Plg"},
               {"END", "Bayar", ""}};
  for (const auto& c : chips) {
    auto* chip = new KeyChip(c.key, c.label, bar);
    chip->setShortLabel(QString::fromUtf8(c.shortLabel));
    chip->setObjectName(QString("keyChip") + c.key);
    keyChips_.push_back(chip);
    row->addWidget(chip);
  }
  // Tapping works on every screen; F2 and END do nothing when tapped.
  connect(keyChip("F1"), &KeyChip::clicked, this, &PosShellScreen::_showKeyHelp);
  connect(keyChip("F10"), &KeyChip::clicked, pos_, &PosScreen::_holdOrRecall);
  connect(keyChip("ESC"), &KeyChip::clicked, pos_, &PosScreen::_confirmClearCart);
  connect(keyChip("F8"), &KeyChip::clicked, pos_, &PosScreen::_openReceiptPreview);
  connect(keyChip("F12"), &KeyChip::clicked, pos_, &PosScreen::_pickCustomerDialog);
  // The till (open, X, close) from every screen, by tap or by F9.
  auto* till = new KeyChip("F9", "Kas Harian", bar);
  till->setObjectName("keyChipF9");
  till->setShortLabel(QStringLiteral("Kas"));
  keyChips_.push_back(till);
  row->addWidget(till);
  connect(till, &KeyChip::clicked, this, [till] { showTillMenu(till); });
  auto* tillKey = new QShortcut(QKeySequence(Qt::Key_F9), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(tillKey, &QShortcut::activated, this, [till] { showTillMenu(till); });
  // A change of cashier, where cashiers sign in (hidden elsewhere).
  cashierChip_ = new KeyChip("F4", "Ganti Kasir", bar);
  cashierChip_->setObjectName("keyChipF4");
  cashierChip_->setMayElide(true);
  cashierChip_->setVisible(false);
  keyChips_.push_back(cashierChip_);
  row->addWidget(cashierChip_);
  connect(cashierChip_, &KeyChip::clicked, this, &PosShellScreen::changeCashier);
  auto* cashierKey = new QShortcut(QKeySequence(Qt::Key_F4), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  cashierKey->setAutoRepeat(false);
  connect(cashierKey, &QShortcut::activated, this, &PosShellScreen::changeCashier);
  row->addStretch(1);

  backupButton_ = new QPushButton("Backup", bar);
  backupButton_->setObjectName("backupButton");
  backupButton_->setFocusPolicy(Qt::NoFocus);
  backupButton_->setCursor(Qt::PointingHandCursor);
  backupButton_->setIconSize(QSize(18, 18));
  connect(backupButton_, &QPushButton::clicked, this, &PosShellScreen::_runBackup);
  row->addWidget(backupButton_);
  return bar;
}

void PosShellScreen::_showKeyHelp() {
  const auto& entries = screenRegistry();
  const QString label = selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(entries.size())
                            ? entries[static_cast<size_t>(selectedIndex_)].label
                            : QString();
  KeyHelpDialog dialog(label, keysOfScreen(selectedIndex_), this);
  dialog.exec();
  // The keyboard goes back to where the work was.
  if (selectedIndex_ == 0) pos_->_focusSearch();
}

KeyChip* PosShellScreen::keyChip(const QString& key) const {
  for (KeyChip* chip : keyChips_)
    if (chip->key() == key) return chip;
  return nullptr;
}

void PosShellScreen::_runBackup() {
  // A cancel or a failure is told by the runner; a failure in the cashier's words.
  if (const auto path = backupWithProgress(this, {}, FailureText::Message))
    showNotification(this, "Backup tersimpan: " + qs(*path));
}

}  // namespace dagamo
