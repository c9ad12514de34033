#pragma once
// ReceiptPrinterService: lays out a sale as a one-page PDF for 57 mm or 80 mm
// roll paper and prints it directly on the chosen printer. The same layout
// also draws the receipt as an image for showing it on screen.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/printing.h"
#include "core/utils/ticket_document.h"
#include "features/settings/services/settings_service.h"
#include "shared/sale/cart_item.h"

namespace dagamo {

// The sizes of one paper form, all in points.
struct ReceiptPaperForm {
  double page_width;
  double store_name_size;
  double label_size;  // address, phone, footer, label rows, item detail rows
  double item_name_size;
  double total_size;
};

// A receipt drawn as pixels on white paper; its page size is that of the PDF.
using ReceiptImage = PageImage;

class ReceiptPrinterService {
 public:
  // Asked at every print, so that a plug-in registered after this service was
  // made is the one used.
  using PluginProvider = std::function<PrintingPlugin&()>;

  ReceiptPrinterService(SettingsService& settings, PluginProvider printing);
  // Over SettingsService::instance() and the registered printing plug-in.
  static ReceiptPrinterService& instance();

  static constexpr double kMarginX = 6;
  static constexpr double kMarginY = 8;
  static constexpr double kWidePageWidth = 226.77;    // 80 mm
  static constexpr double kNarrowPageWidth = 161.57;  // 57 mm

  // The wide form is used only for exactly "80mm"; any other text gives the narrow one.
  static bool isWidePaper(const std::string& paperSize) { return paperSize == "80mm"; }
  static const ReceiptPaperForm& paperForm(const std::string& paperSize);

  // The receipt as the bytes of a one-page PDF, as long as its content, laid
  // out with the store settings held at this moment. Throws std::runtime_error
  // when the PDF cannot be written.
  std::string generateReceiptPdf(const ReceiptData& receipt) const;

  // The same receipt as generateReceiptPdf lays it out (same settings, same
  // line breaks), drawn at `scale` pixels per point. A receipt too long for
  // one image at that scale is drawn smaller, at most kMaxImageHeight pixels
  // high. Throws std::invalid_argument for a scale that is not positive and
  // std::runtime_error when the image cannot be drawn.
  ReceiptImage renderReceiptImage(const ReceiptData& receipt, double scale) const;
  static constexpr int kMaxImageHeight = 32000;
  // Pixels per point of the page a plug-in that prints images gets: 300 dpi,
  // more than a thermal printer's 203.
  static constexpr double kPrintImageScale = 300.0 / 72.0;

  // Prints the receipt without a dialog on the chosen printer (the one named in
  // the settings, else the system default, else the first). Returns nothing on
  // success, or the message for the user; never throws.
  std::optional<std::string> directPrint(const ReceiptData& receipt) const;

  // Another shop document (a till report) in the same paper form: the store
  // header as on the receipt, then the ticket's lines. Throws like
  // generateReceiptPdf.
  std::string generateTicketPdf(const TicketDocument& ticket) const;
  // The ticket drawn into an image, as renderReceiptImage draws a receipt.
  ReceiptImage renderTicketImage(const TicketDocument& ticket, double scale) const;
  // Prints the ticket like directPrint prints a receipt; the job bears the
  // ticket's title. Returns nothing on success, or the message for the user.
  std::optional<std::string> directPrintTicket(const TicketDocument& ticket) const;

  const StoreSettingsModel& currentSettings() const { return settings_.currentSettings(); }

 private:
  SettingsService& settings_;
  PluginProvider printing_;
};

// The printer a direct print goes to: the one named exactly `chosenName` (when
// not empty), else the first system default, else the first listed. Nothing
// when the list is empty.
std::optional<PrinterInfo> choosePrinter(const std::vector<PrinterInfo>& printers, const std::string& chosenName);

}  // namespace dagamo
