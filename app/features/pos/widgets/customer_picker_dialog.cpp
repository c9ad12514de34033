/*
 * Lets the cashier choose the walk-in entry or one of the customers handed over. The constructor
 * fills the list, storing subtitle, icon and icon colour under item roles, and the delegate reads
 * these to measure and paint the rows. Row 0 is the walk-in entry, so customer i sits in row i +
 * 1; choose() reverses that shift. The list must keep the order of customers_ for this to hold.
 */
#include "features/pos/widgets/customer_picker_dialog.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/theme/dagamo_theme.h"
#include "core/theme/style.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/qt_text.h"
#include "features/pos/models/pos_state.h"

namespace dagamo {

namespace {

constexpr int kSubtitleRole = Qt::UserRole + 1;
constexpr int kIconRole = Qt::UserRole + 2;
constexpr int kIconColorRole = Qt::UserRole + 3;
constexpr int kRowHeight = 60;

// Shared by sizeHint() and paint(): the width measured for wrapping has to agree with the width
// painted, or a subtitle could wrap without having room for its second line.
constexpr int kTextLeft = 54;
constexpr int kTextRight = 12;
constexpr int kSubtitleLine = 16;

// Paints a row as an icon, a bold name and a subtitle below it. Its height depends on the row
// number and on whether the subtitle wraps.
class CustomerRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  static QFont subtitleFont(const QStyleOptionViewItem& option) {
    QFont font = option.font;
    font.setPixelSize(12);
    return font;
  }
  // Lays the text out in a very tall rectangle and takes anything above one and a half line
  // spacings as wrapped. With a spacing of 16 the limit is 24, so a height of 32 counts as two
  // lines. Longer texts also count as two.
  static int subtitleLines(const QStyleOptionViewItem& option, const QModelIndex& index, int width) {
    const QFontMetrics metrics(subtitleFont(option));
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, index.data(kSubtitleRole).toString());
    return needed.height() > metrics.lineSpacing() * 3 / 2 ? 2 : 1;
  }

  // A subtitle too long for one line (a big debt, a narrow font) takes a second one.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // A list 440 wide leaves 440 - 54 - 12 - 4 = 370 for the text.
    const int width = option.widget ? option.widget->width() - kTextLeft - kTextRight - 4 : 360;
    const int extra = subtitleLines(option, index, width) > 1 ? kSubtitleLine : 0;
    // Row 0 is 9 pixels taller to hold the divider. Heights are 69 for it and 60 for the others,
    // or 85 and 76 with a wrapped subtitle.
    return {400, (index.row() == 0 ? kRowHeight + 9 : kRowHeight) + extra};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QRect r = option.rect;
    if (index.row() == 0) {
      // The divider between "Umum / Cash" and the customers.
      p->setPen(QPen(themeColor(ColorRole::Line), 1));
      p->drawLine(r.left(), r.bottom() - 4, r.right(), r.bottom() - 4);
      // Takes off the 9 pixels sizeHint() added, so the highlight ends above the divider and the
      // rest of the painting can treat row 0 like the others.
      r.setBottom(r.bottom() - 9);
    }
    const bool current = option.state & QStyle::State_Selected;
    // Selection is tested first, so a selected row keeps its colour under the mouse.
    if (current) {
      QPainterPath path;
      path.addRoundedRect(QRectF(r).adjusted(4, 2, -4, -2), 8, 8);
      p->fillPath(path, DagamoTheme::softBlueBg());
    } else if (option.state & QStyle::State_MouseOver) {
      QPainterPath path;
      path.addRoundedRect(QRectF(r).adjusted(4, 2, -4, -2), 8, 8);
      p->fillPath(path, themeColor(ColorRole::Hover));
    }
    const QColor iconColor = index.data(kIconColorRole).value<QColor>();
    p->drawPixmap(r.left() + 16, r.center().y() - 12, appPixmap(index.data(kIconRole).toString(), iconColor, 24));
    const QRect text = r.adjusted(kTextLeft, 10, -kTextRight, -9);
    QFont name = option.font;
    name.setPixelSize(14);
    name.setBold(true);
    p->setFont(name);
    p->setPen(current ? DagamoTheme::primaryBlue() : themeColor(ColorRole::Ink));
    p->drawText(QRect(text.left(), text.top(), text.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(name).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    p->setFont(subtitleFont(option));
    p->setPen(themeColor(ColorRole::Muted));
    // The name uses the top 20 pixels. In a 60-pixel row the subtitle gets the 20 left below it,
    // and 36 when sizeHint() added a line.
    p->drawText(QRect(text.left(), text.top() + 21, text.width(), text.bottom() - text.top() - 20),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, index.data(kSubtitleRole).toString());
    p->restore();
  }
};

}  // namespace

// Wholesale is tested before membership, so a wholesale customer gets the wholesale text whatever
// is_member says.
QString CustomerPickerDialog::subtitleFor(const CustomerModel& c) {
  const QString type = c.isWholesale() ? "Member Grosir (Harga Grosir + Poin)"
                       : c.is_member   ? "Member Ecer (Harga Ecer + Poin)"
                                       : "Non-Member (Harga Ecer)";
  return type + " • Poin: " + QString::number(c.points_balance) + " • Hutang: " + qs(formatRupiah(c.debt_balance));
}

CustomerPickerDialog::CustomerPickerDialog(std::vector<CustomerModel> customers, QWidget* parent)
    : PosDialog("Pilih Pelanggan / Member (F12)", parent), customers_(std::move(customers)) {
  setObjectName("customerPicker");
  list_ = new QListWidget(this);
  list_->setObjectName("customerList");
  list_->setFixedWidth(440);
  // The view does not take ownership of a delegate; the parent given here deletes it.
  list_->setItemDelegate(new CustomerRowDelegate(list_));
  list_->setMouseTracking(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

  // An item built with the list as its parent appends itself, so this one must come first to be
  // row 0.
  auto* walkIn = new QListWidgetItem(QString(kWalkInCustomerLabel), list_);
  walkIn->setData(kSubtitleRole, walkInSubtitle());
  walkIn->setData(kIconRole, "person");
  walkIn->setData(kIconColorRole, themeColor(ColorRole::Muted));
  // Reads the member, because the parameter of the same content was moved from in the initializer
  // list.
  for (const CustomerModel& c : customers_) {
    auto* item = new QListWidgetItem(qs(c.name), list_);
    item->setData(kSubtitleRole, subtitleFor(c));
    item->setData(kIconRole, c.isWholesale() ? "store" : c.is_member ? "verified_user" : "person");
    item->setData(kIconColorRole, c.is_member ? DagamoTheme::primaryBlue() : themeColor(ColorRole::Faint));
  }
  // Needs the delegate, the fixed width and all items in place, as each row's height comes from
  // sizeHint(). Four customers with one-line subtitles give 69 + 4 * 60 = 309 plus the frame and
  // 4; beyond 440 the list scrolls.
  int rowsHeight = 0;
  for (int i = 0; i < list_->count(); ++i) rowsHeight += list_->sizeHintForRow(i);
  list_->setFixedHeight(qMin(440, rowsHeight + 2 * list_->frameWidth() + 4));
  list_->setCurrentRow(0);
  body()->addWidget(list_);

  // Enter on the list (activated) and a click both choose.
  connect(list_, &QListWidget::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
  connect(list_, &QListWidget::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
  list_->setFocus(Qt::OtherFocusReason);
}

// The upper bound includes size() because of the extra first row: with three customers rows 0 to 3
// are valid, and row 3 is customers_[2]. One mouse action can emit both clicked and activated, so
// a call after acceptance is ignored.
void CustomerPickerDialog::choose(int row) {
  if (row < 0 || row > static_cast<int>(customers_.size()) || result() == QDialog::Accepted) return;
  // An empty choice means walk-in only after acceptance; a cancelled dialog leaves it empty too.
  if (row == 0)
    chosen_.reset();
  else
    chosen_ = customers_[static_cast<size_t>(row - 1)];
  accept();
}

}  // namespace dagamo
