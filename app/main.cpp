/*
 * Forwards the host's C-style calls to the application's C++ functions.
 */
#include "main.h"

#include <cstring>
#include <exception>

#include "core/platform/printing.h"
#include "dagamo_app.h"

QWidget* dagamo_app_create(int /*argc*/, const char* const* /*argv*/) {
  try {
    return dagamo::createDagamoApp();
  } catch (const std::exception&) {
    // A C caller cannot handle a C++ exception, so failure becomes a null pointer.
    return nullptr;
  }
}

void dagamo_app_register_plugin(const char* name, void* plugin) {
  if (name && std::strcmp(name, "printing") == 0)
    dagamo::registerPrintingPlugin(static_cast<dagamo::PrintingPlugin*>(plugin));
}
