#pragma once
// SecurityGuard: the AccessGuard the program registers at start, over the
// security service. It asks for the owner PIN where the screens ask
// (core/widgets/access_guard.h), keeps the back office open while the owner
// is at work (every key or click counts as input) and asks who is on duty.

#include <QObject>

#include "core/widgets/access_guard.h"

namespace dagamo {

class SecurityService;

class SecurityGuard : public QObject, public AccessGuard {
  Q_OBJECT
 public:
  // Watches the application's input while it lives.
  explicit SecurityGuard(SecurityService& service, QObject* parent = nullptr);
  ~SecurityGuard() override;

  bool allowOwnerStep(QWidget* parent, const QString& step) override;
  bool ownerLocked() override;
  void closeBackOffice() override;
  bool cashiersInUse() override;
  QString dutyName() override;
  void askWhoIsOnDuty(QWidget* parent) override;
  void openSecurityPanel(QWidget* parent) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SecurityService& service_;
};

// Builds the guard over SecurityService::instance() and registers it for the
// rest of the run.
void installSecurityGuard();

}  // namespace dagamo
