/*
 * Builds the payment column and keeps it in step with the totals it is given. A user edit, toggle
 * or quick amount leaves as a signal, and new totals come back through setValues, which updates
 * labels, style flags and enabled states but sets no text in the two input fields, so an edit
 * cannot echo back as another edit. The last PaymentPanelValues is kept in values_, and the click
 * handlers read it at click time. The constructor must create every widget before its closing
 * refreshTheme and setValues calls, because both use the member pointers unchecked.
 */
#include "features/pos/widgets/pos_payment_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/dagamo_theme.h"
#include "core/theme/style.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/number_input.h"
#include "core/widgets/qt_text.h"

namespace dagamo {

namespace {

// Lays its items out left to right and starts a new row when the next one
// does not fit: the quick amounts wrap on a narrow window.
class WrapLayout : public QLayout {
 public:
  WrapLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) { setContentsMargins(0, 0, 0, 0); }
  ~WrapLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  // QLayout::addWidget wraps the widget in an item and hands it here. The layout then owns the
  // item and deletes it in the destructor, while the widget still belongs to its parent.
  void addItem(QLayoutItem* item) override { items_.append(item); }
  int count() const override { return items_.size(); }
  // value() yields null for an index out of range, which is how Qt detects the end when it walks a
  // layout.
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  // The null result past the end also stops the destructor's loop.
  QLayoutItem* takeAt(int index) override {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  // A dry run of arrange: the same row breaks as setGeometry, but nothing is moved.
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    arrange(rect, true);
  }
  QSize sizeHint() const override { return minimumSize(); }
  // The largest single item, not a whole row, so the panel may shrink until one button fits per
  // row. The real height comes from heightForWidth.
  QSize minimumSize() const override {
    QSize size;
    for (QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    return size;
  }

 private:
  // Returns the height used. With width 200, spacing 8 and items 96, 74 and 74 wide, all 30 high,
  // the first two end at 178, the third would end at 260 and wraps to y = 38, and the result is
  // 68. With no items it is 0.
  int arrange(const QRect& rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
      const QSize hint = item->sizeHint();
      // QRect::right() is the last pixel inside, so +1 gives the edge, and an item ending exactly
      // there still fits. The second test keeps an item wider than the row from wrapping when it
      // is already first, which would leave an empty row above it.
      if (x + hint.width() > rect.right() + 1 && x > rect.x()) {
        x = rect.x();
        y += rowHeight + spacing_;
        rowHeight = 0;
      }
      if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
      x += hint.width() + spacing_;
      rowHeight = qMax(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y();
  }
  QList<QLayoutItem*> items_;
  int spacing_;
};

// The object name is what the style sheet's # selectors match, so renaming one here loses its
// look.
QLabel* label(const QString& text, const char* objectName, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(objectName);
  return l;
}

// Cuts the fraction towards zero, 12500.75 to 12500, so amounts can be compared as integers
// instead of as doubles.
long long wholePart(double amount) { return static_cast<long long>(std::trunc(amount)); }

}  // namespace

PosPaymentPanel::PosPaymentPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("paymentPanel");
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 16, 18, 16);
  column->setSpacing(12);

  // 1. Heading.
  auto* heading = new QHBoxLayout();
  heading->setSpacing(8);
  headingIcon_ = new QLabel(this);
  heading->addWidget(headingIcon_);
  heading->addWidget(label("Total Belanja", "panelHeading", this));
  heading->addStretch(1);
  column->addLayout(heading);

  // 2. Subtotal.
  auto* subtotalRow = new QHBoxLayout();
  subtotalRow->addWidget(label("Subtotal", "subtotalCaption", this));
  subtotalRow->addStretch(1);
  subtotal_ = label("Rp 0", "subtotalValue", this);
  subtotalRow->addWidget(subtotal_);
  column->addLayout(subtotalRow);

  // 3. Discount: the "%" | "Rp" toggle and the field.
  auto* discountRow = new QHBoxLayout();
  discountRow->setSpacing(8);
  auto* toggle = new QHBoxLayout();
  toggle->setSpacing(0);
  percentToggle_ = new QPushButton("%", this);
  rupiahToggle_ = new QPushButton("Rp", this);
  percentToggle_->setObjectName("percentToggle");
  rupiahToggle_->setObjectName("rupiahToggle");
  // Without focus on click, the caret stays in whichever field the cashier was typing in.
  for (QPushButton* part : {percentToggle_, rupiahToggle_}) {
    part->setProperty("segment", true);
    part->setFocusPolicy(Qt::NoFocus);
    part->setCursor(Qt::PointingHandCursor);
    part->setFixedWidth(44);
    toggle->addWidget(part);
  }
  percentToggle_->setProperty("side", "left");
  rupiahToggle_->setProperty("side", "right");
  discountRow->addLayout(toggle);
  discountField_ = floatingInput("Diskon (%)", QString(), QIcon(), nullptr, this);
  discountField_->setObjectName("discountFieldBox");
  discountInput()->setObjectName("discountField");
  discountInput()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  discountInput()->setText("0");
  discountRow->addWidget(discountField_, 1);
  column->addLayout(discountRow);
  // Runs before textChanged is connected below, so preparing the field does not emit changed().
  applyDiscountInputRule(true);
  // Either part, also the one already selected, starts the discount again from 0.
  connect(percentToggle_, &QPushButton::clicked, this, [this] {
    // Zeroed before the mode signal, so an old 5000 in rupiah is never read as 5000 percent. If
    // the text was not already 0, changed() goes out first, still under the old mode.
    discountInput()->setText("0");
    emit discountModeChanged(true);
  });
  connect(rupiahToggle_, &QPushButton::clicked, this, [this] {
    discountInput()->setText("0");
    emit discountModeChanged(false);
  });
  connect(discountInput(), &QLineEdit::textChanged, this, &PosPaymentPanel::changed);

  // 4. The amount to pay.
  auto* totalBox = new QFrame(this);
  totalBox->setObjectName("totalBox");
  totalBox->setAttribute(Qt::WA_StyledBackground);
  auto* totalRow = new QHBoxLayout(totalBox);
  totalRow->setContentsMargins(16, 12, 16, 12);
  totalRow->addWidget(label("Total Bayar", "totalCaption", totalBox));
  totalRow->addStretch(1);
  grandTotal_ = label("Rp 0", "grandTotalValue", totalBox);
  totalRow->addWidget(grandTotal_);
  column->addWidget(totalBox);

  // 5. Cash and the on-account switch.
  auto* cashRow = new QHBoxLayout();
  cashRow->setSpacing(8);
  cashField_ =
      floatingInput("Nominal Bayar (Rp)", QString(), appIcon("payments", themeColor(ColorRole::Muted)), nullptr, this);
  cashField_->setObjectName("cashFieldBox");
  cashInput()->setObjectName("cashField");
  cashInput()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cashInput()->setProperty("amount", true);
  cashInput()->setText("0");
  ThousandsInput::attach(cashInput());
  cashRow->addWidget(cashField_, 1);
  kasbonChip_ = new QPushButton("Kasbon", this);
  kasbonChip_->setObjectName("kasbonChip");
  kasbonChip_->setCheckable(true);
  kasbonChip_->setCursor(Qt::PointingHandCursor);
  // Reachable with Tab, but a mouse click leaves the focus where it was.
  kasbonChip_->setFocusPolicy(Qt::TabFocus);
  kasbonChip_->setIconSize(QSize(16, 16));
  kasbonChip_->hide();
  cashRow->addWidget(kasbonChip_);
  column->addLayout(cashRow);
  connect(cashInput(), &QLineEdit::textChanged, this, &PosPaymentPanel::changed);
  connect(cashInput(), &QLineEdit::returnPressed, this, &PosPaymentPanel::pay);
  // Uses clicked, not toggled: setChecked in setValues emits only toggled, so a state set from
  // outside is not reported back as a user's choice.
  connect(kasbonChip_, &QPushButton::clicked, this, [this](bool on) { emit kasbonChanged(on); });

  // 6. Quick amounts.
  auto* quick = new QWidget(this);
  auto* wrap = new WrapLayout(quick, 8);
  uangPas_ = _nominalButton("UANG PAS", true);
  uangPas_->setObjectName("uangPasButton");
  wrap->addWidget(uangPas_);
  connect(uangPas_, &QPushButton::clicked, this, [this] {
    // Reads values_ when clicked, so it fills in the latest total: 47500 due puts 47500 into the
    // cash field.
    if (!values_.is_kasbon) _setCashNominal(static_cast<double>(wholePart(values_.grand_total)));
  });
  for (double amount : kQuickAmounts) {
    auto* button = _nominalButton(qs(ThousandsFormatter::format(amount)), false);
    // The cast keeps the name in plain digits, such as quickAmount10000.
    button->setObjectName(QString("quickAmount%1").arg(static_cast<long long>(amount)));
    wrap->addWidget(button);
    // Must stay in the order of kQuickAmounts, because setValues pairs button and amount by index.
    amountButtons_.push_back(button);
    connect(button, &QPushButton::clicked, this, [this, amount] {
      if (!values_.is_kasbon) _setCashNominal(amount);
    });
  }
  column->addWidget(quick);
  column->addStretch(1);

  // 7. Change.
  auto* rule = new QFrame(this);
  rule->setObjectName("panelRule");
  rule->setFixedHeight(1);
  column->addWidget(rule);
  auto* changeRow = new QHBoxLayout();
  changeRow->addWidget(label("Kembalian", "changeCaption", this));
  changeRow->addStretch(1);
  change_ = label("Rp 0", "changeValue", this);
  changeRow->addWidget(change_);
  column->addLayout(changeRow);

  // 8. Pay.
  payButton_ = new QPushButton("Bayar (END)", this);
  payButton_->setObjectName("payButton");
  payButton_->setIconSize(QSize(22, 22));
  payButton_->setCursor(Qt::PointingHandCursor);
  // A click must not move the focus: End decides by where the focus is.
  payButton_->setFocusPolicy(Qt::NoFocus);
  connect(payButton_, &QPushButton::clicked, this, &PosPaymentPanel::pay);
  column->addWidget(payButton_);

  refreshTheme();
  // Applies the default values, so the chip, toggles and labels start in a state setValues could
  // have produced.
  setValues(values_);
}

QLineEdit* PosPaymentPanel::discountInput() const { return discountField_->lineEdit(); }
QLineEdit* PosPaymentPanel::cashInput() const { return cashField_->lineEdit(); }

// The panel is only the first parent: adding the button to the wrap layout moves it to that
// layout's widget.
QPushButton* PosPaymentPanel::_nominalButton(const QString& text, bool isHighlight) {
  auto* button = new QPushButton(text, this);
  button->setProperty("quick", true);
  button->setProperty("highlight", isHighlight);
  button->setProperty("selected", false);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->setMinimumWidth(isHighlight ? 96 : 74);
  return button;
}

// Swaps the typing rule of the discount field when the mode changes. setValues calls this on every
// refresh, so an unchanged mode must return early rather than rebuild the helpers each time.
void PosPaymentPanel::applyDiscountInputRule(bool percent) {
  // The ruleSet property marks that a rule was installed at least once. Without it, a first call
  // with false would match the member's initial value and install nothing.
  if (percent == discountRuleIsPercent_ && discountInput()->property("ruleSet").toBool()) return;
  discountRuleIsPercent_ = percent;
  discountInput()->setProperty("ruleSet", true);
  QLineEdit* field = discountInput();
  // Percentages are plain digits; amounts are grouped in thousands as typed.
  for (ThousandsInput* old : field->findChildren<ThousandsInput*>(QString(), Qt::FindDirectChildrenOnly)) delete old;
  // Clears any validator left by the previous mode before the new rule is installed.
  field->setValidator(nullptr);
  if (percent)
    makeDigitsOnly(field);
  else
    ThousandsInput::attach(field);
  discountField_->setLabel(percent ? "Diskon (%)" : "Diskon (Rp)");
}

void PosPaymentPanel::setValues(const PaymentPanelValues& v) {
  values_ = v;
  // Skips labels whose text is the same, which spares a layout pass and repaint on each keystroke.
  const auto setText = [](QLabel* l, const QString& text) {
    if (l->text() != text) l->setText(text);
  };
  setText(subtotal_, qs(formatRupiah(v.subtotal)));
  setText(grandTotal_, qs(formatRupiah(v.grand_total)));
  // While the cash falls short the change is negative, and the label shows zero: -10000 appears as
  // Rp 0. values_ keeps the negative number.
  setText(change_, qs(formatRupiah(v.change_amount < 0 ? 0.0 : v.change_amount)));

  setStyleFlag(percentToggle_, "selected", v.is_percent_discount);
  setStyleFlag(rupiahToggle_, "selected", !v.is_percent_discount);
  applyDiscountInputRule(v.is_percent_discount);

  cashField_->setEnabled(!v.is_kasbon);
  // Hiding the chip does not uncheck it. Its checked state follows is_kasbon alone.
  kasbonChip_->setVisible(v.has_customer);
  if (kasbonChip_->isChecked() != v.is_kasbon) {
    kasbonChip_->setChecked(v.is_kasbon);
    refreshTheme();
  }

  // On account the quick amounts do nothing and none looks chosen.
  const long long cash = wholePart(v.cash_paid);
  uangPas_->setEnabled(!v.is_kasbon);
  // The test for a total above 0 keeps an empty sale with no cash from looking exactly paid. With
  // 50000 due and 50000 paid, both this button and the 50.000 one are marked.
  setStyleFlag(uangPas_, "selected", !v.is_kasbon && v.grand_total > 0 && cash == wholePart(v.grand_total));
  for (int i = 0; i < amountButtons_.size(); ++i) {
    amountButtons_[i]->setEnabled(!v.is_kasbon);
    setStyleFlag(amountButtons_[i], "selected", !v.is_kasbon && cash == static_cast<long long>(kQuickAmounts[i]));
  }
}

// Does not check is_kasbon itself; the button handlers do so before calling.
void PosPaymentPanel::_setCashNominal(double amount) {
  QLineEdit* field = cashInput();
  field->setText(qs(ThousandsFormatter::format(amount)));
  field->setCursorPosition(static_cast<int>(field->text().size()));
  // The quick buttons take no focus, so it is placed here, and Enter in the field can then emit
  // pay().
  field->setFocus(Qt::OtherFocusReason);
  // setText already raises changed() through textChanged, but only when the text differs. This
  // covers choosing the same amount again, so a new amount signals more than once and listeners
  // must accept repeats.
  emit changed();
}

// Icons get their colour when they are created, so a style sheet change cannot recolour them and
// they are made again here.
void PosPaymentPanel::refreshTheme() {
  headingIcon_->setPixmap(appPixmap("receipt", DagamoTheme::primaryBlue(), 20));
  payButton_->setIcon(appIcon("credit_card", Qt::white));
  kasbonChip_->setIcon(
      appIcon("wallet", kasbonChip_->isChecked() ? DagamoTheme::primaryBlue() : themeColor(ColorRole::Subtle)));
}

QString PosPaymentPanel::grandTotalText() const { return grandTotal_->text(); }
QString PosPaymentPanel::changeText() const { return change_->text(); }
QString PosPaymentPanel::subtotalText() const { return subtotal_->text(); }

}  // namespace dagamo
