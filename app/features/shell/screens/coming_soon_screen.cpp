/*
 * Lays out an icon, the title and a fixed text in the middle of a card, and repaints the icon when
 * the theme changes.
 */
#include "features/shell/screens/coming_soon_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/dagamo_theme.h"
#include "core/widgets/app_icon.h"

namespace dagamo {

ComingSoonScreen::ComingSoonScreen(const QString& title, const QString& iconName, QWidget* parent) : QWidget(parent) {
  setObjectName("comingSoonScreen");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  auto* card = new QWidget(this);
  card->setObjectName("comingSoonCard");
  card->setAttribute(Qt::WA_StyledBackground);
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  column->setSpacing(10);
  // This stretch and the equal one at the end share the spare height, which centres the content
  // vertically.
  column->addStretch(1);
  auto* icon = new QLabel(card);
  // The colour is baked into the pixmap, so a theme change needs a new one. The captures are by
  // value because the function still runs after the constructor has returned.
  const auto paintIcon = [icon, iconName] { icon->setPixmap(appPixmap(iconName, DagamoTheme::primaryBlue(), 48)); };
  paintIcon();
  // With the label as context object the connection ends when the label is destroyed, so the
  // captured pointer is not used after that.
  connect(&DagamoTheme::instance(), &DagamoTheme::currentChanged, icon, paintIcon);
  icon->setAlignment(Qt::AlignCenter);
  column->addWidget(icon);
  auto* heading = new QLabel(title, card);
  heading->setObjectName("comingSoonTitle");
  heading->setAlignment(Qt::AlignCenter);
  column->addWidget(heading);
  auto* text = new QLabel("Segera hadir", card);
  text->setObjectName("comingSoonText");
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  column->addStretch(1);
}

}  // namespace dagamo
