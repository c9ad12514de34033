#include "features/till/widgets/ticket_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/widgets/qt_text.h"

namespace dagamo {
namespace {

QLabel* ticketLabel(const QString& text, const TicketLine& line, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // One line per label, as on the paper: a wrapping label would make the
  // view's height depend on its width, and a form that scrolls then squeezes
  // the lines into one another. Too long a text is cut at the card's edge.
  label->setWordWrap(false);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font = label->font();
  font.setBold(line.bold);
  if (line.size == TicketLine::Size::Large) font.setPointSizeF(font.pointSizeF() * 1.2);
  label->setFont(font);
  label->setMinimumHeight(label->sizeHint().height());
  return label;
}

}  // namespace

TicketView::TicketView(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
  setObjectName("ticketView");
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(2);
}

void TicketView::setTicket(const TicketDocument& ticket) {
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  lines_.clear();
  for (const TicketLine& line : ticket.lines) {
    switch (line.kind) {
      case TicketLine::Kind::Row: {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        QLabel* left = ticketLabel(qs(line.left), line, row);
        QLabel* right = ticketLabel(qs(line.right), line, row);
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A screen reader hears the figure with its label.
        right->setAccessibleName(qs(line.left));
        right->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout->addWidget(left, 1);
        layout->addWidget(right, 0);
        column_->addWidget(row);
        lines_ << qs(line.left) + " | " + qs(line.right);
        break;
      }
      case TicketLine::Kind::Text: {
        QLabel* label = ticketLabel(qs(line.left), line, this);
        if (line.centred) label->setAlignment(Qt::AlignHCenter);
        column_->addWidget(label);
        lines_ << qs(line.left);
        break;
      }
      case TicketLine::Kind::Divider: {
        auto* rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Plain);
        column_->addWidget(rule);
        break;
      }
      case TicketLine::Kind::Gap:
        column_->addSpacing(static_cast<int>(line.gap));
        break;
    }
  }
}

}  // namespace dagamo
