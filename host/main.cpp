// dagamo: the desktop host. Opens the one top-level window, loads the
// application library data/app.so (data/app.dll on Windows) beside the program, registers the native
// printing plug-in and runs the event loop until the window is closed.

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QLibrary>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <clocale>
#include <cstdio>
#include <memory>
#include <vector>

#include "printing/printing_plugin.h"
#include "printing/program_fonts.h"
#include "single_instance.h"

#ifdef Q_OS_WIN
#include <dwmapi.h>
#include <io.h>
#include <objbase.h>
#include <windows.h>

#include <iostream>
#include <string>
#endif

namespace {

constexpr const char* kWindowTitle = "Dagamo Pro - Kasir Rapi Tiap Hari";
#ifdef Q_OS_WIN
// No Qt Svg on Windows: the icon is drawn into a PNG when the program is built.
constexpr const char* kIconPath = ":/host/dagamo_icon.png";
constexpr const char* kAppLibrary = "data/app.dll";
#else
constexpr const char* kIconPath = ":/host/dagamo_icon.svg";
constexpr const char* kAppLibrary = "data/app.so";
#endif

using CreateView = QWidget* (*)(int, const char* const*);
using RegisterPlugin = void (*)(const char*, void*);

#ifdef Q_OS_WIN
void attachConsole() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent() && AllocConsole()) {
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
  }
}

// Dark title bar when the user's apps theme is dark (AppsUseLightTheme = 0).
void applyTitleBarTheme(QWidget* window) {
  DWORD light = 1;
  DWORD size = sizeof light;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
    return;
  BOOL dark = light == 0 ? TRUE : FALSE;
  DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), 20, &dark, sizeof dark);
}
#endif

// A start that cannot go on says why in a window, in Indonesian, with what
// to do: a till that silently does not open leaves the cashier guessing.
void showStartFailure(const QString& problem) {
  std::fprintf(stderr, "Dagamo Pro tidak dapat dimulai: %s\n", problem.toLocal8Bit().constData());
  QMessageBox box(QMessageBox::Critical, "Dagamo Pro tidak dapat dimulai", problem);
  box.setObjectName("startFailureDialog");
  box.setAccessibleName("Dagamo Pro tidak dapat dimulai");
  QPushButton* close = box.addButton("Tutup", QMessageBox::AcceptRole);
  close->setAccessibleName("Tutup");
  box.setDefaultButton(close);
  box.setEscapeButton(close);
  box.exec();
}

// The top-level window: holds the application's root view as its content.
class MainWindow : public QWidget {
 public:
  MainWindow() {
    setWindowTitle(kWindowTitle);
    setWindowIcon(QIcon(kIconPath));
    // Qt applies the monitor's scale to logical pixels itself.
    setGeometry(10, 10, 1280, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  void setContent(QWidget* view) {
    layout()->addWidget(view);
    view->setFocus();
  }

#ifdef Q_OS_WIN
 protected:
  // Follows a change of the system's light/dark setting without a restart.
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED || msg->message == WM_SETTINGCHANGE) applyTitleBarTheme(this);
    return QWidget::nativeEvent(eventType, message, result);
  }
#endif
};

}  // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
  attachConsole();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#endif
  QApplication application(argc, argv);
  // Qt applies the user's locale to the C library; numbers written for files,
  // SQL and printers must keep a decimal point whatever the shop's locale.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(kWindowTitle);
  QApplication::setOrganizationName("Dagamo");
  QApplication::setApplicationVersion("1.0.0+1");
  QApplication::setWindowIcon(QIcon(kIconPath));
  dagamo::host::addProgramFonts();

  // One program per user on one data file: a second start shows the running
  // window and ends with 0.
  dagamo::host::SingleInstance single(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  switch (single.claim()) {
    case dagamo::host::SingleInstance::Claim::Run:
      break;
    case dagamo::host::SingleInstance::Claim::AlreadyRunning:
      return 0;
    case dagamo::host::SingleInstance::Claim::CannotStart:
      showStartFailure(single.problem());
      return 1;
  }

  // Declared before the window so that the window and the application's
  // widgets are destroyed before the library unloads.
  QLibrary appLibrary(QDir(QCoreApplication::applicationDirPath()).filePath(kAppLibrary));
  std::unique_ptr<dagamo::host::NativePrintingPlugin> printing;

  CreateView createView = nullptr;
  RegisterPlugin registerPlugin = nullptr;
  if (appLibrary.load()) {
    createView = reinterpret_cast<CreateView>(appLibrary.resolve("dagamo_app_create"));
    registerPlugin = reinterpret_cast<RegisterPlugin>(appLibrary.resolve("dagamo_app_register_plugin"));
  }

  // The command line without the program path; the application ignores it.
  std::vector<QByteArray> arguments;
  for (const QString& argument : QCoreApplication::arguments().mid(1)) arguments.push_back(argument.toUtf8());
  std::vector<const char*> argumentPointers;
  for (const QByteArray& argument : arguments) argumentPointers.push_back(argument.constData());

  auto window = std::make_unique<MainWindow>();
  QWidget* view = createView && registerPlugin
                      ? createView(static_cast<int>(argumentPointers.size()), argumentPointers.data())
                      : nullptr;
  if (!view) {
    std::fputs("Failed to create view controller.\n", stderr);
    window.reset();
    return 1;
  }

  printing = dagamo::host::createNativePrintingPlugin();
  registerPlugin("printing", printing.get());

  window->setContent(view);
#ifdef Q_OS_WIN
  applyTitleBarTheme(window.get());
#endif
  // The first page is built; show the window in its normal state.
  window->showNormal();
  window->activateWindow();
  window->raise();
  single.setWindow(window.get());

  const int code = application.exec();
  window.reset();
#ifdef Q_OS_WIN
  CoUninitialize();
#endif
  return code;
}
