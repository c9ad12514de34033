#include "features/inventory/screens/product_screen.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/style.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/card_page.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "features/export/models/product_sheet.h"
#include "features/export/widgets/export_button.h"
#include "features/export/widgets/product_import_dialog.h"
#include "features/inventory/models/product_texts.h"
#include "features/inventory/services/inventory_service.h"
#include "features/inventory/widgets/product_form_dialog.h"

namespace dagamo {

namespace {

constexpr int kSearchWidth = 300;

std::vector<RecordColumn<ProductModel>> productColumns() {
  return {
      {.title = "Kode", .width = 120, .text = [](const ProductModel& p) { return qs(p.code); }},
      {.title = "Nama Barang",
       .width = 250,
       .style = CellStyle::TwoLine,
       .text = [](const ProductModel& p) { return qs(p.name); },
       .secondLine = [](const ProductModel& p) { return qs(costLineText(p)); },
       .tooltip = [](const ProductModel& p) { return qs(p.name); }},
      {.title = "Satuan Bertingkat & Harga Ecer / Grosir",
       .style = CellStyle::Badge,
       .badge = [](const ProductModel&) { return BadgeTone::primary(); },
       .badges =
           [](const ProductModel& p) {
             QStringList tags;
             for (const ProductUnitModel& unit : p.units) tags << qs(unitTagText(p, unit));
             return tags;
           },
       // Long tags may not all fit: the tooltip lists every one.
       .tooltip =
           [](const ProductModel& p) {
             QStringList tags;
             for (const ProductUnitModel& unit : p.units) tags << qs(unitTagText(p, unit));
             return tags.join('\n');
           }},
      {.title = "Stok Dasar",
       .width = 120,
       .text = [](const ProductModel& p) { return qs(stockText(p)); },
       .alignment = Qt::AlignRight | Qt::AlignVCenter},
      {.title = "Aksi",
       .width = 100,
       .style = CellStyle::Actions,
       .actions = {RecordAction::edit(QStringLiteral("Edit Barang")),
                   RecordAction::remove(QStringLiteral("Hapus Barang"))}},
  };
}

}  // namespace

ProductScreen::ProductScreen(QWidget* parent) : QWidget(parent) {
  setObjectName("productScreen");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);

  page_ = new CardPage("box", "Master Data Barang & Satuan Bertingkat", this);
  outer->addWidget(page_);

  search_ = new SearchField("Cari Kode / Nama Barang...", {}, page_);
  search_->lineEdit()->setObjectName("productSearchField");
  search_->setFixedWidth(kSearchWidth);
  page_->addAction(search_);
  connect(search_, &SearchField::searchRequested, this, [this](const QString& text) { _loadProducts(text); });

  addButton_ = new QPushButton("Tambah Barang", page_);
  addButton_->setObjectName("addProductButton");
  addButton_->setProperty("filled", true);
  addButton_->setIcon(appIcon("plus", themeColor(ColorRole::Surface)));
  addButton_->setIconSize(QSize(16, 16));
  addButton_->setCursor(Qt::PointingHandCursor);
  addButton_->setAutoDefault(false);
  page_->addAction(addButton_);
  connect(addButton_, &QPushButton::clicked, this, [this] { _openProductForm(); });

  // Export the list as searched; import from a spreadsheet's CSV.
  auto* exportButton = new ExportButton(
      [this] {
        return ExportJob{"Produk", std::nullopt, [query = ss(search_->text())] {
                           ExportDocument document;
                           document.tables.push_back(productSheet(InventoryService::instance().getAllProducts(query)));
                           return document;
                         }};
      },
      page_);
  page_->addAction(exportButton);
  auto* importButton = new QPushButton("Impor", page_);
  importButton->setObjectName("importProductsButton");
  importButton->setAccessibleName("Impor Barang dari CSV");
  importButton->setToolTip("Impor Barang dari CSV");
  importButton->setAutoDefault(false);
  page_->addAction(importButton);
  connect(importButton, &QPushButton::clicked, this, [this] {
    ProductImportDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) _loadProducts(search_->text());
  });

  model_ = new RecordTableModel<ProductModel>(productColumns(), this);
  table_ = new RecordTableView(page_);
  table_->setObjectName("productTable");
  table_->setAccessibleName("Daftar Barang");
  table_->setRecordModel(model_);
  table_->setRowHeight(RecordTableView::kTwoLineRowHeight);
  table_->setEmptyText("Belum ada data barang.");
  page_->addBodyWidget(table_, 1);
  connect(table_, &RecordTableView::actionTriggered, this, &ProductScreen::_onAction);

  setTabOrder(search_->lineEdit(), addButton_);
  setTabOrder(addButton_, exportButton);
  setTabOrder(exportButton, importButton);
  setTabOrder(importButton, table_);

  _loadProducts();
}

void ProductScreen::_loadProducts(const QString& query) {
  table_->setStatusText("Memuat...");
  std::vector<ProductModel> products;
  const bool loaded = runActionReporting([&] { products = InventoryService::instance().getAllProducts(ss(query)); },
                                         [this](const QString& message) {
                                           table_->setStatusText(message);
                                           showNotification(this, message, NotificationKind::Error);
                                         });
  if (!loaded) return;
  model_->setRows(std::move(products));
  table_->setStatusText({});
}

void ProductScreen::_openProductForm(const std::optional<ProductModel>& existing) {
  ProductFormDialog form(existing, this);
  if (form.exec() == QDialog::Accepted) _loadProducts(search_->text());
}

void ProductScreen::_onAction(int row, const QString& action) {
  if (row < 0 || row >= model_->rowCount()) return;
  if (action == QLatin1String("edit"))
    _openProductForm(model_->row(row));
  else if (action == QLatin1String("delete"))
    _deleteProduct(row);
}

void ProductScreen::_deleteProduct(int row) {
  const std::optional<int64_t> id = model_->row(row).id;
  if (!id) return;
  if (runAction(this, [&] { InventoryService::instance().deleteProduct(*id); })) _loadProducts(search_->text());
}

}  // namespace dagamo
