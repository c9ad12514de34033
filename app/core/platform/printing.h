#pragma once
// The printing plug-in as the application sees it: list the installed
// printers, print PDF bytes directly on one of them. The host registers the
// real one; until then (and in tests that register nothing) a stand-in that
// knows no printer answers.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dagamo {

struct PrinterInfo {
  std::string name;
  bool is_default = false;
};

// A page drawn as pixels on white paper: `width` x `height` pixels of 32 bits
// each (0xffRRGGBB in the machine's byte order), rows `stride` bytes apart.
// `page_width` and `page_height` are the size of the page in points.
struct PageImage {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<unsigned char> pixels;
  double page_width = 0;
  double page_height = 0;
};

class PrintingPlugin {
 public:
  virtual ~PrintingPlugin() = default;
  virtual std::vector<PrinterInfo> listPrinters() = 0;
  // Prints the document on the named printer without a dialog; returns whether
  // the job was accepted. Throws on failure with the system's error text.
  virtual bool printPdf(const std::string& printerName, const std::string& pdfBytes, const std::string& jobName) = 0;

  // A plug-in that prints through a painter rather than a print system that
  // takes PDF (Windows) gets the page drawn as an image, by the same drawing
  // as the PDF, and printImage instead of printPdf.
  virtual bool printsImages() const { return false; }
  // Prints the page on the named printer at the page's own size. Throws like
  // printPdf; a plug-in that prints no images throws std::logic_error.
  // Inline, like the whole interface: the host implements it without linking
  // the application.
  virtual bool printImage(const std::string& /*printerName*/, const PageImage& /*page*/,
                          const std::string& /*jobName*/) {
    throw std::logic_error("This printing plug-in prints PDF documents only.");
  }
};

// Registers the plug-in (not owned: it lives as long as the host).
void registerPrintingPlugin(PrintingPlugin* plugin);
// The registered plug-in, or the stand-in that lists no printer.
PrintingPlugin& printingPlugin();

}  // namespace dagamo
