// Printing through Qt's printer support, for systems without CUPS (Windows):
// the application draws the page into an image with the same drawing as its
// PDF, and the image is painted on a QPrinter set to the page's own size.

#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <stdexcept>

#include "printing/printing_plugin.h"

namespace dagamo::host {
namespace {

class QtPrintingPlugin : public NativePrintingPlugin {
 public:
  std::vector<PrinterInfo> listPrinters() override {
    const QString systemDefault = QPrinterInfo::defaultPrinterName();
    std::vector<PrinterInfo> printers;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
      printers.push_back({name.toStdString(), name == systemDefault});
    return printers;
  }

  bool printPdf(const std::string&, const std::string&, const std::string&) override {
    throw std::logic_error("Qt printing takes the page as an image (printImage).");
  }

  bool printsImages() const override { return true; }

  bool printImage(const std::string& printerName, const PageImage& page, const std::string& jobName) override {
    if (!qGuiApp) throw std::runtime_error("Qt printing needs a running QGuiApplication.");
    if (page.width <= 0 || page.height <= 0 || page.pixels.size() < static_cast<size_t>(page.stride) * page.height)
      throw std::runtime_error("Gambar struk kosong.");
    // The pixels stay with the caller's page for as long as the image is used.
    const QImage image(page.pixels.data(), page.width, page.height, page.stride, QImage::Format_RGB32);

    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromStdString(printerName));
    if (!printer.isValid()) throw std::runtime_error("Printer " + printerName + " tidak ditemukan.");
    printer.setDocName(QString::fromStdString(jobName));
    printer.setFullPage(true);
    const QSizeF points(page.page_width, page.page_height);
    printer.setPageSize(
        QPageSize(points * (25.4 / 72.0), QPageSize::Millimeter, QStringLiteral("Struk"), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("Printer " + printerName + " tidak dapat dibuka.");
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(printer.paperRect(QPrinter::DevicePixel), image);
    if (!painter.end()) throw std::runtime_error("Pencetakan ke " + printerName + " gagal.");
    return true;
  }
};

}  // namespace

std::unique_ptr<NativePrintingPlugin> createQtPrintingPlugin() { return std::make_unique<QtPrintingPlugin>(); }

}  // namespace dagamo::host
