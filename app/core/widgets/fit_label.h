#pragma once
// FitLabel: a one-line label whose text shrinks to the width it is given
// instead of asking for more. A large figure (the amount to pay) must never
// widen the window: on a narrow till it is drawn smaller, down to a floor,
// and only then elided.

#include <QLabel>

namespace dagamo {

// `font` made smaller, a pixel at a time down to `minimumPixelSize`, until
// `text` fits `width` (painted texts that shrink before they are elided).
QFont fittedFont(QFont font, const QString& text, int width, int minimumPixelSize);

class FitLabel : public QLabel {
  Q_OBJECT
 public:
  explicit FitLabel(const QString& text = {}, QWidget* parent = nullptr);

  // The smallest pixel size the text is drawn with before it is elided.
  void setMinimumPixelSize(int pixels) { minimumPixelSize_ = pixels; }
  // The font actually used for the current width (for tests and layout).
  QFont fittedFont() const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int minimumPixelSize_ = 12;
};

}  // namespace dagamo
