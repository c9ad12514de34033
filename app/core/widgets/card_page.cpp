/*
 * Builds the whole card once in the constructor, as one column of title row, body, divider and
 * footer, which the other methods then fill. Putting text or a widget into the footer goes through
 * showFooter, which reveals it together with its divider; nothing here hides them again.
 */
#include "core/widgets/card_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/style.h"
#include "core/widgets/app_icon.h"

namespace dagamo {

CardPage::CardPage(const QString& iconName, const QString& title, QWidget* parent)
    : QFrame(parent), iconName_(iconName) {
  setProperty("card", true);
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 16, 18, 12);
  column->setSpacing(12);

  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(10);
  if (!iconName.isEmpty()) {
    icon_ = new QLabel(this);
    icon_->setObjectName("cardIcon");
    titleRow->addWidget(icon_);
    // The signal below reports only later theme changes, so the first picture is drawn here.
    paintIcon();
    // The icon is a picture in the theme colour: redraw it when the theme changes.
    connect(&DagamoTheme::instance(), &DagamoTheme::currentChanged, this, &CardPage::paintIcon);
  }
  title_ = new QLabel(title, this);
  title_->setObjectName("cardTitle");
  // A long title wraps rather than making the card (and the window) wider
  // than a small screen: the title line also holds the card's actions.
  title_->setWordWrap(true);
  // Stretch 1 gives the title the spare width and so keeps the actions at the right edge.
  titleRow->addWidget(title_, 1);
  actions_ = new QHBoxLayout();
  actions_->setSpacing(10);
  titleRow->addLayout(actions_);
  column->addLayout(titleRow);

  body_ = new QVBoxLayout();
  body_->setSpacing(12);
  column->addLayout(body_, 1);

  divider_ = new QFrame(this);
  divider_->setProperty("divider", true);
  divider_->setFixedHeight(1);
  column->addWidget(divider_);
  footer_ = new QWidget(this);
  footerRow_ = new QHBoxLayout(footer_);
  footerRow_->setContentsMargins(0, 0, 0, 0);
  footerRow_->setSpacing(10);
  footerText_ = new QLabel(footer_);
  footerText_->setObjectName("cardFooter");
  footerRow_->addWidget(footerText_, 1);
  column->addWidget(footer_);
  // Hidden explicitly, so that showing the card does not bring up an empty footer with it.
  divider_->hide();
  footer_->hide();
}

void CardPage::paintIcon() {
  if (icon_) icon_->setPixmap(appPixmap(iconName_, themeColor(ColorRole::Primary), 24));
}

void CardPage::setTitle(const QString& title) { title_->setText(title); }
QString CardPage::title() const { return title_->text(); }

void CardPage::addAction(QWidget* widget) { actions_->addWidget(widget); }

void CardPage::addBodyWidget(QWidget* widget, int stretch) { body_->addWidget(widget, stretch); }

void CardPage::showFooter() {
  divider_->show();
  footer_->show();
}

// An empty text reveals the footer too.
void CardPage::setFooterText(const QString& text) {
  footerText_->setText(text);
  showFooter();
}

QString CardPage::footerText() const { return footerText_->text(); }

void CardPage::addFooterWidget(QWidget* widget, int stretch) {
  footerRow_->addWidget(widget, stretch);
  showFooter();
}

// Asks isHidden rather than isVisible: a filled footer on a card that is not on screen yet is not
// visible, but it must still count.
bool CardPage::hasFooter() const { return !footer_->isHidden(); }

}  // namespace dagamo
