#pragma once
// The host's native printing plug-in: CUPS where the system has it (Linux,
// macOS), Qt's printer support elsewhere.

#include <memory>
#include <optional>
#include <string>

#include "core/platform/printing.h"

namespace dagamo::host {

using NativePrintingPlugin = dagamo::PrintingPlugin;

// The plug-in for this platform, chosen when the program is built.
std::unique_ptr<NativePrintingPlugin> createNativePrintingPlugin();

// Prints through QPrinter: the application hands over the page drawn as an
// image, which is painted at the page's size. Needs a QGuiApplication.
// Available everywhere; the plug-in of systems without CUPS (Windows).
std::unique_ptr<NativePrintingPlugin> createQtPrintingPlugin();

// Prints the PDF itself through libcups. Nothing where CUPS is missing.
std::unique_ptr<NativePrintingPlugin> createCupsPrintingPlugin();

// The size in points of the first page of a PDF, read from its first
// /MediaBox. Nothing when the document has none that can be read.
struct PdfPageSize {
  double width;
  double height;
};
std::optional<PdfPageSize> pdfPageSize(const std::string& pdfBytes);

}  // namespace dagamo::host
