#pragma once
// DagamoApp: the root widget. Holds the shell page under the current theme and
// re-applies the theme to the whole application whenever it changes.

#include <QWidget>

namespace dagamo {

class DagamoApp : public QWidget {
  Q_OBJECT
 public:
  explicit DagamoApp(QWidget* parent = nullptr);
  QWidget* page() const { return page_; }

 private:
  QWidget* page_ = nullptr;
};

// The application entry: loads the saved theme and builds DagamoApp.
DagamoApp* createDagamoApp();

}  // namespace dagamo
