#include "features/stock/screens/stock_screen.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>
#include <utility>

#include "core/theme/style.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/card_page.h"
#include "core/widgets/export_button.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/initial_focus.h"
#include "core/widgets/latest_query.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "features/inventory/models/product_texts.h"
#include "features/stock/models/stock_card_texts.h"
#include "features/stock/models/stock_sheets.h"
#include "features/stock/services/stock_service.h"
#include "features/stock/widgets/stock_count_dialog.h"
#include "features/stock/widgets/summary_card.h"

namespace dagamo {

namespace {

// The stock card's rows hold up to three lines: name, stock line, note.
constexpr int kMovementRowHeight = 74;
constexpr int kFoldedProductRowHeight = 62;
constexpr int kFoldedMovementRowHeight = 84;
// "Penyesuaian (+) • 999879 → 999999 liter" whole.
constexpr int kMovementDetailRoom = 250;
constexpr int kProductNameRoom = 150;

const QString kOpnameAction = QStringLiteral("opname");

// Products read at a time: the first page fills the list at once, the next
// is read when the list is scrolled to its end.
constexpr int64_t kPageSize = 200;

// The stock line and, when there is a real note, the note under it.
std::string movementDetailLines(const StockMovementModel& m) {
  const std::string note = movementNoteLine(m);
  return note.empty() ? movementStockLine(m) : movementStockLine(m) + "\n" + note;
}

BadgeTone stockTone(const ProductModel& product) {
  switch (stockClassOf(product.stock_base)) {
    case StockClass::Empty:
      return BadgeTone::danger();
    case StockClass::Low:
      return BadgeTone::warning();
    case StockClass::Normal:
      break;
  }
  return BadgeTone::success();
}

// `codeUnderName`: whether the code column has given way on a narrow window,
// the code then showing under the name.
std::vector<RecordColumn<ProductModel>> productColumns(std::function<bool()> codeUnderName) {
  using Row = const ProductModel&;
  return {
      {.title = "Kode", .width = 80, .text = [](Row p) { return qs(p.code); }},
      {.title = "Nama Barang",
       .style = CellStyle::TwoLine,
       .text = [](Row p) { return qs(p.name); },
       .secondLine = [codeUnderName](Row p) { return codeUnderName() ? qs(p.code) : QString(); },
       .tooltip = [](Row p) { return qs(p.code + "\n" + p.name); }},
      {.title = "HPP Dasar",
       .width = 100,
       .fits = kWidestAmount,
       .style = CellStyle::Money,
       .amount = [](Row p) { return p.cost_price; }},
      {.title = "Sisa Stok",
       .width = 96,
       .fits = kWidestQuantity,
       .style = CellStyle::Badge,
       .text = [](Row p) { return qs(stockText(p)); },
       .badge = [](Row p) { return stockTone(p); }},
      {.title = "Aksi",
       .width = 132,
       .style = CellStyle::Actions,
       .actions = {{.name = kOpnameAction,
                    .tooltip = QStringLiteral("Opname / Ubah"),
                    .text = QStringLiteral("Opname / Ubah"),
                    .tone = ColorRole::Primary}}},
  };
}

// `timeUnderDetails`: whether the time column has given way on a narrow
// window, the time then showing under the entry's details.
std::vector<RecordColumn<StockMovementModel>> movementColumns(std::function<bool()> timeUnderDetails) {
  using Row = const StockMovementModel&;
  return {
      {.title = "Perubahan",
       .width = 62,
       .fits = "+999999",
       .style = CellStyle::Badge,
       .text = [](Row m) { return qs(movementChangeText(m)); },
       .badge = [](Row m) { return isStockRise(m) ? BadgeTone::success() : BadgeTone::danger(); },
       .alignment = Qt::AlignCenter},
      {.title = "Mutasi",
       .style = CellStyle::TwoLine,
       .text = [](Row m) { return qs(m.product_name); },
       .secondLine =
           [timeUnderDetails](Row m) {
             const QString details = qs(movementDetailLines(m));
             return timeUnderDetails() ? details + "\n" + qs(movementTimeText(m)) : details;
           },
       // A narrow window cuts long lines short: the tooltip has them whole.
       .tooltip = [](Row m) { return qs(m.product_name + "\n" + movementDetailLines(m)); }},
      {.title = "Waktu",
       .width = 100,
       .fits = "30/12 23:59",
       .style = CellStyle::Muted,
       .text = [](Row m) { return qs(movementTimeText(m)); },
       .alignment = Qt::AlignRight | Qt::AlignVCenter},
  };
}

QPushButton* makeChip(const QString& objectName, QWidget* parent) {
  auto* chip = new QPushButton(parent);
  chip->setObjectName(objectName);
  chip->setProperty("chip", true);
  chip->setCheckable(true);
  chip->setAutoDefault(false);
  chip->setCursor(Qt::PointingHandCursor);
  return chip;
}

}  // namespace

StockScreen::StockScreen(QWidget* parent) : QWidget(parent) {
  setObjectName("stockScreen");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  outer->setSpacing(16);

  auto* summary = new QWidget(this);
  _buildSummary(summary);
  outer->addWidget(summary);

  auto* panels = new QHBoxLayout();
  panels->setSpacing(16);
  panels->addWidget(_buildProductPanel(this), 6);
  panels->addWidget(_buildStockCardPanel(this), 4);
  outer->addLayout(panels, 1);

  // Visual order: the chips on the title line, the search, the list, then the
  // stock card's button and its list.
  setTabChain({chips_[0], chips_[1], chips_[2], stockExport_, search_->lineEdit(), productTable_, showAllButton_,
               cardExport_, movementTable_});
  // The keyboard starts in the search field when the screen opens.
  setScreenFocusField(this, search_->lineEdit());

  load_ = new LatestQuery<Loaded>(this);
  productTable_->showLoadsOf(load_);
  movementTable_->showLoadsOf(load_);
  morePages_ = new LatestQuery<std::vector<ProductModel>>(this);
  connect(productModel_, &RecordTableModelBase::moreRequested, this, &StockScreen::_loadMoreProducts);
  _loadAll();
}

void StockScreen::_buildSummary(QWidget* parent) {
  auto* row = new QHBoxLayout(parent);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  cards_[0] = new SummaryCard(
      "wallet", "Total Nilai Aset Stok (HPP)", [] { return themeColor(ColorRole::Primary); }, parent);
  cards_[1] = new SummaryCard(
      "box", "Total Jenis Barang", [] { return themeColor(ColorRole::Teal); }, parent);
  cards_[2] = new SummaryCard(
      "warning", "Stok Menipis (≤ 5)", [] { return themeColor(ColorRole::Warning); }, parent);
  cards_[3] = new SummaryCard(
      "block", "Stok Habis (0)", [] { return themeColor(ColorRole::Danger); }, parent);
  const char* names[] = {"assetValueCard", "productCountCard", "lowStockCard", "emptyStockCard"};
  for (size_t i = 0; i < cards_.size(); ++i) {
    cards_[i]->setObjectName(names[i]);
    row->addWidget(cards_[i], 1);
  }
}

CardPage* StockScreen::_buildProductPanel(QWidget* parent) {
  auto* page = new CardPage("layers", "Posisi Stok Barang", parent);
  page->setObjectName("stockPositionPanel");

  chipGroup_ = new QButtonGroup(page);
  chipGroup_->setExclusive(true);
  chips_[0] = makeChip("chipAll", page);
  chips_[1] = makeChip("chipLow", page);
  chips_[2] = makeChip("chipEmpty", page);
  chips_[0]->setText("Semua");
  const StockFilter filters[] = {StockFilter::All, StockFilter::Low, StockFilter::Empty};
  for (size_t i = 0; i < chips_.size(); ++i) {
    chipGroup_->addButton(chips_[i], static_cast<int>(i));
    page->addAction(chips_[i]);
    const StockFilter filter = filters[i];
    connect(chips_[i], &QPushButton::clicked, this, [this, filter] { _setFilter(filter); });
  }
  chips_[0]->setChecked(true);

  // The list as searched and filtered, with the value of the stock at cost.
  stockExport_ = new ExportButton(
      [this] {
        return ExportJob{"Stok", std::nullopt, [query = ss(search_->text()), filter = filter_] {
                           // Every product of the list, not only the pages read so far.
                           const std::vector<ProductModel> shown = StockService::instance().getStockPage(
                               query, filter, 0, std::numeric_limits<int64_t>::max());
                           ExportDocument document;
                           document.tables.push_back(stockSheet(shown));
                           return document;
                         }};
      },
      page);
  stockExport_->setObjectName("stockExportButton");
  page->addAction(stockExport_);

  search_ = new SearchField("Cari Nama / Kode Barang", {}, page);
  search_->lineEdit()->setObjectName("stockSearchField");
  page->addBodyWidget(search_);
  connect(search_, &SearchField::searchRequested, this, [this] { _loadAll(); });

  productModel_ = new RecordTableModel<ProductModel>(
      productColumns([this] { return productTable_ && productTable_->isFolded(); }), this);
  productTable_ = new RecordTableView(page);
  productTable_->setObjectName("stockProductTable");
  productTable_->setAccessibleName("Posisi Stok Barang");
  productTable_->setRecordModel(productModel_);
  // A narrow window gives the name the code's room, the code going under it.
  productTable_->foldWhenNarrow({0}, kProductNameRoom, kFoldedProductRowHeight);
  productTable_->setAlternatingTint(true);
  productTable_->setSelectionToggles(true);
  page->addBodyWidget(productTable_, 1);
  connect(productTable_, &RecordTableView::selectedRowChanged, this, &StockScreen::_onSelectedRowChanged);
  connect(productTable_, &RecordTableView::actionTriggered, this, [this](int row, const QString& action) {
    if (action == kOpnameAction && row >= 0 && row < productModel_->rowCount())
      _openOpnameDialog(productModel_->row(row));
  });
  return page;
}

CardPage* StockScreen::_buildStockCardPanel(QWidget* parent) {
  auto* page = new CardPage("receipt", "Kartu Stok (Mutasi)", parent);
  page->setObjectName("stockCardPanel");

  showAllButton_ = new QPushButton("Tampilkan Semua", page);
  showAllButton_->setObjectName("showAllButton");
  showAllButton_->setProperty("dialogButton", "text");
  showAllButton_->setAutoDefault(false);
  showAllButton_->setCursor(Qt::PointingHandCursor);
  showAllButton_->hide();
  page->addAction(showAllButton_);
  connect(showAllButton_, &QPushButton::clicked, this, &StockScreen::_showAll);

  // The whole stock card (of the chosen product, or of all), not only the newest lines shown.
  cardExport_ = new ExportButton(
      [this] {
        return ExportJob{
            "Kartu_Stok", std::nullopt, [product = selectedId_] {
              ExportDocument document;
              document.tables.push_back(stockCardSheet(StockService::instance().getMovements(product, std::nullopt)));
              return document;
            }};
      },
      page);
  cardExport_->setObjectName("stockCardExportButton");
  page->addAction(cardExport_);

  hint_ = new QLabel("Klik salah satu barang di sebelah kiri untuk memfilter riwayat mutasinya.", page);
  hint_->setObjectName("stockCardHint");
  hint_->setWordWrap(true);
  page->addBodyWidget(hint_);

  movementModel_ = new RecordTableModel<StockMovementModel>(
      movementColumns([this] { return movementTable_ && movementTable_->isFolded(); }), this);
  movementTable_ = new RecordTableView(page);
  movementTable_->setObjectName("movementTable");
  movementTable_->setAccessibleName("Kartu Stok (Mutasi)");
  movementTable_->setRecordModel(movementModel_);
  movementTable_->setRowHeight(kMovementRowHeight);
  // In a narrow panel the time goes under the details, whose lines keep their room.
  movementTable_->foldWhenNarrow({2}, kMovementDetailRoom, kFoldedMovementRowHeight);
  // The entries speak for themselves; the column titles stay for screen readers.
  movementTable_->horizontalHeader()->hide();
  movementTable_->setEmptyText(
      "Belum ada riwayat mutasi stok.\nGunakan tombol \"Opname / Ubah\" atau input Pembelian.");
  page->addBodyWidget(movementTable_, 1);
  return page;
}

QPushButton* StockScreen::filterChip(StockFilter filter) const {
  switch (filter) {
    case StockFilter::Low:
      return chips_[1];
    case StockFilter::Empty:
      return chips_[2];
    case StockFilter::All:
      break;
  }
  return chips_[0];
}

void StockScreen::_loadAll() { _load(kFigures | kList | kCard); }

void StockScreen::_load(int parts) {
  // A load this one supersedes is never shown: what it was to bring comes with this one.
  parts |= unanswered_;
  unanswered_ = parts;
  // At once, not with the answer: the keyboard may Tab to it right after choosing a row.
  showAllButton_->setVisible(selectedId_.has_value());
  if (parts & kList) morePages_->cancel();  // a page of the list this one replaces
  StockService& stock = StockService::instance();
  load_->request([] { AppDatabase::instance().ensureTable(Table::StockMovements); },
                 [&stock, parts, text = ss(search_->text()), filter = filter_, selected = selectedId_] {
                   Loaded loaded;
                   loaded.parts = parts;
                   loaded.query = text;
                   loaded.filter = filter;
                   if (parts & kFigures) loaded.summary = stock.getStockSummary(text);
                   // One more than a page tells whether another page follows.
                   if (parts & kList) loaded.products = stock.getStockPage(text, filter, 0, kPageSize + 1);
                   if (parts & kCard) loaded.movements = stock.getMovements(selected);
                   return loaded;
                 },
                 [this](Loaded loaded) {
                   unanswered_ = 0;
                   if (loaded.parts & kFigures) {
                     summary_ = loaded.summary;
                     _showFigures();
                   }
                   if (loaded.parts & kList) {
                     shownQuery_ = std::move(loaded.query);
                     shownFilter_ = loaded.filter;
                     const bool more = loaded.products.size() > static_cast<size_t>(kPageSize);
                     if (more) loaded.products.resize(static_cast<size_t>(kPageSize));
                     productModel_->setRows(std::move(loaded.products), more);
                     productTable_->setStatusText({});
                     if (selectedId_)
                       productTable_->setSelectedRow(
                           productModel_->findRow([this](const ProductModel& p) { return p.id == selectedId_; }));
                   }
                   if (loaded.parts & kCard) {
                     movementModel_->setRows(std::move(loaded.movements));
                     movementTable_->setStatusText({});
                   }
                   showAllButton_->setVisible(selectedId_.has_value());
                 },
                 [this](const std::exception_ptr& error) {
                   // The lists held so far stay, but they no longer answer what was
                   // asked: the reason shows in their place. The next load reads
                   // everything this one did not bring.
                   const QString message = failureMessage(error);
                   productTable_->setStatusText(message);
                   movementTable_->setStatusText(message);
                   showNotification(this, message, NotificationKind::Error);
                 });
}

void StockScreen::_loadMoreProducts() {
  StockService& stock = StockService::instance();
  const auto offset = static_cast<int64_t>(productModel_->rowCount());
  morePages_->request([&stock, text = shownQuery_, filter = shownFilter_,
                       offset] { return stock.getStockPage(text, filter, offset, kPageSize + 1); },
                      [this](std::vector<ProductModel> products) {
                        const bool more = products.size() > static_cast<size_t>(kPageSize);
                        if (more) products.resize(static_cast<size_t>(kPageSize));
                        productModel_->appendRows(std::move(products), more);
                        // The selected product may have been further down the list than the first page.
                        if (selectedId_ && productTable_->selectedRow() < 0)
                          productTable_->setSelectedRow(
                              productModel_->findRow([this](const ProductModel& p) { return p.id == selectedId_; }));
                      },
                      [this](const std::exception_ptr& error) {
                        // The list ends where it could be read; a new search starts again.
                        productModel_->appendRows({}, false);
                        showNotification(this, failureMessage(error), NotificationKind::Error);
                      });
}

void StockScreen::_showFigures() {
  cards_[0]->setValue(qs(formatRupiah(summary_.assetValue)));
  cards_[1]->setValue(QString::number(summary_.productCount) + " Item");
  cards_[2]->setValue(QString::number(summary_.lowCount) + " Item");
  cards_[3]->setValue(QString::number(summary_.emptyCount) + " Item");
  chips_[1]->setText("Menipis (" + QString::number(summary_.lowCount) + ")");
  chips_[2]->setText("Habis (" + QString::number(summary_.emptyCount) + ")");
}

void StockScreen::_setFilter(StockFilter filter) {
  filterChip(filter)->setChecked(true);
  if (filter == filter_) return;
  filter_ = filter;
  // The filter covers the whole catalogue: its list is read again, and the
  // figures with it, so that a chip's count and its list agree.
  _load(kFigures | kList);
}

void StockScreen::_onSelectedRowChanged(int row) {
  selectedId_ = row >= 0 ? productModel_->row(row).id : std::nullopt;
  // The list keeps its rows and its place; only the stock card changes.
  _load(kCard);
}

void StockScreen::_showAll() {
  selectedId_.reset();
  productTable_->setSelectedRow(-1);
  // The button goes away with the selection: give the keyboard to the list.
  if (showAllButton_->hasFocus()) productTable_->setFocus(Qt::OtherFocusReason);
  _load(kCard);
}

void StockScreen::_openOpnameDialog(const ProductModel& product) {
  StockCountDialog dialog(product, this);
  if (dialog.exec() != QDialog::Accepted) return;
  _loadAll();
  showNotification(this, "Stok berhasil diperbarui & dicatat di Kartu Stok.", NotificationKind::Success, 4000);
}

}  // namespace dagamo
