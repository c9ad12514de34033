#pragma once
// Number entry for QLineEdit: the thousands input (digits regrouped on every
// edit, an optional decimal comma, caret at the end; an edit it cannot take
// keeps the previous value and says why in a tooltip) and the quantity input
// (the same rule without thousands points). Values are read back with
// readNumberField (core/utils/number_entry.h).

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

// A quantity field: digits and at most one decimal comma, read by the same
// rule as the thousands input but shown without thousands points. Letters
// are dropped; pasting "Rp 50.000,-" gives "50000". A comma is kept, never
// dropped, so that "1,5" is not taken for 15: where only whole numbers make
// sense the reader refuses it with a message.
class DigitsOnlyInput : public QObject {
  Q_OBJECT
 public:
  explicit DigitsOnlyInput(QLineEdit* field);

 private:
  void onEdited(const QString& text);
  QLineEdit* field_;
  QString previous_;
};

void makeDigitsOnly(QLineEdit* field);

// Removes whichever number input is attached to the field.
void detachNumberInput(QLineEdit* field);

}  // namespace dagamo
