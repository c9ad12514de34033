#pragma once
// The entry of the application library app.so, as the host program calls it.

#ifdef __cplusplus
class QWidget;
extern "C" {
#endif

#ifdef _WIN32
#define DAGAMO_APP_EXPORT __declspec(dllexport)
#else
#define DAGAMO_APP_EXPORT __attribute__((visibility("default")))
#endif

// Runs the application entry (date data, saved theme) and returns the root
// widget DagamoApp with its first page built; nullptr when that fails. The
// arguments are handed over and ignored.
DAGAMO_APP_EXPORT QWidget* dagamo_app_create(int argc, const char* const* argv);

// Registers a native plug-in of the host by name; the application uses only
// "printing" (a dagamo::PrintingPlugin*).
DAGAMO_APP_EXPORT void dagamo_app_register_plugin(const char* name, void* plugin);

#ifdef __cplusplus
}
#endif
