/*
 * Turns exceptions into text for the user. runActionReporting holds the only try/catch; runAction
 * and the exception_ptr overload of failureMessage both go through it and differ in where the
 * message ends up.
 */
#include "core/widgets/failure_boundary.h"

#include "core/database/user_message.h"
#include "core/utils/app_error.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"

namespace dagamo {

QString failureMessage(const std::exception& error) { return qs(userMessage(error)); }

QString failureMessage(const std::exception_ptr& error, FailureText text) {
  if (!error) return {};
  QString message;
  // A stored exception can only be examined by rethrowing it, so this throws it into the shared
  // catch clauses and picks the message up through the report.
  runActionReporting([&] { std::rethrow_exception(error); }, [&](const QString& m) { message = m; }, text);
  return message;
}

bool runActionReporting(const std::function<void()>& action, const std::function<void(const QString&)>& report,
                        FailureText text) {
  try {
    action();
    return true;
  } catch (const std::exception& error) {
    report(text == FailureText::Whole ? qs(error.what()) : failureMessage(error));
  } catch (...) {
    report(QStringLiteral("Terjadi kesalahan yang tidak dikenal."));
  }
  return false;
}

bool runAction(QWidget* anchor, const std::function<void()>& action, const QString& prefix, FailureText text) {
  return runActionReporting(
      action,
      [anchor, &prefix](const QString& message) {
        showNotification(anchor, prefix + message, NotificationKind::Error);
      },
      text);
}

}  // namespace dagamo
