#pragma once
// ThemeTile: one colour theme on the settings screen, a round swatch of its
// main colour beside its name. The tile of the current theme wears the
// theme's soft colour, a border in its main colour, a check in the swatch and
// its name in bold. A click, Space or Enter chooses it.

#include <QAbstractButton>

#include "core/theme/dagamo_theme.h"

namespace dagamo {

class ThemeTile : public QAbstractButton {
  Q_OBJECT
 public:
  ThemeTile(const DagamoThemeOption& option, QWidget* parent = nullptr);

  const std::string& code() const { return code_; }
  // Whether this tile's theme is the current one.
  bool isCurrent() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::string code_;
  QColor primary_;
  QColor soft_;
};

}  // namespace dagamo
