#include "features/printer/services/receipt_printer_service.h"

#include <cairo-pdf.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/utils/money.h"
#include "core/utils/thousands_formatter.h"

// The receipt's font is named, not left to fontconfig's "Sans", so that the
// layout is the same on every machine; the build provides DejaVu Sans.
#ifndef DAGAMO_FONT_FAMILY
#define DAGAMO_FONT_FAMILY "DejaVu Sans"
#endif

namespace dagamo {
namespace {

constexpr const char* kNoPrinterMessage = "Tidak ada printer yang terpasang di Windows.";
constexpr const char* kPrintFailedPrefix = "Gagal mencetak struk: ";
constexpr const char* kJobName = "Document";

constexpr double kDividerBand = 16;
constexpr double kDividerLineWidth = 0.7;
constexpr double kDividerDash = 3;
// Least room kept between the left and the right text of a row.
constexpr double kColumnGap = 4;

const ReceiptPaperForm kWideForm{ReceiptPrinterService::kWidePageWidth, 13, 9, 9.5, 11};
const ReceiptPaperForm kNarrowForm{ReceiptPrinterService::kNarrowPageWidth, 11, 8, 8.5, 9.5};

struct CairoDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct GObjectDeleter {
  void operator()(void* object) const { g_object_unref(object); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;

// Text from the database or typed by the user may carry broken UTF-8; Pango
// would refuse it line by line, so repair it once.
std::string validUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(repaired);
  g_free(repaired);
  return result;
}

std::string upperCaseUtf8(const std::string& text) {
  const std::string valid = validUtf8(text);
  gchar* upper = g_utf8_strup(valid.data(), static_cast<gssize>(valid.size()));
  std::string result(upper);
  g_free(upper);
  return result;
}

double toPoints(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }
int toPango(double points) { return static_cast<int>(points * PANGO_SCALE); }

// The receipt as a column of blocks. Every block is measured when it is
// added, so the page height is known before anything is drawn: the PDF page
// gets its final size up front and the receipt never spills onto a second page.
class ReceiptLayout {
 public:
  ReceiptLayout(cairo_t* cr, const ReceiptPaperForm& form)
      : context_(pango_cairo_create_context(cr)), width_(form.page_width - 2 * ReceiptPrinterService::kMarginX) {
    // Exact (unrounded) glyph positions: the PDF is scaled by the printer and
    // the preview, where rounding to whole points would show as uneven spacing.
    pango_context_set_round_glyph_positions(context_.get(), FALSE);
  }

  double height() const {
    double total = 0;
    for (const auto& block : blocks_) total += block.height;
    return total;
  }

  void draw(cairo_t* cr, double x, double y) const {
    for (const auto& block : blocks_) {
      block.draw(cr, x, y);
      y += block.height;
    }
  }

  void gap(double points) {
    blocks_.push_back({points, [](cairo_t*, double, double) {}});
  }

  // A dashed black line across the content width in the middle of its band.
  void divider() {
    const double width = width_;
    blocks_.push_back({kDividerBand, [width](cairo_t* cr, double x, double y) {
                         const double dashes[] = {kDividerDash, kDividerDash};
                         cairo_save(cr);
                         cairo_set_source_rgb(cr, 0, 0, 0);
                         cairo_set_line_width(cr, kDividerLineWidth);
                         cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
                         // Whole dashes at both ends: the part of a period that does
                         // not fit is split into two equal gaps at the edges.
                         const double period = 2 * kDividerDash;
                         const double used = std::floor((width - kDividerDash) / period) * period + kDividerDash;
                         cairo_set_dash(cr, dashes, 2, period - (width - used) / 2);
                         cairo_move_to(cr, x, y + kDividerBand / 2);
                         cairo_line_to(cr, x + width, y + kDividerBand / 2);
                         cairo_stroke(cr);
                         cairo_restore(cr);
                       }});
  }

  // Text across the content width, wrapped when too long.
  void paragraph(const std::string& text, double size, bool bold, PangoAlignment alignment) {
    auto layout = makeLayout(text, size, bold);
    pango_layout_set_width(layout.get(), toPango(width_));
    pango_layout_set_alignment(layout.get(), alignment);
    addText(std::move(layout));
  }

  // A label row: the label at the left edge, the value at the right edge, in
  // the label size of the paper form.
  void _rowText(const std::string& label, const std::string& value, const ReceiptPaperForm& form) {
    twoColumns(label, value, form.label_size, false);
  }

  // One row with `left` at the left edge and `right` at the right edge. When
  // the two do not fit side by side, the shorter keeps its width (up to half
  // the row) and the longer wraps in the room left beside it: both stay on
  // the row, whole and inside the margins.
  void twoColumns(const std::string& left, const std::string& right, double size, bool bold) {
    auto leftLayout = makeLayout(left, size, bold);
    auto rightLayout = makeLayout(right, size, bold);
    const double leftWidth = naturalWidth(leftLayout.get());
    const double rightWidth = naturalWidth(rightLayout.get());
    if (leftWidth + kColumnGap + rightWidth > width_) {
      const double half = (width_ - kColumnGap) / 2;
      const bool leftIsShorter = leftWidth <= rightWidth;
      const double kept = std::min(leftIsShorter ? leftWidth : rightWidth, half);
      const double rest = width_ - kColumnGap - kept;
      pango_layout_set_width(leftLayout.get(), toPango(leftIsShorter ? kept : rest));
      pango_layout_set_width(rightLayout.get(), toPango(leftIsShorter ? rest : kept));
      pango_layout_set_alignment(rightLayout.get(), PANGO_ALIGN_RIGHT);
    }
    // With a width set, Pango aligns within it; without, the layout is
    // exactly as wide as its text. Either way its right end is the box's.
    const double rightBox = pango_layout_get_width(rightLayout.get()) >= 0
                                ? toPoints(pango_layout_get_width(rightLayout.get()))
                                : rightWidth;
    const double height = std::max(layoutHeight(leftLayout.get()), layoutHeight(rightLayout.get()));
    auto shared = std::make_shared<std::pair<LayoutPtr, LayoutPtr>>(std::move(leftLayout), std::move(rightLayout));
    const double width = width_;
    blocks_.push_back({height, [shared, width, rightBox](cairo_t* cr, double x, double y) {
                         showLayout(cr, shared->first.get(), x, y);
                         showLayout(cr, shared->second.get(), x + width - rightBox, y);
                       }});
  }

 private:
  struct Block {
    double height;
    std::function<void(cairo_t*, double, double)> draw;
  };

  LayoutPtr makeLayout(const std::string& text, double size, bool bold) const {
    LayoutPtr layout(pango_layout_new(context_.get()));
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, DAGAMO_FONT_FAMILY);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Absolute: in the surface's units, which are points for PDF (a plain size
    // would be scaled by the context's 96 dpi).
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    const std::string valid = validUtf8(text);
    pango_layout_set_text(layout.get(), valid.data(), static_cast<int>(valid.size()));
    return layout;
  }

  void addText(LayoutPtr layout) {
    const double height = layoutHeight(layout.get());
    auto shared = std::make_shared<LayoutPtr>(std::move(layout));
    blocks_.push_back({height, [shared](cairo_t* cr, double x, double y) { showLayout(cr, shared->get(), x, y); }});
  }

  static void showLayout(cairo_t* cr, PangoLayout* layout, double x, double y) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
  }

  static double naturalWidth(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return toPoints(logical.x + logical.width);
  }

  static double layoutHeight(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return toPoints(logical.height);
  }

  std::unique_ptr<PangoContext, GObjectDeleter> context_;
  double width_;
  std::vector<Block> blocks_;
};

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void checkStatus(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
}

// The store's name, address and phone above a divider: how every document
// on the roll begins.
void composeStoreHeader(ReceiptLayout& layout, const StoreSettingsModel& settings, const ReceiptPaperForm& form) {
  layout.paragraph(upperCaseUtf8(settings.store_name), form.store_name_size, true, PANGO_ALIGN_CENTER);
  if (!settings.store_address.empty())
    layout.paragraph(settings.store_address, form.label_size, false, PANGO_ALIGN_CENTER);
  if (!settings.store_phone.empty())
    layout.paragraph("Telp/WA: " + settings.store_phone, form.label_size, false, PANGO_ALIGN_CENTER);
  layout.gap(4);
  layout.divider();
}

// The receipt, top to bottom, as blocks of `layout`: the one description
// of what a receipt shows, whether it is drawn on a PDF page or an image.
void composeReceipt(ReceiptLayout& layout, const StoreSettingsModel& settings, const ReceiptPaperForm& form,
                    const ReceiptData& receipt) {
  composeStoreHeader(layout, settings, form);
  // A voided sale can still be reprinted (for the books), but never passes
  // for a valid receipt: the mark stands above its number and below its total.
  if (receipt.is_voided) layout.paragraph(kVoidMark, form.total_size, true, PANGO_ALIGN_CENTER);
  layout._rowText("No", receipt.invoice_no, form);
  layout._rowText("Tgl", receipt.created_at.format("dd/MM/yyyy HH:mm"), form);
  layout._rowText("Plg", receipt.customer_name, form);
  // Only a shop that keeps cashiers names one; the others' receipts stay as they were.
  if (receipt.cashier) layout._rowText("Kasir", receipt.cashier->name, form);
  layout.divider();
  for (const CartItem& item : receipt.items) {
    layout.paragraph(item.product_name, form.item_name_size, true, PANGO_ALIGN_LEFT);
    layout.twoColumns(
        std::to_string(item.qty) + " " + item.selected_unit.unit_name + " x " + ThousandsFormatter::format(item.price),
        ThousandsFormatter::format(item.subtotal()), form.label_size, false);
    layout.gap(3);
  }
  layout.divider();
  layout._rowText("Subtotal", formatRupiah(receipt.subtotal), form);
  if (isPositiveMoney(receipt.discount)) layout._rowText("Diskon", "-" + formatRupiah(receipt.discount), form);
  layout.gap(2);
  layout.twoColumns("TOTAL", formatRupiah(receipt.grand_total), form.total_size, true);
  layout.gap(2);
  if (receipt.is_kasbon) {
    layout._rowText("Metode", "KASBON / PIUTANG", form);
  } else {
    layout._rowText("Tunai", formatRupiah(receipt.pay_amount), form);
    layout._rowText("Kembali", formatRupiah(receipt.change_amount), form);
  }
  if (receipt.is_voided) layout.paragraph(kVoidMark, form.total_size, true, PANGO_ALIGN_CENTER);
  layout.divider();
  if (!settings.receipt_footer.empty())
    layout.paragraph(settings.receipt_footer, form.label_size, false, PANGO_ALIGN_CENTER);
}

}  // namespace

ReceiptPrinterService::ReceiptPrinterService(SettingsService& settings, PluginProvider printing)
    : settings_(settings), printing_(std::move(printing)) {}

ReceiptPrinterService& ReceiptPrinterService::instance() {
  static ReceiptPrinterService service(SettingsService::instance(),
                                       []() -> PrintingPlugin& { return printingPlugin(); });
  return service;
}

const ReceiptPaperForm& ReceiptPrinterService::paperForm(const std::string& paperSize) {
  return isWidePaper(paperSize) ? kWideForm : kNarrowForm;
}

namespace {

// What a document puts on the roll, laid out in the given form.
using ComposeDocument = std::function<void(ReceiptLayout&)>;

// The document as the bytes of a one-page PDF, as long as its content.
std::string documentPdf(const ReceiptPaperForm& form, const std::string& title, const ComposeDocument& compose) {
  std::string pdf;
  // Height 1 for now: the real one is set below once everything is measured,
  // before the first drawing operation, which cairo allows.
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
      cairo_pdf_surface_create_for_stream(appendToString, &pdf, form.page_width, 1));
  checkStatus(cairo_surface_status(surface.get()));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, validUtf8(title).c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Dagamo Pro");
  std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
  checkStatus(cairo_status(cr.get()));

  ReceiptLayout layout(cr.get(), form);
  compose(layout);

  cairo_pdf_surface_set_size(surface.get(), form.page_width, layout.height() + 2 * ReceiptPrinterService::kMarginY);
  layout.draw(cr.get(), ReceiptPrinterService::kMarginX, ReceiptPrinterService::kMarginY);
  checkStatus(cairo_status(cr.get()));
  cr.reset();
  cairo_surface_finish(surface.get());
  checkStatus(cairo_surface_status(surface.get()));
  return pdf;
}

// The same document drawn into an image at `scale` pixels per point.
ReceiptImage documentImage(const ReceiptPaperForm& form, double scale, const ComposeDocument& compose) {
  if (!(scale > 0) || !std::isfinite(scale)) throw std::invalid_argument("skala gambar struk tidak sah");
  // Measured with the text metrics of the PDF (unhinted, unrounded) rather
  // than a screen's, so that every line breaks where it does on paper. The
  // measuring surface writes nothing anywhere.
  std::unique_ptr<cairo_surface_t, CairoDeleter> measuring(
      cairo_pdf_surface_create_for_stream(nullptr, nullptr, form.page_width, 1));
  checkStatus(cairo_surface_status(measuring.get()));
  std::unique_ptr<cairo_t, CairoDeleter> measuringCr(cairo_create(measuring.get()));
  checkStatus(cairo_status(measuringCr.get()));
  ReceiptLayout layout(measuringCr.get(), form);
  compose(layout);

  ReceiptImage image;
  image.page_width = form.page_width;
  image.page_height = layout.height() + 2 * ReceiptPrinterService::kMarginY;
  scale = std::min(scale, ReceiptPrinterService::kMaxImageHeight / image.page_height);
  image.width = std::max(1, static_cast<int>(std::ceil(image.page_width * scale)));
  image.height = std::max(1, static_cast<int>(std::ceil(image.page_height * scale)));

  std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height));
  checkStatus(cairo_surface_status(surface.get()));
  std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
  checkStatus(cairo_status(cr.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_scale(cr.get(), scale, scale);
  layout.draw(cr.get(), ReceiptPrinterService::kMarginX, ReceiptPrinterService::kMarginY);
  checkStatus(cairo_status(cr.get()));
  cr.reset();
  cairo_surface_flush(surface.get());

  image.stride = cairo_image_surface_get_stride(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  image.pixels.assign(data, data + static_cast<size_t>(image.stride) * static_cast<size_t>(image.height));
  return image;
}

// A till report or another shop document: the store header exactly as the
// receipt has it, then the ticket's own lines.
void composeTicket(ReceiptLayout& layout, const StoreSettingsModel& settings, const ReceiptPaperForm& form,
                   const TicketDocument& ticket) {
  composeStoreHeader(layout, settings, form);
  for (const TicketLine& line : ticket.lines) {
    const double size = line.size == TicketLine::Size::Large ? form.total_size : form.label_size;
    switch (line.kind) {
      case TicketLine::Kind::Row:
        layout.twoColumns(line.left, line.right, size, line.bold);
        break;
      case TicketLine::Kind::Text:
        layout.paragraph(line.left, size, line.bold, line.centred ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
        break;
      case TicketLine::Kind::Divider:
        layout.divider();
        break;
      case TicketLine::Kind::Gap:
        layout.gap(line.gap);
        break;
    }
  }
}

}  // namespace

std::string ReceiptPrinterService::generateReceiptPdf(const ReceiptData& receipt) const {
  const StoreSettingsModel& settings = settings_.currentSettings();
  const ReceiptPaperForm& form = paperForm(settings.paper_size);
  return documentPdf(form, receipt.invoice_no,
                     [&](ReceiptLayout& layout) { composeReceipt(layout, settings, form, receipt); });
}

ReceiptImage ReceiptPrinterService::renderReceiptImage(const ReceiptData& receipt, double scale) const {
  const StoreSettingsModel& settings = settings_.currentSettings();
  const ReceiptPaperForm& form = paperForm(settings.paper_size);
  return documentImage(form, scale, [&](ReceiptLayout& layout) { composeReceipt(layout, settings, form, receipt); });
}

std::string ReceiptPrinterService::generateTicketPdf(const TicketDocument& ticket) const {
  const StoreSettingsModel& settings = settings_.currentSettings();
  const ReceiptPaperForm& form = paperForm(settings.paper_size);
  return documentPdf(form, ticket.title, [&](ReceiptLayout& layout) { composeTicket(layout, settings, form, ticket); });
}

ReceiptImage ReceiptPrinterService::renderTicketImage(const TicketDocument& ticket, double scale) const {
  const StoreSettingsModel& settings = settings_.currentSettings();
  const ReceiptPaperForm& form = paperForm(settings.paper_size);
  return documentImage(form, scale, [&](ReceiptLayout& layout) { composeTicket(layout, settings, form, ticket); });
}

std::optional<PrinterInfo> choosePrinter(const std::vector<PrinterInfo>& printers, const std::string& chosenName) {
  if (printers.empty()) return std::nullopt;
  if (!chosenName.empty()) {
    auto named =
        std::find_if(printers.begin(), printers.end(), [&](const PrinterInfo& p) { return p.name == chosenName; });
    if (named != printers.end()) return *named;
  }
  auto systemDefault =
      std::find_if(printers.begin(), printers.end(), [](const PrinterInfo& p) { return p.is_default; });
  if (systemDefault != printers.end()) return *systemDefault;
  return printers.front();
}

std::optional<std::string> ReceiptPrinterService::directPrint(const ReceiptData& receipt) const {
  try {
    PrintingPlugin& plugin = printing_();
    const bool asImage = plugin.printsImages();
    const std::string pdf = asImage ? std::string() : generateReceiptPdf(receipt);
    const ReceiptImage page = asImage ? renderReceiptImage(receipt, kPrintImageScale) : ReceiptImage();
    const auto printer = choosePrinter(plugin.listPrinters(), settings_.currentSettings().default_printer_name);
    if (!printer) return std::string(kNoPrinterMessage);
    // Whether the system accepted the job is its own business: a queued job
    // that fails later is reported by the system's print queue, not here.
    if (asImage)
      plugin.printImage(printer->name, page, kJobName);
    else
      plugin.printPdf(printer->name, pdf, kJobName);
    return std::nullopt;
  } catch (const std::exception& error) {
    return kPrintFailedPrefix + std::string(error.what());
  } catch (...) {
    return kPrintFailedPrefix + std::string("kesalahan tidak dikenal");
  }
}

std::optional<std::string> ReceiptPrinterService::directPrintTicket(const TicketDocument& ticket) const {
  constexpr const char* kTicketFailedPrefix = "Gagal mencetak laporan: ";
  try {
    PrintingPlugin& plugin = printing_();
    const bool asImage = plugin.printsImages();
    const std::string pdf = asImage ? std::string() : generateTicketPdf(ticket);
    const ReceiptImage page = asImage ? renderTicketImage(ticket, kPrintImageScale) : ReceiptImage();
    const auto printer = choosePrinter(plugin.listPrinters(), settings_.currentSettings().default_printer_name);
    if (!printer) return std::string(kNoPrinterMessage);
    const std::string jobName = ticket.title.empty() ? kJobName : ticket.title;
    if (asImage)
      plugin.printImage(printer->name, page, jobName);
    else
      plugin.printPdf(printer->name, pdf, jobName);
    return std::nullopt;
  } catch (const std::exception& error) {
    return kTicketFailedPrefix + std::string(error.what());
  } catch (...) {
    return kTicketFailedPrefix + std::string("kesalahan tidak dikenal");
  }
}

}  // namespace dagamo
