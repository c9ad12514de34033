#pragma once
// AccessGuard: the questions the screens ask before a step only the owner may
// take (the back office, a void or return, a restore, the day close) and the
// ones the shell asks about the cashier on duty. The security feature
// registers the one guard when the program starts; the screens ask through
// here, so they never import it. Without a guard (a test that registers
// none) and without an owner PIN every question is answered at once, without
// a word: the program works as if the guard did not exist.

#include <QString>

class QWidget;

namespace dagamo {

class AccessGuard {
 public:
  virtual ~AccessGuard() = default;

  // Whether the owner's step (named for the prompt: "membuka Laporan") may go
  // on: at once when no PIN is set or the back office is open, else after the
  // owner PIN was typed over `parent`. False when the prompt was cancelled.
  virtual bool allowOwnerStep(QWidget* parent, const QString& step) = 0;
  // Whether an owner PIN is set and the back office is closed now (never
  // opened, closed by the cashier screen, or five minutes without input).
  virtual bool ownerLocked() = 0;
  // The cashier screen is in front again: the back office closes.
  virtual void closeBackOffice() = 0;

  // Whether cashiers sign in at this till.
  virtual bool cashiersInUse() = 0;
  // The name of the one on duty, empty when nobody is.
  virtual QString dutyName() = 0;
  // Asks "Siapa yang bertugas?" over `parent` until someone signs in with their PIN.
  virtual void askWhoIsOnDuty(QWidget* parent) = 0;

  // The "Keamanan" panel: the owner PIN and the cashiers.
  virtual void openSecurityPanel(QWidget* parent) = 0;
};

// Registers the guard (not owned; nullptr removes it).
void registerAccessGuard(AccessGuard* guard);
// The registered guard, or nullptr.
AccessGuard* accessGuard();

// The question every owner-only step asks: true without a guard.
bool ownerStepAllowed(QWidget* parent, const QString& step);

}  // namespace dagamo
