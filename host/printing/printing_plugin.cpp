#include "printing/printing_plugin.h"

namespace dagamo::host {
namespace {

// Lists no printer until the real plug-in is built.
class NoPrinterPlugin : public NativePrintingPlugin {
 public:
  std::vector<PrinterInfo> listPrinters() override { return {}; }
  bool printPdf(const std::string&, const std::string&, const std::string&) override { return false; }
};

}  // namespace

std::unique_ptr<NativePrintingPlugin> createNativePrintingPlugin() { return std::make_unique<NoPrinterPlugin>(); }

}  // namespace dagamo::host
