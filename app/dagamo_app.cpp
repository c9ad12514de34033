#include "dagamo_app.h"

#include <QLocale>
#include <QVBoxLayout>

#include "core/theme/dagamo_theme.h"
#include "features/security/widgets/security_guard.h"
#include "features/shell/screens/pos_shell_screen.h"

static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace dagamo {

DagamoApp::DagamoApp(QWidget* parent) : QWidget(parent) {
  setObjectName("dagamoApp");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new PosShellScreen(this);
  layout->addWidget(page_);
  DagamoTheme::apply();
}

DagamoApp* createDagamoApp() {
  initAppResources();
  // The toolkit's own texts stay US English; dates that need Indonesian ask
  // for it explicitly, and money never goes through the default locale.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  DagamoTheme::loadSavedTheme();
  // Before the shell: it asks the guard about the PIN and the cashier on duty.
  installSecurityGuard();
  return new DagamoApp();
}

}  // namespace dagamo
