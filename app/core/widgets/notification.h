#pragma once
// The transient notification at the bottom of the window (about 4 seconds):
// plain, green for some successes, red for failures. One at a time; a new one
// replaces the one shown.

#include <QString>

class QWidget;
class QLabel;

namespace dagamo {

enum class NotificationKind { Plain, Success, Error };

// Shows the text in the top-level window of `anchor`.
void showNotification(QWidget* anchor, const QString& text, NotificationKind kind = NotificationKind::Plain,
                      int milliseconds = 4000);
// While the UI thread waits for another program's lock on the data file:
// shows "Menunggu ..." with the seconds waited and paints it at once, without
// running the event loop (no click or timer can start another action while
// the statement is still running). It goes away by itself soon after. Does
// nothing when called on another thread than the anchor's.
void showWaitingForData(QWidget* anchor, int waitedMs);

// The notification currently shown in that window, or nullptr (for tests).
QLabel* currentNotification(QWidget* anchor);

}  // namespace dagamo
