#include "core/platform/printing.h"

#include <stdexcept>

namespace dagamo {
namespace {

class NoPrinters : public PrintingPlugin {
 public:
  std::vector<PrinterInfo> listPrinters() override { return {}; }
  bool printPdf(const std::string&, const std::string&, const std::string&) override {
    throw std::runtime_error("Layanan cetak tidak tersedia.");
  }
};

PrintingPlugin*& registered() {
  static PrintingPlugin* plugin = nullptr;
  return plugin;
}

}  // namespace

// The pointer is not owned: the plugin must outlive its use, and nullptr brings back the fallback.
void registerPrintingPlugin(PrintingPlugin* plugin) { registered() = plugin; }

PrintingPlugin& printingPlugin() {
  static NoPrinters none;
  PrintingPlugin* plugin = registered();
  return plugin ? *plugin : none;
}

}  // namespace dagamo
