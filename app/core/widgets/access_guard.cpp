/*
 * Keeps the guard pointer in a function-local static that starts out null, so every function here
 * works before anything has been registered.
 */
#include "core/widgets/access_guard.h"

namespace dagamo {
namespace {

AccessGuard*& registered() {
  static AccessGuard* guard = nullptr;
  return guard;
}

}  // namespace

void registerAccessGuard(AccessGuard* guard) { registered() = guard; }

AccessGuard* accessGuard() { return registered(); }

bool ownerStepAllowed(QWidget* parent, const QString& step) {
  AccessGuard* guard = accessGuard();
  return !guard || guard->allowOwnerStep(parent, step);
}

}  // namespace dagamo
