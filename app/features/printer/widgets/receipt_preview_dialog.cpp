/*
 * Shows a receipt or a ticket before printing and offers to print it directly, print it through
 * the system dialog or save it as a PDF. Whether ticket_ holds a value picks the ticket or the
 * receipt path in each step. The constructor first makes the PDF bytes; their success decides
 * whether the card holds a scrolling preview or an error message. The preview and the dialog print
 * are drawn anew as images by the same service, while saving writes the bytes made at
 * construction. The service is held by reference throughout, so it must outlive the dialog.
 */
#include "features/printer/widgets/receipt_preview_dialog.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/theme/style.h"
#include "features/printer/services/receipt_printer_service.h"

namespace dagamo {
namespace {

// Outer size of the preview box in logical pixels, action bar included. The layout keeps 1 pixel
// free on each side, so the wide box leaves 378 for the page view.
constexpr int kBoxHeight = 460;
constexpr int kWideBoxWidth = 380;
constexpr int kNarrowBoxWidth = 320;
// Room of the grey desk around the paper.
constexpr int kPaperMargin = 12;
// Drawn for the print dialog's printer: enough for a receipt, light enough
// for a long one.
constexpr int kMaxPrintDpi = 300;

// The length is passed along, so an empty text or one with a zero byte inside converts whole.
QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Small line icons drawn here, in the colour of where they are used.
QIcon drawnIcon(const QColor& color, const std::function<void(QPainter&)>& draw) {
  // Holds the 24 x 24 grid at double density. The pixel ratio is set only after painting ends,
  // because a painter on a pixmap of ratio 2 scales by 2 itself and the drawing would come out
  // twice too large.
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(2, 2);  // drawn on a 24 x 24 grid
  painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  draw(painter);
  painter.end();
  pixmap.setDevicePixelRatio(2);
  return QIcon(pixmap);
}

QIcon receiptIcon(const QColor& color) {
  return drawnIcon(color, [](QPainter& p) {
    QPainterPath paper;
    paper.moveTo(5, 3);
    paper.lineTo(19, 3);
    paper.lineTo(19, 21);
    for (int i = 0; i < 4; ++i) {  // torn edge
      // Each turn goes 1.75 left and up to 19.5, then 1.75 left and down to 21. The low points
      // fall at x = 15.5, 12, 8.5 and 5, so four turns cover the 14 units from the right edge to
      // the left one and closeSubpath only has to draw the left side.
      paper.lineTo(19 - 1.75 - 3.5 * i, 19.5);
      paper.lineTo(19 - 3.5 * (i + 1), 21);
    }
    paper.closeSubpath();
    p.drawPath(paper);
    p.drawLine(QPointF(8.5, 8), QPointF(15.5, 8));
    p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
    p.drawLine(QPointF(8.5, 16), QPointF(12.5, 16));
  });
}

QIcon printerIcon(const QColor& color) {
  return drawnIcon(color, [](QPainter& p) {
    p.drawRect(QRectF(7, 3, 10, 5));
    QPainterPath body;
    body.moveTo(7, 17);
    body.lineTo(4, 17);
    body.lineTo(4, 9);
    body.lineTo(20, 9);
    body.lineTo(20, 17);
    body.lineTo(17, 17);
    p.drawPath(body);
    p.drawRect(QRectF(7, 14, 10, 7));
  });
}

QIcon shareIcon(const QColor& color) {
  return drawnIcon(color, [](QPainter& p) {
    p.drawEllipse(QPointF(18, 5), 2.5, 2.5);
    p.drawEllipse(QPointF(6, 12), 2.5, 2.5);
    p.drawEllipse(QPointF(18, 19), 2.5, 2.5);
    p.drawLine(QPointF(8.2, 10.8), QPointF(15.8, 6.2));
    p.drawLine(QPointF(8.2, 13.2), QPointF(15.8, 17.8));
  });
}

// The stride is handed over as bytes per row, so rows may be wider than their visible pixels.
// RGB32 takes four bytes a pixel and ignores the alpha byte.
QImage toQImage(const ReceiptImage& drawn) {
  // Copied: the pixels belong to the ReceiptImage, which does not outlive this call.
  return QImage(drawn.pixels.data(), drawn.width, drawn.height, drawn.stride, QImage::Format_RGB32).copy();
}

// The receipt on a grey desk, scrolled vertically. Its width follows only the
// view's own width, with the vertical scroll bar's room always kept free, and
// never whether the scroll bar shows: a view that refits the page to the room
// the scroll bar leaves makes the page shorter, which hides the bar, which
// makes the page wider and taller, which shows the bar again, without end.
class ReceiptPageView : public QScrollArea {
 public:
  // Draws the receipt at a given number of pixels per point.
  using Render = std::function<ReceiptImage(double scale)>;

  // Nothing is drawn here, since the width is not known yet; the first resizeEvent draws the
  // paper. pageWidthPoints is a divisor in drawPaper and must be positive.
  ReceiptPageView(Render render, double pageWidthPoints, QWidget* parent)
      : QScrollArea(parent), render_(std::move(render)), pageWidthPoints_(pageWidthPoints) {
    setObjectName("receiptView");
    setAccessibleName(QStringLiteral("Preview struk"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The label keeps the fixed size that drawPaper gives it; a resizable widget would be
    // stretched by the scroll area instead.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The box's own background is the desk.
    viewport()->setAutoFillBackground(false);
    paper_ = new QLabel;
    paper_->setObjectName("receiptPaper");
    paper_->setAccessibleName(QStringLiteral("Struk"));
    // Centring matters when the service draws a very long receipt at a smaller scale than asked:
    // the image is then narrower than the label and stays in the middle.
    paper_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    paper_->setMargin(kPaperMargin);
    // The scroll area takes ownership of the label, which was made without a parent; paper_ is
    // only a plain pointer to it.
    setWidget(paper_);
  }

 protected:
  // Qt also calls this when the viewport changes because the scroll bar comes or goes, which
  // drawPaper itself can cause by resizing the label. The check at the start of drawPaper ends
  // that round.
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    drawPaper();
  }

 private:
  void drawPaper() {
    // Taken from the view's outer width and the scroll bar's size hint, neither of which depends
    // on the bar being visible. With a view 378 wide, no frame and a bar of 14, the room is 364.
    const int room = std::max(1, width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width());
    const double pixelRatio = devicePixelRatioF();
    // Drawing is costly, so a change of height alone draws nothing. The starting values -1 and 0
    // match no real width or ratio, which makes the first call draw.
    if (room == drawnFor_ && pixelRatio == drawnRatio_) return;
    // Noted before drawing, so a receipt that fails is not tried again at the same width and pixel
    // ratio.
    drawnFor_ = room;
    drawnRatio_ = pixelRatio;
    const int pageWidth = std::max(1, room - 2 * kPaperMargin);
    try {
      // The scale is in device pixels per point. A room of 364 leaves a page of 340; at pixel
      // ratio 2 and a page of 226.77 points that asks for 680 / 226.77, about 3 pixels per point.
      QImage image = toQImage(render_(pageWidth * pixelRatio / pageWidthPoints_));
      image.setDevicePixelRatio(pixelRatio);
      paper_->setWordWrap(false);
      paper_->setPixmap(QPixmap::fromImage(image));
      // The image height is in device pixels, the label's in logical ones: 1201 pixels at ratio 2
      // give 601 after rounding up, plus 24 of margin. Rounding down could cut off the last row.
      paper_->setFixedSize(room, static_cast<int>(std::ceil(image.height() / pixelRatio)) + 2 * kPaperMargin);
    } catch (const std::exception& error) {
      paper_->setObjectName("previewError");
      // Word wrap has to be on before heightForWidth is asked below, which otherwise has no height
      // to give for a width.
      paper_->setWordWrap(true);
      paper_->setAlignment(Qt::AlignCenter);
      paper_->setText(QStringLiteral("Struk tidak dapat dibuat: ") + QString::fromUtf8(error.what()));
      // At least as tall as the viewport, so that a short message stands in its middle; a longer
      // one can be scrolled.
      paper_->setFixedSize(room, std::max(paper_->heightForWidth(room), viewport()->height()));
    }
  }

  Render render_;
  double pageWidthPoints_;
  QLabel* paper_ = nullptr;
  int drawnFor_ = -1;
  double drawnRatio_ = 0;
};

}  // namespace

ReceiptPreviewDialog::ReceiptPreviewDialog(const ReceiptData& receipt, QWidget* parent)
    : ReceiptPreviewDialog(receipt, ReceiptPrinterService::instance(), parent) {}

ReceiptPreviewDialog::ReceiptPreviewDialog(const ReceiptData& receipt, ReceiptPrinterService& service, QWidget* parent)
    : ReceiptPreviewDialog(receipt, std::nullopt, service, parent) {}

ReceiptPreviewDialog::ReceiptPreviewDialog(const TicketDocument& ticket, QWidget* parent)
    : ReceiptPreviewDialog(ticket, ReceiptPrinterService::instance(), parent) {}

// A ticket travels with an empty receipt, which is not read as long as ticket_ is set.
ReceiptPreviewDialog::ReceiptPreviewDialog(const TicketDocument& ticket, ReceiptPrinterService& service,
                                           QWidget* parent)
    : ReceiptPreviewDialog(ReceiptData{}, ticket, service, parent) {}

// The other constructors all end here. A failure to make the PDF does not leave the constructor:
// bytes_ stays empty and the error text is shown in place of the preview.
ReceiptPreviewDialog::ReceiptPreviewDialog(const ReceiptData& receipt, std::optional<TicketDocument> ticket,
                                           ReceiptPrinterService& service, QWidget* parent)
    : OverlayDialog(parent), receipt_(receipt), ticket_(std::move(ticket)), service_(service) {
  setObjectName("receiptPreviewDialog");
  setModal(true);
  const bool wide = ReceiptPrinterService::isWidePaper(service_.currentSettings().paper_size);

  QString error;
  try {
    const std::string pdf = ticket_ ? service_.generateTicketPdf(*ticket_) : service_.generateReceiptPdf(receipt_);
    bytes_ = QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size()));
  } catch (const std::exception& e) {
    error = QStringLiteral("Struk tidak dapat dibuat: ") + fromUtf8(e.what());
  }
  buildCard(wide, error);

  // buildCard creates card_, so it must have run before this.
  setCard(card_);
}

void ReceiptPreviewDialog::buildCard(bool wide, const QString& error) {
  const QString paper = wide ? QStringLiteral("80mm") : QStringLiteral("58mm");
  const QString title =
      (ticket_ ? QStringLiteral("Preview Laporan (%1)") : QStringLiteral("Preview Struk (%1)")).arg(paper);
  const QColor primary = DagamoTheme::primaryBlue();
  setWindowTitle(title);
  setWindowIcon(receiptIcon(primary));

  card_ = new QFrame(this);
  card_->setObjectName("previewCard");
  card_->setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(card_);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(14);

  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  auto* icon = new QLabel(card_);
  icon->setObjectName("previewIcon");
  icon->setPixmap(receiptIcon(primary).pixmap(24, 24));
  auto* titleLabel = new QLabel(title, card_);
  titleLabel->setObjectName("previewTitle");
  header->addWidget(icon);
  header->addWidget(titleLabel);
  header->addStretch();
  layout->addLayout(header);

  // The preview with its own actions, at the size of the paper form.
  auto* box = new QFrame(card_);
  box->setObjectName("previewBox");
  box->setFixedSize(wide ? kWideBoxWidth : kNarrowBoxWidth, kBoxHeight);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(1, 1, 1, 1);
  boxLayout->setSpacing(0);
  if (error.isEmpty()) {
    // Drawn by the receipt's own layout, straight into an image: the same
    // lines, breaks and sizes as the PDF that is printed and shared.
    const ReceiptData receipt = receipt_;
    // The view draws again at later resizes, so the drawing function owns copies of the receipt
    // and the ticket and does not reach back into the dialog. Only the service is captured by
    // reference.
    const std::optional<TicketDocument> ticket = ticket_;
    ReceiptPrinterService& service = service_;
    auto* view = new ReceiptPageView(
        [receipt, ticket, &service](double scale) {
          return ticket ? service.renderTicketImage(*ticket, scale) : service.renderReceiptImage(receipt, scale);
        },
        ReceiptPrinterService::paperForm(service_.currentSettings().paper_size).page_width, box);
    boxLayout->addWidget(view, 1);
  } else {
    auto* message = new QLabel(error, box);
    message->setObjectName("previewError");
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    boxLayout->addWidget(message, 1);
  }
  auto* actions = new QFrame(box);
  actions->setObjectName("previewActions");
  auto* actionsLayout = new QHBoxLayout(actions);
  actionsLayout->setContentsMargins(8, 4, 8, 4);
  const QColor actionColor = themeColor(ColorRole::InkSoft);
  auto* printAction = new QToolButton(actions);
  printAction->setObjectName("previewPrintAction");
  printAction->setIcon(printerIcon(actionColor));
  printAction->setToolTip(QStringLiteral("Cetak dengan pilihan printer"));
  printAction->setAutoRaise(true);
  printAction->setIconSize(QSize(22, 22));
  auto* shareAction = new QToolButton(actions);
  shareAction->setObjectName("previewShareAction");
  shareAction->setIcon(shareIcon(actionColor));
  shareAction->setToolTip(QStringLiteral("Bagikan: simpan sebagai PDF"));
  shareAction->setAutoRaise(true);
  shareAction->setIconSize(QSize(22, 22));
  // Both actions need a document that could be made. _share does not test bytes_ itself and relies
  // on its button being disabled here.
  printAction->setEnabled(error.isEmpty());
  shareAction->setEnabled(error.isEmpty());
  actionsLayout->addStretch();
  actionsLayout->addWidget(printAction);
  actionsLayout->addSpacing(16);
  actionsLayout->addWidget(shareAction);
  actionsLayout->addStretch();
  boxLayout->addWidget(actions);
  layout->addWidget(box, 0, Qt::AlignHCenter);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch();
  auto* closeButton = new QPushButton(QStringLiteral("Tutup"), card_);
  closeButton->setObjectName("closeButton");
  closeButton->setCursor(Qt::PointingHandCursor);
  closeButton->setProperty("dialogButton", "text");
  auto* printNow = new QPushButton(printerIcon(Qt::white), QStringLiteral("Cetak Sekarang"), card_);
  printNow->setObjectName("printNowButton");
  printNow->setCursor(Qt::PointingHandCursor);
  printNow->setIconSize(QSize(18, 18));
  printNow->setProperty("dialogButton", "filled");
  // A scanner's Enter must not print by accident: no default button.
  for (QPushButton* button : {closeButton, printNow}) {
    // Both settings are needed: Qt turns autoDefault on for push buttons in a dialog, and such a
    // button answers Enter when it has the focus even if none was made the default.
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  buttons->addWidget(closeButton);
  buttons->addWidget(printNow);
  layout->addLayout(buttons);

  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(printNow, &QPushButton::clicked, this, &ReceiptPreviewDialog::_printNow);
  connect(printAction, &QToolButton::clicked, this, &ReceiptPreviewDialog::_printWithDialog);
  connect(shareAction, &QToolButton::clicked, this, &ReceiptPreviewDialog::_share);
}

// Works only on local copies after accept(), since handlers of the closing dialog may destroy it.
// Success is silent; a failure message goes to onPrintMessage if one was set.
void ReceiptPreviewDialog::_printNow() {
  // Closed first: the message of a failure belongs on the window below.
  const ReceiptData receipt = receipt_;
  const auto ticket = ticket_;
  const auto report = onPrintMessage;
  ReceiptPrinterService& service = service_;
  accept();
  const auto message = ticket ? service.directPrintTicket(*ticket) : service.directPrint(receipt);
  if (message && report) report(fromUtf8(*message));
}

// Draws the page before the dialog opens, because its size in points sets the printer's paper. The
// image is drawn for the resolution known at that moment and later stretched to the paper of
// whichever printer was chosen.
void ReceiptPreviewDialog::_printWithDialog() {
  if (bytes_.isEmpty()) return;
  QPrinter printer(QPrinter::HighResolution);
  // A printer of 1200 dpi is drawn for at 300, or 300 / 72 = 4.17 pixels per point, which makes a
  // page of 226.77 points about 945 pixels wide; one of 203 dpi keeps its own resolution.
  const double dpi = std::min(printer.resolution(), kMaxPrintDpi);
  ReceiptImage page;
  try {
    page =
        ticket_ ? service_.renderTicketImage(*ticket_, dpi / 72.0) : service_.renderReceiptImage(receipt_, dpi / 72.0);
  } catch (const std::exception& error) {
    QMessageBox::warning(this, QStringLiteral("Cetak Struk"),
                         QStringLiteral("Struk tidak dapat dibuat: ") + fromUtf8(error.what()));
    return;
  }
  const QSizeF points(page.page_width, page.page_height);
  // Points become millimetres by 25.4 / 72, so 226.77 points give 80 mm. ExactMatch keeps this
  // size as it is instead of letting Qt take a standard format close to it.
  printer.setPageSize(
      QPageSize(points * (25.4 / 72.0), QPageSize::Millimeter, QStringLiteral("Struk"), QPageSize::ExactMatch));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  // Puts the painter's origin at the corner of the paper rather than of the printable area, which
  // the drawing into paperRect below counts on.
  printer.setFullPage(true);
  printer.setDocName(documentName());
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Cetak Struk"));
  // The receipt has one page in its own format: no page range, size or orientation to choose.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies);
  if (dialog.exec() != QDialog::Accepted) return;
  // Over the printer's whole paper, which has the receipt's size.
  QPainter painter;
  // Stays true only if the job both starts and ends without an error; nothing is drawn when it
  // could not start.
  bool printed = painter.begin(&printer);
  if (printed) {
    painter.drawImage(printer.paperRect(QPrinter::DevicePixel), toQImage(page));
    printed = painter.end();
  }
  if (!printed) QMessageBox::warning(this, QStringLiteral("Cetak Struk"), QStringLiteral("Struk gagal dicetak."));
}

// Names both the print job and the suggested file: a receipt with invoice number A12 is offered as
// "Struk-A12.pdf", a ticket under its title alone.
QString ReceiptPreviewDialog::documentName() const { return fromUtf8(ticket_ ? ticket_->title : receipt_.invoice_no); }

void ReceiptPreviewDialog::_share() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString name = (ticket_ ? QStringLiteral("%1.pdf") : QStringLiteral("Struk-%1.pdf")).arg(documentName());
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Simpan Struk"), folder + "/" + name,
                                                    QStringLiteral("Dokumen PDF (*.pdf)"));
  // An empty path means the user cancelled, which is no error.
  if (path.isEmpty()) return;
  QFile file(path);
  // The file is buffered, so a full disk may show only at flush; a short write counts as a failure
  // too. The checks stop at the first failure, and errorString then tells its reason.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes_) != bytes_.size() || !file.flush()) {
    QMessageBox::warning(this, QStringLiteral("Simpan Struk"),
                         QStringLiteral("Struk tidak dapat disimpan: %1").arg(file.errorString()));
  }
}

}  // namespace dagamo
