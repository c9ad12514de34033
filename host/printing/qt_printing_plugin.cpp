// Printing through Qt's printer support, for systems without CUPS: the page is
// rendered by QtPdf and painted on a QPrinter set to the receipt's own size.

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "printing/printing_plugin.h"

namespace dagamo::host {
namespace {

// Thermal printers resolve 203 dpi; more only makes the image heavier.
constexpr int kMaxRenderDpi = 300;

class QtPrintingPlugin : public NativePrintingPlugin {
 public:
  std::vector<PrinterInfo> listPrinters() override {
    const QString systemDefault = QPrinterInfo::defaultPrinterName();
    std::vector<PrinterInfo> printers;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
      printers.push_back({name.toStdString(), name == systemDefault});
    return printers;
  }

  bool printPdf(const std::string& printerName, const std::string& pdfBytes, const std::string& jobName) override {
    if (!qGuiApp) throw std::runtime_error("Qt printing needs a running QGuiApplication.");
    // The buffer and its bytes must outlive the document that reads them.
    QByteArray bytes(pdfBytes.data(), static_cast<qsizetype>(pdfBytes.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
      throw std::runtime_error("Dokumen struk tidak dapat dibaca.");
    const QSizeF points = document.pagePointSize(0);

    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromStdString(printerName));
    if (!printer.isValid()) throw std::runtime_error("Printer " + printerName + " tidak ditemukan.");
    printer.setDocName(QString::fromStdString(jobName));
    printer.setFullPage(true);
    printer.setPageSize(
        QPageSize(points * (25.4 / 72.0), QPageSize::Millimeter, QStringLiteral("Struk"), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    const int dpi = std::min(printer.resolution(), kMaxRenderDpi);
    const QSize pixels(static_cast<int>(std::ceil(points.width() * dpi / 72.0)),
                       static_cast<int>(std::ceil(points.height() * dpi / 72.0)));
    // QtPdf renders onto a transparent image: put it on white paper first.
    QImage page(pixels, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      QPainter onPaper(&page);
      onPaper.drawImage(0, 0, document.render(0, pixels));
    }

    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("Printer " + printerName + " tidak dapat dibuka.");
    painter.drawImage(printer.paperRect(QPrinter::DevicePixel), page);
    if (!painter.end()) throw std::runtime_error("Pencetakan ke " + printerName + " gagal.");
    return true;
  }
};

}  // namespace

std::unique_ptr<NativePrintingPlugin> createQtPrintingPlugin() { return std::make_unique<QtPrintingPlugin>(); }

}  // namespace dagamo::host
