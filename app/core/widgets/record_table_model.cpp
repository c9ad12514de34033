/*
 * Turns the column-based readers of a record model into what Qt asks of a table model: item data,
 * header data, flags and column count. The constructor of the typed model fills info_ once, and
 * every answer here looks up the column's style there before calling the virtual cell readers. No
 * result is cached, so each request reads the record again. A role that is not handled gets an
 * invalid QVariant, which leaves Qt to its default.
 */
#include "core/widgets/record_table_model.h"

#include "core/utils/thousands_formatter.h"

namespace dagamo {

QString recordMoneyText(double amount) { return QString::fromStdString(formatRupiah(amount)); }

Qt::Alignment RecordTableModelBase::defaultAlignment(CellStyle style) {
  switch (style) {
    case CellStyle::Money:
      return Qt::AlignRight | Qt::AlignVCenter;
    case CellStyle::Actions:
      return Qt::AlignCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

int RecordTableModelBase::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(info_.size());
}

Qt::ItemFlags RecordTableModelBase::flags(const QModelIndex& index) const {
  // Read-only cells: the screens edit records in their own dialogs.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

// Hidden columns count too, because only the model's columns are walked. In RecordTableModel the
// pointers lead into its own column definitions, so they must not outlive the model.
std::vector<const RecordAction*> RecordTableModelBase::rowActions(int row) const {
  std::vector<const RecordAction*> all;
  for (int c = 0; c < columnCount(); ++c) {
    if (info_[static_cast<size_t>(c)].style != CellStyle::Actions) continue;
    for (const RecordAction* action : cellActions(row, c)) all.push_back(action);
  }
  return all;
}

QVariant RecordTableModelBase::data(const QModelIndex& index, int role) const {
  // The cell readers index their vectors without a range check, so a stale or foreign index has to
  // be stopped here.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const int row = index.row();
  const int column = index.column();
  const RecordColumnInfo& info = columnInfo(column);
  switch (role) {
    case Qt::DisplayRole:
      // A cell with the pills "Lunas" and "Baru" reads as "Lunas, Baru".
      if (info.style == CellStyle::Badge) return cellBadges(row, column).join(QStringLiteral(", "));
      return cellText(row, column);
    case Qt::ToolTipRole: {
      const QString tip = cellToolTip(row, column);
      return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
      return static_cast<int>(info.alignment.toInt());  // Qt reads this role as an int
    case Qt::AccessibleTextRole: {
      // What a screen reader says for a cell whose look is more than its text.
      if (info.style == CellStyle::TwoLine) {
        const QString second = cellSecondLine(row, column);
        return second.isEmpty() ? cellText(row, column) : cellText(row, column) + QStringLiteral(", ") + second;
      }
      if (info.style == CellStyle::Actions) {
        QStringList names;
        // A drop-down with tooltip "Satuan" in a cell reading "kg" gives "Satuan: kg", an icon
        // button gives its tooltip, and a text button gives its text.
        for (const RecordAction* action : cellActions(row, column))
          names << (action->showsCellText    ? action->tooltip + QStringLiteral(": ") + cellText(row, column)
                    : action->text.isEmpty() ? action->tooltip
                                             : action->text);
        return names.join(QStringLiteral(", "));
      }
      return {};
    }
    case SecondLineRole:
      return cellSecondLine(row, column);
    case BadgesRole:
      return cellBadges(row, column);
    case ActionsRole: {
      QStringList names;
      for (const RecordAction* action : cellActions(row, column)) names << action->name;
      return names;
    }
    default:
      return {};
  }
}

QVariant RecordTableModelBase::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const RecordColumnInfo& info = columnInfo(section);
  switch (role) {
    case Qt::DisplayRole:
      return info.title;
    case Qt::AccessibleTextRole:
      // A title of spaces only counts as blank, so it is replaced by the accessible title as well.
      return info.title.trimmed().isEmpty() ? info.accessibleTitle : info.title;
    case Qt::TextAlignmentRole:
      return static_cast<int>(info.alignment.toInt());  // Qt reads this role as an int
    default:
      return {};
  }
}

}  // namespace dagamo
