#include "core/theme/dagamo_theme.h"

#include <QApplication>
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
        if (instance().index_ != i) {
          instance().index_ = i;
          emit instance().currentChanged();
        }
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
    instance().index_ = i;
    emit instance().currentChanged();
    try {
      std::ofstream out(themeFile(), std::ios::binary | std::ios::trunc);
      out << code;
    } catch (...) {
      // Holds for this run only.
    }
    return;
  }
}

QColor DagamoTheme::primaryBlue() { return QColor::fromRgba(current().primary); }
QColor DagamoTheme::softBlueBg() { return QColor::fromRgba(current().soft); }
QColor DagamoTheme::background() { return QColor::fromRgba(current().background); }

QPalette DagamoTheme::lightPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, background());
  palette.setColor(QPalette::Highlight, primaryBlue());
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Button, Qt::white);
  palette.setColor(QPalette::Text, QColor(0xFF0F172A));
  palette.setColor(QPalette::WindowText, QColor(0xFF0F172A));
  palette.setColor(QPalette::ButtonText, QColor(0xFF0F172A));
  return palette;
}

QString DagamoTheme::lightTheme() {
  const QString primary = primaryBlue().name();
  const QString soft = softBlueBg().name();
  const QString bg = background().name();
  return QStringLiteral(
             "#dagamoApp { background: %3; }\n"
             "QPushButton[filled=\"true\"] { background: %1; color: white; border: none; border-radius: 10px; "
             "padding: 8px 16px; font-weight: 600; }\n"
             "QPushButton[filled=\"true\"]:hover { background: %1; }\n"
             "QLineEdit:focus { border-color: %1; }\n"
             "*[soft=\"true\"] { background: %2; }\n")
      .arg(primary, soft, bg);
}

void DagamoTheme::apply() {
  if (!qApp) return;
  qApp->setPalette(lightPalette());
  qApp->setStyleSheet(lightTheme());
}

}  // namespace dagamo
