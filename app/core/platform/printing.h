#pragma once
// The printing plug-in as the application sees it: list the installed
// printers, print PDF bytes directly on one of them. The host registers the
// real one; until then (and in tests that register nothing) a stand-in that
// knows no printer answers.

#include <memory>
#include <string>
#include <vector>

namespace dagamo {

struct PrinterInfo {
  std::string name;
  bool is_default = false;
};

class PrintingPlugin {
 public:
  virtual ~PrintingPlugin() = default;
  virtual std::vector<PrinterInfo> listPrinters() = 0;
  // Prints the document on the named printer without a dialog; returns whether
  // the job was accepted. Throws on failure with the system's error text.
  virtual bool printPdf(const std::string& printerName, const std::string& pdfBytes, const std::string& jobName) = 0;
};

// Registers the plug-in (not owned: it lives as long as the host).
void registerPrintingPlugin(PrintingPlugin* plugin);
// The registered plug-in, or the stand-in that lists no printer.
PrintingPlugin& printingPlugin();

}  // namespace dagamo
