#include "features/security/widgets/security_guard.h"

#include <QApplication>
#include <QEvent>

#include "core/widgets/failure_boundary.h"
#include "core/widgets/qt_text.h"
#include "features/security/services/security_service.h"
#include "features/security/widgets/pin_dialogs.h"
#include "features/security/widgets/security_panel.h"
#include "shared/sale/sale_cashier.h"

namespace dagamo {

SecurityGuard::SecurityGuard(SecurityService& service, QObject* parent) : QObject(parent), service_(service) {
  qApp->installEventFilter(this);
}

SecurityGuard::~SecurityGuard() {
  if (accessGuard() == this) registerAccessGuard(nullptr);
}

bool SecurityGuard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
      service_.noteActivity();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

bool SecurityGuard::ownerLocked() {
  // A database that cannot be read leaves the guard as if no PIN were set:
  // the failure shows where the data is used, not as a lock nobody can open.
  try {
    return service_.ownerPinSet() && !service_.backOfficeOpen();
  } catch (const std::exception&) {
    return false;
  }
}

bool SecurityGuard::allowOwnerStep(QWidget* parent, const QString& step) {
  if (!ownerLocked()) {
    service_.noteActivity();
    return true;
  }
  OwnerPinDialog dialog(step, service_, parent);
  return dialog.exec() == QDialog::Accepted;
}

void SecurityGuard::closeBackOffice() { service_.closeBackOffice(); }

bool SecurityGuard::cashiersInUse() {
  try {
    return service_.hasCashiers();
  } catch (const std::exception&) {
    return false;
  }
}

QString SecurityGuard::dutyName() { return dutyCashier() ? qs(dutyCashier()->name) : QString(); }

void SecurityGuard::askWhoIsOnDuty(QWidget* parent) {
  if (!cashiersInUse()) return;
  // Nobody sells under the last cashier's name while the question is open.
  setDutyCashier(std::nullopt);
  DutyDialog dialog(service_, parent);
  dialog.exec();
}

void SecurityGuard::openSecurityPanel(QWidget* parent) {
  SecurityPanel panel(service_, parent);
  panel.exec();
}

void installSecurityGuard() {
  static SecurityGuard* guard = new SecurityGuard(SecurityService::instance(), qApp);
  registerAccessGuard(guard);
}

}  // namespace dagamo
