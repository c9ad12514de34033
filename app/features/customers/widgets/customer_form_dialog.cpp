/*
 * Builds the customer form, filled from the given customer or with starting values for a new one,
 * and hands back what was entered. The constructor creates the widgets and keeps pointers to them,
 * which the save check and input() read later. Points and limit leave as text, so turning them
 * into numbers is up to the reader of input(). Neither the id nor the debt is part of the result,
 * so whoever saves an edit must still hold the customer it began with.
 */
#include "features/customers/widgets/customer_form_dialog.h"

#include <QPushButton>

#include "core/theme/style.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/number_input.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/segmented_choice.h"
#include "core/widgets/toggle_row.h"

namespace dagamo {

namespace {
constexpr int kDialogWidth = 520;
// Offered for a new customer only; an existing one shows its own limit, even when that is 0.
constexpr double kNewCustomerDebtLimit = 500000;
// The member types in the order of the segmented choice.
constexpr const char* kMemberTypes[] = {"ECER", "GROSIR"};
}  // namespace

CustomerFormDialog::CustomerFormDialog(const std::optional<CustomerModel>& existing, QWidget* parent)
    : FormDialog(existing ? "Edit Pelanggan" : "Tambah Pelanggan Baru", "Simpan", parent) {
  setObjectName("customerFormDialog");
  setCardWidth(kDialogWidth);
  saveButton()->setIcon(appIcon("save", themeColor(ColorRole::Surface)));
  saveButton()->setIconSize(QSize(16, 16));

  FloatingField* name = addField("Nama Pelanggan *", existing ? qs(existing->name) : QString());
  name_ = name->lineEdit();
  name_->setObjectName("customerNameField");

  FloatingField* phone = addField("No. HP / WhatsApp", existing ? qs(existing->phone) : QString());
  phone_ = phone->lineEdit();
  phone_->setObjectName("customerPhoneField");
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);

  // Made with makeField, not addField, because addRow below places this field and the limit in one
  // row.
  FloatingField* points =
      makeField("Saldo Poin", existing ? QString::number(existing->points_balance) : QStringLiteral("0"));
  points_ = points->lineEdit();
  points_->setObjectName("customerPointsField");
  makeDigitsOnly(points_);
  FloatingField* limit =
      makeField("Batas Maks. Kasbon (Rp)",
                qs(ThousandsFormatter::format(existing ? existing->debt_limit : kNewCustomerDebtLimit)));
  limit_ = limit->lineEdit();
  limit_->setObjectName("customerLimitField");
  ThousandsInput::attach(limit_);
  addRow({points, limit}, {2, 3});

  member_ = new ToggleRow("Status Member Aktif", "Member aktif berhak mengumpulkan poin setiap transaksi",
                          ToggleRow::Look::Switch);
  member_->setObjectName("memberSwitch");
  member_->setChecked(existing ? existing->is_member : true);
  addWidget(member_);

  type_ = new SegmentedChoice({"Member Ecer (Poin)", "Member Grosir (+Harga Grosir)"}, "Tipe Member");
  type_->setObjectName("memberTypeChoice");
  // Whatever is not exactly "GROSIR" selects the first choice, so saving a customer with an
  // unknown type turns it into "ECER".
  type_->setCurrentIndex(existing && existing->member_type == kMemberTypes[1] ? 1 : 0);
  addWidget(type_);
  // Hidden, not reset, while the switch is off: switching back on shows the last choice.
  type_->setVisible(member_->isChecked());
  // The signal reports later changes only, which is why the line above sets the starting
  // visibility itself.
  connect(member_, &ToggleRow::toggled, type_, &QWidget::setVisible);

  // A name of spaces counts as blank, but the trimming serves this test alone: input() passes the
  // name on as typed. Points and limit are not checked here and may be empty.
  setCanSave([this] {
    if (!name_->text().trimmed().isEmpty()) return true;
    showError("Nama Pelanggan wajib diisi.");
    name_->setFocus();
    return false;
  });
  setInitialFocus(name_);
}

CustomerFormInput CustomerFormDialog::input() const {
  CustomerFormInput input;
  input.name = ss(name_->text());
  input.phone = ss(phone_->text());
  input.is_member = member_->isChecked();
  // Read even while the choice is hidden, so a customer with the switch off still carries a type.
  // Any index other than 1, also -1 for no selection, gives "ECER" and keeps the array access in
  // range.
  input.member_type = kMemberTypes[type_->currentIndex() == 1 ? 1 : 0];
  input.pointsText = ss(points_->text());
  input.limitText = ss(limit_->text());
  return input;
}

}  // namespace dagamo
