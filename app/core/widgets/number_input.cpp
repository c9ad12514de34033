#include "core/widgets/number_input.h"

#include <QToolTip>

#include "core/utils/thousands_formatter.h"

namespace dagamo {
namespace {

// An edit the field could not take is said where the typing happens: the
// field keeps its old text, and a tooltip under it gives the reason.
void sayRefused(QLineEdit* field, const std::string& reason) {
  if (reason.empty()) return;
  const QString text = QString::fromStdString(reason);
  field->setProperty("refusedInput", text);  // what a screen reader and the tests read
  QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, field);
}

}  // namespace

ThousandsInput* ThousandsInput::attach(QLineEdit* field) { return new ThousandsInput(field); }

double ThousandsInput::value(const QLineEdit* field) { return ThousandsFormatter::parse(field->text().toStdString()); }

ThousandsInput::ThousandsInput(QLineEdit* field) : QObject(field), field_(field), previous_(field->text()) {
  // Edits by the user are reshaped; text set by the program is remembered as
  // the value to fall back on.
  connect(field, &QLineEdit::textEdited, this, &ThousandsInput::onEdited);
  connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Qt reports a typed change (textEdited) before textChanged; by then the
    // text may already be reshaped, and the stale raw text must not become
    // the value to fall back on.
    if (!applying_ && text == field_->text()) previous_ = text;
  });
}

void ThousandsInput::onEdited(const QString& text) {
  const TextEditValue before{previous_.toStdString(), 0, 0};
  const int caret = field_->cursorPosition();
  const TextEditValue after{text.toStdString(), caret, caret};
  std::string refusal;
  const auto result = ThousandsFormatter::formatEditUpdate(before, after, &refusal);
  if (!result) sayRefused(field_, refusal);
  const QString shaped = result ? QString::fromStdString(result->text) : previous_;
  applying_ = true;
  if (shaped != text) field_->setText(shaped);
  field_->setCursorPosition(shaped.size());
  applying_ = false;
  previous_ = shaped;
}

DigitsOnlyInput::DigitsOnlyInput(QLineEdit* field) : QObject(field), field_(field), previous_(field->text()) {
  connect(field, &QLineEdit::textEdited, this, &DigitsOnlyInput::onEdited);
  connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text == field_->text()) previous_ = text;
  });
}

void DigitsOnlyInput::onEdited(const QString& text) {
  // The thousands rule decides what the edit means (a typed point is the
  // decimal comma, pasted "Rp 50.000,-" is 50000); this field then shows it
  // without the thousands points, with the caret where the typing was.
  const int caret = field_->cursorPosition();
  std::string refusal;
  const auto result = ThousandsFormatter::formatEditUpdate({previous_.toStdString(), 0, 0},
                                                           {text.toStdString(), caret, caret}, &refusal);
  if (!result) sayRefused(field_, refusal);
  QString shaped = result ? QString::fromStdString(result->text).remove(QLatin1Char('.')) : previous_;
  // The caret stays after what was typed before it.
  int kept = 0;
  for (int i = 0; i < caret && i < text.size(); ++i)
    if (text[i].isDigit() || text[i] == QLatin1Char(',') || text[i] == QLatin1Char('.')) ++kept;
  previous_ = shaped;
  if (shaped == text) return;
  field_->setText(shaped);
  field_->setCursorPosition(result ? qBound(0, kept, static_cast<int>(shaped.size()))
                                   : static_cast<int>(shaped.size()));
}

void makeDigitsOnly(QLineEdit* field) {
  detachNumberInput(field);
  new DigitsOnlyInput(field);
}

void detachNumberInput(QLineEdit* field) {
  for (QObject* child : field->children())
    if (qobject_cast<ThousandsInput*>(child) || qobject_cast<DigitsOnlyInput*>(child)) delete child;
}

}  // namespace dagamo
