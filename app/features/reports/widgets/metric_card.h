#pragma once
// MetricCard: one key figure of the reports screen, a white card with an icon
// on a tile of the card's colour, a title, the value in the card's colour and
// an optional line under it. Painted, so its colour may be any the caller
// names (a theme role or a fixed signal colour).

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace dagamo {

class MetricCard : public QWidget {
  Q_OBJECT
 public:
  // `color` is asked at every paint, so a card in the theme's colour follows a theme change.
  MetricCard(const QString& icon, std::function<QColor()> color, QWidget* parent = nullptr);

  void setContent(const QString& title, const QString& value, const QString& subtitle = {});
  QString title() const { return title_; }
  QString value() const { return value_; }
  QString subtitle() const { return subtitle_; }
  QColor color() const { return color_(); }
  // The texts the card has to shorten at its present width ("" when none).
  QStringList cutTexts() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where and in which type each text is painted at the present width.
  struct Layout {
    int textLeft, textWidth, subtitleWidth;
    QFont title, value, subtitle;
  };
  Layout layout() const;

  QString icon_;
  std::function<QColor()> color_;
  QString title_;
  QString value_;
  QString subtitle_;
};

}  // namespace dagamo
