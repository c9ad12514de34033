#include "features/pos/screens/pos_shell_screen.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTime>
#include <QVBoxLayout>
#include <exception>

#include "core/theme/dagamo_theme.h"
#include "core/theme/style.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "features/customers/services/customer_service.h"
#include "features/inventory/services/inventory_service.h"
#include "features/inventory/widgets/search_suggestions.h"
#include "features/pos/screens/coming_soon_screen.h"
#include "features/pos/widgets/key_chip.h"
#include "features/pos/widgets/pos_payment_panel.h"
#include "features/settings/services/settings_service.h"

namespace dagamo {

const QVector<PosMenuItem>& PosShellScreen::menuItems() {
  static const QVector<PosMenuItem> items = {
      {"Kasir", "cart"},       {"Barang", "box"},        {"Stok", "layers"},     {"Pembelian", "truck"},
      {"Pelanggan", "people"}, {"Laporan", "bar_chart"}, {"Pengaturan", "gear"},
  };
  return items;
}

PosShellScreen::PosShellScreen(QWidget* parent) : QWidget(parent) {
  setObjectName("posShell");
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new PosHeader(menuItems(), this);
  connect(header_, &PosHeader::menuSelected, this, &PosShellScreen::onMenuSelected);
  column->addWidget(header_);

  band_ = new QStackedWidget(this);
  workspace_ = _buildPosWorkspace();
  band_->addWidget(workspace_);
  column->addWidget(band_, 1);
  column->addWidget(_buildBottomShortcutBar());

  _applyTheme();
  _refreshStore();
  connect(&DagamoTheme::instance(), &DagamoTheme::currentChanged, this, &PosShellScreen::_applyTheme);

  // The clock is re-armed on every tick for the start of the next second, so
  // the seconds change in step with the system clock.
  clockTimer_.setSingleShot(true);
  connect(&clockTimer_, &QTimer::timeout, this, &PosShellScreen::_tick);
  _tick();

  // End never reaches a parent of a focused line edit, so the cashier's keys
  // are read before any widget sees them.
  qApp->installEventFilter(this);

  // Seeding and the settings wait until the first frame is up.
  QTimer::singleShot(0, this, &PosShellScreen::_runStartupTasks);
}

PosShellScreen::~PosShellScreen() {
  clockTimer_.stop();
  suggestTimer_.stop();
  if (qApp) qApp->removeEventFilter(this);
}

void PosShellScreen::_runStartupTasks() {
  // A failure here must not stop the counter: the header keeps the default
  // store data and the catalogue stays as it is.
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
  _refreshStore();
  if (selectedIndex_ == 0) _focusSearch();
}

void PosShellScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shown by the program (not restored from the task bar, where the cashier's
  // own focus must stay): the keyboard starts in the search field.
  if (!event->spontaneous() && selectedIndex_ == 0) QTimer::singleShot(0, this, &PosShellScreen::_focusSearch);
}

void PosShellScreen::_tick() {
  const QDateTime now = QDateTime::currentDateTime();
  header_->setNow(now);
  // Only the settings held in memory: the clock never touches the database.
  _refreshStore();
  clockTimer_.start(1000 - now.time().msec() + 5);
}

void PosShellScreen::_refreshStore() {
  const StoreSettingsModel& settings = SettingsService::instance().currentSettings();
  header_->setStore(qs(settings.store_name), qs(settings.store_address));
}

void PosShellScreen::onSettingsChanged() { _refreshStore(); }

void PosShellScreen::_applyTheme() {
  header_->refreshTheme();
  for (QPushButton* button : {backupButton_})
    if (button) button->setIcon(appIcon("upload", DagamoTheme::primaryBlue()));
  _applyWorkspaceTheme();
}

QWidget* PosShellScreen::activeScreen() const { return band_->currentWidget(); }

void PosShellScreen::onMenuSelected(int index) {
  if (index < 0 || index >= menuItems().size()) return;
  if (index == selectedIndex_) {
    // The open screen stays as it is; "Kasir" still brings the cashier back
    // to the search field.
    if (index == 0) QTimer::singleShot(0, this, &PosShellScreen::_focusSearch);
    return;
  }
  selectedIndex_ = index;
  header_->setSelectedIndex(index);
  suggestTimer_.stop();
  suggestions_->hidePopup();
  // Every visit to another screen starts it afresh.
  if (otherScreen_) {
    band_->removeWidget(otherScreen_);
    otherScreen_->deleteLater();
  }
  if (index == 0) {
    band_->setCurrentWidget(workspace_);
    QTimer::singleShot(0, this, &PosShellScreen::_focusSearch);
    return;
  }
  otherScreen_ = _buildActiveScreen(index);
  band_->addWidget(otherScreen_);
  band_->setCurrentWidget(otherScreen_);
  otherScreen_->setFocus();
}

QWidget* PosShellScreen::_buildActiveScreen(int index) {
  const PosMenuItem& item = menuItems()[index];
  auto* page = new QWidget(band_);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(new ComingSoonScreen(item.label, item.icon, page));
  return page;
}

QWidget* PosShellScreen::_buildBottomShortcutBar() {
  auto* bar = new QFrame(this);
  bar->setObjectName("shortcutBar");
  bar->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 8, 16, 8);
  row->setSpacing(8);
  const struct {
    const char* key;
    const char* label;
  } chips[] = {{"F1", "Bantuan"}, {"F2", "Fokus Barang"}, {"ESC", "Hapus Semua"}, {"F8", "Cetak Struk"},
               {"F10", "Tahan"},  {"F12", "Pelanggan"},   {"END", "Bayar"}};
  for (const auto& c : chips) {
    auto* chip = new KeyChip(c.key, c.label, bar);
    chip->setObjectName(QString("keyChip") + c.key);
    keyChips_.push_back(chip);
    row->addWidget(chip);
  }
  // Tapping works on every screen; F1, F2, F10 and END do nothing when tapped.
  connect(keyChip("ESC"), &KeyChip::clicked, this, &PosShellScreen::_confirmClearCart);
  connect(keyChip("F8"), &KeyChip::clicked, this, &PosShellScreen::_openReceiptPreview);
  connect(keyChip("F12"), &KeyChip::clicked, this, &PosShellScreen::_pickCustomerDialog);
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

KeyChip* PosShellScreen::keyChip(const QString& key) const {
  for (KeyChip* chip : keyChips_)
    if (chip->key() == key) return chip;
  return nullptr;
}

void PosShellScreen::_runBackup() {
  try {
    const std::string path = SettingsService::instance().backupDatabase();
    showNotification(this, "Backup tersimpan: " + qs(path));
  } catch (const std::exception& error) {
    // Shown whole, "Exception: " included, as the settings screen shows it.
    showNotification(this, "Gagal backup: " + qs(error.what()), NotificationKind::Error);
  }
}

int PosShellScreen::_runDialog(QDialog& dialog) {
  QPointer<PosShellScreen> self(this);
  const int result = dialog.exec();
  // A desktop gives the keyboard back to the window under a closed dialog; a
  // till running without a window manager does not, so ask for it.
  if (self && isVisible() && !isActiveWindow()) window()->activateWindow();
  return result;
}

// ---- Keyboard ----------------------------------------------------------------

bool PosShellScreen::_isPageKeyEvent(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != window()) return false;
  // Not while a dialog, a menu or a drop-down has the keyboard.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
  // The page, or the frame around it when nothing inside has the focus yet.
  return widget == this || isAncestorOf(widget) || widget->isAncestorOf(this);
}

bool PosShellScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && _isPageKeyEvent(watched))
    return _handleKeyEvent(static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

bool PosShellScreen::_handleKeyEvent(QKeyEvent* event) {
  // The other screens keep every key for themselves.
  if (selectedIndex_ != 0) return false;
  const int key = event->key();
  const bool ours = key == Qt::Key_F2 || key == Qt::Key_Escape || key == Qt::Key_F8 || key == Qt::Key_F12 ||
                    (key == Qt::Key_End && !state_.cartIsEmpty());
  if (!ours) return false;
  // A held key acts once.
  if (event->isAutoRepeat()) return true;
  switch (key) {
    case Qt::Key_F2:
      _focusSearch();
      break;
    case Qt::Key_Escape:
      suggestTimer_.stop();
      // With the suggestion list open, Esc means "close the list": emptying
      // the whole cart for it would throw away the cashier's work.
      if (suggestions_->isOpen()) {
        suggestions_->hidePopup();
        break;
      }
      _confirmClearCart();
      break;
    case Qt::Key_F8:
      _openReceiptPreview();
      break;
    case Qt::Key_F12:
      _pickCustomerDialog();
      break;
    case Qt::Key_End:
      // First End goes to the cash with its text selected; the second pays.
      // On account there is no cash to type, so the first one pays.
      if (cashInput()->hasFocus() || state_.isKasbon()) {
        _processPayment();
      } else {
        cashInput()->setFocus(Qt::ShortcutFocusReason);
        cashInput()->selectAll();
      }
      break;
  }
  return true;
}

}  // namespace dagamo
