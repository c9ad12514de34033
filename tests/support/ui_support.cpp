#include "support/ui_support.h"

#include <QtGlobal>
#include <memory>

#include "core/theme/dagamo_theme.h"
#include "support/temp_dir.h"

static void initResources() { Q_INIT_RESOURCE(app); }

namespace dagamo::test {

void initUiTestEnvironment() {
  initResources();
  // Removed when the test program ends.
  static std::unique_ptr<TempDir> home = [] {
    auto dir = std::make_unique<TempDir>();
    dir->useAsHome();
    return dir;
  }();
  // The application style, as the program applies it at start.
  DagamoTheme::apply();
}

}  // namespace dagamo::test
