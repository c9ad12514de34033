#include "core/widgets/failure_boundary.h"

#include "core/database/user_message.h"
#include "core/utils/app_error.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"

namespace dagamo {

QString failureMessage(const std::exception& error) { return qs(userMessage(error)); }

bool runAction(QWidget* anchor, const std::function<void()>& action, const QString& prefix) {
  try {
    action();
    return true;
  } catch (const std::exception& error) {
    showNotification(anchor, prefix + failureMessage(error), NotificationKind::Error);
  } catch (...) {
    showNotification(anchor, prefix + QStringLiteral("Terjadi kesalahan yang tidak dikenal."), NotificationKind::Error);
  }
  return false;
}

}  // namespace dagamo
