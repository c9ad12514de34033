#include "core/widgets/number_input.h"

#include <QRegularExpressionValidator>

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

void makeDigitsOnly(QLineEdit* field) {
  field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field));
}

}  // namespace dagamo
