#pragma once
// CardPage: the white card a back-office screen lives on, with the look of
// the cashier's workspace card. A title line (icon in the theme colour, bold
// title, and an actions area at its right for chips, search fields and
// buttons), a body that takes the remaining height, and a footer line under a
// divider that stays hidden until something is put into it. Screens only add
// their widgets: addAction() for the title line, body() for the content,
// setFooterText() or addFooterWidget() for the footer.

#include <QFrame>
#include <QString>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace dagamo {

class CardPage : public QFrame {
  Q_OBJECT
 public:
  // `iconName` names an icon of the resources (":/icons/<name>.svg"); empty for none.
  CardPage(const QString& iconName, const QString& title, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;
  QLabel* titleLabel() const { return title_; }

  // Appends a widget to the right end of the title line.
  void addAction(QWidget* widget);
  QHBoxLayout* actionsLayout() const { return actions_; }

  // The content under the title line; add widgets or layouts to it.
  QVBoxLayout* body() const { return body_; }
  // Adds a widget to the body; a stretch of 1 gives it the remaining height.
  void addBodyWidget(QWidget* widget, int stretch = 0);

  // The muted text at the left of the footer line (objectName "cardFooter").
  void setFooterText(const QString& text);
  QString footerText() const;
  // Appends a widget to the footer line (after the text).
  void addFooterWidget(QWidget* widget, int stretch = 0);
  bool hasFooter() const;

 private:
  void paintIcon();
  void showFooter();

  QString iconName_;
  QLabel* icon_ = nullptr;
  QLabel* title_;
  QHBoxLayout* actions_;
  QVBoxLayout* body_;
  QFrame* divider_;
  QWidget* footer_;
  QHBoxLayout* footerRow_;
  QLabel* footerText_;
};

}  // namespace dagamo
