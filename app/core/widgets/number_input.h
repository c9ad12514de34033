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

// Lets only the digits 0-9 into the field.
void makeDigitsOnly(QLineEdit* field);

}  // namespace dagamo
