#include "features/inventory/widgets/product_picker.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "core/utils/thousands_formatter.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/latest_query.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/search_field.h"
#include "features/inventory/services/inventory_service.h"

namespace dagamo {

namespace {
constexpr int kListMaxHeight = 260;
}

ProductPicker::ProductPicker(const QString& label, const QString& hint, QWidget* parent)
    : QWidget(parent), texts_(purchaseTexts()) {
  setObjectName("productPicker");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  field_ = new SearchField(label, hint, this);
  field_->lineEdit()->setObjectName("productSearchField");
  column->addWidget(field_);
  setFocusProxy(field_);
  setSizePolicy(field_->sizePolicy());

  popup_ = new SuggestionPopup(field_);
  load_ = new LatestQuery<std::vector<ProductModel>>(this);
  popup_->setMaxHeight(kListMaxHeight);
  connect(field_, &SearchField::searchRequested, this,
          [this](const QString& text) { search(text, std::exchange(chooseFirst_, false)); });
  connect(popup_, &SuggestionPopup::productChosen, this, [this](const ProductModel& product) {
    // Ready for the next product: the text goes, the keyboard stays.
    field_->lineEdit()->clear();
    field_->lineEdit()->setFocus(Qt::OtherFocusReason);
    emit productChosen(product);
  });
  field_->lineEdit()->installEventFilter(this);
}

SuggestionTexts ProductPicker::purchaseTexts() {
  SuggestionTexts texts;
  texts.title = [](const ProductModel& p) { return qs(p.name) + " (" + qs(p.code) + ")"; };
  texts.detail = [](const ProductModel& p) {
    const auto stock = static_cast<long long>(std::trunc(p.stock_base));
    return "Stok: " + QString::number(stock) + " " + qs(p.base_unit) + " \u2022 HPP: " + qs(formatRupiah(p.cost_price));
  };
  texts.detailBeside = true;
  return texts;
}

InventoryService& ProductPicker::service() const { return service_ ? *service_ : InventoryService::instance(); }

void ProductPicker::search(const QString& text, bool chooseFirst) {
  const QString query = text.trimmed();
  // A search that lands after the user moved on opens nothing.
  if (query.isEmpty() || !field_->lineEdit()->hasFocus()) {
    load_->cancel();
    popup_->hidePopup();
    return;
  }
  InventoryService& service = this->service();
  // The list the new text replaces reads no further page meanwhile.
  popup_->stopReadingPages();
  load_->request([&service, query = ss(query)] { return SuggestionPopup::readFirstPage(service, query); },
                 [this, text, chooseFirst](std::vector<ProductModel> products) {
                   _showFound(text, chooseFirst, std::move(products));
                 },
                 [this](const std::exception_ptr& error) {
                   popup_->hidePopup();
                   showNotification(this, failureMessage(error), NotificationKind::Error);
                 });
}

void ProductPicker::_showFound(const QString& text, bool chooseFirst, std::vector<ProductModel> products) {
  // The keyboard left while the list was read: nothing opens behind it, and
  // an Enter given before is void.
  if (!field_->lineEdit()->hasFocus()) {
    popup_->hidePopup();
    return;
  }
  if (chooseFirst) {
    popup_->hidePopup();
    if (products.empty()) {
      showNotification(this, "Barang \"" + text + "\" tidak ditemukan.");
      return;
    }
    // As a click on the first row would: the field empties, the keyboard stays.
    const ProductModel first = products.front();
    field_->lineEdit()->clear();
    field_->lineEdit()->setFocus(Qt::OtherFocusReason);
    emit productChosen(first);
    return;
  }
  popup_->showSuggestions(std::move(products), texts_, {&service(), ss(text.trimmed())});
}

bool ProductPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_->lineEdit()) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::FocusOut) popup_->hidePopup();
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
      if (popup_->isOpen())
        popup_->moveHighlight(key->key() == Qt::Key_Down ? 1 : -1);
      else if (key->key() == Qt::Key_Down)
        field_->searchNow();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Taken here in full, so that a dialog around the picker does not
      // confirm while the user is picking.
      // A list still showing the text before the last keys (or one still
      // being read) is not the answer to what was typed: search now and take
      // the first match once it comes.
      if (key->isAutoRepeat()) return true;
      if (field_->isSearchPending() || load_->isBusy() || !popup_->isOpen()) {
        chooseFirst_ = !field_->lineEdit()->text().trimmed().isEmpty();
        field_->searchNow();
      } else {
        popup_->chooseHighlighted();
      }
      return true;
    case Qt::Key_Escape:
      if (!popup_->isOpen()) return false;
      popup_->hidePopup();
      return true;
    default:
      return false;
  }
}

}  // namespace dagamo
