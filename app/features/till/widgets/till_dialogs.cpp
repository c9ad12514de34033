/*
 * Runs the till's daily work from one menu: opening with a cash amount, printing the running
 * report, closing with counted cash and looking up stored closes. The menu asks TillService for
 * the open session, then passes the chosen entry to a run function, which shows a modal dialog.
 * The report and close dialogs start from figures fetched beforehand and turn them into a ticket,
 * shown on screen without its title lines. In the open, report and close dialogs the main button's
 * work sits in a save action, which signals failure by throwing so that the dialog stays open.
 */
#include "features/till/widgets/till_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <cmath>

#include "core/theme/style.h"
#include "core/utils/app_error.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/access_guard.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/floating_combo.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/notification.h"
#include "core/widgets/number_input.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/record_table_model.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/segmented_choice.h"
#include "features/printer/services/receipt_printer_service.h"
#include "features/printer/widgets/receipt_preview_dialog.h"
#include "features/till/models/till_report.h"
#include "features/till/services/till_service.h"
#include "features/till/widgets/ticket_view.h"

namespace dagamo {
namespace {

constexpr int kWideCard = 560;
constexpr int kCloseCard = 640;
constexpr int kScrollHeight = 440;
constexpr int kFiguresHeight = 130;

// The figures of the ticket without its title lines (the dialog's title says it).
TicketDocument withoutHeading(TicketDocument ticket) {
  // Everything ahead of the first divider counts as title, so Text, Text, Divider, Row leaves Row
  // alone. A ticket without a divider comes out empty, hence the test before the divider itself is
  // erased.
  while (!ticket.lines.empty() && ticket.lines.front().kind != TicketLine::Kind::Divider)
    ticket.lines.erase(ticket.lines.begin());
  if (!ticket.lines.empty()) ticket.lines.erase(ticket.lines.begin());
  return ticket;
}

// A field's count of pieces; a number beyond any count reads as one past the
// limit, so that the refusal names it rather than overflowing.
int64_t piecesOf(const FloatingField* field) {
  const double value = ThousandsInput::value(field->lineEdit());
  // The finite test comes first: NaN compares as not greater than the limit and would reach the
  // cast, which has no defined result for it. The cast drops a fraction, so 2.7 becomes 2.
  if (!std::isfinite(value) || value > static_cast<double>(kMaxDenominationPieces)) return kMaxDenominationPieces + 1;
  return static_cast<int64_t>(value);
}

QPushButton* textButton(const QString& text, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setProperty("dialogButton", "text");
  // Push buttons in a QDialog are auto-default, so without this Enter could press this button
  // instead of the dialog's main one.
  button->setAutoDefault(false);
  return button;
}

void reportPrint(QWidget* anchor, const std::optional<std::string>& message) {
  if (message)
    showNotification(anchor, qs(*message), NotificationKind::Error);
  else
    showNotification(anchor, QStringLiteral("Laporan dikirim ke printer."), NotificationKind::Success);
}

}  // namespace

OpenTillDialog::OpenTillDialog(QWidget* parent)
    : FormDialog(QStringLiteral("Buka Kasir"), QStringLiteral("Buka Kasir"), parent) {
  setObjectName("openTillDialog");
  addSection(QStringLiteral("Hitung uang di laci sebelum mulai berjualan."));
  openingCash_ = addField(QStringLiteral("Modal Awal"), {}, QStringLiteral("Uang tunai di laci, mis. 500.000"));
  openingCash_->setObjectName("openingCashField");
  ThousandsInput::attach(openingCash_->lineEdit());
  note_ = addField(QStringLiteral("Catatan (opsional)"));
  note_->setObjectName("openingNoteField");
  setSaveAction([this] {
    const TillSession session =
        TillService::instance().openTill(ThousandsInput::value(openingCash_->lineEdit()), ss(note_->text()));
    // The notice goes to the parent since this dialog closes once the save action returns; without
    // a parent the dialog itself has to carry it.
    showNotification(parentWidget() ? parentWidget() : this,
                     QStringLiteral("Kasir dibuka dengan Modal Awal %1.").arg(qs(formatRupiah(session.opening_cash))),
                     NotificationKind::Success);
  });
}

XReportDialog::XReportDialog(const TillFigures& figures, QWidget* parent, const std::vector<std::string>& cashiers)
    : FormDialog(QStringLiteral("Laporan X"), QStringLiteral("Cetak Laporan X"), parent), figures_(figures) {
  setObjectName("xReportDialog");
  setCardWidth(kWideCard);
  cancelButton()->setText(QStringLiteral("Tutup"));
  addSection(QStringLiteral("Kasir belum ditutup • sampai %1").arg(qs(figures_.period_end.format("dd/MM/yyyy HH:mm"))));
  if (!cashiers.empty()) {
    auto* choice = new FloatingCombo(QStringLiteral("Kasir"), this);
    cashierBox_ = choice->comboBox();
    cashierBox_->setObjectName("xReportCashierBox");
    // The empty data stands for the whole till. The handler below reads the data and not the
    // label, so a cashier who happens to be named like this entry still gets a share of their own.
    cashierBox_->addItem(QStringLiteral("Semua Kasir"), QString());
    for (const std::string& name : cashiers) cashierBox_->addItem(qs(name), qs(name));
    addWidget(choice);
    // activated fires on the user's choice, also when the same entry is chosen again, which
    // fetches fresh figures.
    connect(cashierBox_, &QComboBox::activated, this, [this](int index) {
      const std::string name = ss(cashierBox_->itemData(index).toString());
      const auto figures = runQuery<TillFigures>(this, [&] {
        return name.empty() ? TillService::instance().currentFigures()
                            : TillService::instance().currentCashierFigures(name);
      });
      if (figures) showFigures(*figures);
    });
  }
  view_ = new TicketView;
  addWidget(view_);
  // view_ must exist by now. This first call also fills ticket_, which the preview and print
  // actions below read when they run, so both use the ticket then on screen.
  showFigures(figures_);
  auto* preview = textButton(QStringLiteral("Preview Laporan"), "previewReportButton", nullptr);
  addWidget(preview);
  setScrollable(kScrollHeight);
  connect(preview, &QPushButton::clicked, this, [this] {
    ReceiptPreviewDialog dialog(ticket_, this);
    dialog.onPrintMessage = [this](const QString& message) {
      showNotification(this, message, NotificationKind::Error);
    };
    dialog.exec();
  });
  // Printing closes the dialog only when the printer took the report.
  setSaveAction([this] {
    if (const auto message = ReceiptPrinterService::instance().directPrintTicket(ticket_)) throw AppError(*message);
  });
}

// Keeps figures_, ticket_ and the view in step: the printer gets the ticket with its title, the
// view a copy without. The constructor passes figures_ itself, in which case the first assignment
// copies the object onto itself.
void XReportDialog::showFigures(const TillFigures& figures) {
  figures_ = figures;
  ticket_ = xReportTicket(figures_);
  view_->setTicket(withoutHeading(ticket_));
}

// Works on the figures handed in: they are not fetched again while the dialog is open, so the
// difference shown is measured against the moment given after "sampai".
CloseTillDialog::CloseTillDialog(const TillFigures& figures, QWidget* parent)
    : FormDialog(QStringLiteral("Tutup Kasir"), QStringLiteral("Tutup Kasir"), parent), figures_(figures) {
  setObjectName("closeTillDialog");
  setCardWidth(kCloseCard);
  addSection(QStringLiteral("Dibuka: %1 • sampai %2")
                 .arg(qs(periodStartText(figures_)), qs(figures_.period_end.format("dd/MM/yyyy HH:mm"))));
  // The figures scroll in a box of their own, so that the count below them
  // stays in sight.
  view_ = new TicketView;
  view_->setTicket(withoutHeading(xReportTicket(figures_)));
  auto* figuresBox = new QScrollArea;
  figuresBox->setObjectName("closeFiguresBox");
  figuresBox->setFrameShape(QFrame::NoFrame);
  // view_ has to be stretched to the box's width, because the left labels and captions ignore the
  // width of their own text.
  figuresBox->setWidgetResizable(true);
  figuresBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  figuresBox->setFocusPolicy(Qt::NoFocus);
  figuresBox->setWidget(view_);
  figuresBox->setFixedHeight(kFiguresHeight);
  addWidget(figuresBox);

  // The order of the two entries matters: counted() and showMethod() go by index, 0 for the total
  // and 1 for the pieces.
  method_ = new SegmentedChoice({QStringLiteral("Jumlah Total"), QStringLiteral("Per Pecahan")},
                                QStringLiteral("Cara Hitung"));
  method_->setObjectName("countMethodChoice");
  addWidget(method_);
  total_ = addField(QStringLiteral("Uang Dihitung"), {}, QStringLiteral("Jumlah uang tunai di laci"));
  total_->setObjectName("countedTotalField");
  ThousandsInput::attach(total_->lineEdit());
  for (size_t start = 0; start < counts_.size(); start += 4) {
    std::vector<QWidget*> row;
    for (size_t i = start; i < std::min(start + 4, counts_.size()); ++i) {
      const CashDenomination& d = kCashDenominations[i];
      counts_[i] =
          makeField(QString::fromUtf8(d.label), {}, d.coin ? QStringLiteral("keping") : QStringLiteral("lembar"));
      counts_[i]->setObjectName(QStringLiteral("countField%1").arg(i));
      ThousandsInput::attach(counts_[i]->lineEdit());
      row.push_back(counts_[i]);
    }
    // A short last row reads three fields, so the number of denominations must leave a remainder
    // of 0 or 3 when divided by 4. With 11, the rows would hold 4, 4 and 3, and an empty widget
    // takes the last place.
    if (row.size() == 4)
      addRow({row[0], row[1], row[2], row[3]});
    else
      addRow({row[0], row[1], row[2], new QWidget});
  }
  summary_ = new QLabel;
  summary_->setObjectName("countSummary");
  summary_->setWordWrap(true);
  QFont bold = summary_->font();
  bold.setBold(true);
  summary_->setFont(bold);
  addWidget(summary_);
  note_ = addField(QStringLiteral("Catatan (opsional)"));
  note_->setObjectName("closeNoteField");
  // Not scrolled as a whole: the figures scroll in their box, the count and
  // the note stay in sight.
  setInitialFocus(total_->lineEdit());

  connect(method_, &SegmentedChoice::currentChanged, this, [this] {
    showMethod();
    updateSummary();
  });
  connect(total_, &FloatingField::textChanged, this, &CloseTillDialog::updateSummary);
  for (FloatingField* field : counts_)
    connect(field, &FloatingField::textChanged, this, &CloseTillDialog::updateSummary);
  // The signals above report changes only, so the starting state is set by hand. Both calls need
  // the fields and summary_ to exist already.
  showMethod();
  updateSummary();

  // result_ is set only when closeTill returns; if it throws, result_ stays empty. The service
  // gets the count and the note, not the difference that the dialog worked out.
  setSaveAction([this] { result_ = TillService::instance().closeTill(counted(), ss(note_->text())); });
}

// Reads just the fields of the chosen method. Text left in the hidden ones is kept but does not
// count, so switching back brings the earlier entry into effect again.
CountedCash CloseTillDialog::counted() const {
  if (method_->currentIndex() == 0) return CountedCash::ofTotal(ThousandsInput::value(total_->lineEdit()));
  std::array<int64_t, kCashDenominations.size()> pieces{};
  for (size_t i = 0; i < counts_.size(); ++i) pieces[i] = piecesOf(counts_[i]);
  return CountedCash::ofPieces(pieces);
}

void CloseTillDialog::showMethod() {
  const bool byPieces = method_->currentIndex() == 1;
  total_->setVisible(!byPieces);
  for (FloatingField* field : counts_) field->setVisible(byPieces);
}

// Runs on every edit and on a change of method. A count of 480.000 against 500.000 expected gives
// -20.000: counted minus expected, so missing cash is negative.
void CloseTillDialog::updateSummary() {
  const double counted = this->counted().amount();
  const double difference = counted - figures_.expectedCash();
  summary_->setText(
      QStringLiteral("Uang Dihitung: %1 • Kas Seharusnya: %2 • Selisih: %3")
          .arg(qs(formatRupiah(counted)), qs(formatRupiah(figures_.expectedCash())), qs(differenceText(difference))));
  const std::string word = differenceWord(difference);
  QPalette palette = summary_->palette();
  palette.setColor(QPalette::WindowText, themeColor(word == "Kurang"  ? ColorRole::Danger
                                                    : word == "Lebih" ? ColorRole::Warning
                                                                      : ColorRole::Success));
  summary_->setPalette(palette);
}

TillHistoryDialog::TillHistoryDialog(QWidget* parent)
    : FormDialog(QStringLiteral("Riwayat Tutup Kasir"), QStringLiteral("Lihat Laporan"), parent) {
  setObjectName("tillHistoryDialog");
  setCardWidth(760);
  cancelButton()->setText(QStringLiteral("Tutup"));
  model_ = std::make_unique<RecordTableModel<TillClose>>(std::vector<RecordColumn<TillClose>>{
      {.title = "No", .width = 70, .text = [](const TillClose& c) { return QStringLiteral("Z-%1").arg(c.id); }},
      {.title = "Ditutup",
       .width = 140,
       .text = [](const TillClose& c) { return qs(c.closed_at.format("dd/MM/yyyy HH:mm")); }},
      {.title = "Kas Seharusnya",
       .width = 130,
       .style = CellStyle::Money,
       .amount = [](const TillClose& c) { return c.expected_cash; }},
      {.title = "Dihitung",
       .width = 130,
       .style = CellStyle::Money,
       .amount = [](const TillClose& c) { return c.counted_cash; }},
      {.title = "Selisih", .text = [](const TillClose& c) { return qs(differenceText(c.difference)); }},
      {.title = "Aksi",
       .width = 90,
       .style = CellStyle::Actions,
       .actions = {RecordAction{QStringLiteral("print"), {}, QStringLiteral("Cetak ulang"), QStringLiteral("Cetak")}}},
  });
  table_ = new RecordTableView;
  table_->setObjectName("tillCloseTable");
  table_->setAccessibleName(QStringLiteral("Daftar tutup kasir"));
  table_->setRecordModel(model_.get());
  table_->setEmptyText(QStringLiteral("Belum ada tutup kasir."));
  table_->setMinimumHeight(320);
  addWidget(table_);
  std::vector<TillClose> closes;
  if (runActionReporting([&] { closes = TillService::instance().listCloses(); },
                         [this](const QString& message) { table_->setStatusText(message); }))
    model_->setRows(std::move(closes));
  // Selecting the first row gives the main button a close to show at once; an empty list has no
  // row to select.
  if (!model_->rows().empty()) table_->setCurrentRow(0);
  setInitialFocus(table_);
  connect(table_, &RecordTableView::rowActivated, this, &TillHistoryDialog::previewRow);
  connect(table_, &RecordTableView::actionTriggered, this, [this](int row, const QString&) { printRow(row); });
  // "Lihat Laporan" previews the current close and keeps the list open, where
  // the next reprint starts: the check does the work and never lets it save.
  setCanSave([this] {
    previewRow(table_->currentRow());
    return false;
  });
}

// Defined here because the header only declares RecordTableModel, and unique_ptr needs the full
// type to delete it.
TillHistoryDialog::~TillHistoryDialog() = default;

void TillHistoryDialog::previewRow(int row) {
  if (row < 0 || row >= static_cast<int>(model_->rows().size())) return;
  // Only the id is taken from the list; the close itself is read again through the service. A
  // failed lookup shows its message in the dialog, while a close that is not found ends the call
  // silently.
  const int64_t id = model_->row(row).id;
  std::optional<TillClose> close;
  if (!runActionReporting([&] { close = TillService::instance().findClose(id); },
                          [this](const QString& message) { showError(message); }) ||
      !close)
    return;
  previewClose(this, *close);
}

void TillHistoryDialog::printRow(int row) {
  if (row < 0 || row >= static_cast<int>(model_->rows().size())) return;
  const int64_t id = model_->row(row).id;
  std::optional<TillClose> close;
  if (!runActionReporting([&] { close = TillService::instance().findClose(id); },
                          [this](const QString& message) { showError(message); }) ||
      !close)
    return;
  reportPrint(this, ReceiptPrinterService::instance().directPrintTicket(zReportTicket(*close)));
}

void previewClose(QWidget* anchor, const TillClose& close) {
  ReceiptPreviewDialog dialog(zReportTicket(close), anchor);
  dialog.setObjectName("tillReportPreview");
  dialog.onPrintMessage = [anchor](const QString& message) {
    showNotification(anchor, message, NotificationKind::Error);
  };
  dialog.exec();
}

void runOpenTill(QWidget* anchor) {
  OpenTillDialog dialog(anchor);
  dialog.exec();
}

void runXReport(QWidget* anchor) {
  const auto figures = runQuery<TillFigures>(anchor, [] { return TillService::instance().currentFigures(); });
  if (!figures) return;
  // Where cashiers sign in, the report can show each one's share.
  std::vector<std::string> cashiers;
  // The names are an extra. If they cannot be had, cashiers stays empty and the dialog leaves out
  // the choice but still shows the whole till's figures.
  try {
    cashiers = TillService::instance().currentCashierNames();
  } catch (...) {
  }
  XReportDialog dialog(*figures, anchor, cashiers);
  if (dialog.exec() == QDialog::Accepted)
    showNotification(anchor, QStringLiteral("Laporan X dikirim ke printer."), NotificationKind::Success);
}

void runCloseTill(QWidget* anchor) {
  // The day close settles the cash: the owner's step.
  if (!ownerStepAllowed(anchor, QStringLiteral("menutup kasir"))) return;
  // The permission check comes first, so a refused user does not get as far as the figures or the
  // dialog.
  const auto figures = runQuery<TillFigures>(anchor, [] { return TillService::instance().currentFigures(); });
  if (!figures) return;
  CloseTillDialog dialog(*figures, anchor);
  if (dialog.exec() != QDialog::Accepted || !dialog.result()) return;
  showNotification(anchor,
                   QStringLiteral("Kasir ditutup. Selisih: %1.").arg(qs(differenceText(dialog.result()->difference))),
                   NotificationKind::Success);
  // The report of the close, to print at once or later from the list.
  previewClose(anchor, *dialog.result());
}

void runTillHistory(QWidget* anchor) {
  TillHistoryDialog dialog(anchor);
  dialog.exec();
}

void showTillMenu(QWidget* anchor) {
  std::optional<TillSession> session;
  // Without knowing whether a session is open the entries cannot be set up, so a failed query ends
  // here with no menu shown.
  if (!runAction(anchor, [&] { session = TillService::instance().openSession(); })) return;
  QMenu menu(anchor);
  menu.setObjectName("tillMenu");
  menu.setAccessibleName(QStringLiteral("Kas Harian"));
  QAction* open = menu.addAction(QStringLiteral("&Buka Kasir"));
  open->setEnabled(!session);
  if (session)
    open->setToolTip(
        QStringLiteral("Kasir dibuka %1, Modal Awal %2")
            .arg(qs(session->opened_at.format("dd/MM/yyyy HH:mm")), qs(formatRupiah(session->opening_cash))));
  QAction* x = menu.addAction(QStringLiteral("Laporan &X"));
  QAction* close = menu.addAction(QStringLiteral("&Tutup Kasir"));
  menu.addSeparator();
  QAction* history = menu.addAction(QStringLiteral("&Riwayat Tutup Kasir"));
  // Once shown, so that Enter at once runs the entry the cashier most likely wants.
  QAction* first = session ? x : open;
  // The zero timer fires once exec below runs its event loop. With &menu as context the call is
  // dropped if the menu is gone by then.
  QTimer::singleShot(0, &menu, [&menu, first] { menu.setActiveAction(first); });
  // The menu is moved up by its own height so that its lower edge meets the anchor's top: an
  // anchor at y 700 and a menu 150 high give a top at 550. Closing it without a choice returns
  // null, which matches no branch below.
  QAction* chosen = menu.exec(anchor->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu.sizeHint().height()));
  if (chosen == open)
    runOpenTill(anchor);
  else if (chosen == x)
    runXReport(anchor);
  else if (chosen == close)
    runCloseTill(anchor);
  else if (chosen == history)
    runTillHistory(anchor);
}

}  // namespace dagamo
