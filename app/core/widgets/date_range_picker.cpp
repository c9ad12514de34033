#include "core/widgets/date_range_picker.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace dagamo {

namespace {

// A caption over a date field; the field carries the caption as its name.
QWidget* captioned(const QString& caption, QDateEdit* edit, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* label = new QLabel(caption, box);
  label->setObjectName("fieldCaption");
  label->setBuddy(edit);
  column->addWidget(label);
  edit->setParent(box);
  edit->setAccessibleName(caption);
  column->addWidget(edit);
  return box;
}

// Tab goes from field to field; the day, month and year are reached with
// Left/Right inside the field (a QDateEdit would spend Tab on them).
//
// A typed date stays in the field it is typed into: "/", "-" or "." moves on
// to the next part (QDateEdit treats a separator like Tab, which here would
// leave the field), a separator right after a part that filled itself and
// moved on is dropped, and one after the year goes nowhere. So 01/11/2026,
// 01112026 and 1/11/2026 all give 1 November 2026.
class DateField : public QDateEdit {
 public:
  using QDateEdit::QDateEdit;

 protected:
  bool focusNextPrevChild(bool next) override { return QAbstractSpinBox::focusNextPrevChild(next); }

  void keyPressEvent(QKeyEvent* event) override {
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && text.size() == 1 && QStringLiteral("/-.").contains(text)) {
      if (!std::exchange(movedOn_, false) && currentSectionIndex() + 1 < sectionCount())
        setSelectedSection(sectionAt(currentSectionIndex() + 1));
      event->accept();
      return;
    }
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    // A part that took its last digit moves on by itself.
    movedOn_ = plain && text.size() == 1 && text.at(0).isDigit() && currentSectionIndex() != before;
  }
  void focusInEvent(QFocusEvent* event) override {
    movedOn_ = false;
    QDateEdit::focusInEvent(event);
  }

 private:
  bool movedOn_ = false;
};

QDateEdit* dateEdit(const QString& objectName) {
  auto* edit = new DateField();
  edit->setObjectName(objectName);
  edit->setProperty("dateField", true);
  edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  edit->setCalendarPopup(true);
  // The month calendar speaks Indonesian and starts the week on Monday.
  auto* calendar = new QCalendarWidget(edit);
  calendar->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
  calendar->setFirstDayOfWeek(Qt::Monday);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar->setGridVisible(false);
  edit->setCalendarWidget(calendar);
  return edit;
}

}  // namespace

DateRangePicker::DateRangePicker(QDate start, QDate end, QDate first, QDate last, QWidget* parent)
    : FormDialog(QStringLiteral("Pilih Periode"), QStringLiteral("Terapkan"), parent),
      start_(dateEdit("startDateField")),
      end_(dateEdit("endDateField")) {
  setObjectName("dateRangePicker");
  if (last < first) std::swap(first, last);
  start = std::clamp(start.isValid() ? start : first, first, last);
  end = std::clamp(end.isValid() ? end : start, start, last);
  start_->setDateRange(first, last);
  start_->setDate(start);
  end_->setDateRange(start, last);
  end_->setDate(end);
  // The end may never lie before the start; the field moves along with it.
  connect(start_, &QDateEdit::dateChanged, this, [this](QDate date) { end_->setMinimumDate(date); });
  addRow({captioned(QStringLiteral("Tanggal Awal"), start_, this),
          captioned(QStringLiteral("Tanggal Akhir"), end_, this)});
  setCardWidth(440);
}

QDate DateRangePicker::startDate() const { return start_->date(); }
QDate DateRangePicker::endDate() const { return end_->date(); }

std::optional<std::pair<QDate, QDate>> DateRangePicker::pick(QWidget* parent, QDate start, QDate end, QDate first,
                                                             QDate last) {
  DateRangePicker picker(start, end, first, last, parent);
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return std::make_pair(picker.startDate(), picker.endDate());
}

}  // namespace dagamo
