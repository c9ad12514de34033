#include "printing/printing_plugin.h"

#include <cctype>
#include <charconv>

namespace dagamo::host {

std::unique_ptr<NativePrintingPlugin> createNativePrintingPlugin() {
  // CUPS takes the PDF as it is, so the text reaches the printer as text and
  // the page keeps its exact size; Qt's route prints a rendered image.
  if (auto cups = createCupsPrintingPlugin()) return cups;
  return createQtPrintingPlugin();
}

std::optional<PdfPageSize> pdfPageSize(const std::string& pdfBytes) {
  const std::string key = "/MediaBox";
  const size_t at = pdfBytes.find(key);
  if (at == std::string::npos) return std::nullopt;
  size_t pos = at + key.size();
  while (pos < pdfBytes.size() && std::isspace(static_cast<unsigned char>(pdfBytes[pos]))) ++pos;
  if (pos >= pdfBytes.size() || pdfBytes[pos] != '[') return std::nullopt;
  ++pos;
  double box[4];
  for (double& value : box) {
    while (pos < pdfBytes.size() && std::isspace(static_cast<unsigned char>(pdfBytes[pos]))) ++pos;
    // from_chars, unlike strtod, ignores the C locale: Qt applies the user's
    // locale at start, and an Indonesian one reads "161.57" as 161.
    const auto [end, error] = std::from_chars(pdfBytes.data() + pos, pdfBytes.data() + pdfBytes.size(), value);
    if (error != std::errc()) return std::nullopt;
    pos = static_cast<size_t>(end - pdfBytes.data());
  }
  const double width = box[2] - box[0];
  const double height = box[3] - box[1];
  if (!(width > 0) || !(height > 0)) return std::nullopt;
  return PdfPageSize{width, height};
}

}  // namespace dagamo::host
