#pragma once
// The look of the cashier page: one style sheet for the whole shell (header,
// workspace, payment panel, bottom bar and the dialogs it opens), built from
// the current theme so a theme change only has to set it again, plus the few
// fixed colours the painted parts share.

#include <QColor>
#include <QString>

class QWidget;

namespace dagamo::pos {

inline const QColor kInk(0xFF0F172A);       // main text
inline const QColor kMuted(0xFF64748B);     // secondary text, hints
inline const QColor kFaint(0xFF94A3B8);     // placeholder and disabled text
inline const QColor kLine(0xFFE2E8F0);      // card borders
inline const QColor kDivider(0xFFEEF2F6);   // thin row dividers
inline const QColor kBand(0xFFF1F5F9);      // light grey bands (table head)
inline const QColor kDanger(0xFFDC2626);    // remove, clear, failures
inline const QColor kBlueGrey(0xFF475569);  // "Tutup (ESC)" when selected

// The style sheet for the current theme.
QString posStyleSheet();

// Re-evaluates the style sheet after a dynamic property of the widget changed.
void repolish(QWidget* widget);

// Sets a dynamic property used by the style sheet and re-polishes when it changed.
void setStyleFlag(QWidget* widget, const char* name, bool on);

}  // namespace dagamo::pos
