// Printing through libcups: the PDF goes to the queue as it is, with its own
// page size, so a 57 mm receipt is neither scaled nor centred on A4.

#include "printing/printing_plugin.h"

#if __has_include(<cups/cups.h>)
#define DAGAMO_HAVE_CUPS 1
#include <cups/cups.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#endif

namespace dagamo::host {

#ifdef DAGAMO_HAVE_CUPS
namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;

// The document in a file of its own for cupsPrintFile2, removed when done
// (CUPS has sent the whole file to the scheduler when cupsPrintFile2 returns).
class TemporaryPdf {
 public:
  explicit TemporaryPdf(const std::string& bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "dagamo-receipt-XXXXXX.pdf").string();
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) throw std::runtime_error("Tidak dapat membuat berkas sementara untuk dicetak.");
    path_ = pattern;
    size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
      if (n <= 0) {
        ::close(fd);
        throw std::runtime_error("Tidak dapat menulis berkas sementara untuk dicetak.");
      }
      written += static_cast<size_t>(n);
    }
    ::close(fd);
  }
  ~TemporaryPdf() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TemporaryPdf(const TemporaryPdf&) = delete;
  TemporaryPdf& operator=(const TemporaryPdf&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// "Custom.57x123.45mm": CUPS' custom size, in millimetres with two decimals.
std::string customPageSize(const PdfPageSize& size) {
  char text[64];
  std::snprintf(text, sizeof text, "Custom.%.2fx%.2fmm", size.width * kMillimetresPerPoint,
                size.height * kMillimetresPerPoint);
  // snprintf follows the C locale; CUPS wants a decimal point.
  for (char* c = text; *c; ++c)
    if (*c == ',') *c = '.';
  return text;
}

class CupsPrintingPlugin : public NativePrintingPlugin {
 public:
  std::vector<PrinterInfo> listPrinters() override {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<PrinterInfo> printers;
    // Instances ("queue/instance") are option sets of a queue, not printers of
    // their own: list each queue once, default when any of its entries is.
    for (int i = 0; i < count; ++i) {
      const cups_dest_t& dest = dests[i];
      PrinterInfo* known = nullptr;
      for (auto& printer : printers)
        if (printer.name == dest.name) known = &printer;
      if (!known) {
        printers.push_back({dest.name, false});
        known = &printers.back();
      }
      if (dest.is_default) known->is_default = true;
    }
    cupsFreeDests(count, dests);
    return printers;
  }

  bool printPdf(const std::string& printerName, const std::string& pdfBytes, const std::string& jobName) override {
    TemporaryPdf file(pdfBytes);
    cups_option_t* options = nullptr;
    int optionCount = 0;
    optionCount = cupsAddOption("document-format", CUPS_FORMAT_PDF, optionCount, &options);
    if (const auto size = pdfPageSize(pdfBytes))
      optionCount = cupsAddOption("PageSize", customPageSize(*size).c_str(), optionCount, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printerName.c_str(), file.path().c_str(), jobName.c_str(),
                                   optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job == 0) throw std::runtime_error(cupsLastErrorString());
    return true;
  }
};

}  // namespace

std::unique_ptr<NativePrintingPlugin> createCupsPrintingPlugin() { return std::make_unique<CupsPrintingPlugin>(); }

#else

std::unique_ptr<NativePrintingPlugin> createCupsPrintingPlugin() { return nullptr; }

#endif

}  // namespace dagamo::host
