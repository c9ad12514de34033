#pragma once
// SummaryCard: one figure of a screen's summary row: a white card with an
// icon on a tile of the card's colour, a small title and a large value.

#include <QColor>
#include <QFrame>
#include <functional>

class QLabel;

namespace dagamo {

class SummaryCard : public QFrame {
  Q_OBJECT
 public:
  // `color` is asked again on every theme change, so a card in the theme's
  // own colour follows it.
  SummaryCard(const QString& iconName, const QString& title, std::function<QColor()> color, QWidget* parent = nullptr);

  void setValue(const QString& value);
  QString title() const;
  QString value() const;
  QColor color() const { return color_(); }

 private:
  void paintTile();

  QString iconName_;
  std::function<QColor()> color_;
  QLabel* tile_;
  QLabel* title_;
  QLabel* value_;
};

}  // namespace dagamo
