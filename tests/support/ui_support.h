#pragma once
// Shared set-up for screen tests: resources, theme and a private home folder.

namespace dagamo::test {
void initUiTestEnvironment();
}
