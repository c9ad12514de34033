#include "support/ui_support.h"

#include <QtGlobal>

static void initResources() { Q_INIT_RESOURCE(app); }

namespace dagamo::test {
void initUiTestEnvironment() { initResources(); }
}  // namespace dagamo::test
