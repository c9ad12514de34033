#pragma once
// Number entry for QLineEdit: the thousands input (digits only, regrouped on
// every edit, caret at the end; a number too large to hold keeps the previous
// value) and the plain digits-only input (Qty fields).

#include <QLineEdit>
#include <QObject>

namespace dagamo {

class ThousandsInput : public QObject {
  Q_OBJECT
 public:
  // Attaches to the field (and is owned by it).
  static ThousandsInput* attach(QLineEdit* field);
  // The field's amount, read the way every amount is read.
  static double value(const QLineEdit* field);

 private:
  explicit ThousandsInput(QLineEdit* field);
  void onEdited(const QString& text);

  QLineEdit* field_;
  QString previous_;
  bool applying_ = false;
};

// Keeps only the digits 0-9 in the field. Other characters, typed or pasted,
// are dropped and the digits kept: pasting "Rp 50.000,-" gives "50000", as
// typing those keys one by one would.
class DigitsOnlyInput : public QObject {
  Q_OBJECT
 public:
  explicit DigitsOnlyInput(QLineEdit* field);

 private:
  void onEdited(const QString& text);
  QLineEdit* field_;
};

void makeDigitsOnly(QLineEdit* field);

// Removes whichever number input is attached to the field.
void detachNumberInput(QLineEdit* field);

}  // namespace dagamo
