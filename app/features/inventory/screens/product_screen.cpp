/*
 * Shows the product catalogue as a searchable table that loads page by page, and opens the dialogs
 * that add, edit, import and delete products. Changes to the data end in _loadProducts, which
 * replaces the list, while _loadMoreProducts appends to it. The barcode clashes live in clashes_,
 * which the table's columns read through a pointer each time a cell is asked for. Code that may
 * have changed codes or barcodes sets clashesStale_ before it reloads, because the flag is read as
 * the load starts. Without it, the markings in the table would stay as they were.
 */
#include "features/inventory/screens/product_screen.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/style.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/card_page.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/export_button.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/initial_focus.h"
#include "core/widgets/keyboard_button.h"
#include "core/widgets/latest_query.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "features/inventory/models/product_sheet.h"
#include "features/inventory/models/product_texts.h"
#include "features/inventory/services/inventory_service.h"
#include "features/inventory/widgets/product_form_dialog.h"
#include "features/inventory/widgets/product_import_dialog.h"

namespace dagamo {

namespace {

constexpr int kSearchWidth = 300;

using ClashMap = std::unordered_map<int64_t, std::vector<BarcodeClash>>;

// The name the Delete key reports, so that it asks first.
const QString kAskDelete = QStringLiteral("askDelete");

// Null means no clash, or a product without an id. The pointer leads into the map, so it must not
// be kept beyond the cell callback: the next load may replace the map's contents.
const std::vector<BarcodeClash>* clashesOf(const ClashMap& clashes, const ProductModel& p) {
  if (!p.id) return nullptr;
  const auto found = clashes.find(*p.id);
  return found == clashes.end() ? nullptr : &found->second;
}

// "Barcode ganda: Indomie Goreng" (every other product once): the tag that
// marks the row, read out with the row's units.
QString clashTag(const std::vector<BarcodeClash>& clashes) {
  QStringList others;
  // Two products that share two barcodes make two clashes but give one name in the tag.
  for (const BarcodeClash& clash : clashes)
    if (!others.contains(qs(clash.otherName))) others << qs(clash.otherName);
  return QStringLiteral("Barcode ganda: ") + others.join(QStringLiteral(", "));
}

// One line per clash and what to do, for the tooltips of the marked row.
QString clashNote(const std::vector<BarcodeClash>& clashes) {
  QStringList lines;
  // Here each clash keeps its own line, since the barcodes differ. The three texts go into one arg
  // call, so a product name containing "%1" is not taken for a placeholder.
  for (const BarcodeClash& clash : clashes)
    lines << QStringLiteral("Barcode \"%1\" juga dipakai %2 (%3).")
                 .arg(qs(clash.barcode), qs(clash.otherName), qs(clash.otherCode));
  lines << QStringLiteral("Ubah barcode salah satu barang agar pindaian tidak salah barang.");
  return lines.join('\n');
}

// `clashes` belongs to the screen and outlives the model.
std::vector<RecordColumn<ProductModel>> productColumns(const ClashMap* clashes) {
  // Shared by the badges and their tooltip, so that both list the same tags.
  auto unitTags = [](const ProductModel& p) {
    QStringList tags;
    for (const ProductUnitModel& unit : p.units) tags << qs(unitTagText(p, unit));
    return tags;
  };
  return {
      {.title = "Kode",
       .width = 120,
       .text = [](const ProductModel& p) { return qs(p.code); },
       .ink = [clashes](const ProductModel& p) -> std::optional<ColorRole> {
         // The colour is looked up whenever it is asked for, so a new clash map shows without the
         // columns being rebuilt.
         if (clashesOf(*clashes, p)) return ColorRole::Danger;
         return std::nullopt;
       },
       .tooltip =
           [clashes](const ProductModel& p) {
             const auto* own = clashesOf(*clashes, p);
             return own ? clashNote(*own) : QString();
           }},
      {.title = "Nama Barang",
       .width = 250,
       .style = CellStyle::TwoLine,
       .text = [](const ProductModel& p) { return qs(p.name); },
       .secondLine = [](const ProductModel& p) { return qs(costLineText(p)); },
       .tooltip = [](const ProductModel& p) { return qs(p.name); }},
      {.title = "Satuan Bertingkat & Harga Ecer / Grosir",
       .style = CellStyle::Badge,
       .badge =
           [clashes](const ProductModel& p) {
             return clashesOf(*clashes, p) ? BadgeTone::danger() : BadgeTone::primary();
           },
       .badges =
           [clashes, unitTags](const ProductModel& p) {
             QStringList tags = unitTags(p);
             // The clash tag goes in front of the unit tags, so it is not the one lost when the
             // cell is too narrow.
             if (const auto* own = clashesOf(*clashes, p)) tags.prepend(clashTag(*own));
             return tags;
           },
       // Long tags may not all fit: the tooltip lists every one.
       .tooltip =
           [clashes, unitTags](const ProductModel& p) {
             const QString tags = unitTags(p).join('\n');
             const auto* own = clashesOf(*clashes, p);
             return own ? clashNote(*own) + QStringLiteral("\n\n") + tags : tags;
           }},
      {.title = "Stok Dasar",
       .width = 120,
       .fits = kWidestQuantity,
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

// The order of construction matters: the model takes the address of clashes_, and both query
// objects must exist before the first load at the end, which uses them together with the model and
// the table.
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
  // Enter presses it like every other button of the screens.
  makeKeyboardButton(addButton_);
  page_->addAction(addButton_);
  connect(addButton_, &QPushButton::clicked, this, [this] { _openProductForm(); });

  // Export the list as searched; import from a spreadsheet's CSV.
  auto* exportButton = new ExportButton(
      [this] {
        // The search text is copied out of the field when the job is made, so the inner function
        // touches no widget. It asks the service for the products instead of taking the model's
        // rows, because the model holds only the pages loaded so far.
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
    // A cancelled import leaves the list and the clash marks alone.
    if (dialog.exec() != QDialog::Accepted) return;
    clashesStale_ = true;  // imported codes and barcodes may clash with older rows
    _loadProducts(search_->text());
  });

  model_ = new RecordTableModel<ProductModel>(productColumns(&clashes_), this);
  table_ = new RecordTableView(page_);
  table_->setObjectName("productTable");
  table_->setAccessibleName("Daftar Barang");
  table_->setRecordModel(model_);
  table_->setRowHeight(RecordTableView::kTwoLineRowHeight);
  table_->setEmptyText("Belum ada data barang.");
  // The key reports its own action name, which _onAction answers with a confirmation dialog,
  // whereas "delete" removes the product without one.
  table_->setDeleteKeyAction(kAskDelete);
  load_ = new LatestQuery<Loaded>(this);
  table_->showLoadsOf(load_);
  morePages_ = new LatestQuery<std::vector<ProductModel>>(this);
  // The model asks for further rows by itself, and the answer is appended to the rows already
  // shown.
  connect(model_, &RecordTableModelBase::moreRequested, this, &ProductScreen::_loadMoreProducts);
  page_->addBodyWidget(table_, 1);
  connect(table_, &RecordTableView::actionTriggered, this, &ProductScreen::_onAction);
  // Enter on a row (or a double click) opens the product's form.
  connect(table_, &RecordTableView::rowOpenRequested, this, [this](int row) { _onAction(row, "edit"); });

  setTabChain({search_->lineEdit(), addButton_, exportButton, importButton, table_});
  // The keyboard starts in the search field when the screen opens.
  setScreenFocusField(this, search_->lineEdit());

  _loadProducts();
}

void ProductScreen::_loadProducts(const QString& query) {
  // Over the whole catalogue (a listed product may clash with one the
  // search hides), and only when it may have changed: a search does not.
  const bool withClashes = clashesStale_;
  // The query function below holds copies of the search text and the flag and does not capture the
  // screen, so it reads no member that may change while it runs.
  InventoryService& service = InventoryService::instance();
  morePages_->cancel();  // a page of the list this one replaces
  load_->request([] { AppDatabase::instance().database(); },
                 [&service, text = ss(query), withClashes] {
                   Loaded loaded;
                   loaded.query = text;
                   // One more than a page tells whether another page follows.
                   loaded.products = service.getProductsPage(text, 0, kPageSize + 1);
                   if (withClashes) loaded.clashes = service.findBarcodeClashes();
                   return loaded;
                 },
                 [this](Loaded loaded) {
                   if (loaded.clashes) {
                     // Assigned in place, so the address the columns hold stays valid, and done
                     // before setRows so that the new rows are drawn with the new marks. The flag
                     // is cleared only here: after a failed load it stays set and the next load
                     // looks for clashes again.
                     clashes_ = std::move(*loaded.clashes);
                     clashesStale_ = false;
                   }
                   // Later pages must continue the list on show, not whatever has been typed into
                   // the field since, so the query is kept together with its rows.
                   shownQuery_ = std::move(loaded.query);
                   const bool more = loaded.products.size() > static_cast<size_t>(kPageSize);
                   // The extra row serves only as a sign. With a page size of 100, a result of 101
                   // rows is cut to 100 and marked as having more; 100 or fewer is the end.
                   if (more) loaded.products.resize(static_cast<size_t>(kPageSize));
                   model_->setRows(std::move(loaded.products), more);
                   table_->setStatusText({});
                 },
                 [this](const std::exception_ptr& error) {
                   // setRows is not called on this path, so rows loaded earlier stay in the model
                   // beside the message.
                   const QString message = failureMessage(error);
                   table_->setStatusText(message);
                   showNotification(this, message, NotificationKind::Error);
                 });
}

void ProductScreen::_loadMoreProducts() {
  InventoryService& service = InventoryService::instance();
  // The row count works as the offset because the extra row of each page was dropped: after 100
  // rows the next page starts at offset 100, which is that very row.
  const auto offset = static_cast<int64_t>(model_->rowCount());
  morePages_->request(
      [&service, text = shownQuery_, offset] { return service.getProductsPage(text, offset, kPageSize + 1); },
      [this](std::vector<ProductModel> products) {
        const bool more = products.size() > static_cast<size_t>(kPageSize);
        // The same cut as in _loadProducts; keeping the extra row would show it twice, once here
        // and once at the top of the next page.
        if (more) products.resize(static_cast<size_t>(kPageSize));
        model_->appendRows(std::move(products), more);
      },
      [this](const std::exception_ptr& error) {
        // The list ends where it could be read; a new search starts again.
        model_->appendRows({}, false);
        showNotification(this, failureMessage(error), NotificationKind::Error);
      });
}

// Without an existing product the form starts as a new one. The dialog is a local object that
// outlives exec, so its texts can still be read after the save.
void ProductScreen::_openProductForm(const std::optional<ProductModel>& existing) {
  ProductFormDialog form(existing, this);
  if (form.exec() != QDialog::Accepted) return;
  clashesStale_ = true;
  _loadProducts(search_->text());
  // A pack row with input that was not saved must not vanish unnoticed.
  const std::string leftOut = form.texts().leftOutPacksNotice();
  if (!leftOut.empty()) showNotification(this, "Barang tersimpan. " + qs(leftOut), NotificationKind::Plain, 8000);
}

void ProductScreen::_onAction(int row, const QString& action) {
  // The row number comes from the view, so it is checked before model_->row uses it; a number
  // outside the list is ignored. An unknown action name does nothing either.
  if (row < 0 || row >= model_->rowCount()) return;
  if (action == QLatin1String("edit"))
    _openProductForm(model_->row(row));
  else if (action == QLatin1String("delete"))
    _deleteProduct(row);
  else if (action == kAskDelete)
    _confirmDeleteProduct(row);
}

void ProductScreen::_deleteProduct(int row) {
  // The id is copied first, because the reload below replaces the rows it came from. A product
  // without an id has nothing stored to delete.
  const std::optional<int64_t> id = model_->row(row).id;
  if (!id) return;
  // When the action does not succeed the list is not reloaded and the clash flag stays as it was.
  if (!runAction(this, [&] { InventoryService::instance().deleteProduct(*id); })) return;
  clashesStale_ = true;
  _loadProducts(search_->text());
}

void ProductScreen::_confirmDeleteProduct(int row) {
  // A copy and not a reference: exec runs its own event loop, in which a load may finish and
  // replace the model's rows while the question is still open.
  const ProductModel product = model_->row(row);
  if (!product.id) return;
  ConfirmDialog ask(
      QStringLiteral("Hapus Barang"),
      QStringLiteral("Hapus barang \"%1\" (%2) dari daftar barang?").arg(qs(product.name), qs(product.code)),
      QStringLiteral("Hapus"), this);
  // The dialog carries out the delete itself as its save action, so the code after exec only has
  // to refresh the list. The lambda refers to the local product, which lives until the dialog is
  // gone.
  ask.setSaveAction([&] { InventoryService::instance().deleteProduct(*product.id); });
  if (ask.exec() != QDialog::Accepted) return;
  clashesStale_ = true;
  _loadProducts(search_->text());
}

}  // namespace dagamo
