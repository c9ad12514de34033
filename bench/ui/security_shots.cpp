// Not a timing: renders the "Keamanan" panel, the owner PIN prompt (after a
// wrong PIN) and "Siapa yang bertugas?" over the shell, for a look at what a
// small window cuts off.
//
// Run: build/bench/ui/security_shots OUT_DIR [WIDTHxHEIGHT]    (default 1280x720)
// Writes OUT_DIR/security-panel-WxH.png, security-pin-WxH.png, security-duty-WxH.png.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "core/database/app_database.h"
#include "core/widgets/access_guard.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/form_dialog.h"
#include "features/security/services/security_service.h"
#include "features/security/widgets/security_guard.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "shared/sale/sale_cashier.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

void settle(int ms = 400) { QTest::qWait(ms); }

bool save(QWidget* widget, const QString& path) {
  const bool ok = widget->grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

// Grabs the next modal dialog once it shows (after `prepare`), then lets `finish` close it.
void grabNextDialog(const QString& path, const std::function<void(QWidget*)>& prepare,
                    const std::function<void(QWidget*)>& finish) {
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [poll, path, prepare, finish] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    settle();
    if (prepare) prepare(modal);
    settle(200);
    save(modal, path);
    finish(modal);
  });
  poll->start(20);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR [WIDTHxHEIGHT]\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QSize size(1280, 720);
  if (argc > 2) {
    const QStringList parts = QString::fromLatin1(argv[2]).split('x');
    if (parts.size() == 2) size = QSize(parts[0].toInt(), parts[1].toInt());
  }
  const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
  dagamo::test::TempDir home;
  home.useAsHome();
  dagamo::test::initUiTestEnvironment();

  SecurityService service(AppDatabase::instance(), PinHashLimits::minimum());
  service.setOwnerPin("2468", "2468");
  for (const char* name : {"Sari Wulandari", "Budi Santoso", "Dewi Lestari Ramadhani"})
    service.addCashier(name, "1111", "1111");
  service.closeBackOffice();
  SecurityGuard guard(service);
  registerAccessGuard(&guard);

  bool ok = true;
  // At start: who is on duty (signed in as Sari after the grab).
  grabNextDialog(out.filePath("security-duty" + suffix), {}, [&](QWidget* dialog) {
    dialog->findChild<QLineEdit*>("pinField")->setText("1111");
    static_cast<FormDialog*>(dialog)->save();
  });
  PosShellScreen shell;
  shell.resize(size);
  shell.show();
  if (!QTest::qWaitForWindowExposed(&shell)) std::fprintf(stderr, "window not exposed\n");
  shell.activateWindow();
  settle(1200);

  // The owner PIN prompt after one wrong PIN.
  grabNextDialog(
      out.filePath("security-pin" + suffix),
      [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>("pinField")->setText("1357");
        static_cast<FormDialog*>(dialog)->save();
      },
      [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>("pinField")->setText("2468");
        static_cast<FormDialog*>(dialog)->save();
      });
  shell.onMenuSelected(6);
  settle();

  grabNextDialog(out.filePath("security-panel" + suffix), {}, [](QWidget* dialog) { dialog->close(); });
  guard.openSecurityPanel(&shell);
  ok = ok && QFileInfo::exists(out.filePath("security-panel" + suffix));
  registerAccessGuard(nullptr);
  setDutyCashier(std::nullopt);
  return ok ? 0 : 1;
}
