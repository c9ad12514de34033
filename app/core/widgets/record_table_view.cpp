/*
 * Draws a record list and turns mouse and keyboard input into row and button signals. The delegate
 * paints each cell from the model's readers, and one geometry helper places the buttons for both
 * painting and hit-testing. Input handlers find a row and an action name, then pass them to
 * activate or trigger, which check them against the model before emitting. Selected row, current
 * row, hovered row and focused button are separate states, and changing one repaints only the rows
 * concerned. While a status text is set or the model is empty, a message replaces the rows and the
 * mouse and keyboard find nothing to act on.
 */
#include "core/widgets/record_table_view.h"

#include <QAccessible>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

#include "core/theme/style.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/latest_query.h"
#include "core/widgets/record_table_accessible.h"

namespace dagamo {

namespace {

constexpr int kCellPadding = 10;
constexpr int kButtonSize = 30;  // icon buttons are square; text buttons this high
constexpr int kButtonGap = 6;
constexpr int kIconSize = 18;
constexpr int kBadgeHeight = 22;
constexpr int kBadgeGap = 6;

QFont sized(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal) {
  QFont font = base;
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

QFont buttonFont(const QFont& base) { return sized(base, 12, QFont::DemiBold); }

// What a text button reads: its own text, or the cell's for a drop-down.
QString buttonText(const RecordAction& action, const QString& cellText) {
  return action.showsCellText ? cellText : action.text;
}

// A text 34 pixels wide needs 34 + 24 = 58 pixels, or 80 with an icon, which adds 16 for itself
// and 6 for its gap. A drop-down whose cell text is empty still gets the padding and the icon, so
// it does not collapse into a square icon button.
int buttonWidth(const RecordAction& action, const QFontMetrics& metrics, const QString& cellText) {
  const QString text = buttonText(action, cellText);
  if (text.isEmpty() && !action.showsCellText) return kButtonSize;
  const int icon = action.icon.isEmpty() ? 0 : kIconSize - 2 + 6;
  return metrics.horizontalAdvance(text) + 2 * 12 + icon;
}

// Where the buttons of an actions cell go. Painting and hit-testing both ask
// here, so a click lands on exactly what was drawn. A drop-down never grows
// beyond its cell: its text is shortened instead.
std::vector<QRect> buttonRects(const QRect& cell, const std::vector<const RecordAction*>& actions,
                               Qt::Alignment alignment, const QFont& font, const QString& cellText) {
  // The metrics must come from the same font the button texts are painted in, or the rectangles
  // would not match the texts.
  const QFontMetrics metrics(buttonFont(font));
  std::vector<int> widths;
  int total = 0;
  for (const RecordAction* action : actions) {
    widths.push_back(buttonWidth(*action, metrics, cellText));
    if (action->showsCellText) widths.back() = std::min(widths.back(), cell.width() - 2 * kCellPadding);
    total += widths.back();
  }
  // Gaps lie only between buttons: two icon buttons take 30 + 6 + 30 = 66 pixels. The guard keeps
  // an empty list from subtracting one from an unsigned zero.
  if (!actions.empty()) total += kButtonGap * static_cast<int>(actions.size() - 1);
  int x = cell.left() + kCellPadding;
  // QRect::right() is the last pixel inside the rectangle, hence the + 1. Centred, those 66 pixels
  // in a cell 90 wide start 12 pixels from its left edge. Centring ignores the cell padding, while
  // the left and right cases keep it.
  if (alignment & Qt::AlignRight)
    x = cell.right() + 1 - kCellPadding - total;
  else if (alignment & Qt::AlignHCenter)
    x = cell.left() + (cell.width() - total) / 2;
  const int y = cell.top() + (cell.height() - kButtonSize) / 2;
  std::vector<QRect> rects;
  for (int width : widths) {
    rects.emplace_back(x, y, width, kButtonSize);
    x += width + kButtonGap;
  }
  return rects;
}

// Maps a tone to the pale fill that goes behind it, for hovered buttons and focused icon buttons.
// A tone without a soft partner, such as the default Subtle, falls back to the band colour.
ColorRole softOf(ColorRole tone) {
  switch (tone) {
    case ColorRole::Danger:
      return ColorRole::DangerSoft;
    case ColorRole::Success:
      return ColorRole::SuccessSoft;
    case ColorRole::Warning:
      return ColorRole::WarningSoft;
    case ColorRole::Info:
      return ColorRole::InfoSoft;
    case ColorRole::Primary:
      return ColorRole::PrimarySoft;
    default:
      return ColorRole::Band;
  }
}

// Leaves its font and pen set on the painter, so a caller that draws afterwards must set its own.
void drawElided(QPainter* p, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
                Qt::Alignment alignment) {
  p->setFont(font);
  p->setPen(color);
  p->drawText(rect, alignment, QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
}

}  // namespace

// Paints every cell of a RecordTableView from the model's readers; it reads
// the view's state (current row, selection, hover, keyboard focus on a button).
class RecordCellDelegate : public QStyledItemDelegate {
 public:
  explicit RecordCellDelegate(RecordTableView* view) : QStyledItemDelegate(view), view_(view) {}

  // The height follows the view's single row height, so no cell content is ever measured for it.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {60, view_->rowHeight()}; }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const RecordTableModelBase* model = view_->model_;
    if (!model) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const int row = index.row();
    const int column = index.column();
    const QRect cell = option.rect;
    // The current row is highlighted only while the view has the focus. Without it the row stays
    // current but looks like its neighbours, unless it is also selected.
    const bool keyboardRow = view_->hasFocus() && view_->currentRow() == row;
    // The order decides which fill wins: selection or keyboard row, then hover, then tint. The
    // tint falls on rows 0, 2, 4 and so on, counted from zero.
    if (row == view_->selectedRow_ || keyboardRow)
      p->fillRect(cell, themeColor(ColorRole::PrimarySoft));
    else if (row == view_->hoverRow_)
      p->fillRect(cell, themeColor(ColorRole::Hover));
    else if (view_->tinted_ && row % 2 == 0)
      p->fillRect(cell, themeColor(ColorRole::RowTint));
    p->setPen(QPen(themeColor(ColorRole::Divider), 1));
    p->drawLine(cell.bottomLeft(), cell.bottomRight());

    const RecordColumnInfo& info = model->columnInfo(column);
    const QRect inner = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
    // A colour given by the record beats the one of the style, and only the Muted style has a
    // default other than ink.
    const QColor ink = themeColor(
        model->cellInk(row, column).value_or(info.style == CellStyle::Muted ? ColorRole::Muted : ColorRole::Ink));
    switch (info.style) {
      case CellStyle::Text:
      case CellStyle::Muted:
      case CellStyle::Money:
        drawElided(p, inner, model->cellText(row, column), sized(option.font, 13), ink, info.alignment);
        break;
      case CellStyle::Bold:
        drawElided(p, inner, model->cellText(row, column), sized(option.font, 13, QFont::Bold), ink, info.alignment);
        break;
      case CellStyle::TwoLine:
        paintTwoLines(p, inner, row, column, option.font, ink, info.alignment);
        break;
      case CellStyle::Badge:
        paintBadges(p, inner, model->cellBadges(row, column), model->cellBadgeTone(row, column), option.font,
                    info.alignment);
        break;
      case CellStyle::Actions: {
        // Buttons get the whole cell rather than the inner rectangle, because buttonRects applies
        // the padding itself and hit-testing passes the whole cell too.
        const std::vector<const RecordAction*> actions = model->cellActions(row, column);
        if (actions.empty())  // a drop-down with nothing to choose: just its text
          drawElided(p, inner, model->cellText(row, column), sized(option.font, 13), ink, info.alignment);
        else
          paintButtons(p, cell, row, actions, model->cellText(row, column), option.font, info.alignment);
        break;
      }
    }
    p->restore();
  }

 private:
  void paintTwoLines(QPainter* p, const QRect& inner, int row, int column, const QFont& base, const QColor& ink,
                     Qt::Alignment alignment) const {
    const RecordTableModelBase* model = view_->model_;
    const QString second = model->cellSecondLine(row, column);
    const QFont first = sized(base, 14, QFont::Bold);
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (second.isEmpty()) {
      drawElided(p, inner, model->cellText(row, column), first, ink, horizontal | Qt::AlignVCenter);
      return;
    }
    // Texts too wide for the cell wrap at their spaces while the row has room:
    // the first text first (keeping a line for each line of the second: a
    // long name must not push the date or the limit out of the row), then
    // the second, in which a line break starts a further line. Only the last
    // line that fits is shortened.
    const QFont small = sized(base, 12);
    const QFontMetrics firstMetrics(first);
    const QFontMetrics metrics(small);
    const int firstHeight = firstMetrics.height();
    const int lineHeight = metrics.height();
    const int secondLines = static_cast<int>(second.count(QLatin1Char('\n'))) + 1;
    // With 64 pixels of height, first lines of 17 and one second line of 15, the first text may
    // take (64 - 2 - 15) / 17 = 2 lines. The minimum of 1 keeps a line for it even in a row that
    // is too low.
    const int firstRoom = std::max(1, (inner.height() - 2 - lineHeight * secondLines) / firstHeight);
    const QStringList firstLines = wrapLines({model->cellText(row, column)}, firstMetrics, inner.width(), firstRoom);
    const int used = firstHeight * int(firstLines.size()) + 2;
    // The second text gets what the first really used, not what it was allowed. In the same 64
    // pixels, a first text that needs one line uses 17 + 2 = 19 and leaves 45 / 15 = 3 lines.
    const int room = std::max(1, (inner.height() - used) / lineHeight);
    const QStringList lines = wrapLines(second.split(QLatin1Char('\n')), metrics, inner.width(), room);
    // Both texts are centred as one block: with one line each, (64 - 19 - 15) / 2 = 15 pixels stay
    // free above.
    int top = inner.top() + (inner.height() - used - lineHeight * int(lines.size())) / 2;
    for (const QString& line : firstLines) {
      drawElided(p, QRect(inner.left(), top, inner.width(), firstHeight), line, first, ink,
                 horizontal | Qt::AlignVCenter);
      top += firstHeight;
    }
    top += 2;
    const QColor secondInk = themeColor(model->cellSecondInk(row, column).value_or(ColorRole::Muted));
    for (int i = 0; i < lines.size(); ++i)
      drawElided(p, QRect(inner.left(), top + i * lineHeight, inner.width(), lineHeight), lines[i], small, secondInk,
                 horizontal | Qt::AlignVCenter);
  }

  // The lines as they fit `width`, broken at spaces, at most `room` of them
  // (the text that does not fit stays on the last, which is then shortened).
  static QStringList wrapLines(const QStringList& given, const QFontMetrics& metrics, int width, int room) {
    // The room must be at least 1, which both callers ensure, because the joining loop below needs
    // a line to append to.
    QStringList out;
    for (qsizetype index = 0; index < given.size(); ++index) {
      const QString& line = given[index];
      // A line wraps only while each line after it keeps a row of its own.
      const qsizetype later = given.size() - index - 1;
      QString current;
      for (const QString& word : line.split(QLatin1Char(' '))) {
        const QString longer = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // With two given lines and room for 3, the first may wrap once (0 + 1 + 1 < 3) and no more
        // (1 + 1 + 1 is not below 3), so the second keeps its row. A single word wider than the
        // cell is never split; drawing shortens it.
        if (!current.isEmpty() && metrics.horizontalAdvance(longer) > width && out.size() + 1 + later < room) {
          out << current;
          current = word;
        } else {
          current = longer;
        }
      }
      out << current;
    }
    // Three given lines with room for two end as two, the second holding the texts of both later
    // lines with a space between them.
    while (out.size() > room) {  // more given lines than room: join the rest onto the last
      const QString last = out.takeLast();
      out.last() += QLatin1Char(' ') + last;
    }
    return out;
  }

  static void paintBadges(QPainter* p, const QRect& inner, const QStringList& texts, const BadgeTone& tone,
                          const QFont& base, Qt::Alignment alignment) {
    const QFont font = sized(base, 11, QFont::Bold);
    const QFontMetrics metrics(font);
    // The pills go into lines: as many as fit side by side, then the next
    // line while the row is tall enough for it; what is left over on the
    // last line is cut short.
    const int lineCount = std::max(1, (inner.height() - 4 + kBadgeGap) / (kBadgeHeight + kBadgeGap));
    std::vector<std::vector<std::pair<QString, int>>> lines(1);
    int lineWidth = 0;
    for (const QString& text : texts) {
      // The 16 pixels are the pill's inner padding, 8 on each side. widthFor adds the same amount,
      // so change both together.
      const int width = metrics.horizontalAdvance(text) + 16;
      const int needed = lines.back().empty() ? width : lineWidth + kBadgeGap + width;
      // A pill never leaves an empty line behind: one wider than the cell stays on the line it
      // would start and is shortened when drawn. On the last allowed line the width simply runs
      // over.
      if (!lines.back().empty() && needed > inner.width() && static_cast<int>(lines.size()) < lineCount) {
        lines.emplace_back();
        lineWidth = width;
      } else {
        lineWidth = needed;
      }
      lines.back().emplace_back(text, width);
    }
    // Two lines are 2 * 28 - 6 = 50 pixels high, as the gap after the last one does not count.
    const int blockHeight = static_cast<int>(lines.size()) * (kBadgeHeight + kBadgeGap) - kBadgeGap;
    int y = inner.top() + (inner.height() - blockHeight) / 2;
    p->setFont(font);
    for (const auto& line : lines) {
      int total = 0;
      for (const auto& [text, width] : line) total += width + (total > 0 ? kBadgeGap : 0);
      int x = inner.left();
      // Alignment applies only when the pills leave space. A line that is too wide starts at the
      // left edge, so the cut falls on its end.
      if (total < inner.width()) {
        if (alignment & Qt::AlignRight)
          x = inner.right() + 1 - total;
        else if (alignment & Qt::AlignHCenter)
          x = inner.left() + (inner.width() - total) / 2;
      }
      // Taken by value, since shortening the text and the width must not change the measured
      // lines.
      for (auto [text, width] : line) {
        const int room = inner.right() + 1 - x;
        // Less than 24 pixels would leave under 8 for text after the padding, so the rest of the
        // line is dropped.
        if (room < 24) break;
        if (width > room) {  // the last one that fits in part
          width = room;
          text = metrics.elidedText(text, Qt::ElideRight, width - 16);
        }
        QPainterPath pill;
        pill.addRoundedRect(QRectF(x, y, width, kBadgeHeight), kBadgeHeight / 2.0, kBadgeHeight / 2.0);
        p->fillPath(pill, themeColor(tone.fill));
        p->setPen(themeColor(tone.ink));
        p->drawText(QRect(x, y, width, kBadgeHeight), Qt::AlignCenter, text);
        x += width + kBadgeGap;
      }
      y += kBadgeHeight + kBadgeGap;
    }
  }

  void paintButtons(QPainter* p, const QRect& cell, int row, const std::vector<const RecordAction*>& actions,
                    const QString& cellText, const QFont& base, Qt::Alignment alignment) const {
    // The rectangles come in the order of the actions, so index i means the same button in both
    // lists.
    const std::vector<QRect> rects = buttonRects(cell, actions, alignment, base, cellText);
    const QFont font = buttonFont(base);
    for (size_t i = 0; i < actions.size(); ++i) {
      const RecordAction& action = *actions[i];
      // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp
      // under antialiasing.
      const QRectF box = QRectF(rects[i]).adjusted(0.5, 0.5, -0.5, -0.5);
      QPainterPath path;
      path.addRoundedRect(box, 8, 8);
      // Hover and focus are matched by row and action name, not by position, so they hold when
      // another row offers its buttons in different places.
      const bool hovered = row == view_->hoverRow_ && action.name == view_->hoverAction_;
      const bool focused = view_->hasFocus() && row == view_->currentRow() && action.name == view_->focusedAction_;
      QColor ink = themeColor(action.tone);
      const QString text = buttonText(action, cellText);
      // An icon button has no frame at rest. Its fill appears on hover or focus, and its icon
      // keeps the tone's colour.
      if (text.isEmpty() && !action.showsCellText) {
        if (hovered || focused) p->fillPath(path, themeColor(softOf(action.tone)));
      } else if (action.filled) {
        p->fillPath(path, hovered ? ink.darker(110) : ink);
        // From here the ink is what text and icon are drawn in, so it switches to the surface
        // colour after the fill has used the tone.
        ink = themeColor(ColorRole::Surface);
      } else {
        p->fillPath(path, hovered ? themeColor(softOf(action.tone)) : themeColor(ColorRole::Surface));
        p->setPen(QPen(themeColor(ColorRole::LineStrong), 1));
        p->drawPath(path);
      }
      if (focused) {
        p->setPen(QPen(themeColor(ColorRole::Primary), 2));
        p->drawPath(path);
      }
      const QRect r = rects[i];
      if (text.isEmpty() && !action.showsCellText) {
        // The centre of a 30-pixel square at 0 is pixel 14, so 14 - 9 + 1 = 6 leaves 6 pixels on
        // each side of the 18-pixel icon.
        p->drawPixmap(r.center().x() - kIconSize / 2 + 1, r.center().y() - kIconSize / 2 + 1,
                      appPixmap(action.icon, ink, kIconSize));
        continue;
      }
      if (action.showsCellText) {  // the text at the left, the icon (a chevron) at the right
        const int icon = action.icon.isEmpty() ? 0 : kIconSize - 2;
        if (icon)
          p->drawPixmap(r.right() - 8 - icon + 1, r.center().y() - icon / 2 + 1, appPixmap(action.icon, ink, icon));
        p->setFont(font);
        p->setPen(ink);
        // A drop-down 80 pixels wide with an icon keeps 80 - 10 - 8 - 16 - 2 = 44 pixels for its
        // text. It may have been narrowed to its cell, so the text is shortened to this room.
        const QRect room(r.left() + 10, r.top(), r.width() - 10 - 8 - icon - 2, r.height());
        p->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(font).elidedText(text, Qt::ElideRight, room.width()));
        continue;
      }
      int textLeft = r.left() + 12;
      if (!action.icon.isEmpty()) {
        const int icon = kIconSize - 2;
        p->drawPixmap(textLeft, r.center().y() - icon / 2 + 1, appPixmap(action.icon, ink, icon));
        textLeft += icon + 6;
      }
      p->setFont(font);
      p->setPen(ink);
      // Undoes the sum in buttonWidth: a button 58 pixels wide without an icon leaves 57 - 12 - 12
      // + 1 = 34, exactly the measured text, so nothing needs shortening here.
      p->drawText(QRect(textLeft, r.top(), r.right() - 12 - textLeft + 1, r.height()), Qt::AlignCenter, text);
    }
  }

  RecordTableView* view_;
};

RecordTableView::RecordTableView(QWidget* parent) : QTableView(parent) {
  installRecordTableAccessibility();
  setProperty("recordTable", true);
  setItemDelegate(new RecordCellDelegate(this));
  setShowGrid(false);
  setFrameShape(QFrame::NoFrame);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // The selection is the view's own (selectedRow): arrows move the current
  // row without selecting, so a list whose selection filters another panel
  // does not reload on every key.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab moves on to the next widget instead of stepping through cells; within a row, Left and
  // Right do the walking.
  setTabKeyNavigation(false);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, move events would arrive only with a button held down, and hover would not
  // work.
  setMouseTracking(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // One fixed height for every row: the view never measures rows, which keeps
  // a list of 100,000 records as quick as a short one.
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(20);
  verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
  QHeaderView* head = horizontalHeader();
  head->setHighlightSections(false);
  head->setSectionsClickable(false);
  head->setSectionsMovable(false);
  head->setFixedHeight(34);
  head->setMinimumSectionSize(20);
}

void RecordTableView::setRecordModel(RecordTableModelBase* model) {
  // Drops the reset handlers of the previous model, which would otherwise still change the rows of
  // the new one.
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  setModel(model);
  if (!model) return;
  // Connected after setModel, so the base view has finished its own reset, which clears the
  // current index, before the handler below sets it again. For the same reason the row is saved
  // before the reset begins.
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { keptRow_ = currentRow(); });
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    selectedRow_ = -1;
    hoverRow_ = -1;
    pressedRow_ = -1;
    focusedAction_.clear();
    const int rows = model_->rowCount();
    // The kept row is limited to the new list: row 7 of a list that now has 5 rows becomes row 4.
    // An empty list keeps no row.
    if (keptRow_ >= 0 && rows > 0) setCurrentRow(std::min(keptRow_, rows - 1));
    keptRow_ = -1;
  });
  sizeColumns();
}

// Gives each column a fixed width, or a share of what remains when its width is 0. The widths are
// also stored, so that updateFold can add them up while some columns are hidden.
void RecordTableView::sizeColumns() {
  if (!model_) return;
  QHeaderView* head = horizontalHeader();
  fixedWidths_.assign(static_cast<size_t>(model_->columnCount()), 0);
  for (int c = 0; c < model_->columnCount(); ++c) {
    const RecordColumnInfo& info = model_->columnInfo(c);
    int width = info.width;
    if (!info.fits.isEmpty()) {
      const int title = head->fontMetrics().horizontalAdvance(info.title) + 2 * kCellPadding + 4;
      // The largest claim wins: a declared width of 110, a sample text of 90 pixels (90 + 21 =
      // 111) and a title of 40 (40 + 24 = 64) give 111. A column with a sample is therefore fixed
      // even when its declared width is 0.
      width = std::max({width, widthFor(c, info.fits), title});
    }
    head->setSectionResizeMode(c, width > 0 ? QHeaderView::Fixed : QHeaderView::Stretch);
    if (width > 0) head->resizeSection(c, width);
    fixedWidths_[static_cast<size_t>(c)] = width;
  }
  updateFold();
}

void RecordTableView::foldWhenNarrow(std::vector<int> columns, int nameRoom, int foldedRowHeight) {
  foldColumns_ = std::move(columns);
  foldRoom_ = nameRoom;
  foldedRowHeight_ = foldedRowHeight;
  // The row height at this moment is the one an unfolded table returns to, so set the height
  // before calling this.
  unfoldedRowHeight_ = rowHeight();
  updateFold();
}

void RecordTableView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  updateFold();
}

void RecordTableView::updateFold() {
  if (!model_ || foldColumns_.empty()) return;
  // Measured with the columns shown, so that hiding them cannot flip the answer.
  int fixed = 0;
  for (const int width : fixedWidths_) fixed += width;
  // Fixed columns of 90, 110 and 90 in a viewport of 500 leave 210 pixels, so the table folds when
  // 220 are wanted and stays open when 210 are.
  const bool fold = viewport()->width() - fixed < foldRoom_;
  // Done before the early return, so that columns named by a later call are hidden even when the
  // table is already folded.
  for (const int column : foldColumns_)
    if (column >= 0 && column < model_->columnCount()) setColumnHidden(column, fold);
  if (fold == folded_) return;
  folded_ = fold;
  setRowHeight(fold ? foldedRowHeight_ : unfoldedRowHeight_);
  viewport()->update();
  emit foldedChanged(fold);
}

// Gives the column width at which the text shows whole, or 0 for a column that does not exist. A
// text of 80 pixels needs 80 + 20 + 1 = 101 in a plain cell and 117 in a pill. A two-line column
// is measured in the bold font of its first line.
int RecordTableView::widthFor(int column, const QString& text) const {
  if (!model_ || column < 0 || column >= model_->columnCount()) return 0;
  const QFont base = font();
  // The fonts and insets the delegate paints each style with; a pixel of
  // slack for the rounding of the text's advance.
  switch (model_->columnInfo(column).style) {
    case CellStyle::Bold:
      return QFontMetrics(sized(base, 13, QFont::Bold)).horizontalAdvance(text) + 2 * kCellPadding + 1;
    case CellStyle::TwoLine:
      return QFontMetrics(sized(base, 14, QFont::Bold)).horizontalAdvance(text) + 2 * kCellPadding + 1;
    case CellStyle::Badge:
      return QFontMetrics(sized(base, 11, QFont::Bold)).horizontalAdvance(text) + 16 + 2 * kCellPadding + 1;
    default:
      return QFontMetrics(sized(base, 13)).horizontalAdvance(text) + 2 * kCellPadding + 1;
  }
}

void RecordTableView::setRowHeight(int pixels) { verticalHeader()->setDefaultSectionSize(pixels); }
int RecordTableView::rowHeight() const { return verticalHeader()->defaultSectionSize(); }

namespace {
// The shown message is the table's accessible description: a reader is told
// when it changes.
void announceDescription(QWidget* view) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(view, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
}
}  // namespace

void RecordTableView::setEmptyText(const QString& text) {
  emptyText_ = text;
  viewport()->update();
  announceDescription(this);
}

void RecordTableView::setStatusText(const QString& text) {
  statusText_ = text;
  viewport()->update();
  announceDescription(this);
}

// Ties the loading message to a query's signals. A start shows it only when no rows are visible,
// so a quick reload does not blank the list, whereas a busy signal shows it even over rows.
void RecordTableView::showLoadsOf(LatestQueryBase* query) {
  static const QString loading = QStringLiteral("Memuat...");
  connect(query, &LatestQueryBase::started, this, [this] {
    if (!showsRows()) setStatusText(loading);
  });
  connect(query, &LatestQueryBase::busyChanged, this, [this](bool busy) {
    if (busy) setStatusText(loading);
  });
  connect(query, &LatestQueryBase::settled, this, [this] {
    // Clears only its own message: a failure text set in the meantime stays.
    if (statusText_ == loading) setStatusText({});
  });
}

// This is the gate for painting and input alike. A status text hides the rows even when the model
// holds some, and clicks and keys then cannot reach a row nobody sees.
bool RecordTableView::showsRows() const { return statusText_.isEmpty() && model_ && model_->rowCount() > 0; }

QString RecordTableView::shownMessage() const {
  if (!statusText_.isEmpty()) return statusText_;
  return showsRows() ? QString() : emptyText_;
}

void RecordTableView::setAlternatingTint(bool on) {
  tinted_ = on;
  viewport()->update();
}

// A row outside the list clears the selection. No signal is emitted here, so callers that change
// the selection from code do not hear themselves; activate announces the user's changes.
void RecordTableView::setSelectedRow(int row) {
  if (!model_ || row < -1 || row >= model_->rowCount()) row = -1;
  if (row == selectedRow_) return;
  const int old = selectedRow_;
  selectedRow_ = row;
  updateRow(old);
  updateRow(row);
}

int RecordTableView::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void RecordTableView::setCurrentRow(int row) {
  if (!model_ || row < 0 || row >= model_->rowCount()) return;
  setCurrentIndex(model_->index(row, 0));
}

QString RecordTableView::focusedAction() const { return focusedAction_; }

// Repaints the full width of a row, since its fill and outline cross all columns. Callers may pass
// -1 for no row, which does nothing.
void RecordTableView::updateRow(int row) {
  if (!model_ || row < 0 || row >= model_->rowCount()) return;
  const QRect first = visualRect(model_->index(row, 0));
  viewport()->update(QRect(0, first.top(), viewport()->width(), first.height()));
}

// Gives the button's place in viewport coordinates, or an empty rectangle when the row does not
// offer the action.
QRect RecordTableView::actionRect(int row, const QString& action) const {
  if (!model_ || row < 0 || row >= model_->rowCount()) return {};
  for (int c = 0; c < model_->columnCount(); ++c) {
    const RecordColumnInfo& info = model_->columnInfo(c);
    if (info.style != CellStyle::Actions) continue;
    const std::vector<const RecordAction*> actions = model_->cellActions(row, c);
    const std::vector<QRect> rects =
        buttonRects(visualRect(model_->index(row, c)), actions, info.alignment, font(), model_->cellText(row, c));
    for (size_t i = 0; i < actions.size(); ++i)
      if (actions[i]->name == action) return rects[i];
  }
  return {};
}

// The row is -1 unless the point lies on a button, so the gaps between buttons count as part of
// the row. A click there opens the row instead of triggering a neighbour.
std::pair<int, QString> RecordTableView::actionAt(const QPoint& point) const {
  if (!showsRows()) return {-1, {}};
  const QModelIndex index = indexAt(point);
  if (!index.isValid() || model_->columnInfo(index.column()).style != CellStyle::Actions) return {-1, {}};
  const RecordColumnInfo& info = model_->columnInfo(index.column());
  const std::vector<const RecordAction*> actions = model_->cellActions(index.row(), index.column());
  const std::vector<QRect> rects =
      buttonRects(visualRect(index), actions, info.alignment, font(), model_->cellText(index.row(), index.column()));
  for (size_t i = 0; i < actions.size(); ++i)
    if (rects[i].contains(point)) return {index.row(), actions[i]->name};
  return {-1, {}};
}

bool RecordTableView::rowHasAction(int row, const QString& action) const {
  if (!model_ || row < 0 || row >= model_->rowCount()) return false;
  for (const RecordAction* a : model_->rowActions(row))
    if (a->name == action) return true;
  return false;
}

// With toggling on, activating row 3 while it is selected clears the selection, and activating row
// 5 moves it there. The selection is updated and announced before rowActivated, so its receivers
// already see the new state.
void RecordTableView::activate(int row) {
  if (!showsRows() || row < 0 || row >= model_->rowCount()) return;
  if (toggles_) {
    setSelectedRow(selectedRow_ == row ? -1 : row);
    emit selectedRowChanged(selectedRow_);
  }
  emit rowActivated(row);
}

// The row is asked again because the list may have changed since the action name was noted; an
// action it no longer offers is dropped.
void RecordTableView::trigger(int row, const QString& action) {
  if (!showsRows() || !rowHasAction(row, action)) return;
  emit actionTriggered(row, action);
}

// ---- Painting ---------------------------------------------------------------

void RecordTableView::paintEvent(QPaintEvent* event) {
  if (showsRows()) {
    // The cells go first, as the outline must lie on top of their fills. The painter below is
    // opened only afterwards, since a viewport takes one active painter at a time.
    QTableView::paintEvent(event);
    const int row = currentRow();
    if (hasFocus() && row >= 0) {
      // The keyboard's row: outlined across the whole width.
      QPainter p(viewport());
      p.setRenderHint(QPainter::Antialiasing);
      const QRect first = visualRect(model_->index(row, 0));
      const QRectF box = QRectF(0, first.top(), viewport()->width(), first.height()).adjusted(1, 1, -1, -1);
      p.setPen(QPen(themeColor(ColorRole::Primary), 1.5));
      p.drawRoundedRect(box, 8, 8);
    }
    return;
  }
  QPainter p(viewport());
  QFont font = this->font();
  font.setPixelSize(14);
  p.setFont(font);
  p.setPen(themeColor(ColorRole::Muted));
  p.drawText(viewport()->rect().adjusted(40, 16, -40, -16), Qt::AlignCenter | Qt::TextWordWrap, shownMessage());
}

// ---- Keyboard ---------------------------------------------------------------

QModelIndex RecordTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  // Rows are the unit here: Home and End go to the first and last row, and
  // Left/Right never reach this (they walk the row's buttons).
  if (model_ && model_->rowCount() > 0 && (cursorAction == MoveHome || cursorAction == MoveEnd)) {
    const int row = cursorAction == MoveHome ? 0 : model_->rowCount() - 1;
    // Without a current index the column is -1, so it is raised to 0 to get a valid index.
    return model_->index(row, std::max(0, currentIndex().column()));
  }
  return QTableView::moveCursor(cursorAction, modifiers);
}

void RecordTableView::keyPressEvent(QKeyEvent* event) {
  const int row = currentRow();
  // Combinations with Ctrl or Alt keep the base view's meaning, as do all keys while there is no
  // row to act on.
  if (!showsRows() || row < 0 || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    QTableView::keyPressEvent(event);
    return;
  }
  const std::vector<const RecordAction*> actions = model_->rowActions(row);
  // The focused button is stored by name and looked up on each key press; -1 means the focus is on
  // the row itself.
  int focused = -1;
  for (size_t i = 0; i < actions.size(); ++i)
    if (actions[i]->name == focusedAction_) focused = static_cast<int>(i);
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // A held key acts once. Its repeats are still swallowed by the return below, so they do not
      // reach the base view.
      if (!event->isAutoRepeat()) {
        if (focused >= 0) {
          trigger(row, focusedAction_);
        } else {
          // A receiver of the activation signals may delete this view or reload a shorter list, so
          // both are checked before the second signal. Space only activates; Return and Enter also
          // ask for the row to be opened.
          QPointer<RecordTableView> self(this);
          activate(row);
          if (self && event->key() != Qt::Key_Space && showsRows() && row < model_->rowCount())
            emit rowOpenRequested(row);
        }
      }
      return;
    case Qt::Key_Right:
      // From the row itself (-1) this reaches the first button, and on the last button the focus
      // stays where it is.
      if (focused + 1 < static_cast<int>(actions.size()))
        focusedAction_ = actions[static_cast<size_t>(focused + 1)]->name;
      updateRow(row);
      announceRecordTableFocus(this);
      return;
    case Qt::Key_Left:
      // Left from the first button returns the focus to the row, after which Return activates the
      // row again.
      focusedAction_ = focused > 0 ? actions[static_cast<size_t>(focused - 1)]->name : QString();
      updateRow(row);
      announceRecordTableFocus(this);
      return;
    case Qt::Key_Escape:
      // The first Escape only leaves the button. With no button focused, the key goes on to the
      // base view.
      if (focused >= 0) {
        focusedAction_.clear();
        updateRow(row);
        return;
      }
      break;
    case Qt::Key_F2:
      if (rowHasAction(row, QStringLiteral("edit"))) {
        if (!event->isAutoRepeat()) trigger(row, QStringLiteral("edit"));
        return;
      }
      break;
    case Qt::Key_Delete:
      if (rowHasAction(row, QStringLiteral("delete"))) {
        // The row must offer "delete" for the key to work, but the name reported is
        // deleteKeyAction_, which may be a different one.
        if (!event->isAutoRepeat()) emit actionTriggered(row, deleteKeyAction_);
        return;
      }
      break;
    default:
      break;
  }
  QTableView::keyPressEvent(event);
}

void RecordTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // A focused button stays focused on the next row only if that row has the
  // same button: the focus never slides onto a different action.
  if (!focusedAction_.isEmpty() && (!current.isValid() || !rowHasAction(current.row(), focusedAction_)))
    focusedAction_.clear();
  // The outline spans the row: repaint both rows whole.
  if (previous.isValid()) updateRow(previous.row());
  if (current.isValid()) updateRow(current.row());
}

void RecordTableView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // Gives the keys a row to start from when the list is entered for the first time. A current row
  // that already exists is kept.
  if (showsRows() && !currentIndex().isValid()) setCurrentRow(0);
  viewport()->update();
}

void RecordTableView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  // A style sheet sets the font when the view is polished, after the columns
  // were first sized: the widths that follow the font follow it again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) sizeColumns();
}

void RecordTableView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  // The highlight and outline of the current row depend on the focus, so they have to be redrawn
  // when it goes.
  viewport()->update();
}

// ---- Mouse ------------------------------------------------------------------

void RecordTableView::mousePressEvent(QMouseEvent* event) {
  pressedRow_ = -1;
  pressedAction_.clear();
  if (showsRows() && event->button() == Qt::LeftButton) {
    const QPoint point = event->position().toPoint();
    const auto [actionRow, action] = actionAt(point);
    const QModelIndex index = indexAt(point);
    // A press on a button of row 4 stores 4 and the action's name, a press elsewhere in that row
    // stores 4 and an empty name, and a press below the last row stores -1.
    pressedRow_ = actionRow >= 0 ? actionRow : index.isValid() ? index.row() : -1;
    pressedAction_ = action;
  }
  QTableView::mousePressEvent(event);
}

void RecordTableView::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  if (pressedRow_ < 0 || event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  // The press is copied and cleared before anything is emitted, because a receiver may open a
  // dialog that handles further mouse events before this call returns.
  const int row = pressedRow_;
  const QString action = pressedAction_;
  pressedRow_ = -1;
  pressedAction_.clear();
  // Only a press and release on the same thing counts as a click.
  if (!action.isEmpty()) {
    if (actionAt(point) == std::pair<int, QString>(row, action)) trigger(row, action);
    return;
  }
  const QModelIndex index = indexAt(point);
  // Releasing on a button after pressing on plain cell space does nothing, even in the same row.
  if (index.isValid() && index.row() == row && actionAt(point).first < 0) activate(row);
}

void RecordTableView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first click of the pair already acted; the second must not act again
  // (a second delete would hit the row that moved up).
  pressedRow_ = -1;
  pressedAction_.clear();
  event->accept();
  if (!showsRows() || event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const QModelIndex index = indexAt(point);
  if (index.isValid() && actionAt(point).first < 0) emit rowOpenRequested(index.row());
}

void RecordTableView::setHover(int row, const QString& action) {
  // Mouse moves come in quick succession and mostly stay on the same target, so nothing is
  // repainted until the row or the button changes.
  if (row == hoverRow_ && action == hoverAction_) return;
  const int old = hoverRow_;
  hoverRow_ = row;
  hoverAction_ = action;
  updateRow(old);
  updateRow(row);
  viewport()->setCursor(action.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void RecordTableView::mouseMoveEvent(QMouseEvent* event) {
  QTableView::mouseMoveEvent(event);
  const QPoint point = event->position().toPoint();
  const QModelIndex index = showsRows() ? indexAt(point) : QModelIndex();
  setHover(index.isValid() ? index.row() : -1, actionAt(point).second);
}

void RecordTableView::leaveEvent(QEvent* event) {
  QTableView::leaveEvent(event);
  setHover(-1, {});
}

bool RecordTableView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const auto [row, name] = actionAt(help->pos());
    if (row >= 0) {
      for (const RecordAction* action : model_->rowActions(row))
        if (action->name == name) QToolTip::showText(help->globalPos(), action->tooltip, viewport());
      // Returning true keeps the base view from showing the cell's own tooltip over a button.
      // Anywhere else the event falls through to it.
      return true;
    }
  } else if (event->type() == QEvent::Leave) {
    // The viewport can be left while the pointer is still inside the table, over the header for
    // instance, so its own leave event must end the hover as well.
    setHover(-1, {});
  }
  return QTableView::viewportEvent(event);
}

}  // namespace dagamo
