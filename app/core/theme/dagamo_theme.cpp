/*
 * Keeps one selected colour theme for the whole process and turns it into colours, a palette and a
 * style sheet. The selection is an index into a fixed list of options, held by the single instance
 * that the static methods share. Restoring or choosing a theme goes through activate(), which
 * stores the index, restyles the application if apply() has already run, and then emits the
 * signal. Colours are looked up at each call, so painted parts must ask again after a change. The
 * saved file holds just the code of the chosen option.
 */
#include "core/theme/dagamo_theme.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <fstream>
#include <sstream>

#include "core/platform/user_folders.h"
#include "core/utils/text.h"

namespace dagamo {

DagamoTheme& DagamoTheme::instance() {
  static DagamoTheme theme;
  return theme;
}

const std::vector<DagamoThemeOption>& DagamoTheme::options() {
  // index_ points into this list and starts at 0, so the first entry is the theme used when
  // nothing was saved. The codes are what the theme file stores; renaming one makes a saved choice
  // unknown.
  static const std::vector<DagamoThemeOption> list = {
      {"blue", "Biru", 0xFF0D59F2, 0xFFEAF1FF, 0xFFF3F7FC},
      {"green", "Hijau", 0xFF16A34A, 0xFFDCFCE7, 0xFFF2FBF5},
      {"red", "Merah", 0xFFDC2626, 0xFFFEE2E2, 0xFFFEF6F6},
      {"dark_grey", "Abu-abu Tua", 0xFF334155, 0xFFE2E8F0, 0xFFF1F5F9},
  };
  return list;
}

const DagamoThemeOption& DagamoTheme::current() { return options()[instance().index_]; }

std::filesystem::path DagamoTheme::themeFile() { return applicationSupportFolder() / "dagamo_theme.cfg"; }

// Trims the file's text and looks for an option with exactly that code. The catch also covers
// themeFile(), which creates folders and can throw.
void DagamoTheme::loadSavedTheme() {
  try {
    const auto path = themeFile();
    if (!std::filesystem::exists(path)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    // An editor may have saved the file with a byte-order mark; it is not part of the code.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    const std::string code = trim(text);
    const auto& list = options();
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].code == code) {
        // Restoring the theme that is already current does nothing, so no signal is emitted and no
        // style is rebuilt.
        if (instance().index_ != i) instance().activate(i);
        return;
      }
    }
  } catch (...) {
    // The theme is never a reason to stop.
  }
}

void DagamoTheme::setTheme(const std::string& code) {
  const auto& list = options();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].code != code) continue;
    // Activation comes before saving, so the new theme is on screen even when the file can't be
    // written. Choosing the current theme again still emits the signal and rewrites the file.
    instance().activate(i);
    try {
      std::ofstream out(themeFile(), std::ios::binary | std::ios::trunc);
      out << code;
    } catch (...) {
      // Holds for this run only.
    }
    return;
  }
}

namespace {
// Ties a role to its name in the style sheet and, for roles that don't follow the theme, to its
// colour.
struct RoleEntry {
  ColorRole role;
  const char* name;
  QRgb fixed;  // unused for the three theme-dependent roles
};
// Primary, PrimarySoft, PrimaryDark and Background hold 0 because color() answers them before it
// reads this table; their entries are here for the names. A new role needs an entry too, or it is
// drawn black and its placeholder is never replaced.
constexpr RoleEntry kRoles[] = {
    {ColorRole::Primary, "primary", 0},
    {ColorRole::PrimarySoft, "primarySoft", 0},
    {ColorRole::PrimaryDark, "primaryDark", 0},
    {ColorRole::Background, "background", 0},
    {ColorRole::Surface, "surface", 0xFFFFFFFF},
    {ColorRole::Ink, "ink", 0xFF0F172A},
    {ColorRole::InkSoft, "inkSoft", 0xFF334155},
    {ColorRole::Subtle, "subtle", 0xFF475569},
    {ColorRole::Muted, "muted", 0xFF64748B},
    {ColorRole::Faint, "faint", 0xFF94A3B8},
    {ColorRole::LineStrong, "lineStrong", 0xFFCBD5E1},
    {ColorRole::Line, "line", 0xFFE2E8F0},
    {ColorRole::Divider, "divider", 0xFFEEF2F6},
    {ColorRole::Band, "band", 0xFFF1F5F9},
    {ColorRole::Hover, "hover", 0xFFF8FAFC},
    {ColorRole::RowTint, "rowTint", 0xFFF8FAFF},
    {ColorRole::Danger, "danger", 0xFFDC2626},
    {ColorRole::DangerSoft, "dangerSoft", 0xFFFEE2E2},
    {ColorRole::DangerLine, "dangerLine", 0xFFFCA5A5},
    {ColorRole::Success, "success", 0xFF16A34A},
    {ColorRole::SuccessSoft, "successSoft", 0xFFDCFCE7},
    {ColorRole::Warning, "warning", 0xFFD97706},
    {ColorRole::WarningSoft, "warningSoft", 0xFFFEF3C7},
    {ColorRole::Info, "info", 0xFF0369A1},
    {ColorRole::InfoSoft, "infoSoft", 0xFFE0F2FE},
    {ColorRole::InfoLine, "infoLine", 0xFFBAE6FD},
    {ColorRole::Toast, "toast", 0xFF1E293B},
    {ColorRole::Sky, "sky", 0xFF0284C7},
    {ColorRole::Teal, "teal", 0xFF0F766E},
    {ColorRole::PreviewBack, "previewBack", 0xFFE5E7EB},
    {ColorRole::PreviewLine, "previewLine", 0xFFD1D5DB},
};
}  // namespace

// The theme-dependent roles must be handled before the table search, which would return their 0, a
// fully transparent black.
QColor DagamoTheme::color(ColorRole role) {
  switch (role) {
    case ColorRole::Primary:
      return QColor::fromRgba(current().primary);
    case ColorRole::PrimarySoft:
      return QColor::fromRgba(current().soft);
    case ColorRole::PrimaryDark:
      // darker(115) divides the HSV value by 1.15: the blue theme's value of 242 drops to about
      // 210, with the hue kept.
      return QColor::fromRgba(current().primary).darker(115);
    case ColorRole::Background:
      return QColor::fromRgba(current().background);
    default:
      break;
  }
  for (const RoleEntry& entry : kRoles)
    if (entry.role == role) return QColor::fromRgba(entry.fixed);
  return Qt::black;
}

QString DagamoTheme::roleName(ColorRole role) {
  for (const RoleEntry& entry : kRoles)
    if (entry.role == role) return QString::fromLatin1(entry.name);
  return {};
}

QColor DagamoTheme::primaryBlue() { return color(ColorRole::Primary); }
QColor DagamoTheme::softBlueBg() { return color(ColorRole::PrimarySoft); }
QColor DagamoTheme::background() { return color(ColorRole::Background); }

// Setting a colour without naming a group sets it for active, inactive and disabled widgets alike,
// so the palette alone doesn't make a disabled widget look different.
QPalette DagamoTheme::lightPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, background());
  palette.setColor(QPalette::Highlight, primaryBlue());
  palette.setColor(QPalette::HighlightedText, color(ColorRole::Surface));
  palette.setColor(QPalette::Base, color(ColorRole::Surface));
  palette.setColor(QPalette::AlternateBase, color(ColorRole::Hover));
  palette.setColor(QPalette::Button, color(ColorRole::Surface));
  palette.setColor(QPalette::Text, color(ColorRole::Ink));
  palette.setColor(QPalette::WindowText, color(ColorRole::Ink));
  palette.setColor(QPalette::ButtonText, color(ColorRole::Ink));
  palette.setColor(QPalette::PlaceholderText, color(ColorRole::Faint));
  return palette;
}

QString DagamoTheme::lightTheme() {
  QFile file(QStringLiteral(":/style/app.qss"));
  // Without the resource the sheet is empty, and apply() then leaves the application with the
  // palette only.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString sheet = QString::fromUtf8(file.readAll());
  // "@name" takes the colour of the role of that name; an unknown name is left
  // as written so a typo shows up as an ignored rule, not a wrong colour.
  static const QRegularExpression placeholder(QStringLiteral("@([A-Za-z]+)"));
  QString out;
  out.reserve(sheet.size());
  qsizetype last = 0;
  // The pattern takes the longest run of letters, so "@primarySoft" is matched whole and never as
  // "@primary" followed by "Soft". In "color: @ink;" the match starts at 7 and ends at 11: "color:
  // " is copied, "#0f172a" is added, and the ";" is copied after the loop.
  for (auto it = placeholder.globalMatch(sheet); it.hasNext();) {
    const auto match = it.next();
    out += QStringView(sheet).mid(last, match.capturedStart() - last);
    QString replacement = match.captured(0);
    for (const RoleEntry& entry : kRoles)
      if (match.captured(1) == QLatin1String(entry.name)) replacement = color(entry.role).name();
    out += replacement;
    last = match.capturedEnd();
  }
  out += QStringView(sheet).mid(last);
  return out;
}

// The index must be a valid position in options(); it isn't checked here. It is stored first
// because apply() reads the new colours through current().
void DagamoTheme::activate(size_t index) {
  index_ = index;
  // Before the first apply() a change is only recorded, so a theme restored at startup doesn't
  // build the style sheet twice.
  if (applied_) apply();
  emit currentChanged();
}

void DagamoTheme::apply() {
  // Without an application object nothing is styled and applied_ stays false, so later theme
  // changes don't try either.
  if (!qApp) return;
  instance().applied_ = true;
  qApp->setPalette(lightPalette());
  qApp->setStyleSheet(lightTheme());
}

}  // namespace dagamo
