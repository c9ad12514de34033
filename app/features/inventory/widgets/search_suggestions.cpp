/*
 * Shows the products that match a search in a floating panel under a field, reading them page by
 * page. showSuggestions fills the model with the first page and opens the panel. When the view or
 * moveHighlight reaches the end, the model emits moreRequested, the popup reads the next page
 * through LatestQuery and hands it to appendProducts. A request has to be answered by
 * appendProducts or setProducts, otherwise fetching_ stays set and no further page is asked for.
 * Products the caller does not offer get no row, so read_, not the row count, says where the next
 * page starts.
 */
#include "features/inventory/widgets/search_suggestions.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <utility>

#include "core/theme/style.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/latest_query.h"
#include "core/widgets/notification.h"
#include "features/inventory/services/inventory_service.h"

namespace dagamo {

namespace {

constexpr int kTwoLineRowHeight = 54;
constexpr int kOneLineRowHeight = 42;

class SuggestionDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const auto* model = qobject_cast<const SuggestionModel*>(index.model());
    // Must agree with SuggestionPopup::rowHeight, from which place() works out the panel's height.
    return {200, model && model->detailBeside() ? kOneLineRowHeight : kTwoLineRowHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    const QRect r = option.rect;
    const bool highlighted = option.state & QStyle::State_Selected;
    if (highlighted) p->fillRect(r, themeColor(ColorRole::PrimarySoft));
    // The last row held gets no divider, as nothing follows it.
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
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString second = index.data(SuggestionModel::DetailRole).toString();
    const auto* model = qobject_cast<const SuggestionModel*>(index.model());
    // Title above detail: a 54-pixel row leaves 40 pixels inside the margins, 20 for each text.
    // The branch below replaces both rectangles.
    QRect titleRect(text.left(), text.top(), text.width(), text.height() / 2);
    QRect detailRect(text.left(), text.center().y(), text.width(), text.height() / 2);
    Qt::Alignment detailAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (model && model->detailBeside()) {
      // Detail at the right; when both do not fit, the longer one gives way
      // first, and neither gets less than half.
      const int gap = 12;
      const int titleNeeded = QFontMetrics(title).horizontalAdvance(name);
      const int detailNeeded = QFontMetrics(detail).horizontalAdvance(second);
      const int half = (text.width() - gap) / 2;
      // With 400 pixels of text width, half is 194. A title of 100 and a detail of 350 give the
      // detail 288, what the title leaves. A title of 300 and a detail of 250 give each 194. A
      // detail of 150 keeps its 150 whatever the title needs.
      const int detailWidth = std::min(detailNeeded, std::max(half, text.width() - gap - titleNeeded));
      detailRect = QRect(text.right() + 1 - detailWidth, text.top(), detailWidth, text.height());
      titleRect = QRect(text.left(), text.top(), text.width() - detailWidth - gap, text.height());
      detailAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    p->setFont(title);
    p->setPen(highlighted ? themeColor(ColorRole::Primary) : themeColor(ColorRole::Ink));
    p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(title).elidedText(name, Qt::ElideRight, titleRect.width()));
    p->setFont(detail);
    p->setPen(themeColor(ColorRole::Muted));
    p->drawText(detailRect, detailAlignment,
                QFontMetrics(detail).elidedText(second, Qt::ElideRight, detailRect.width()));
    p->restore();
  }
};

}  // namespace

std::vector<ProductModel> SuggestionModel::offered(std::vector<ProductModel> products) const {
  // Filters with the texts_ held at this moment, so later pages follow the same rule as the first
  // one.
  if (texts_.offered) std::erase_if(products, [this](const ProductModel& p) { return !texts_.offered(p); });
  return products;
}

void SuggestionModel::setProducts(std::vector<ProductModel> products, SuggestionTexts texts, bool more) {
  beginResetModel();
  // Assigned before offered() runs, which reads texts_; the other way round the new products would
  // be filtered by the previous list's rule.
  texts_ = std::move(texts);
  products_ = offered(std::move(products));
  more_ = more;
  fetching_ = false;
  endResetModel();
}

int SuggestionModel::appendProducts(std::vector<ProductModel> products, bool more) {
  products = offered(std::move(products));
  const int added = static_cast<int>(products.size());
  // beginInsertRows needs at least one row, so a page with nothing offered changes only the flags
  // below. With 100 rows held and 40 added, the new rows are 100 to 139.
  if (added > 0) {
    const int first = rowCount();
    beginInsertRows({}, first, first + added - 1);
    products_.insert(products_.end(), std::make_move_iterator(products.begin()),
                     std::make_move_iterator(products.end()));
    endInsertRows();
  }
  // The flags change after the rows are in: during a fetch canFetchMore stays false until then, so
  // a view reacting to the insertion cannot ask for another page too early.
  more_ = more;
  fetching_ = false;
  return added;
}

void SuggestionModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  // Set before the signal, because the slot may answer at once with appendProducts, which clears
  // it. Set afterwards, it would stay true and block later pages.
  fetching_ = true;
  emit moreRequested();
}

int SuggestionModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(products_.size());
}

QVariant SuggestionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ProductModel& p = products_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) return texts_.title ? texts_.title(p) : QString();
  if (role == DetailRole) return texts_.detail ? texts_.detail(p) : QString();
  // Screen readers get both texts as one, joined by a comma, or the title alone when the detail is
  // empty.
  if (role == Qt::AccessibleTextRole) {
    const QString detail = texts_.detail ? texts_.detail(p) : QString();
    return (texts_.title ? texts_.title(p) : QString()) + (detail.isEmpty() ? QString() : ", " + detail);
  }
  return {};
}

// The parent is the anchor's window, not the anchor, so the panel can reach beyond the field's own
// rectangle; place() therefore works in window coordinates.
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
  list_->setAccessibleName(QStringLiteral("Saran barang"));
  list_->setModel(model_);
  list_->setItemDelegate(new SuggestionDelegate(list_));
  // The search field keeps the keyboard while the list is open: typing goes
  // on, Up/Down move the highlight, Enter is the field owner's to decide.
  list_->setFocusPolicy(Qt::NoFocus);
  // Holds because detailBeside applies to the whole list, so the rows share one height.
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setMouseTracking(true);
  layout->addWidget(list_);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) choose(index.row());
  });
  pages_ = new LatestQuery<std::vector<ProductModel>>(this);
  connect(model_, &SuggestionModel::moreRequested, this, &SuggestionPopup::_readNextPage);
  // Watches the window for resizes; open() moves the filter along when the anchor has changed
  // windows.
  parentWidget()->installEventFilter(this);
  hide();
}

std::vector<ProductModel> SuggestionPopup::readFirstPage(InventoryService& service, const std::string& query) {
  return service.getProductsPage(query, 0, kPageSize + 1);
}

int SuggestionPopup::count() const { return model_->rowCount(); }

// A closed panel reports -1 even though the view may still have a current row, so
// chooseHighlighted cannot pick from a hidden list.
int SuggestionPopup::highlightedRow() const { return isOpen() ? list_->currentIndex().row() : -1; }

int SuggestionPopup::rowHeight() const { return model_->detailBeside() ? kOneLineRowHeight : kTwoLineRowHeight; }

void SuggestionPopup::showSuggestions(std::vector<ProductModel> products, SuggestionTexts texts,
                                      SuggestionSearch search) {
  // A page still being read belongs to the previous list, so it is cancelled before search_ and
  // read_ change.
  stopReadingPages();
  // One product more than a page says that another page follows.
  const bool more = search.service && products.size() > static_cast<size_t>(kPageSize);
  // Of 101 products 100 are kept, and the extra one is read again as the first of the next page,
  // which starts at read_ = 100. Exactly 100 products mean that no page follows.
  if (more) products.resize(static_cast<size_t>(kPageSize));
  read_ = static_cast<int64_t>(products.size());
  search_ = std::move(search);
  model_->setProducts(std::move(products), std::move(texts), more);
  if (!anchor_ || !anchor_->isVisible()) {
    hidePopup();
    return;
  }
  if (model_->rowCount() == 0) {
    hidePopup();
    // Nothing on this page is offered (products without a unit, for the
    // cashier), but later ones may be: the list opens with the first of them.
    if (more) {
      // Set after hidePopup, which clears this flag through stopReadingPages.
      openPending_ = true;
      model_->fetchMore();
    }
    return;
  }
  open();
}

void SuggestionPopup::open() {
  // The page may have been moved into another window since the list was made.
  if (parentWidget() != anchor_->window()) {
    parentWidget()->removeEventFilter(this);
    setParent(anchor_->window());
    window()->installEventFilter(this);
  }
  // Replacing the products resets the model and with it the current row, so the highlight is set
  // anew at each opening.
  list_->setCurrentIndex(model_->index(0));
  list_->scrollToTop();
  place();
  show();
  raise();
}

void SuggestionPopup::hidePopup() {
  // Runs even when the panel is hidden, since a page may be on its way for a list that has not
  // opened yet.
  stopReadingPages();
  if (isVisible()) hide();
}

void SuggestionPopup::stopReadingPages() {
  pages_->cancel();
  stepPending_ = false;
  openPending_ = false;
  // A page asked for and now never coming: the list asks again when scrolled.
  if (model_->moreAvailable() && !model_->canFetchMore()) model_->appendProducts({}, true);
}

bool SuggestionPopup::isReadingPage() const { return pages_->isBusy(); }

void SuggestionPopup::_readNextPage() {
  if (!search_.service) {
    // Without a service there is nothing to read from; an empty last page settles the request.
    model_->appendProducts({}, false);
    return;
  }
  InventoryService& service = *search_.service;
  // Query and offset are copied into the read, so later changes to search_ or read_ do not reach
  // it. The service is held by reference and must outlive the read.
  pages_->request([&service, query = search_.query,
                   offset = read_] { return service.getProductsPage(query, offset, kPageSize + 1); },
                  [this](std::vector<ProductModel> products) { _showNextPage(std::move(products)); },
                  [this](const std::exception_ptr& error) {
                    // The list ends where it could be read, and says why.
                    stepPending_ = false;
                    openPending_ = false;
                    // Passing false also keeps the view from asking for the failed page again at
                    // the next scroll.
                    model_->appendProducts({}, false);
                    if (anchor_) showNotification(anchor_, failureMessage(error), NotificationKind::Error);
                  });
}

void SuggestionPopup::_showNextPage(std::vector<ProductModel> products) {
  const bool more = products.size() > static_cast<size_t>(kPageSize);
  if (more) products.resize(static_cast<size_t>(kPageSize));
  // Counted before the filter: if only 60 of 100 products are offered, the next page still starts
  // 100 further on, not 60.
  read_ += static_cast<int64_t>(products.size());
  const int before = count();
  const int added = model_->appendProducts(std::move(products), more);
  // The pending flags are left alone here, so a waiting opening or Down carries over until a page
  // offers something or the pages end.
  if (added == 0 && more) {
    // Nothing offered on this page: on to the next.
    model_->fetchMore();
    return;
  }
  if (std::exchange(openPending_, false)) {
    if (added > 0 && anchor_ && anchor_->isVisible()) open();
    return;
  }
  // More rows may allow a taller panel, up to its limits.
  if (isOpen()) place();
  if (std::exchange(stepPending_, false) && isOpen()) {
    // The Down that waited for this page: to its first row, or round to the
    // top when the list has ended after all.
    const QModelIndex index = model_->index(added > 0 ? before : 0);
    list_->setCurrentIndex(index);
    list_->scrollTo(index);
  }
}

void SuggestionPopup::moveHighlight(int delta) {
  const int rows = count();
  if (!isOpen() || rows == 0) return;
  int row = list_->currentIndex().row() + delta;
  if (row >= rows && model_->moreAvailable()) {
    // Past the last row read: the highlight goes on once the next page has come.
    stepPending_ = true;
    const QModelIndex last = model_->index(rows - 1);
    list_->setCurrentIndex(last);
    list_->scrollTo(last);
    // Does nothing when the view has already asked for this page; stepPending_ is then served by
    // the answer under way.
    model_->fetchMore();
    return;
  }
  // The remainder of a negative number is negative in C++, hence the added rows: with 5 rows, Up
  // from row 0 gives -1, then 4, and Down from row 4 gives 5, then 0.
  row = ((row % rows) + rows) % rows;
  const QModelIndex index = model_->index(row);
  list_->setCurrentIndex(index);
  list_->scrollTo(index);
}

bool SuggestionPopup::chooseHighlighted() {
  const int row = highlightedRow();
  if (row < 0) return false;
  choose(row);
  return true;
}

void SuggestionPopup::choose(int row) {
  // A copy, because a slot of the signals below may fill the model with a new list, which would
  // leave a reference dangling. The panel closes first, so the slots find it closed.
  const ProductModel product = model_->product(row);
  hidePopup();
  emit productChosen(product);
  if (!product.units.empty()) emit suggestionChosen(product, product.units.front());
}

void SuggestionPopup::place() {
  if (!anchor_) return;
  QWidget* win = parentWidget();
  const QPoint topLeft = anchor_->mapTo(win, QPoint(0, anchor_->height() + 4));
  const int frame = 2;  // the one-pixel border, top and bottom
  const int rowsHeight = model_->rowCount() * rowHeight() + frame;
  const int room = win->height() - topLeft.y() - 8;
  // Ten one-line rows want 422 pixels; the default limit cuts that to 310, and 200 pixels of room
  // to 200. With less room than one row, the panel still keeps one row's height of 44.
  const int height = qMax(rowHeight() + frame, std::min({rowsHeight, maxHeight_, room}));
  setGeometry(topLeft.x(), topLeft.y(), anchor_->width(), height);
}

bool SuggestionPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
  // The resize is only observed and goes on to the window as usual.
  return QFrame::eventFilter(watched, event);
}

}  // namespace dagamo
