/*
 * On Windows, registers each .ttf file from the program's fonts folder with GDI; elsewhere the
 * function compiles to an empty body.
 */
#include "printing/program_fonts.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <string>
#endif

namespace dagamo::host {

void addProgramFonts() {
#ifdef Q_OS_WIN
  // applicationDirPath needs a QCoreApplication, so call this only after one exists.
  const QDir fonts(QCoreApplication::applicationDirPath() + "/fonts");
  for (const QFileInfo& font : fonts.entryInfoList({"*.ttf"}, QDir::Files)) {
    const std::wstring path = QDir::toNativeSeparators(font.absoluteFilePath()).toStdWString();
    // The result counts the fonts added; on 0 the file is logged and skipped, and start-up goes
    // on.
    if (AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr) == 0)
      std::fprintf(stderr, "Font not added: %s\n", font.fileName().toLocal8Bit().constData());
  }
#endif
}

}  // namespace dagamo::host
