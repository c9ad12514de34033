#pragma once
// Helpers for the cashier screen tests: a shell shown at the cashier's window
// size on a private database, keys sent where the keyboard focus is (as a
// real keyboard would), modal dialogs handled from inside their event loop,
// and readers for the cart, the notification and the database.

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/database/app_database.h"
#include "core/widgets/notification.h"
#include "features/pos/screens/pos_screen.h"
#include "features/pos/widgets/cart_table.h"
#include "features/shell/screens/pos_shell_screen.h"

namespace dagamo::test {

// Sends a key press and release to the widget that has the keyboard focus.
inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  QVERIFY2(target, "no widget has the keyboard focus");
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// Types text into the widget that has the keyboard focus.
inline void type(const QString& text) {
  QWidget* target = QApplication::focusWidget();
  QVERIFY2(target, "no widget has the keyboard focus");
  QTest::keyClicks(target, text);
}

// A key-down event the way a held key repeats it.
inline void pressRepeated(int key) {
  QWidget* target = QApplication::focusWidget();
  QVERIFY(target);
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(target, &down);
}

// Runs `handle` on the next modal dialog whose objectName is `name` (any when
// empty), as soon as
// it is shown and active (from inside the dialog's own event loop). Whatever
// `handle` leaves open is closed afterwards, so a failed check cannot hang the test.
inline QPointer<QTimer> onModal(const QString& name, std::function<void(QWidget*)> handle, int timeoutMs = 5000) {
  auto* poll = new QTimer();
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(poll, &QTimer::timeout, [poll, clock, name, handle, timeoutMs] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || (!name.isEmpty() && modal->objectName() != name) || !modal->isVisible()) {
      if (clock->elapsed() > timeoutMs) {
        poll->stop();
        poll->deleteLater();
      }
      return;
    }
    poll->stop();
    poll->deleteLater();
    // QWindow counts a dialog as active while its parent is; wait for the keyboard itself.
    QElapsedTimer wait;
    wait.start();
    while (QApplication::activeWindow() != modal && wait.elapsed() < 3000) QTest::qWait(5);
    handle(modal);
    if (modal->isVisible()) modal->close();
  });
  poll->start(5);
  return poll;
}

// Whether a dialog of that name (any when empty) opens within `ms`; it is closed again.
inline bool modalOpens(const QString& name, const std::function<void()>& trigger, int ms = 300) {
  auto opened = std::make_shared<bool>(false);
  QPointer<QTimer> poll = onModal(
      name, [opened](QWidget*) { *opened = true; }, ms);
  trigger();
  QTest::qWait(ms);
  if (poll) {  // it must not catch a later dialog
    poll->stop();
    poll->deleteLater();
  }
  return *opened;
}

// The offscreen platform has no window manager: when a dialog closes, nothing
// gives the keyboard back to the window below, as every desktop does. This
// stand-in does that, once the dialog is hidden.
class WindowManagerStandIn : public QObject {
 public:
  static void install() {
    static WindowManagerStandIn* instance = nullptr;
    if (!instance) {
      instance = new WindowManagerStandIn();
      qApp->installEventFilter(instance);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->isWindow() && widget->parentWidget() && qobject_cast<QDialog*>(widget))
        QApplication::setActiveWindow(widget->parentWidget()->window());
    }
    return false;
  }
};

// The shell as the application shows it, with the sample data seeded.
inline std::unique_ptr<PosShellScreen> openShell() {
  WindowManagerStandIn::install();
  auto shell = std::make_unique<PosShellScreen>();
  shell->resize(1280, 720);
  shell->show();
  if (!QTest::qWaitForWindowActive(shell.get())) qWarning("shell window did not become active");
  // The start-up tasks (seeding, settings, focus) run after the first frame.
  QElapsedTimer clock;
  clock.start();
  while (!shell->posScreen()->searchInput()->hasFocus() && clock.elapsed() < 3000) QTest::qWait(10);
  return shell;
}

inline QString cell(PosShellScreen& shell, int row, int column) {
  const QAbstractItemModel* model = shell.posScreen()->cartTable()->model();
  return model->data(model->index(row, column)).toString();
}

inline int cartRows(PosShellScreen& shell) { return shell.posScreen()->cartTable()->model()->rowCount(); }

// Types (or scans) a text into the search field and presses Enter.
inline void scan(PosShellScreen& shell, const QString& text) {
  shell.posScreen()->searchInput()->setFocus();
  QTest::keyClicks(shell.posScreen()->searchInput(), text);
  QTest::keyClick(shell.posScreen()->searchInput(), Qt::Key_Return);
}

inline QString notificationText(QWidget* anchor) {
  QLabel* label = currentNotification(anchor);
  return label ? label->text() : QString();
}

inline QString notificationKind(QWidget* anchor) {
  QLabel* label = currentNotification(anchor);
  return label ? label->property("kind").toString() : QString();
}

// Clicks the cart cell at (row, column).
inline void clickCell(PosShellScreen& shell, int row, int column) {
  CartTableView* view = shell.posScreen()->cartTable();
  const QRect rect = view->visualRect(view->model()->index(row, column));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

inline long long queryNumber(const std::string& sql) {
  SQLite::Statement query(AppDatabase::instance().database(), sql);
  return query.executeStep() ? query.getColumn(0).getInt64() : -1;
}

inline double queryDouble(const std::string& sql) {
  SQLite::Statement query(AppDatabase::instance().database(), sql);
  return query.executeStep() ? query.getColumn(0).getDouble() : -1;
}

}  // namespace dagamo::test
