/*
 * Produces the cashier page's style sheet and makes widgets follow it when their state changes.
 * The sheet is a fixed template whose @ tokens are filled with theme colours, and its rules find
 * widgets by object name or by dynamic properties such as "selected". Qt does not look at property
 * selectors again by itself when a property changes, so setStyleFlag writes the property and then
 * calls repolish. Nothing is cached between calls: after a theme change the sheet has to be built
 * again and set on the widget that carries it.
 */
#include "features/pos/widgets/pos_style.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

#include "core/theme/dagamo_theme.h"

namespace dagamo::pos {

// Returns a new string on each call and applies it to nothing. Only the theme-dependent colours
// are tokens; text greys, borders and the reds of the clear button are written out in the template
// and stay the same under every theme.
QString posStyleSheet() {
  // QColor::name() gives the #rrggbb form, which a style sheet accepts directly. It carries no
  // alpha, so a translucent theme colour would come out opaque.
  const QString primary = DagamoTheme::primaryBlue().name();
  const QString soft = DagamoTheme::softBlueBg().name();
  const QString background = DagamoTheme::background().name();
  // A darker shade of the primary colour for pressed and hovered filled buttons.
  const QString primaryDark = DagamoTheme::primaryBlue().darker(115).name();
  // Among rules of equal weight the later one wins, so their order matters. For the quick buttons,
  // selected follows highlight, so a chosen UANG PAS turns from light blue to the primary colour,
  // and :disabled comes last, so it greys the button whatever its other flags. In the toggle, the
  // left part drops its right border and the right part's left border serves as the single line
  // between them. Names after # must match the widgets' object names exactly; a mismatch gives no
  // error, just an unstyled widget.
  QString sheet = QStringLiteral(R"(
#posShell { background: @bg; }
#posHeader, #shortcutBar { background: white; }
#posHeader { border-bottom: 1px solid #E2E8F0; }
#shortcutBar { border-top: 1px solid #E2E8F0; }
#headerBadge { background: @primary; color: white; border-radius: 10px; font-size: 20px; font-weight: 800; }
#appTitle { font-size: 16px; font-weight: 700; color: #0F172A; }
#appTagline { font-size: 12px; color: #64748B; }
#headerDivider { background: #E2E8F0; }
#storeTile { background: @soft; border-radius: 10px; }
#storeName { font-size: 14px; font-weight: 700; color: #0F172A; }
#storeAddress { font-size: 12px; color: #64748B; }
#clockChip { background: white; border: 1px solid #E2E8F0; border-radius: 17px; }
#clockText { font-size: 13px; font-weight: 600; color: #334155; }
QPushButton[menu="true"] { background: white; color: #334155; border: 1px solid #E2E8F0; border-radius: 10px;
  padding: 7px 14px; font-size: 13px; font-weight: 600; text-align: left; }
QPushButton[menu="true"]:hover { background: #F8FAFC; border-color: #CBD5E1; }
QPushButton[menu="true"][selected="true"] { background: @primary; color: white; border-color: @primary; }

#workspaceCard, #paymentPanel, #comingSoonCard { background: white; border: 1px solid #E2E8F0; border-radius: 14px; }
#workspaceTitle { font-size: 17px; font-weight: 700; color: #0F172A; }
#customerChip { background: @soft; color: @primary; border: 1px solid @soft; border-radius: 16px;
  padding: 6px 14px; font-size: 13px; font-weight: 600; }
#customerChip:hover { border-color: @primary; }
#cartTable { background: white; border: none; }
#cartTable QHeaderView::section { background: #F1F5F9; color: #475569; border: none; font-size: 11px;
  font-weight: 700; padding: 0 6px; height: 34px; }
#cartTable QHeaderView::section:first { border-top-left-radius: 8px; border-bottom-left-radius: 8px; }
#cartTable QHeaderView::section:last { border-top-right-radius: 8px; border-bottom-right-radius: 8px; }
#cartTable QHeaderView { background: white; }
#cartTable:focus { border: none; }
#cartDivider { background: #E2E8F0; }
#cartFooterText { font-size: 12px; color: #64748B; }
#clearAllButton { background: white; color: #DC2626; border: 1px solid #FCA5A5; border-radius: 9px;
  padding: 6px 14px; font-size: 13px; font-weight: 600; }
#clearAllButton:hover { background: #FEF2F2; border-color: #DC2626; }

#panelHeading { font-size: 16px; font-weight: 700; color: #0F172A; }
#subtotalCaption, #changeCaption { font-size: 14px; color: #475569; }
#subtotalValue { font-size: 15px; font-weight: 700; color: #0F172A; }
#changeValue { font-size: 18px; font-weight: 700; color: #0F172A; }
QPushButton[segment="true"] { background: white; color: #475569; border: 1px solid #CBD5E1; padding: 0;
  font-size: 14px; font-weight: 700; min-width: 40px; min-height: 44px; }
QPushButton[segment="true"][side="left"] { border-top-left-radius: 12px; border-bottom-left-radius: 12px; border-right: none; }
QPushButton[segment="true"][side="right"] { border-top-right-radius: 12px; border-bottom-right-radius: 12px; }
QPushButton[segment="true"][selected="true"] { background: @primary; color: white; border-color: @primary; }
#totalBox { background: @soft; border-radius: 14px; }
#totalCaption { font-size: 14px; font-weight: 600; color: #334155; }
#grandTotalValue { font-size: 27px; font-weight: 800; color: @primary; }
#kasbonChip { background: white; color: #334155; border: 1px solid #CBD5E1; border-radius: 16px;
  padding: 6px 12px; font-size: 13px; font-weight: 600; }
#kasbonChip:checked { background: @soft; color: @primary; border-color: @primary; }
QPushButton[quick="true"] { background: white; color: #0F172A; border: 1px solid #CBD5E1; border-radius: 9px;
  padding: 7px 10px; font-size: 13px; font-weight: 600; }
QPushButton[quick="true"]:hover { border-color: @primary; }
QPushButton[quick="true"][highlight="true"] { background: #E0F2FE; color: #0369A1; border-color: #BAE6FD; }
QPushButton[quick="true"][selected="true"] { background: @primary; color: white; border-color: @primary; }
QPushButton[quick="true"]:disabled { background: #F8FAFC; color: #94A3B8; border-color: #E2E8F0; }
#payButton { background: @primary; color: white; border: none; border-radius: 12px; font-size: 17px;
  font-weight: 700; min-height: 52px; }
#payButton:hover { background: @primaryDark; }
#payButton:pressed { background: @primaryDark; }
#backupButton { background: transparent; color: @primary; border: none; border-radius: 8px; padding: 6px 12px;
  font-size: 13px; font-weight: 700; }
#backupButton:hover { background: @soft; }
#comingSoonTitle { font-size: 22px; font-weight: 700; color: #0F172A; }
#comingSoonText { font-size: 14px; color: #64748B; }

#dialogTitle { font-size: 17px; font-weight: 700; color: #0F172A; }
#dialogText { font-size: 14px; color: #334155; }
#dialogHint { font-size: 11px; color: #94A3B8; }
QPushButton[dialogButton="filled"] { background: @primary; color: white; border: none; border-radius: 10px;
  padding: 9px 18px; font-size: 13px; font-weight: 700; }
QPushButton[dialogButton="text"] { background: transparent; color: @primary; border: none; border-radius: 10px;
  padding: 9px 14px; font-size: 13px; font-weight: 600; }
QPushButton[dialogButton="text"]:hover { background: @soft; }
QPushButton[dialogButton="filled"][tone="neutral"] { background: #475569; }
QPushButton[dialogButton="text"][tone="neutral"] { color: #475569; }
#cartTable QScrollBar:vertical, #customerList QScrollBar:vertical { width: 8px; background: transparent; margin: 2px; }
#cartTable QScrollBar::handle:vertical, #customerList QScrollBar::handle:vertical { background: #CBD5E1;
  border-radius: 3px; min-height: 30px; }
#cartTable QScrollBar::add-line:vertical, #cartTable QScrollBar::sub-line:vertical,
#customerList QScrollBar::add-line:vertical, #customerList QScrollBar::sub-line:vertical { height: 0; }
#cartTable QScrollBar::add-page:vertical, #cartTable QScrollBar::sub-page:vertical,
#customerList QScrollBar::add-page:vertical, #customerList QScrollBar::sub-page:vertical { background: transparent; }
#customerList { border: 1px solid #E2E8F0; border-radius: 10px; background: white; outline: none; }
)");
  // Must come before @primary, which is the beginning of this token. In the other order, a primary
  // of #112233 would turn @primaryDark into #112233Dark, which is not a colour. Any new token that
  // starts with the name of another needs the same care.
  sheet.replace("@primaryDark", primaryDark);
  sheet.replace("@primary", primary);
  // This and the next token overlap with no other, and the colours put in contain no @, so their
  // order is free.
  sheet.replace("@soft", soft);
  sheet.replace("@bg", background);
  return sheet;
}

// Needed because the style keeps the rules it worked out for a widget at its last polish. The
// widget must not be null, and only this widget is passed to the style, so children whose rules
// depend on its property need their own call.
void repolish(QWidget* widget) {
  // Drops what the style applied before, so that the polish below starts from the current property
  // values.
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  // Schedules a repaint for the event loop instead of painting at once, so several flags changed
  // in a row can share one.
  widget->update();
}

// Cheap to call on every refresh, since an unchanged flag costs one property lookup and no polish.
// The name must be spelled as in the sheet's selector, where a bool property matches as "true" or
// "false".
void setStyleFlag(QWidget* widget, const char* name, bool on) {
  const QVariant old = widget->property(name);
  // A property never set reads as an invalid QVariant, whose toBool() is false. Without isValid(),
  // a first call with false would return here and leave the property missing, so a selector asking
  // for "false" would not match.
  if (old.isValid() && old.toBool() == on) return;
  // Written before the re-polish, which reads the property to choose the rules.
  widget->setProperty(name, on);
  repolish(widget);
}

}  // namespace dagamo::pos
