#pragma once
// The one boundary between a screen action and the user: runs the action,
// and when the domain or the database fails, shows the reason in the red
// notification instead of letting the failure pass unseen. Screens call this
// rather than writing their own try/catch.

#include <QString>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace dagamo {

// The text the user reads for a failure: the domain's message without any
// "Exception: ", a database failure in words a cashier can act on.
QString failureMessage(const std::exception& error);

// How a failure reads: the user's message (above), or whole as the error
// says it, "Exception: " included, where a notice shows errors so (backup).
enum class FailureText { Message, Whole };

// The same for a failure carried from a worker thread (a LatestQuery's read).
QString failureMessage(const std::exception_ptr& error, FailureText text = FailureText::Message);

// Runs `action`; on failure shows the message (after `prefix`, if any) in the
// red notification of `anchor`'s window and returns false.
bool runAction(QWidget* anchor, const std::function<void()>& action, const QString& prefix = {},
               FailureText text = FailureText::Message);

// Runs `action`; on failure hands the user's message to `report` (a dialog's
// inline error line, say) and returns false. runAction is this with the red
// notification as the report.
bool runActionReporting(const std::function<void()>& action, const std::function<void(const QString&)>& report,
                        FailureText text = FailureText::Message);

// The same for an action with a result: empty on failure.
template <typename T>
std::optional<T> runQuery(QWidget* anchor, const std::function<T()>& query, const QString& prefix = {},
                          FailureText text = FailureText::Message) {
  std::optional<T> result;
  if (!runAction(
          anchor, [&] { result = query(); }, prefix, text))
    return std::nullopt;
  return result;
}

}  // namespace dagamo
