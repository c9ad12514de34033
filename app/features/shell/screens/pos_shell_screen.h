#pragma once
// PosShellScreen: the one page of the application. Header with the store, the
// clock and the menu; the active screen; the bottom bar of key chips with the
// quick backup. The screens come from the registry (screen_registry.h): the
// cashier's is kept for the whole run, the others are built afresh on each
// visit. The chips "ESC", "F8" and "F12" act on the cashier's sale from every
// screen; the keys themselves belong to the cashier's screen.

#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <any>
#include <memory>

#include "features/shell/widgets/pos_header.h"

class QPushButton;
class QStackedWidget;

namespace dagamo {

class KeyChip;
class PosScreen;

class PosShellScreen : public QWidget {
  Q_OBJECT
 public:
  explicit PosShellScreen(QWidget* parent = nullptr);
  ~PosShellScreen() override;

  static QVector<PosMenuItem> menuItems();

  int selectedIndex() const { return selectedIndex_; }
  // The menu: switches the middle band; choosing the active entry changes nothing.
  void onMenuSelected(int index);
  // Called after the store settings were saved: the header shows them at once.
  void onSettingsChanged();

  PosHeader* header() const { return header_; }
  QWidget* activeScreen() const;
  // The cashier's screen, kept for the whole run.
  PosScreen* posScreen() const { return pos_; }
  KeyChip* keyChip(const QString& key) const;
  // F1 "Bantuan": the keys of the screen in front (key_help.h).
  void _showKeyHelp();
  // F4 "Ganti Kasir": locks the till until a cashier signs in (only where cashiers are in use).
  void changeCashier();
  // Asked every second: a back office left five minutes without input asks
  // for the owner PIN again, or goes back to the cashier.
  void checkBackOfficeLock();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* _buildBottomShortcutBar();
  QWidget* _buildActiveScreen(int index);
  void _runStartupTasks();
  void _tick();
  void _refreshStore();
  void _applyTheme();
  void _runBackup();
  void _refreshCashierChip();

  int selectedIndex_ = 0;
  PosHeader* header_ = nullptr;
  QStackedWidget* band_ = nullptr;
  PosScreen* pos_ = nullptr;
  QMap<int, QWidget*> keptScreens_;
  QMap<int, std::shared_ptr<std::any>> keptStates_;
  QPointer<QWidget> freshScreen_;
  QTimer clockTimer_;
  QVector<KeyChip*> keyChips_;
  QPushButton* backupButton_ = nullptr;
  KeyChip* cashierChip_ = nullptr;
  bool lockQuestionOpen_ = false;
  bool changingCashier_ = false;
};

}  // namespace dagamo
