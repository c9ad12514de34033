#pragma once
// DagamoTheme: the four colour themes, the saved choice (dagamo_theme.cfg),
// the application-wide style built from the current one, and the colours
// screens read when they draw.

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

namespace dagamo {

// Named colour roles. Screens and widgets ask for a role, never for a hex
// value: the role "primary" and its two shades follow the chosen theme, the
// rest are the fixed neutrals and signal colours every theme shares.
enum class ColorRole {
  Primary,      // buttons, selection, focus ring
  PrimarySoft,  // soft tiles, selected rows, chips
  PrimaryDark,  // pressed and hovered filled buttons
  Background,   // the page behind the cards
  Surface,      // cards, fields, dialogs
  Ink,          // main text
  InkSoft,      // strong secondary text (captions, clock)
  Subtle,       // table headings, neutral buttons
  Muted,        // secondary text, hints
  Faint,        // placeholders, disabled text
  LineStrong,   // field borders, scroll handles
  Line,         // card borders, dividers
  Divider,      // thin row dividers
  Band,         // light grey bands (table heads, clear buttons)
  Hover,        // the faint hover fill
  RowTint,      // every other row of a long table
  Danger,       // removal, failures, debts
  DangerSoft,   // the soft fill behind danger icons
  DangerLine,   // the border of a danger button
  Success,      // successes, money received
  SuccessSoft,
  Warning,  // low stock
  WarningSoft,
  Info,  // the suggested quick amount
  InfoSoft,
  InfoLine,
  Toast,        // the plain notification and the key caps
  Sky,          // cash takings in the reports
  Teal,         // the product count on the stock screen
  PreviewBack,  // the grey desk under a receipt preview
  PreviewLine,
};

struct DagamoThemeOption {
  std::string code;
  std::string label;
  QRgb primary;
  QRgb soft;
  QRgb background;
};

class DagamoTheme : public QObject {
  Q_OBJECT
 public:
  static DagamoTheme& instance();

  static const std::vector<DagamoThemeOption>& options();
  static const DagamoThemeOption& current();

  // Restores the saved choice; never fails (a missing or unknown file keeps the current option).
  static void loadSavedTheme();
  // Activates the option with that code and saves it; unknown codes change nothing.
  static void setTheme(const std::string& code);

  // The colour of a role in the current theme.
  static QColor color(ColorRole role);
  // The role's name as written in the style sheet ("@primarySoft" -> PrimarySoft).
  static QString roleName(ColorRole role);

  static QColor primaryBlue();
  static QColor softBlueBg();
  static QColor background();

  // The application style sheet (resource :/style/app.qss) with every
  // "@role" placeholder replaced by the current theme's colour.
  static QString lightTheme();
  static QPalette lightPalette();
  // Applies lightTheme() and lightPalette() to the whole application, and
  // again on every later theme change (before currentChanged is emitted, so
  // painted parts that redraw on that signal read the new colours).
  static void apply();

  static std::filesystem::path themeFile();

 signals:
  void currentChanged();

 private:
  DagamoTheme() = default;
  void activate(size_t index);

  size_t index_ = 0;
  bool applied_ = false;
};

}  // namespace dagamo
