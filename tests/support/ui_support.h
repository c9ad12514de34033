#pragma once
// Shared set-up for screen tests: resources, and a private home folder so that
// no screen test ever reads or writes the real user's data.

namespace dagamo::test {
void initUiTestEnvironment();
}
