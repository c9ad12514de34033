#include "features/pos/screens/pos_shell_screen.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "features/settings/services/settings_service.h"

namespace dagamo {

PosShellScreen::PosShellScreen(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel("Dagamo Pro", this);
  layout->addWidget(title, 0, Qt::AlignCenter);
  // Loading the settings opens (and on a first start creates) the database.
  QTimer::singleShot(0, this, [] {
    try {
      SettingsService::instance().loadSettings();
    } catch (...) {
    }
  });
}

}  // namespace dagamo
