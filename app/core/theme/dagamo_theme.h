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

  static QColor primaryBlue();
  static QColor softBlueBg();
  static QColor background();

  // The application style for the current option.
  static QString lightTheme();
  static QPalette lightPalette();
  // Applies lightTheme() and lightPalette() to the whole application.
  static void apply();

  static std::filesystem::path themeFile();

 signals:
  void currentChanged();

 private:
  DagamoTheme() = default;
  size_t index_ = 0;
};

}  // namespace dagamo
