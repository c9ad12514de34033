#pragma once
// PosShellScreen: the one page of the application (placeholder until the
// cashier screen is built).

#include <QWidget>

namespace dagamo {

class PosShellScreen : public QWidget {
  Q_OBJECT
 public:
  explicit PosShellScreen(QWidget* parent = nullptr);
};

}  // namespace dagamo
