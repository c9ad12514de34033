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

#include "core/widgets/pdf_page_image.h"
#include "printing/printing_plugin.h"

namespace dagamo::host {
namespace {

// Thermal printers resolve 203 dpi; more only makes the image heavier.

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

    const QImage page = pdfPageOnWhite(document, 0, printer.resolution());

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
