#include "core/widgets/number_input.h"

#include "core/utils/thousands_formatter.h"

namespace dagamo {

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
  const auto result = ThousandsFormatter::formatEditUpdate(before, after);
  const QString shaped = result ? QString::fromStdString(result->text) : previous_;
  applying_ = true;
  if (shaped != text) field_->setText(shaped);
  field_->setCursorPosition(shaped.size());
  applying_ = false;
  previous_ = shaped;
}

DigitsOnlyInput::DigitsOnlyInput(QLineEdit* field) : QObject(field), field_(field) {
  connect(field, &QLineEdit::textEdited, this, &DigitsOnlyInput::onEdited);
}

void DigitsOnlyInput::onEdited(const QString& text) {
  QString digits;
  digits.reserve(text.size());
  int caret = field_->cursorPosition();
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
      digits += text[i];
    else if (i < field_->cursorPosition())
      --caret;
  }
  if (digits == text) return;
  field_->setText(digits);
  field_->setCursorPosition(qBound(0, caret, static_cast<int>(digits.size())));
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
