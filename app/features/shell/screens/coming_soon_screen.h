#pragma once
// The page shown for a menu entry whose screen is not part of this build yet:
// its title and "Segera hadir".

#include <QWidget>

namespace dagamo {

class ComingSoonScreen : public QWidget {
  Q_OBJECT
 public:
  ComingSoonScreen(const QString& title, const QString& iconName, QWidget* parent = nullptr);
};

}  // namespace dagamo
