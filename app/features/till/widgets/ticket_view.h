#pragma once
// TicketView: a till report on screen, line for line as it prints: rows with
// the label at the left and the figure at the right, captions, separators.
// Plain labels, so screen readers read every figure.

#include <QStringList>
#include <QWidget>

#include "core/utils/ticket_document.h"

class QVBoxLayout;

namespace dagamo {

class TicketView : public QWidget {
  Q_OBJECT
 public:
  explicit TicketView(QWidget* parent = nullptr);
  void setTicket(const TicketDocument& ticket);
  // Every line as shown: "Label | Figure" for a row, the text for a caption.
  QStringList lines() const { return lines_; }

 private:
  QVBoxLayout* column_;
  QStringList lines_;
};

}  // namespace dagamo
