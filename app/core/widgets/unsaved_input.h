#pragma once
// UnsavedInput: a screen that may hold input the user has not saved (a
// purchase being composed, a changed settings form). The shell asks it before
// it shows another screen; the screen keeps what it can and asks the user
// before throwing the rest away.

class QString;
class QWidget;

namespace dagamo {

class UnsavedInput {
 public:
  virtual ~UnsavedInput() = default;
  // Whether the screen may be left now for another one (`toCashier`: the
  // cashier's, a short visit the screen may keep its input through). False
  // when the user chose to stay.
  virtual bool prepareToLeave(bool toCashier) = 0;
};

// Asks whether to leave and throw away `what` ("Pembelian yang sedang
// disusun"): true for "Tinggalkan", false for "Batal" or Esc.
bool confirmDiscard(QWidget* parent, const QString& what);

}  // namespace dagamo
