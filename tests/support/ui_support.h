#pragma once
// Shared set-up for screen tests: resources, and a private home folder so that
// no screen test ever reads or writes the real user's data.

class QObject;

namespace dagamo::test {
void initUiTestEnvironment();

// Waits (running the event loop) until every load `root` or a child of it
// runs in the background has been answered; false after `timeoutMs`.
bool waitForLoads(QObject* root, int timeoutMs = 5000);
}  // namespace dagamo::test
