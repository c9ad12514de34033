#pragma once
// PosHeader: the top band of the shell — the product badge and name, the
// store from the settings held in memory, the running clock and the menu of
// the seven screens. The clock tick only replaces the clock text.
//
// The menu is one Tab stop, the button of the open screen: Left/Right (Home,
// End) move along the menu, Enter or Space opens the entry. Each button's
// tooltip names its key (Alt+1 ...), which the shell makes work everywhere.

#include <QDateTime>
#include <QFrame>
#include <QString>
#include <QVector>

class QLabel;
class QPushButton;

namespace dagamo {

struct PosMenuItem {
  QString label;
  QString icon;      // resource name of the icon
  QString shortcut;  // "Alt+1", in QKeySequence's portable text
};

class PosHeader : public QFrame {
  Q_OBJECT
 public:
  PosHeader(const QVector<PosMenuItem>& menuItems, QWidget* parent = nullptr);

  // "Senin, 08 Des 2025 • 14:03:27": the clock in Indonesian, whatever the default locale.
  static QString formatClock(const QDateTime& now);

  void setNow(const QDateTime& now);
  void setSelectedIndex(int index);
  int selectedIndex() const { return selectedIndex_; }
  // The address line shows only when the address is not empty. Long texts
  // end in "…" (whole in the tooltip) and never widen the window.
  void setStore(const QString& name, const QString& address);
  // Icons drawn in theme colours are painted again.
  void refreshTheme();

  QString clockText() const;
  QString storeName() const;
  QString storeAddress() const;
  QPushButton* menuButton(int index) const { return menuButtons_.value(index); }

 signals:
  void menuSelected(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateMenuIcons();
  void updateTabStop();

  QVector<PosMenuItem> items_;
  QVector<QPushButton*> menuButtons_;
  int selectedIndex_ = 0;
  QLabel* storeIcon_ = nullptr;
  QLabel* storeName_ = nullptr;
  QLabel* storeAddress_ = nullptr;
  QLabel* clockIcon_ = nullptr;
  QLabel* clock_ = nullptr;
};

}  // namespace dagamo
