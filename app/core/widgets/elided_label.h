#pragma once
// ElidedLabel: a one-line label that takes the width the layout gives it and
// ends its text with "…" when that is too little, instead of asking for more.
// A text the user types elsewhere (a store name, an address) must never widen
// the window; the whole text stays in the tooltip and in the accessible name.

#include <QLabel>

namespace dagamo {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

  // Replaces QLabel::setText so the tooltip follows the text.
  void setText(const QString& text);
  // Whether the text is drawn shortened at the current width.
  bool isElided() const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updateToolTip();
};

}  // namespace dagamo
