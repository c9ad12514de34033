/*
 * Lays out the shell's top band and keeps its changing parts current: store texts, clock, icons
 * and the menu's selection. The constructor fills menuButtons_ in the order of items_, and one
 * index then serves both. A click only emits menuSelected; the highlight, the icon colours and the
 * Tab stop move when the owner calls setSelectedIndex. Arrow keys go through the event filter,
 * which moves the focus and leaves the selection alone. Time and theme changes are pushed in
 * through setNow and refreshTheme, as the header runs no timer itself.
 */
#include "features/shell/widgets/pos_header.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/dagamo_theme.h"
#include "core/theme/style.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/keyboard_button.h"

namespace dagamo {

PosHeader::PosHeader(const QVector<PosMenuItem>& menuItems, QWidget* parent) : QFrame(parent), items_(menuItems) {
  setObjectName("posHeader");
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 12, 20, 12);
  column->setSpacing(12);

  // First row: badge, product name, store tile, clock.
  auto* top = new QHBoxLayout();
  top->setSpacing(12);
  auto* badge = new QLabel("D", this);
  badge->setObjectName("headerBadge");
  badge->setFixedSize(40, 40);
  badge->setAlignment(Qt::AlignCenter);
  top->addWidget(badge);

  auto* names = new QVBoxLayout();
  names->setSpacing(0);
  auto* title = new QLabel("Dagamo Pro", this);
  title->setObjectName("appTitle");
  auto* tagline = new QLabel("Kasir Rapi Tiap Hari", this);
  tagline->setObjectName("appTagline");
  names->addWidget(title);
  names->addWidget(tagline);
  top->addLayout(names);

  auto* divider = new QFrame(this);
  divider->setObjectName("headerDivider");
  divider->setFixedSize(1, 34);
  top->addSpacing(6);
  top->addWidget(divider);
  top->addSpacing(6);

  auto* tile = new QFrame(this);
  tile->setObjectName("storeTile");
  tile->setFixedSize(38, 38);
  auto* tileLayout = new QHBoxLayout(tile);
  tileLayout->setContentsMargins(0, 0, 0, 0);
  storeIcon_ = new QLabel(tile);
  storeIcon_->setAlignment(Qt::AlignCenter);
  tileLayout->addWidget(storeIcon_);
  top->addWidget(tile);

  auto* store = new QVBoxLayout();
  store->setSpacing(0);
  // The store's texts are typed in the settings and may be of any length:
  // they take the room left between the product name and the clock.
  storeName_ = new ElidedLabel(QString(), this);
  storeName_->setObjectName("storeName");
  storeAddress_ = new ElidedLabel(QString(), this);
  storeAddress_->setObjectName("storeAddress");
  // The stretches above and below centre the two lines, or the name alone once setStore has hidden
  // the address.
  store->addStretch();
  store->addWidget(storeName_);
  store->addWidget(storeAddress_);
  store->addStretch();
  top->addLayout(store, 1);

  auto* chip = new QFrame(this);
  chip->setObjectName("clockChip");
  chip->setFixedHeight(34);
  auto* chipLayout = new QHBoxLayout(chip);
  chipLayout->setContentsMargins(12, 0, 14, 0);
  chipLayout->setSpacing(8);
  clockIcon_ = new QLabel(chip);
  clock_ = new QLabel(chip);
  clock_->setObjectName("clockText");
  chipLayout->addWidget(clockIcon_);
  chipLayout->addWidget(clock_);
  top->addWidget(chip);
  column->addLayout(top);

  // Second row: the menu.
  auto* menu = new QHBoxLayout();
  menu->setSpacing(8);
  for (int i = 0; i < items_.size(); ++i) {
    auto* button = new QPushButton(items_[i].label, this);
    button->setObjectName(QString("menuButton%1").arg(i));
    button->setProperty("menu", true);
    button->setProperty("selected", i == selectedIndex_);
    // Reached with Tab on the back-office screens (the cashier's cycle keeps
    // to its own fields), and a click never steals the fields' focus.
    makeKeyboardButton(button);
    // An item whose shortcut gives no key text gets no tooltip, which avoids an empty pair of
    // brackets after the label.
    const QString key = QKeySequence(items_[i].shortcut).toString(QKeySequence::NativeText);
    if (!key.isEmpty()) button->setToolTip(items_[i].label + " (" + key + ")");
    // The arrow keys arrive at the focused button, not at the header, so the header has to filter
    // each button's events.
    button->installEventFilter(this);
    button->setIconSize(QSize(18, 18));
    // The index is captured by value: each button reports its own position, not the loop's last
    // one.
    connect(button, &QPushButton::clicked, this, [this, i] { emit menuSelected(i); });
    menuButtons_.push_back(button);
    menu->addWidget(button);
  }
  menu->addStretch(1);
  column->addLayout(menu);
  // Has to follow the loop, since it sets the focus policy of buttons that must already exist.
  updateTabStop();

  setNow(QDateTime::currentDateTime());
  // Also gives the menu buttons their first icons, which the loop above leaves out.
  refreshTheme();
}

QString PosHeader::formatClock(const QDateTime& now) {
  return QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(now, QStringLiteral("dddd, dd MMM yyyy • HH:mm:ss"));
}

void PosHeader::setNow(const QDateTime& now) {
  const QString text = formatClock(now);
  if (clock_->text() != text) clock_->setText(text);
}

// Emits nothing, so an owner may call it from its menuSelected handler without a loop. The early
// return is sound for the initial index 0 because the constructor has already applied that state.
// An index that matches no button, such as -1, leaves the menu without a highlight and without a
// Tab stop.
void PosHeader::setSelectedIndex(int index) {
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  for (int i = 0; i < menuButtons_.size(); ++i) setStyleFlag(menuButtons_[i], "selected", i == index);
  updateMenuIcons();
  updateTabStop();
}

// NoFocus keeps the other buttons out of the Tab order, yet setFocus() from code still reaches
// them, and the arrow keys rely on that.
void PosHeader::updateTabStop() {
  for (int i = 0; i < menuButtons_.size(); ++i)
    menuButtons_[i]->setFocusPolicy(i == selectedIndex_ ? Qt::TabFocus : Qt::NoFocus);
}

// Anything but a key press on a menu button goes to the base class: the cast gives null for other
// objects, and null is not in the list. Handled keys return true, so the button does not apply its
// own arrow key navigation on top.
bool PosHeader::eventFilter(QObject* watched, QEvent* event) {
  const int at = menuButtons_.indexOf(qobject_cast<QPushButton*>(watched));
  if (at < 0 || event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
  int to = -1;
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
      // The ends do not wrap round: Left on button 0 gives qMax(0, -1) = 0, and with seven buttons
      // Right on button 6 gives qMin(6, 7) = 6.
      to = qMax(0, at - 1);
      break;
    case Qt::Key_Right:
      to = qMin(static_cast<int>(menuButtons_.size()) - 1, at + 1);
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = static_cast<int>(menuButtons_.size()) - 1;
      break;
    default:
      return QFrame::eventFilter(watched, event);
  }
  menuButtons_[to]->setFocus(Qt::TabFocusReason);
  return true;
}

void PosHeader::setStore(const QString& name, const QString& address) {
  if (storeName_->text() != name) storeName_->setText(name);
  if (storeAddress_->text() != address) storeAddress_->setText(address);
  storeAddress_->setVisible(!address.isEmpty());
}

// The pixmaps have their colour drawn in, so they do not follow a theme change until this is
// called again.
void PosHeader::refreshTheme() {
  storeIcon_->setPixmap(appPixmap("store", DagamoTheme::primaryBlue(), 20));
  clockIcon_->setPixmap(appPixmap("clock", DagamoTheme::primaryBlue(), 16));
  updateMenuIcons();
}

void PosHeader::updateMenuIcons() {
  for (int i = 0; i < menuButtons_.size(); ++i)
    menuButtons_[i]->setIcon(
        appIcon(items_[i].icon, i == selectedIndex_ ? QColor(Qt::white) : themeColor(ColorRole::Subtle)));
}

QString PosHeader::clockText() const { return clock_->text(); }
QString PosHeader::storeName() const { return storeName_->text(); }
// isVisibleTo(this) asks whether the label itself is hidden, so the answer is right even before
// the window is shown, when isVisible() would be false.
QString PosHeader::storeAddress() const { return storeAddress_->isVisibleTo(this) ? storeAddress_->text() : QString(); }

}  // namespace dagamo
