#pragma once
// RecordTableModel<T>: the table model of the list screens, over a
// std::vector<T> and declared by its columns. A column names its title, its
// width (0 shares the remaining width), its cell style and the functions that
// read a record: the text, or an amount shown as "Rp 1.500", a muted second
// line, badge colours, a text colour, a tooltip, and for the actions column
// the named buttons a row offers. Nothing is formatted until a cell is
// painted or read, so a list of 100,000 records costs only its vector.
// RecordTableModelBase is the non-template part RecordTableView works with
// (templates cannot carry Q_OBJECT).
//
//   RecordTableModel<ProductModel> model({
//       {.title = "Kode", .width = 90, .text = [](const ProductModel& p) { return qs(p.code); }},
//       {.title = "Nama Barang", .style = CellStyle::TwoLine, .text = ..., .secondLine = ...},
//       {.title = "HPP", .width = 110, .style = CellStyle::Money, .amount = [](auto& p) { return p.cost_price; }},
//       {.title = "Aksi", .width = 90, .style = CellStyle::Actions,
//        .actions = {RecordAction::edit(), RecordAction::remove()}}});
//   model.setRows(InventoryService::instance().getAllProducts(""));

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "core/theme/dagamo_theme.h"

namespace dagamo {

enum class CellStyle {
  Text,     // plain text in the ink colour
  Muted,    // secondary text in grey
  Bold,     // bold text
  Money,    // "Rp 1.500", right-aligned
  Badge,    // rounded pills in a pair of colour roles; more lines of them when the row is tall enough
  TwoLine,  // a bold first line over a small muted second line (more lines where it holds line breaks)
  Actions,  // painted buttons; a click or the keyboard reports their names
};

// The colours of a badge: its fill and its text.
struct BadgeTone {
  ColorRole fill = ColorRole::Band;
  ColorRole ink = ColorRole::Subtle;

  static BadgeTone neutral() { return {ColorRole::Band, ColorRole::Subtle}; }
  static BadgeTone primary() { return {ColorRole::PrimarySoft, ColorRole::Primary}; }
  static BadgeTone success() { return {ColorRole::SuccessSoft, ColorRole::Success}; }
  static BadgeTone warning() { return {ColorRole::WarningSoft, ColorRole::Warning}; }
  static BadgeTone danger() { return {ColorRole::DangerSoft, ColorRole::Danger}; }
  static BadgeTone info() { return {ColorRole::InfoSoft, ColorRole::Info}; }
  bool operator==(const BadgeTone&) const = default;
};

// One button of an actions cell. With an icon and no text it is an icon
// button whose tooltip is its name for the user; with a text it is a small
// outlined (or filled) button such as "Bayar" or "Opname / Ubah".
struct RecordAction {
  QString name{};     // reported by RecordTableView::actionTriggered: "edit", "delete", ...
  QString icon{};     // icon name; empty for a text-only button
  QString tooltip{};  // shown on hover and read by screen readers
  QString text{};     // the button's text; empty for an icon button
  ColorRole tone = ColorRole::Subtle;
  bool filled = false;  // a text button filled in `tone` with white text
  // A drop-down in the row: the button reads the cell's own text (the
  // column's `text`, e.g. a line's unit) with the icon after it. Where the row
  // does not show the action, the cell shows that text plainly.
  bool showsCellText = false;

  // The pencil ("edit") and the red bin ("delete") every list offers; F2 and
  // Delete reach them from the keyboard.
  static RecordAction edit(const QString& tooltip = QStringLiteral("Ubah")) {
    return {QStringLiteral("edit"), QStringLiteral("edit"), tooltip, {}, ColorRole::Primary};
  }
  static RecordAction remove(const QString& tooltip = QStringLiteral("Hapus")) {
    return {QStringLiteral("delete"), QStringLiteral("delete"), tooltip, {}, ColorRole::Danger};
  }
};

// The buttons of an actions column. A type of its own because GCC 12 fails
// on a plain std::vector member with an initializer in RecordColumn below;
// the user-provided constructor is what avoids that.
struct RecordActions : std::vector<RecordAction> {
  using std::vector<RecordAction>::vector;
  RecordActions() {}  // NOLINT(modernize-use-equals-default): see above
};

// "Rp " + the amount in the shop's number format (how a Money cell reads).
QString recordMoneyText(double amount);

// Samples for a column's `fits`: the widest values a shop realistically
// shows, an amount of Rp 999.999.999 and a 6-digit quantity with its unit.
inline const QString kWidestAmount = QStringLiteral("Rp 999.999.999");
inline const QString kWidestQuantity = QStringLiteral("999999 liter");

template <typename T>
struct RecordColumn {
  // Every member has an initializer, so that a column declared with
  // designated initializers may leave out any of them without a warning
  // (written `{}`: GCC 12 fails on `= {}` here).
  QString title{};
  int width = 0;  // pixels; 0 shares the width the fixed columns leave
  // The widest text the column must show whole, e.g. kWidestAmount: the
  // column is at least as wide as this text (and its title) in the cell's font.
  QString fits{};
  CellStyle style = CellStyle::Text;
  std::function<QString(const T&)> text{};                        // the text (first line, single badge)
  std::function<double(const T&)> amount{};                       // Money without `text`: "Rp " + the formatted amount
  std::function<QString(const T&)> secondLine{};                  // TwoLine; a "\n" starts a further line
  std::function<BadgeTone(const T&)> badge{};                     // Badge colours; neutral when absent
  std::function<QStringList(const T&)> badges{};                  // Badge: several pills instead of `text`
  std::function<std::optional<ColorRole>(const T&)> ink{};        // text colour instead of the style's
  std::function<std::optional<ColorRole>(const T&)> secondInk{};  // colour of the second line
  std::function<QString(const T&)> tooltip{};
  RecordActions actions{};                                     // Actions
  std::function<bool(const T&, const QString&)> showAction{};  // which actions a row has; all when absent
  Qt::Alignment alignment{};                                   // default: Money right, Actions centred, the rest left
  QString accessibleTitle{};                                   // read out for a column whose title is blank
};

// What the view needs to know of a column, whatever the record type.
struct RecordColumnInfo {
  QString title;
  QString accessibleTitle;
  int width = 0;
  QString fits;
  CellStyle style = CellStyle::Text;
  Qt::Alignment alignment;
  std::vector<RecordAction> actions;
};

class RecordTableModelBase : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Role {
    SecondLineRole = Qt::UserRole + 1,  // TwoLine: the second line
    BadgesRole,                         // Badge: the pills' texts (QStringList)
    ActionsRole,                        // Actions: the names of the row's actions (QStringList)
  };

  using QAbstractTableModel::QAbstractTableModel;

  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const RecordColumnInfo& columnInfo(int column) const { return info_[static_cast<size_t>(column)]; }

  // Readers of one cell; row and column are valid.
  virtual QString cellText(int row, int column) const = 0;
  virtual QString cellSecondLine(int row, int column) const = 0;
  virtual QStringList cellBadges(int row, int column) const = 0;
  virtual BadgeTone cellBadgeTone(int row, int column) const = 0;
  virtual std::optional<ColorRole> cellInk(int row, int column) const = 0;
  virtual std::optional<ColorRole> cellSecondInk(int row, int column) const = 0;
  virtual QString cellToolTip(int row, int column) const = 0;
  // The actions the row offers in that column, in their declared order.
  virtual std::vector<const RecordAction*> cellActions(int row, int column) const = 0;

  // Every action of the row, column by column (what the keyboard walks through).
  std::vector<const RecordAction*> rowActions(int row) const;

  // A list read page by page: more rows follow the ones held. The view asks
  // for them (fetchMore) when it scrolls to the end; the model then reports
  // moreRequested once, and waits for appendRows (or setRows) before asking again.
  void setMoreAvailable(bool more) { more_ = more; }
  bool moreAvailable() const { return more_; }
  bool canFetchMore(const QModelIndex& parent = {}) const override { return !parent.isValid() && more_ && !fetching_; }
  void fetchMore(const QModelIndex& parent = {}) override {
    if (!canFetchMore(parent)) return;
    fetching_ = true;
    emit moreRequested();
  }

 signals:
  void moreRequested();

 protected:
  // A new list, or the page asked for has come (or failed): ask again when
  // more is available.
  void endFetch(bool more) {
    fetching_ = false;
    more_ = more;
  }
  static Qt::Alignment defaultAlignment(CellStyle style);
  std::vector<RecordColumnInfo> info_;

 private:
  bool more_ = false;
  bool fetching_ = false;
};

template <typename T>
class RecordTableModel : public RecordTableModelBase {
 public:
  explicit RecordTableModel(std::vector<RecordColumn<T>> columns, QObject* parent = nullptr)
      : RecordTableModelBase(parent), columns_(std::move(columns)) {
    for (const RecordColumn<T>& c : columns_)
      info_.push_back({c.title, c.accessibleTitle, c.width, c.fits, c.style,
                       c.alignment ? c.alignment : defaultAlignment(c.style), c.actions});
  }

  // Replaces every row (a model reset: the view keeps its keyboard row, not
  // its selection). `more`: further rows follow, read page by page.
  void setRows(std::vector<T> rows, bool more = false) {
    beginResetModel();
    rows_ = std::move(rows);
    endFetch(more);
    endResetModel();
  }
  // Adds the next page after the rows held (rows inserted: the view keeps
  // its place, row and selection).
  void appendRows(std::vector<T> rows, bool more) {
    if (!rows.empty()) {
      const int first = static_cast<int>(rows_.size());
      beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
      rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
      endInsertRows();
    }
    endFetch(more);
  }
  const std::vector<T>& rows() const { return rows_; }
  const T& row(int index) const { return rows_[static_cast<size_t>(index)]; }
  // The first row the predicate accepts, or -1.
  int findRow(const std::function<bool(const T&)>& accepts) const {
    for (size_t i = 0; i < rows_.size(); ++i)
      if (accepts(rows_[i])) return static_cast<int>(i);
    return -1;
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }

  QString cellText(int r, int c) const override {
    const RecordColumn<T>& column = col(c);
    if (column.text) return column.text(row(r));
    if (column.amount) return recordMoneyText(column.amount(row(r)));
    return {};
  }
  QString cellSecondLine(int r, int c) const override {
    return col(c).secondLine ? col(c).secondLine(row(r)) : QString();
  }
  QStringList cellBadges(int r, int c) const override {
    if (col(c).badges) return col(c).badges(row(r));
    const QString text = cellText(r, c);
    return text.isEmpty() ? QStringList() : QStringList{text};
  }
  BadgeTone cellBadgeTone(int r, int c) const override {
    return col(c).badge ? col(c).badge(row(r)) : BadgeTone::neutral();
  }
  std::optional<ColorRole> cellInk(int r, int c) const override {
    return col(c).ink ? col(c).ink(row(r)) : std::nullopt;
  }
  std::optional<ColorRole> cellSecondInk(int r, int c) const override {
    return col(c).secondInk ? col(c).secondInk(row(r)) : std::nullopt;
  }
  QString cellToolTip(int r, int c) const override { return col(c).tooltip ? col(c).tooltip(row(r)) : QString(); }
  std::vector<const RecordAction*> cellActions(int r, int c) const override {
    std::vector<const RecordAction*> shown;
    const RecordColumn<T>& column = col(c);
    for (const RecordAction& action : column.actions)
      if (!column.showAction || column.showAction(row(r), action.name)) shown.push_back(&action);
    return shown;
  }

 private:
  const RecordColumn<T>& col(int c) const { return columns_[static_cast<size_t>(c)]; }

  std::vector<RecordColumn<T>> columns_;
  std::vector<T> rows_;
};

}  // namespace dagamo
