#pragma once
// DateRangePicker: the "Pilih Periode" dialog of the reports: two date
// fields, "Tanggal Awal" and "Tanggal Akhir" (dd/MM/yyyy; Tab goes from field
// to field, Left/Right move between day, month and year, Up/Down change the
// part under the caret, Alt+Down or F4 opens a month calendar), kept between
// the first and last date the caller allows, the end never before the start
// (moving the start past the end moves the end along). Enter or "Terapkan"
// confirms, Esc or "Batal" cancels. Built on FormDialog.

#include <QDate>
#include <optional>
#include <utility>

#include "core/widgets/form_dialog.h"

class QDateEdit;

namespace dagamo {

class DateRangePicker : public FormDialog {
  Q_OBJECT
 public:
  // The dates given are brought within [first, last] and in order.
  DateRangePicker(QDate start, QDate end, QDate first, QDate last, QWidget* parent);

  QDate startDate() const;
  QDate endDate() const;
  QDateEdit* startEdit() const { return start_; }
  QDateEdit* endEdit() const { return end_; }

  // Asks for a period; nothing when the user cancels.
  static std::optional<std::pair<QDate, QDate>> pick(QWidget* parent, QDate start, QDate end, QDate first, QDate last);

 private:
  QDateEdit* start_;
  QDateEdit* end_;
};

}  // namespace dagamo
