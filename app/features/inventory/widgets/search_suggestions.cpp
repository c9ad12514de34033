#include "features/inventory/widgets/search_suggestions.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/theme/dagamo_theme.h"
#include "core/theme/style.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/qt_text.h"
#include "features/pos/models/cart_item.h"

namespace dagamo {

namespace {

constexpr int kRowHeight = 54;
constexpr int kMaxHeight = 310;

class SuggestionDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, kRowHeight}; }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    const QRect r = option.rect;
    const bool highlighted = option.state & QStyle::State_Selected;
    if (highlighted) p->fillRect(r, DagamoTheme::softBlueBg());
    if (index.row() + 1 < index.model()->rowCount()) {
      p->setPen(QPen(themeColor(ColorRole::Divider), 1));
      p->drawLine(r.left() + 12, r.bottom(), r.right() - 12, r.bottom());
    }
    QFont title = option.font;
    title.setPixelSize(14);
    title.setBold(true);
    QFont detail = option.font;
    detail.setPixelSize(12);
    const QRect text = r.adjusted(14, 7, -14, -7);
    p->setFont(title);
    p->setPen(highlighted ? DagamoTheme::primaryBlue() : themeColor(ColorRole::Ink));
    const QString name = index.data(Qt::DisplayRole).toString();
    p->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(title).elidedText(name, Qt::ElideRight, text.width()));
    p->setFont(detail);
    p->setPen(themeColor(ColorRole::Muted));
    const QString second = index.data(SuggestionModel::DetailRole).toString();
    p->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2),
                Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(detail).elidedText(second, Qt::ElideRight, text.width()));
    p->restore();
  }
};

}  // namespace

void SuggestionModel::setProducts(std::vector<ProductModel> products, bool useMemberPrice) {
  beginResetModel();
  products_ = std::move(products);
  std::erase_if(products_, [](const ProductModel& product) { return product.units.empty(); });
  useMemberPrice_ = useMemberPrice;
  endResetModel();
}

int SuggestionModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(products_.size());
}

QVariant SuggestionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ProductModel& p = products_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) return titleText(p);
  if (role == DetailRole) return detailText(p, useMemberPrice_);
  return {};
}

QString SuggestionModel::titleText(const ProductModel& product) {
  return qs(product.name) + " (" + qs(product.units.front().unit_name).toUpper() + ")";
}

QString SuggestionModel::detailText(const ProductModel& product, bool useMemberPrice) {
  const double price = unitPrice(product.units.front(), useMemberPrice);
  const auto stock = static_cast<long long>(std::trunc(product.stock_base));
  return "Harga: " + qs(formatRupiah(price)) + "  |  Stok: " + QString::number(stock) + " " + qs(product.base_unit) +
         "  |  Kode: " + qs(product.code);
}

SuggestionPopup::SuggestionPopup(QWidget* anchor) : QFrame(anchor->window()), anchor_(anchor) {
  setObjectName("suggestionPopup");
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_StyledBackground);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 6);
  shadow->setColor(QColor(15, 23, 42, 40));
  setGraphicsEffect(shadow);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  model_ = new SuggestionModel(this);
  list_ = new QListView(this);
  list_->setObjectName("suggestionList");
  list_->setModel(model_);
  list_->setItemDelegate(new SuggestionDelegate(list_));
  // The search field keeps the keyboard while the list is open: typing goes
  // on, Up/Down move the highlight, Enter works on the typed text.
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setMouseTracking(true);
  layout->addWidget(list_);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    const ProductModel product = model_->product(index.row());
    hidePopup();
    emit suggestionChosen(product, product.units.front());
  });
  parentWidget()->installEventFilter(this);
  hide();
}

int SuggestionPopup::count() const { return model_->rowCount(); }

int SuggestionPopup::highlightedRow() const { return isOpen() ? list_->currentIndex().row() : -1; }

void SuggestionPopup::showSuggestions(std::vector<ProductModel> products, bool useMemberPrice) {
  model_->setProducts(std::move(products), useMemberPrice);
  if (model_->rowCount() == 0 || !anchor_ || !anchor_->isVisible()) {
    hidePopup();
    return;
  }
  // The page may have been moved into another window since the list was made.
  if (parentWidget() != anchor_->window()) {
    parentWidget()->removeEventFilter(this);
    setParent(anchor_->window());
    window()->installEventFilter(this);
  }
  list_->setCurrentIndex(model_->index(0));
  list_->scrollToTop();
  place();
  show();
  raise();
}

void SuggestionPopup::hidePopup() {
  if (isVisible()) hide();
}

void SuggestionPopup::moveHighlight(int delta) {
  const int rows = count();
  if (!isOpen() || rows == 0) return;
  int row = list_->currentIndex().row() + delta;
  row = ((row % rows) + rows) % rows;
  const QModelIndex index = model_->index(row);
  list_->setCurrentIndex(index);
  list_->scrollTo(index);
}

void SuggestionPopup::place() {
  if (!anchor_) return;
  QWidget* win = parentWidget();
  const QPoint topLeft = anchor_->mapTo(win, QPoint(0, anchor_->height() + 4));
  const int frame = 2;  // the one-pixel border, top and bottom
  const int rowsHeight = model_->rowCount() * kRowHeight + frame;
  const int room = win->height() - topLeft.y() - 8;
  const int height = qMax(kRowHeight + frame, std::min({rowsHeight, kMaxHeight, room}));
  setGeometry(topLeft.x(), topLeft.y(), anchor_->width(), height);
}

bool SuggestionPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
  return QFrame::eventFilter(watched, event);
}

}  // namespace dagamo
