#include "features/pos/widgets/cart_table.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "core/theme/dagamo_theme.h"
#include "core/theme/style.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/qt_text.h"

namespace dagamo {

namespace {

constexpr int kRowHeight = 48;
constexpr int kCellPadding = 8;

Qt::Alignment columnAlignment(int column) {
  switch (column) {
    case CartTableModel::Price:
    case CartTableModel::Discount:
    case CartTableModel::Subtotal:
      return Qt::AlignRight | Qt::AlignVCenter;
    case CartTableModel::Qty:
    case CartTableModel::Remove:
      return Qt::AlignCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Paints every cell; the look of the interactive cells lives here so that a
// redraw of the cart never has to create widgets.
class CartRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {60, kRowHeight}; }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool keyboardRow = view && view->hasFocus() && view->currentIndex().row() == index.row();
    if (keyboardRow) p->fillRect(cell, themeColor(ColorRole::Hover));
    p->setPen(QPen(themeColor(ColorRole::Divider), 1));
    p->drawLine(cell.bottomLeft(), cell.bottomRight());

    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect inner = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
    QFont font = option.font;
    font.setPixelSize(13);
    switch (index.column()) {
      case CartTableModel::Unit:
        if (index.data(CartTableModel::HasUnitChoiceRole).toBool()) {
          const QRectF box = QRectF(cell).adjusted(5, 9, -5, -9);
          QPainterPath path;
          path.addRoundedRect(box, 8, 8);
          p->fillPath(path, Qt::white);
          p->setPen(QPen(themeColor(ColorRole::LineStrong), 1));
          p->drawPath(path);
          p->setFont(font);
          p->setPen(themeColor(ColorRole::Ink));
          const QRect textRect = box.toRect().adjusted(9, 0, -22, 0);
          p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
          const QPixmap chevron = appPixmap("chevron_down", themeColor(ColorRole::Muted), 16);
          p->drawPixmap(int(box.right()) - 20, int(box.center().y()) - 8, chevron);
        } else {
          drawText(p, inner, text, font, themeColor(ColorRole::Ink), columnAlignment(index.column()));
        }
        break;
      case CartTableModel::Price:
      case CartTableModel::Qty: {
        const bool qty = index.column() == CartTableModel::Qty;
        const QRectF box = QRectF(cell).adjusted(4, 10, -4, -10);
        QPainterPath path;
        path.addRoundedRect(box, 7, 7);
        p->fillPath(path, DagamoTheme::softBlueBg());
        font.setBold(true);
        drawText(p, box.toRect().adjusted(6, 0, -6, 0), text, font,
                 qty ? DagamoTheme::primaryBlue() : themeColor(ColorRole::Ink),
                 qty ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
        break;
      }
      case CartTableModel::Subtotal:
        font.setBold(true);
        drawText(p, inner, text, font, themeColor(ColorRole::Ink), columnAlignment(index.column()));
        break;
      case CartTableModel::Remove: {
        const QRect box(cell.center().x() - 13, cell.center().y() - 13, 26, 26);
        if (option.state & QStyle::State_MouseOver) {
          QPainterPath path;
          path.addRoundedRect(box, 7, 7);
          p->fillPath(path, themeColor(ColorRole::DangerSoft));
        }
        p->drawPixmap(box.center().x() - 9, box.center().y() - 9,
                      appPixmap("close", themeColor(ColorRole::Danger), 18));
        break;
      }
      case CartTableModel::No:
      case CartTableModel::Code:
      case CartTableModel::Discount:
        drawText(p, inner, text, font, themeColor(ColorRole::Muted), columnAlignment(index.column()));
        break;
      default:
        font.setWeight(QFont::DemiBold);
        drawText(p, inner, text, font, themeColor(ColorRole::Ink), columnAlignment(index.column()));
    }
    p->restore();
  }

 private:
  static void drawText(QPainter* p, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
                       Qt::Alignment alignment) {
    p->setFont(font);
    p->setPen(color);
    p->drawText(rect, alignment, QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
  }
};

}  // namespace

CartTableModel::CartTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CartTableModel::setLines(const std::vector<CartItem>* lines) {
  beginResetModel();
  lines_ = lines;
  endResetModel();
}

void CartTableModel::refresh() {
  beginResetModel();
  endResetModel();
}

int CartTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !lines_ ? 0 : static_cast<int>(lines_->size());
}

int CartTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CartTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !lines_ || index.row() >= rowCount()) return {};
  const CartItem& line = (*lines_)[static_cast<size_t>(index.row())];
  if (role == HasUnitChoiceRole) return index.column() == Unit && line.units.size() >= 2;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columnAlignment(index.column()));
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case No:
      return index.row() + 1;
    case Code:
      return qs(line.product_code);
    case Name:
      return qs(line.product_name);
    case Unit:
      return qs(line.selected_unit.unit_name);
    case Price:
      return qs(ThousandsFormatter::format(line.price));
    case Qty:
      return QString::number(line.qty);
    case Discount:
      return qs(ThousandsFormatter::format(line.discount));
    case Subtotal:
      return qs(ThousandsFormatter::format(line.subtotal()));
    default:
      return {};
  }
}

QVariant CartTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columnAlignment(section));
  if (role != Qt::DisplayRole) return {};
  static const char* const titles[] = {"No",  "Kode",   "Nama Barang",   "Satuan", "Harga (Rp)",
                                       "Qty", "Diskon", "Subtotal (Rp)", ""};
  return section >= 0 && section < ColumnCount ? QString(titles[section]) : QVariant();
}

int CartTableModel::columnWidth(int column) {
  static const int widths[] = {34, 75, 0, 92, 95, 60, 65, 95, 36};
  return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

CartTableView::CartTableView(CartTableModel* model, QWidget* parent) : QTableView(parent), model_(model) {
  setObjectName("cartTable");
  setModel(model);
  setItemDelegate(new CartRowDelegate(this));
  setShowGrid(false);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);
  setWordWrap(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  QHeaderView* head = horizontalHeader();
  head->setHighlightSections(false);
  head->setSectionsClickable(false);
  head->setFixedHeight(34);
  head->setMinimumSectionSize(20);
  for (int c = 0; c < CartTableModel::ColumnCount; ++c) {
    const int width = CartTableModel::columnWidth(c);
    head->setSectionResizeMode(c, width ? QHeaderView::Fixed : QHeaderView::Stretch);
    if (width) head->resizeSection(c, width);
  }
  // A click on a cell acts at once, like the buttons it shows.
  connect(this, &QAbstractItemView::clicked, this, &CartTableView::activateCell);
}

QString CartTableView::emptyText() {
  return QStringLiteral("Mode Zero-Mouse Aktif: Ketik barang/scan barcode, atau tekan Enter kosong untuk atur Qty.");
}

void CartTableView::activateCell(const QModelIndex& index) {
  if (!index.isValid()) return;
  const int row = index.row();
  switch (index.column()) {
    case CartTableModel::Unit:
      if (index.data(CartTableModel::HasUnitChoiceRole).toBool()) emit unitChoiceRequested(row, visualRect(index));
      break;
    case CartTableModel::Price:
      emit editRequested(row, true);
      break;
    case CartTableModel::Qty:
      emit editRequested(row, false);
      break;
    case CartTableModel::Remove:
      emit removeRequested(row);
      break;
    default:
      break;
  }
}

void CartTableView::keyPressEvent(QKeyEvent* event) {
  // From the keyboard: Enter or Space works the cell under the cursor (on the
  // plain text cells it opens the quantity), Delete removes the line.
  const QModelIndex current = currentIndex();
  if (current.isValid() && !event->isAutoRepeat()) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space: {
        const int column = current.column();
        const bool works = column == CartTableModel::Price || column == CartTableModel::Qty ||
                           column == CartTableModel::Remove ||
                           (column == CartTableModel::Unit && current.data(CartTableModel::HasUnitChoiceRole).toBool());
        if (works)
          activateCell(current);
        else
          emit editRequested(current.row(), false);
        return;
      }
      case Qt::Key_Delete:
        emit removeRequested(current.row());
        return;
      default:
        break;
    }
  }
  QTableView::keyPressEvent(event);
}

void CartTableView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (model_->rowCount() > 0) return;
  QPainter p(viewport());
  QFont font = this->font();
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(themeColor(ColorRole::Faint));
  const QRect area = viewport()->rect().adjusted(40, 0, -40, 0);
  p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, emptyText());
}

}  // namespace dagamo
