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
// The notification currently shown in that window, or nullptr (for tests).
QLabel* currentNotification(QWidget* anchor);

}  // namespace dagamo
