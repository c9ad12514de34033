#pragma once
// The screens of the menu, in one table: index, label, icon, how to build the
// screen, and whether the shell keeps it for the whole run (the cashier, whose
// sale in progress must survive a visit elsewhere) or builds it afresh on each
// visit (every other screen, so it shows the data as it is now). Adding a
// screen means one row here and the screen's own folder.

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace dagamo {

// What a screen may ask of the shell.
struct ScreenContext {
  // Called after the store settings were saved: the header shows them at once.
  std::function<void()> onSettingsChanged;
};

struct ScreenEntry {
  int index;
  QString label;
  QString icon;  // resource name of the menu icon
  std::function<QWidget*(const ScreenContext& context, QWidget* parent)> create;
  bool keepAlive;
};

const std::vector<ScreenEntry>& screenRegistry();

}  // namespace dagamo
