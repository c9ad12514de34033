#pragma once
// ScanBurstFilter: tells a barcode scanner from a person in a field that only
// takes digits (the cash). A scanner types its whole code within a few
// milliseconds and ends it with Enter; a person types far slower. A burst
// that holds a non-digit and ends in Enter is a scanned code, not cash: the
// field gets back the text it had before the burst, the Enter is swallowed
// (it must not pay) and scanned(code) hands the code on. Digits alone, however
// fast, stay what they are today: typed cash. Timing comes from the key
// events' own timestamps, so tests can state it exactly.

#include <QObject>
#include <QString>

class QLineEdit;

namespace dagamo {

class ScanBurstFilter : public QObject {
  Q_OBJECT
 public:
  // Keys further apart than this start a new burst.
  static constexpr unsigned long kMaxGapMs = 30;

  explicit ScanBurstFilter(QLineEdit* field);

 signals:
  void scanned(const QString& code);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void reset();

  QLineEdit* field_;
  QString burst_;         // the characters of the current burst, as sent
  QString textBefore_;    // the field's text when the burst began
  int cursorBefore_ = 0;  // and its caret
  unsigned long lastKeyAt_ = 0;
};

}  // namespace dagamo
