#pragma once
// Driving a modal dialog from a screen test: the checks run inside the
// dialog's own event loop once it is shown and has the keyboard.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace dagamo::test {

// Runs dialog.exec() and, from inside it, `handle` once the dialog is shown
// and active. Whatever `handle` leaves open is rejected afterwards, so a
// failed check cannot hang the test. Returns exec()'s result.
inline int execWith(QDialog& dialog, const std::function<void(QDialog&)>& handle) {
  QTimer::singleShot(0, &dialog, [&dialog, handle] {
    QElapsedTimer wait;
    wait.start();
    while ((!dialog.isVisible() || QApplication::activeWindow() != &dialog) && wait.elapsed() < 3000) QTest::qWait(5);
    handle(dialog);
    if (dialog.isVisible()) dialog.reject();
  });
  return dialog.exec();
}

// A key press and release sent where the keyboard focus is, as a keyboard would.
inline void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  QVERIFY2(target, "no widget has the keyboard focus");
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

}  // namespace dagamo::test
