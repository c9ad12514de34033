#include "support/ui_support.h"

#include <QtGlobal>
#include <memory>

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
}

}  // namespace dagamo::test
