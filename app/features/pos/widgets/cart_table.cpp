/*
 * Shows the cart as a table whose cells look like buttons and fields but are painted, not built
 * from widgets. CartTableModel reads the lines through a pointer to the caller's vector and turns
 * them into text, CartRowDelegate draws that text, and CartTableView handles size, mouse and
 * keyboard. The view never changes the cart: clicks and keys become signals carrying a row number,
 * and whoever owns the lines edits them and then calls refresh on the model. Column widths and
 * alignment come from shared functions, so painting, headers and layout have to change together.
 */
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
// The width the product name should have before other columns give way.
constexpr int kNameRoom = 200;

// Used by the delegate for cells and by the model for cells and headers, so a title lines up with
// the values below it.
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

  // The view fixes its row height from the same constant, so changing kRowHeight moves both.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {60, kRowHeight}; }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The view hands one painter from cell to cell; without this save and the restore at the end,
    // the font, pen and render hints set here would leak into the next cell.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    // Null when the delegate paints without an item view, in which case no row counts as the
    // keyboard row.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The row Enter and Delete act on, shown only while the cart has the
    // keyboard: the soft theme colour framed in the primary colour.
    const bool keyboardRow = view && view->hasFocus() && view->currentIndex().row() == index.row();
    // The keyboard row skips the divider because its frame covers the bottom edge.
    if (keyboardRow) {
      p->fillRect(cell, themeColor(ColorRole::PrimarySoft));
    } else {
      p->setPen(QPen(themeColor(ColorRole::Divider), 1));
      p->drawLine(cell.bottomLeft(), cell.bottomRight());
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect inner = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
    QFont font = option.font;
    font.setPixelSize(13);
    switch (index.column()) {
      case CartTableModel::Unit:
        // Drawn as a drop-down box when there is something to choose; a product with a single unit
        // gets plain text, and activateCell ignores a click on it.
        if (index.data(CartTableModel::HasUnitChoiceRole).toBool()) {
          const QRectF box = QRectF(cell).adjusted(5, 9, -5, -9);
          QPainterPath path;
          path.addRoundedRect(box, 8, 8);
          p->fillPath(path, Qt::white);
          p->setPen(QPen(themeColor(ColorRole::LineStrong), 1));
          p->drawPath(path);
          p->setFont(font);
          p->setPen(themeColor(ColorRole::Ink));
          // The 22 pixels kept free on the right hold the chevron: it starts 20 pixels from the
          // box edge and is 16 wide, which leaves 2 pixels before it and 4 after it.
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
        // The text sits 4 + 6 pixels in from each side of the cell. columnWidth adds the same
        // insets to the price column, so a change here needs one there or long prices get elided.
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
        // A 26 pixel square around the cell's centre, with the 18 pixel icon centred by stepping
        // back half its size. The click area is still the whole cell.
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
      // The product name is the one column left for this branch.
      default:
        font.setWeight(QFont::DemiBold);
        drawText(p, inner, text, font, themeColor(ColorRole::Ink), columnAlignment(index.column()));
    }
    // Comes last so the frame lies over the box and icon fills. keyboardRow is true only with a
    // non-null view, so the dereference holds.
    if (keyboardRow) drawKeyboardFrame(p, cell, index, view->currentIndex().column());
    p->restore();
  }

 private:
  // Each cell draws its share of the frame around the row, and the current
  // cell (the one Enter works) gets a bar under it.
  static void drawKeyboardFrame(QPainter* p, const QRect& cell, const QModelIndex& index, int currentColumn) {
    const QColor primary = themeColor(ColorRole::Primary);
    const int last = index.model()->columnCount() - 1;
    // Plain pixel edges let the strips of neighbouring cells join into one line without soft
    // seams.
    p->setRenderHint(QPainter::Antialiasing, false);
    p->fillRect(QRect(cell.left(), cell.top(), cell.width(), 2), primary);
    // QRect::bottom() is the last row inside the cell, not one past it. In a cell with top 0 and
    // height 48 it is 47, so this strip starts at 46 and covers 46 and 47.
    p->fillRect(QRect(cell.left(), cell.bottom() - 1, cell.width(), 2), primary);
    if (index.column() == 0) p->fillRect(QRect(cell.left(), cell.top(), 2, cell.height()), primary);
    if (index.column() == last) p->fillRect(QRect(cell.right() - 1, cell.top(), 2, cell.height()), primary);
    // In that same 48 pixel cell the bar covers rows 42 to 44, leaving row 45 clear above the
    // bottom strip.
    if (index.column() == currentColumn)
      p->fillRect(QRect(cell.left() + 4, cell.bottom() - 5, cell.width() - 8, 3), primary);
  }

  // Measures with the very font it draws with, so the ellipsis falls where the text would leave
  // the rectangle; callers must finish changing size and weight first.
  static void drawText(QPainter* p, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
                       Qt::Alignment alignment) {
    p->setFont(font);
    p->setPen(color);
    p->drawText(rect, alignment, QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
  }
};

}  // namespace

CartTableModel::CartTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Keeps the pointer, not a copy: the vector must outlive its use here, and null shows an empty
// table. The reset signals make the view drop what it knew of the old lines.
void CartTableModel::setLines(const std::vector<CartItem>* lines) {
  beginResetModel();
  lines_ = lines;
  endResetModel();
}

// To be called after the lines behind the pointer change, since the model can't notice that
// itself. A reset also clears the view's current cell, so a caller that wants the cursor kept has
// to set it again.
void CartTableModel::refresh() {
  beginResetModel();
  endResetModel();
}

// A valid parent means a question about a cell's children, and a flat table has none.
int CartTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !lines_ ? 0 : static_cast<int>(lines_->size());
}

int CartTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CartTableModel::data(const QModelIndex& index, int role) const {
  // The row is checked against the vector's present size, because the caller may have shortened it
  // since the index was made.
  if (!index.isValid() || !lines_ || index.row() >= rowCount()) return {};
  const CartItem& line = (*lines_)[static_cast<size_t>(index.row())];
  // Two units are the least that give a choice. The delegate, the mouse and the keyboard all ask
  // this role, so they agree on which unit cells can be opened.
  if (role == HasUnitChoiceRole) return index.column() == Unit && line.units.size() >= 2;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columnAlignment(index.column()));
  // The tooltip returns the same text as the cell, so an elided name can be read in full by
  // hovering.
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
    // The remove column has no text; the delegate paints its icon.
    default:
      return {};
  }
}

QVariant CartTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columnAlignment(section));
  // The remove column shows no title; a screen reader still names it.
  if (role == Qt::AccessibleTextRole && section == Remove) return QStringLiteral("Hapus");
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  static const char* const titles[] = {"No",  "Kode",   "Nama Barang",   "Satuan", "Harga (Rp)",
                                       "Qty", "Diskon", "Subtotal (Rp)", ""};
  // The titles are picked by column number, so they must stay in the order of the column enum and
  // number ColumnCount; the range check guards the array.
  return section >= 0 && section < ColumnCount ? QString(titles[section]) : QVariant();
}

// Returns pixels, where 0 means the column has no width of its own. The constructor stretches such
// a column, and resizeEvent counts it as nothing when it works out the room left for the name.
int CartTableModel::columnWidth(int column) {
  // The money columns fit the largest amount a line can show (Rp 999.999.999)
  // in the bold cell font; the name column takes what is left and elides.
  static const int money = [] {
    // Must match the 13 pixel bold font the delegate uses for prices and subtotals. Measured on
    // the first call and kept, so the application object has to exist by then and a later font
    // change is not picked up.
    QFont font;
    font.setPixelSize(13);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(QStringLiteral("999.999.999"));
  }();
  switch (column) {
    case No:
      return 34;
    case Code:
      return 72;
    case Name:
      return 0;
    case Unit:
      return 88;
    case Price:
      return money + 2 * 4 + 2 * 6 + 4;  // box inset and text padding
    case Qty:
      return 58;
    case Discount:
      return 62;
    case Subtotal:
      // Subtotal has no box, so it needs just the cell padding: 16 pixels plus 4 spare, against 24
      // in all for the price.
      return money + 2 * kCellPadding + 4;
    case Remove:
      return 36;
    default:
      return 0;
  }
}

// The model is used right away and must not be null. Setting it on the view does not pass
// ownership, so it has to live as long as the view.
CartTableView::CartTableView(CartTableModel* model, QWidget* parent) : QTableView(parent), model_(model) {
  setObjectName("cartTable");
  setModel(model);
  // Parented to the view because setItemDelegate does not take ownership.
  setItemDelegate(new CartRowDelegate(this));
  setShowGrid(false);
  setFrameShape(QFrame::NoFrame);
  // Without selection there is still a current cell, and that is what the arrows move and the
  // delegate highlights.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);
  setWordWrap(false);
  // One Tab stop: arrows move inside the cart, Tab goes on to the payment.
  setTabKeyNavigation(false);
  // With no sideways scrolling, columns that don't fit must give way, which resizeEvent takes care
  // of.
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
    // The width of 0 from columnWidth picks the name column as the one that stretches.
    head->setSectionResizeMode(c, width ? QHeaderView::Fixed : QHeaderView::Stretch);
    if (width) head->resizeSection(c, width);
  }
  // A click on a cell acts at once, like the buttons it shows.
  connect(this, &QAbstractItemView::clicked, this, &CartTableView::activateCell);
  // The hint painted over an empty cart is read out as the table's description.
  const auto describe = [this] { setAccessibleDescription(model_->rowCount() == 0 ? emptyText() : QString()); };
  // These three signals cover the ways the row count can change here. The direct call after them
  // sets the description for the rows the model already has, for which no signal will come.
  connect(model, &QAbstractItemModel::modelReset, this, describe);
  connect(model, &QAbstractItemModel::rowsInserted, this, describe);
  connect(model, &QAbstractItemModel::rowsRemoved, this, describe);
  describe();
}

void CartTableView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // The product name is what the cashier checks after a scan, so it gets the
  // room first: on a narrow till the code column goes (the name says more),
  // and then the line number.
  int fixed = 0;
  for (int c = 0; c < CartTableModel::ColumnCount; ++c) fixed += CartTableModel::columnWidth(c);
  // Hidden columns are still counted in fixed, so the result depends on the viewport width alone
  // and can't flip back and forth as columns come and go.
  const int room = viewport()->width() - fixed;
  // With 150 pixels of room the code column goes, and its 72 pixels bring the name to 222, so the
  // line number stays. With 120 the name would reach just 192, so both go.
  setColumnHidden(CartTableModel::Code, room < kNameRoom);
  setColumnHidden(CartTableModel::No, room + CartTableModel::columnWidth(CartTableModel::Code) < kNameRoom);
}

QString CartTableView::emptyText() {
  return QStringLiteral("Mode Zero-Mouse Aktif: Ketik barang/scan barcode, atau tekan Enter kosong untuk atur Qty.");
}

// Reached from mouse clicks and from keyPressEvent. The flag in editRequested tells the two
// editable cells apart: true for the price, false for the quantity.
void CartTableView::activateCell(const QModelIndex& index) {
  if (!index.isValid()) return;
  const int row = index.row();
  switch (index.column()) {
    case CartTableModel::Unit:
      // Passes the cell's rectangle in viewport coordinates, so a receiver that places something
      // by it must map it from the viewport first.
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
    // A click on a plain text cell does nothing, unlike Enter there, which opens the quantity.
    default:
      break;
  }
}

void CartTableView::keyPressEvent(QKeyEvent* event) {
  // From the keyboard: Enter or Space works the cell under the cursor (on the
  // plain text cells it opens the quantity), Delete removes the line.
  const QModelIndex current = currentIndex();
  // Repeats from a key held down skip these actions, so a long press on Delete removes one line
  // instead of emptying the cart.
  if (current.isValid() && !event->isAutoRepeat()) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space: {
        const int column = current.column();
        const bool works = column == CartTableModel::Price || column == CartTableModel::Qty ||
                           column == CartTableModel::Remove ||
                           (column == CartTableModel::Unit && current.data(CartTableModel::HasUnitChoiceRole).toBool());
        // A unit cell without a choice counts as plain text here; sent to activateCell it would do
        // nothing, and Enter would seem dead.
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
  // Other keys, the arrows among them, keep the table's usual behaviour, which moves the current
  // cell.
  QTableView::keyPressEvent(event);
}

void CartTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // The whole row is highlighted, not just the cell: repaint both rows whole
  // so no stale highlight stays behind.
  viewport()->update();
}

void CartTableView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // If no cell is current after the base handling, the cursor starts on the first line's quantity,
  // so Enter has something to act on. An empty cart has no such cell and is skipped.
  if (!currentIndex().isValid() && model_->rowCount() > 0) setCurrentIndex(model_->index(0, CartTableModel::Qty));
  viewport()->update();
}

void CartTableView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  // The row highlight depends on hasFocus(), so losing the keyboard has to repaint the cells to
  // take it away.
  viewport()->update();
}

// Paints the hint after the base class has drawn the empty table, so it lies on top. It goes on
// the viewport, where a scroll area's contents are drawn, and wraps inside 40 pixel side margins
// on narrow screens.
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
