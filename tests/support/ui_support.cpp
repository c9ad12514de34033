#include "support/ui_support.h"

#include <QTest>
#include <QtGlobal>
#include <memory>

#include "core/theme/dagamo_theme.h"
#include "core/widgets/latest_query.h"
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

bool waitForLoads(QObject* root, int timeoutMs) {
  const auto idle = [root] {
    if (auto* own = qobject_cast<LatestQueryBase*>(root); own && own->isBusy()) return false;
    for (const LatestQueryBase* load : root->findChildren<LatestQueryBase*>())
      if (load->isBusy()) return false;
    return true;
  };
  return QTest::qWaitFor(idle, timeoutMs);
}

}  // namespace dagamo::test
