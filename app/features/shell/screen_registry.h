#pragma once
// The screens of the menu, in one table: index, label, icon, how to build the
// screen, and whether the shell keeps it for the whole run (the cashier, whose
// sale in progress must survive a visit elsewhere) or builds it afresh on each
// visit (every other screen, so it shows the data as it is now), and the key
// that opens it. Adding a screen means one row here and the screen's own folder.

#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace dagamo {

// What a screen may ask of the shell.
struct ScreenContext {
  // Called after the store settings were saved: the header shows them at once.
  std::function<void()> onSettingsChanged;
  // A place the shell keeps for the whole run, one per screen: what a screen
  // built afresh on each visit puts aside for its next visit.
  std::shared_ptr<std::any> keptState;
};

struct ScreenEntry {
  int index;
  QString label;
  QString icon;  // resource name of the menu icon
  std::function<QWidget*(const ScreenContext& context, QWidget* parent)> create;
  bool keepAlive;
  // The key that opens the screen from anywhere in the window ("Alt+1"), in
  // QKeySequence's portable text; shown in the menu's tooltips and the help.
  QString shortcut;
};

const std::vector<ScreenEntry>& screenRegistry();

}  // namespace dagamo
