#pragma once
// ReceiptPreviewDialog: shows the receipt of one sale at its roll width, drawn
// by the same layout as its PDF, with print (system dialog) and share (save as
// PDF) actions, and prints it directly with "Cetak Sekarang".
//
// Given a parent, it covers the parent's window as a modal overlay over a
// dimmed picture of it, so that a click outside the card closes it.

#include <QByteArray>
#include <functional>
#include <optional>

#include "core/utils/ticket_document.h"
#include "core/widgets/overlay_dialog.h"
#include "shared/sale/cart_item.h"

class QFrame;

namespace dagamo {

class ReceiptPrinterService;

class ReceiptPreviewDialog : public OverlayDialog {
  Q_OBJECT
 public:
  explicit ReceiptPreviewDialog(const ReceiptData& receipt, QWidget* parent = nullptr);
  ReceiptPreviewDialog(const ReceiptData& receipt, ReceiptPrinterService& service, QWidget* parent = nullptr);
  // Another shop document (a till report) in the same preview: titled
  // "Preview Laporan", printed with the ticket's own job name.
  explicit ReceiptPreviewDialog(const TicketDocument& ticket, QWidget* parent = nullptr);
  ReceiptPreviewDialog(const TicketDocument& ticket, ReceiptPrinterService& service, QWidget* parent = nullptr);

  // Called with the message of a failed "Cetak Sekarang", after the dialog has
  // closed, so that the caller shows it (in red) on its own window.
  std::function<void(const QString&)> onPrintMessage;

  // The receipt's PDF, as generated when the dialog opened (what "share" saves).
  const QByteArray& pdfBytes() const { return bytes_; }

 private:
  ReceiptPreviewDialog(const ReceiptData& receipt, std::optional<TicketDocument> ticket, ReceiptPrinterService& service,
                       QWidget* parent);
  void buildCard(bool wide, const QString& error);
  QString documentName() const;
  void _printNow();
  void _printWithDialog();
  void _share();

  ReceiptData receipt_;
  std::optional<TicketDocument> ticket_;  // shown instead of the receipt when set
  ReceiptPrinterService& service_;
  QFrame* card_ = nullptr;
  QByteArray bytes_;
};

}  // namespace dagamo
