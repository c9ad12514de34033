/*
 * Shows the figures and the paged sales list of a period, payment method and cashier. A change of
 * one of these is stored in start_, end_, filter_ or cashierFilter_ and goes through _loadReport.
 * _startLoad copies that question into a LoadResult and reads on a worker thread; _finishLoad
 * brings the answer to the widgets on the UI thread. One worker runs at a time, and a question
 * asked meanwhile waits in reloadPending_. Later pages are read for the query kept in listed_. A
 * row opens the sale's detail, from which it can be printed, voided or returned.
 */
#include "features/reports/screens/report_screen.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QVBoxLayout>

#include "core/database/app_database.h"
#include "core/theme/style.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/access_guard.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/busy_indicator.h"
#include "core/widgets/card_page.h"
#include "core/widgets/date_range_picker.h"
#include "core/widgets/export_button.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/initial_focus.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/segmented_choice.h"
#include "features/corrections/services/corrections_service.h"
#include "features/corrections/widgets/correction_dialogs.h"
#include "features/customers/services/customer_service.h"
#include "features/printer/services/receipt_printer_service.h"
#include "features/printer/widgets/receipt_preview_dialog.h"
#include "features/reports/models/report_period.h"
#include "features/reports/models/report_sheets.h"
#include "features/reports/services/report_service.h"
#include "features/reports/widgets/invoice_detail_dialog.h"
#include "features/reports/widgets/metric_card.h"

namespace dagamo {

namespace {

// In the order of the segments made in _buildHeader: a pressed segment's index picks its code
// here, and _showPeriod searches here for the segment to mark. Both places count to 3, so a new
// preset needs a label, a code and both limits changed.
const char* const kPresetCodes[] = {kPresetToday, kPresetSevenDays, kPresetThisMonth};

struct FilterChip {
  const char* label;
  const char* method;
};
// The method serves as the query's filter value and as the tail of the chip's object name, by
// which filterChip finds it, as in "filterChip_TUNAI".
constexpr FilterChip kFilterChips[] = {{"Semua", kPaymentFilterAll}, {"Tunai", "TUNAI"}, {"Kasbon", "KASBON"}};

// The range the date picker allows.
const QDate kFirstPickable(2024, 1, 1);
const QDate kLastPickable(2030, 1, 1);

constexpr const char* kNoSales = "Tidak ada transaksi pada periode ini.";
constexpr const char* kLoadingText = "Memuat transaksi...";

// Month names come from the fixed table, not from the system's locale. 5 March 2025 becomes "05
// Mar 2025": the day is padded to two digits, and month 3 reads index 2.
QString englishDate(const LocalDateTime& time) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return QStringLiteral("%1 %2 %3")
      .arg(time.day, 2, 10, QLatin1Char('0'))
      .arg(QString::fromLatin1(months[(time.month - 1) % 12]))
      .arg(time.year, 4, 10, QLatin1Char('0'));
}

QString rupiah(double amount) { return qs(formatRupiah(amount)); }

QDate toDate(const LocalDateTime& time) { return QDate(time.year, time.month, time.day); }
// Sets only the date; the time of day keeps the defaults of LocalDateTime.
LocalDateTime fromDate(const QDate& date) { return LocalDateTime{date.year(), date.month(), date.day()}; }

}  // namespace

QString reportPeriodText(const LocalDateTime& start, const LocalDateTime& end) {
  return englishDate(start) + QStringLiteral(" - ") + englishDate(end);
}

// What a load brings back from its thread.
struct ReportScreen::LoadResult {
  // The first four fields are the question, copied before the thread starts, so that the answer
  // can still be matched to it after the screen's own choices have moved on.
  LocalDateTime start;
  LocalDateTime end;
  std::string method;
  std::string cashier;
  ReportSummary summary;
  SalesPage firstPage;
  int64_t saleCount = 0;
  // When this is set, the fields above may be filled in part: if the count fails, the summary has
  // already been read. _finishLoad then uses none of them.
  std::exception_ptr error;
};

ReportScreen::ReportScreen(QWidget* parent) : QWidget(parent), filter_(kPaymentFilterAll) {
  setObjectName("reportScreen");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(10);
  column->addWidget(_buildHeader());
  column->addWidget(_buildCards());
  column->addWidget(_buildHistory(), 1);

  // The Tab order follows the layout from the header to the table. The cashier box exists only
  // when _buildHistory found cashiers, hence the test.
  QList<QWidget*> chain{presets_, periodButton_, exportButton_};
  for (QAbstractButton* chip : chips_->buttons()) chain << chip;
  if (cashierBox_) chain << cashierBox_;
  chain << table_;
  setTabChain(chain);
  // No search here: the keyboard starts on the period, the first control.
  setScreenFocusField(this, presets_);

  const auto paintIcons = [this] {
    titleIcon_->setPixmap(appPixmap("bar_chart", themeColor(ColorRole::Primary), 24));
    periodButton_->setIcon(appIcon("calendar", themeColor(ColorRole::Primary)));
  };
  paintIcons();
  connect(&DagamoTheme::instance(), &DagamoTheme::currentChanged, this, paintIcons);

  // Puts the labels and the initial figures on the cards while the first load is still running.
  _showSummary();
  // Has to come last: it marks a segment, writes on the period button and uses the table and the
  // busy indicator, which the build methods above create.
  _applyPreset(kPresetToday);
}

ReportScreen::~ReportScreen() {
  // The load reads the shared connection: it must not outlive the screen,
  // or a restore started elsewhere could close the connection under it.
  if (worker_) {
    // Disconnecting first keeps _finishLoad from being called on a screen that is being destroyed.
    // The wait has to precede the delete, because a QThread must not be deleted while it runs.
    worker_->disconnect(this);
    worker_->wait();
    delete worker_;
  }
}

QWidget* ReportScreen::_buildHeader() {
  auto* header = new QFrame(this);
  header->setObjectName("reportHeader");
  header->setProperty("card", true);
  header->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(18, 8, 14, 8);
  row->setSpacing(10);
  titleIcon_ = new QLabel(header);
  row->addWidget(titleIcon_);
  auto* title = new QLabel(QStringLiteral("Laporan Penjualan & Keuangan"), header);
  title->setObjectName("cardTitle");
  row->addWidget(title);
  row->addStretch(1);

  presets_ = new SegmentedChoice({QStringLiteral("Hari Ini"), QStringLiteral("7 Hari"), QStringLiteral("Bulan Ini")},
                                 QStringLiteral("Periode"), header);
  presets_->setObjectName("presetChoice");
  // An index outside the three presets, such as the -1 that stands for a picked range, starts no
  // load.
  connect(presets_, &SegmentedChoice::currentChanged, this, [this](int index) {
    if (index >= 0 && index < 3) _applyPreset(kPresetCodes[index]);
  });
  row->addWidget(presets_);

  periodButton_ = new QPushButton(header);
  periodButton_->setObjectName("periodButton");
  periodButton_->setProperty("outlined", true);
  periodButton_->setCursor(Qt::PointingHandCursor);
  periodButton_->setIconSize(QSize(18, 18));
  periodButton_->setToolTip(QStringLiteral("Pilih periode"));
  connect(periodButton_, &QPushButton::clicked, this, &ReportScreen::_pickDateRange);
  row->addWidget(periodButton_);

  // The period as chosen: its figures, its sales with their lines, its repayments.
  exportButton_ = new ExportButton(
      [this] {
        // Period, method and cashier are copied into the job when it is made, so a later change on
        // the screen does not alter a running export. Method and cashier narrow the sales sheets;
        // the summary is asked for by period alone, and the repayments are cut to the period in
        // reportSheets.
        return ExportJob{"Penjualan", std::make_pair(start_, end_),
                         [start = start_, end = end_, method = filter_, cashier = cashierFilter_] {
                           ExportDocument document;
                           document.tables = reportSheets(
                               ReportService::instance().getReportSummary(start, end),
                               ReportService::instance().getSalesHistory(start, end, method, cashier),
                               CustomerService::instance().getDebtPayments(std::nullopt, std::nullopt), start, end);
                           return document;
                         }};
      },
      header);
  row->addWidget(exportButton_);
  return header;
}

QWidget* ReportScreen::_buildCards() {
  auto* strip = new QWidget(this);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  // The order is fixed: _showSummary fills the cards by index, 0 to 3. The colours are functions
  // instead of values, so that a colour can be looked up again after the theme has changed.
  const struct {
    const char* icon;
    std::function<QColor()> color;
  } cards[] = {
      {"payments", [] { return themeColor(ColorRole::Primary); }},
      {"trending_up", [] { return themeColor(kProfitGreen); }},
      {"wallet", [] { return themeColor(kCashSalesBlue); }},
      {"credit_card", [] { return themeColor(ColorRole::Danger); }},
  };
  for (const auto& c : cards) {
    auto* card = new MetricCard(QString::fromLatin1(c.icon), c.color, strip);
    cards_.push_back(card);
    row->addWidget(card, 1);
  }
  return strip;
}

QWidget* ReportScreen::_buildHistory() {
  auto* page = new CardPage(QStringLiteral("receipt"), QStringLiteral("Riwayat Transaksi"), this);
  page->setObjectName("historyCard");
  chips_ = new QButtonGroup(this);
  chips_->setExclusive(true);
  for (const FilterChip& chip : kFilterChips) {
    auto* button = new QPushButton(QString::fromLatin1(chip.label), page);
    button->setObjectName(QStringLiteral("filterChip_") + QString::fromLatin1(chip.method));
    button->setProperty("chip", true);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    // The chip checked at the start has to agree with the initial value of filter_, which the
    // constructor sets to the same constant.
    button->setChecked(std::string(chip.method) == kPaymentFilterAll);
    chips_->addButton(button);
    page->addAction(button);
    // clicked is not emitted by setChecked, so _setFilter can check a chip from code without being
    // called again through this connection.
    connect(button, &QPushButton::clicked, this, [this, method = std::string(chip.method)] { _setFilter(method); });
  }
  // Where cashiers sign in, the list can show one cashier's sales; a shop
  // without cashiers sees no such choice. A failed read leaves it out: the
  // load that follows reports the failure.
  std::vector<std::string> cashiers;
  try {
    cashiers = ReportService::instance().cashierNames();
  } catch (...) {
  }
  if (!cashiers.empty()) {
    cashierBox_ = new QComboBox(page);
    cashierBox_->setObjectName("cashierFilter");
    cashierBox_->setAccessibleName(QStringLiteral("Filter Kasir"));
    cashierBox_->setToolTip(QStringLiteral("Filter Kasir"));
    cashierBox_->addItem(QStringLiteral("Semua Kasir"), QString());
    for (const std::string& name : cashiers) cashierBox_->addItem(qs(name), qs(name));
    page->addAction(cashierBox_);
    // activated is emitted for the user's choice and not for setCurrentIndex, so _setCashierFilter
    // can move the box without calling itself.
    connect(cashierBox_, &QComboBox::activated, this,
            [this](int index) { _setCashierFilter(ss(cashierBox_->itemData(index).toString())); });
  }

  model_ = new RecordTableModel<SaleHistoryModel>(
      {
          {.title = QStringLiteral("No. Nota"),
           .width = 172,
           .style = CellStyle::Bold,
           .text = [](const SaleHistoryModel& s) { return qs(s.invoice_no); }},
          {.title = QStringLiteral("Waktu"),
           .width = 132,
           .fits = QStringLiteral("30/12/25 23:59"),
           .text = [](const SaleHistoryModel& s) { return qs(s.created_at.format("dd/MM/yy HH:mm")); }},
          {.title = QStringLiteral("Pelanggan"), .text = [](const SaleHistoryModel& s) { return qs(s.customer_name); }},
          {.title = QStringLiteral("Metode"),
           .width = 96,
           .style = CellStyle::Badge,
           // A voided sale stays in the list, marked instead of its method.
           .text = [](const SaleHistoryModel& s) { return qs(s.is_voided ? kVoidMark : s.payment_method); },
           .badge =
               [](const SaleHistoryModel& s) {
                 // Tested before the payment method, so a voided kasbon sale gets the neutral
                 // badge and not the red one of an open debt.
                 if (s.is_voided) return BadgeTone::neutral();
                 return s.isKasbon() ? BadgeTone::danger() : BadgeTone::success();
               }},
          {.title = QStringLiteral("Item"),
           .width = 70,
           .fits = QStringLiteral("9999 brg"),
           .text = [](const SaleHistoryModel& s) { return QString::number(s.items.size()) + QStringLiteral(" brg"); }},
          {.title = QStringLiteral("Total Bayar"),
           .width = 130,
           .fits = kWidestAmount,
           .style = CellStyle::Bold,
           .text = [](const SaleHistoryModel& s) { return rupiah(s.grand_total); },
           .alignment = Qt::AlignRight | Qt::AlignVCenter},
          {.title = QStringLiteral("Aksi"),
           .width = 128,
           .style = CellStyle::Actions,
           .actions = {{.name = QStringLiteral("detail"),
                        .tooltip = QStringLiteral("Detail / Struk"),
                        .text = QStringLiteral("Detail / Struk"),
                        .tone = ColorRole::Primary}}},
      },
      this);
  // A year holds hundreds of thousands of sales: the list reads its first
  // page with the figures and the rest as it is scrolled.
  connect(model_, &RecordTableModelBase::moreRequested, this, &ReportScreen::_fetchMoreSales);
  table_ = new RecordTableView(page);
  table_->setObjectName("salesTable");
  table_->setAccessibleName(QStringLiteral("Riwayat Transaksi"));
  table_->setRecordModel(model_);
  table_->setEmptyText(QString::fromUtf8(kNoSales));
  // One line per sale: compact rows leave room for more of them.
  table_->setRowHeight(42);
  // The row number is checked against the model before use, since row() is given an index and the
  // list can be shorter after a reload. The button in the action column leads to the same dialog.
  connect(table_, &RecordTableView::rowActivated, this, [this](int row) {
    if (row >= 0 && row < model_->rowCount()) _openInvoiceDetail(model_->row(row));
  });
  // The column has a single action, so its name is not looked at.
  connect(table_, &RecordTableView::actionTriggered, this, [this](int row, const QString&) {
    if (row >= 0 && row < model_->rowCount()) _openInvoiceDetail(model_->row(row));
  });
  page->addBodyWidget(table_, 1);

  // A child of the viewport, so it lies over the rows. The viewport can change size without the
  // screen doing so, for example when a scroll bar appears; the event filter lets the indicator
  // follow.
  busy_ = new BusyIndicator(table_->viewport());
  busy_->hide();
  table_->viewport()->installEventFilter(this);
  return page;
}

QPushButton* ReportScreen::filterChip(const std::string& method) const {
  // Searches by the object name given in _buildHistory and returns null for a method without a
  // chip. The cast holds because only QPushButtons are added to this group.
  for (QAbstractButton* chip : chips_->buttons())
    if (chip->objectName() == QStringLiteral("filterChip_") + qs(method)) return static_cast<QPushButton*>(chip);
  return nullptr;
}

void ReportScreen::_applyPreset(const std::string& code) {
  // The clock is read at each call, so a preset chosen again after midnight moves to the new day.
  // On 11 March 2025 the seven-day preset gives 5 to 11 March. An unknown code changes nothing and
  // loads nothing.
  const auto period = presetPeriod(code, LocalDateTime::now());
  if (!period) return;
  preset_ = code;
  start_ = period->start;
  end_ = period->end;
  _showPeriod();
  _loadReport();
}

void ReportScreen::_applyCustomRange(const LocalDateTime& start, const LocalDateTime& end) {
  preset_ = kPresetCustom;
  start_ = start;
  end_ = end;
  _showPeriod();
  _loadReport();
}

void ReportScreen::_pickDateRange() {
  const auto picked = DateRangePicker::pick(this, toDate(start_), toDate(end_), kFirstPickable, kLastPickable);
  // A cancelled picker leaves the period, the marked segment and the list as they were.
  if (!picked) return;
  _applyCustomRange(fromDate(picked->first), fromDate(picked->second));
}

void ReportScreen::_setFilter(const std::string& method) {
  // The chip is set before the comparison, so it matches the method also when the call comes from
  // code. Choosing the method already in use costs no load.
  if (QPushButton* chip = filterChip(method)) chip->setChecked(true);
  if (method == filter_) return;
  filter_ = method;
  _loadReport();
}

void ReportScreen::_setCashierFilter(const std::string& cashier) {
  if (cashierBox_) cashierBox_->setCurrentIndex(std::max(0, cashierBox_->findData(qs(cashier))));
  // Choosing the same cashier again leaves the loaded list alone.
  if (cashier == cashierFilter_) return;
  cashierFilter_ = cashier;
  _loadReport();
}

void ReportScreen::_showPeriod() {
  // A picked range has no segment of its own: none shows as chosen, and the
  // period button beside them names the range.
  int segment = -1;
  for (int i = 0; i < 3; ++i)
    if (preset_ == kPresetCodes[i]) segment = i;
  {
    // Without the blocker, marking a preset here would emit currentChanged, whose handler calls
    // _applyPreset, and that would come back here and ask for another load.
    const QSignalBlocker quiet(presets_);
    presets_->setCurrentIndex(segment);
  }
  periodButton_->setText(reportPeriodText(start_, end_));
  periodButton_->setAccessibleName(QStringLiteral("Periode ") + periodButton_->text());
}

void ReportScreen::_showSummary() {
  cards_[0]->setContent(QStringLiteral("Total Omzet (%1 Nota)").arg(summary_.trx_count), rupiah(summary_.total_omzet));
  cards_[1]->setContent(QStringLiteral("Estimasi Laba Kotor"), rupiah(summary_.gross_profit));
  cards_[2]->setContent(QStringLiteral("Penjualan Tunai"), rupiah(summary_.total_tunai),
                        QStringLiteral("Cicilan Kasbon Masuk: ") + rupiah(summary_.total_cicilan));
  cards_[3]->setContent(QStringLiteral("Penjualan Kasbon (Piutang)"), rupiah(summary_.total_kasbon));
}

void ReportScreen::_loadReport() {
  // From here until _finishLoad accepts an answer, hasMoreSales is false, so scrolling adds no
  // page of the old list while a new one is on its way.
  loading_ = true;
  table_->setStatusText(QString::fromUtf8(kLoadingText));
  // Shown before it is placed, because _placeBusyIndicator returns early for a hidden indicator.
  busy_->show();
  _placeBusyIndicator();
  // Several changes during one load lead to a single further load. If "7 Hari" and then "Kasbon"
  // are pressed while today is being read, the next load takes both, since _startLoad reads the
  // fields afresh.
  if (worker_) {
    // The running load answers an older question: its answer is dropped and
    // this one starts as soon as it ends.
    reloadPending_ = true;
    return;
  }
  _startLoad();
}

void ReportScreen::_startLoad() {
  reloadPending_ = false;
  // Shared by the thread's function and the finished handler, so it lives until both are done with
  // it. The thread works on this copy and never touches the screen's fields.
  auto result = std::make_shared<LoadResult>();
  result->start = start_;
  result->end = end_;
  result->method = filter_;
  result->cashier = cashierFilter_;
  // The file is opened (at its first use) here on the UI thread, never by
  // the load's thread; a failure travels to _finishLoad like a failed read.
  try {
    AppDatabase::instance().database();
    // So are the tables of voids and returns the reads join (on demand,
    // created empty), so the load's thread makes no table.
    for (Table table : {Table::SaleVoids, Table::SaleReturns, Table::SaleReturnItems, Table::SaleCashiers})
      AppDatabase::instance().ensureTable(table);
  } catch (...) {
    result->error = std::current_exception();
  }
  ReportService& service = ReportService::instance();
  // The thread is started even when opening the database has already failed; it then ends at once,
  // and the failure takes the same way through finished as a failed read.
  worker_ = QThread::create([result, &service] {
    if (result->error) return;
    try {
      // The summary depends on the period alone, while the count and the first page also follow
      // method and cashier. With "Tunai" chosen, the cards therefore still show the figures of the
      // whole period.
      result->summary = service.getReportSummary(result->start, result->end);
      result->saleCount = service.countSales(result->start, result->end, result->method, result->cashier);
      result->firstPage = service.getSalesPage(result->start, result->end, result->method, result->cashier,
                                               std::nullopt, kFirstPageSize);
    } catch (...) {
      // Carried to the UI thread, where the failure boundary reports it.
      result->error = std::current_exception();
    }
  });
  // Connected before the start, so that the end of a very short load is not missed. With the
  // screen as context object the handler runs on the UI thread.
  connect(worker_, &QThread::finished, this, [this, result] { _finishLoad(result); });
  worker_->start();
}

void ReportScreen::_finishLoad(const std::shared_ptr<LoadResult>& result) {
  // finished is emitted while the thread is still winding down, so it is waited for before it is
  // deleted. worker_ has to be null before a new load, because _loadReport takes a non-null
  // pointer for a running one.
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  // The answer is dropped, good or failed. loading_ and the indicator stay on and loadFinished is
  // not emitted, so listeners hear about the last load of a series only.
  if (reloadPending_) {
    _startLoad();
    return;
  }
  loading_ = false;
  busy_->hide();
  QString failure;
  // The stored exception is thrown again inside the boundary, which turns it into a message; that
  // message serves both the notification and the empty list.
  const bool ok = runActionReporting(
      [&] {
        if (result->error) std::rethrow_exception(result->error);
      },
      [&](const QString& message) { failure = message; });
  if (!ok) {
    // The cards keep the figures of the last good load; the list says why it is empty.
    const QString text = QStringLiteral("Laporan tidak dapat dimuat: ") + failure;
    showNotification(this, text, NotificationKind::Error);
    // Rows, next page and count are cleared together, so that neither scrolling nor the list's
    // description refers to the former result.
    model_->setRows({});
    nextPage_.reset();
    saleCount_ = 0;
    table_->setStatusText(text);
    emit loadFinished();
    return;
  }
  summary_ = result->summary;
  _showSummary();
  // Later pages have to continue the query that produced these rows, so they are read from this
  // copy and not from the fields the controls change.
  listed_ = ListedQuery{result->start, result->end, result->method, result->cashier};
  // Moved out before setRows, which is told through nextPage_ whether more rows can be requested.
  nextPage_ = std::move(result->firstPage.next);
  saleCount_ = result->saleCount;
  model_->setRows(std::move(result->firstPage.sales), nextPage_.has_value());
  _describeList();
  table_->setStatusText({});
  emit loadFinished();
}

bool ReportScreen::hasMoreSales() const { return !loading_ && nextPage_.has_value(); }

void ReportScreen::_fetchMoreSales() {
  // The model may ask while a load is running or after the last page; both requests end here.
  if (!hasMoreSales()) return;
  // A page is a few keyed reads: quick enough for the UI thread, so the rows
  // are there as soon as the list reaches its end.
  SalesPage page;
  const bool ok = runActionReporting(
      [&] {
        page = ReportService::instance().getSalesPage(listed_.start, listed_.end, listed_.method, listed_.cashier,
                                                      nextPage_, kNextPageSize);
      },
      [this](const QString& message) {
        showNotification(this, QStringLiteral("Transaksi berikutnya tidak dapat dimuat: ") + message,
                         NotificationKind::Error);
      });
  // A failed page is not asked for again at every scroll; the next load tries anew.
  nextPage_ = ok ? std::move(page.next) : std::nullopt;
  // Called after a failure too, with no rows, so that the model learns that nothing more is to
  // come.
  model_->appendRows(ok ? std::move(page.sales) : std::vector<SaleHistoryModel>{}, nextPage_.has_value());
  _describeList();
}

void ReportScreen::_describeList() {
  // What the list holds, also while only its first pages are read.
  const QString count = qs(ThousandsFormatter::format(saleCount_));
  // With 1250 sales and 100 rows read, the text gives both numbers; once the rows reach the count,
  // it gives the count alone. Both are formatted first and filled in by a single arg call.
  table_->setAccessibleDescription(model_->rowCount() < saleCount_
                                       ? QStringLiteral("%1 transaksi, %2 pertama ditampilkan")
                                             .arg(count, qs(ThousandsFormatter::format(model_->rowCount())))
                                       : QStringLiteral("%1 transaksi").arg(count));
}

void ReportScreen::_openInvoiceDetail(const SaleHistoryModel& sale) {
  const SaleHistoryModel chosen = sale;  // the list may reload while the dialog is open
  // Its void and returns, for the detail to show (one sale: a few small reads).
  std::optional<SaleCorrectionState> corrections;
  // A sale with neither a void nor a returned amount needs no query, and the dialog gets an empty
  // state.
  if (chosen.returned_amount > 0 || chosen.is_voided)
    corrections = runQuery<SaleCorrectionState>(
        this, [&] { return CorrectionsService::instance().saleState(chosen.invoice_no); });
  InvoiceDetailDialog detail(chosen, corrections, this);
  detail.exec();
  const ReceiptData receipt = chosen.toReceiptData();
  // The dialogs run their own event loops, during which the screen may be destroyed. The guarded
  // pointer becomes null then, and the message handlers test it before showing a notification.
  QPointer<ReportScreen> self(this);
  switch (detail.choice()) {
    case InvoiceDetailDialog::PreviewChoice: {
      ReceiptPreviewDialog preview(receipt, this);
      preview.onPrintMessage = [self](const QString& message) {
        if (self) showNotification(self, message, NotificationKind::Error);
      };
      preview.exec();
      break;
    }
    case InvoiceDetailDialog::ReprintChoice:
      // directPrint hands back a message when there is something to tell; without one, nothing is
      // shown.
      if (const auto message = ReceiptPrinterService::instance().directPrint(receipt); message && self)
        showNotification(this, qs(*message), NotificationKind::Error);
      break;
    case InvoiceDetailDialog::VoidChoice:
    // Both corrections share one path; the flag is true for voiding the whole sale and false for a
    // return.
    case InvoiceDetailDialog::ReturnChoice:
      _correctSale(chosen.invoice_no, detail.choice() == InvoiceDetailDialog::VoidChoice);
      break;
    default:
      break;
  }
}

void ReportScreen::_correctSale(const std::string& invoiceNo, bool wholeSale) {
  // Voids and returns take money back out of the till: the owner's step, even
  // when the back office closed while the sale's detail was open.
  if (!ownerStepAllowed(this, wholeSale ? QStringLiteral("membatalkan transaksi") : QStringLiteral("mencatat retur")))
    return;
  auto& service = CorrectionsService::instance();
  // Read anew and not taken from the detail dialog, which may have been open for a while and has
  // no state for a sale without corrections. If the read gives nothing, no dialog is opened.
  const auto state = runQuery<SaleCorrectionState>(this, [&] { return service.saleState(invoiceNo); });
  if (!state) return;
  QString done;
  if (wholeSale) {
    VoidSaleDialog dialog(*state, service, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The message is fetched while the dialog still exists, since it is destroyed at the end of
    // this block.
    done = dialog.doneMessage();
  } else {
    ReturnSaleDialog dialog(*state, service, this);
    if (dialog.exec() != QDialog::Accepted) return;
    done = dialog.doneMessage();
  }
  showNotification(this, done, NotificationKind::Success, 6000);
  // Reached only after an accepted dialog; the reload brings the correction into the list and the
  // figures.
  _loadReport();
}

void ReportScreen::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused button, as Space does.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A held key repeats its press event; ignoring the repeats keeps one long press from clicking a
  // button many times.
  if (enter && !event->isAutoRepeat()) {
    // Enter on the presets while "Hari Ini" stands for a picked range brings today back.
    if (focusWidget() == presets_ && preset_ == kPresetCustom) {
      _applyPreset(kPresetToday);
      return;
    }
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && isAncestorOf(button)) {
      button->click();
      return;
    }
  }
  // Other keys, and Enter on something that is not a button, get the usual treatment.
  QWidget::keyPressEvent(event);
}

void ReportScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _placeBusyIndicator();
}

bool ReportScreen::eventFilter(QObject* watched, QEvent* event) {
  // Only watches the resize; the event goes on, so the viewport still handles it.
  if (watched == table_->viewport() && event->type() == QEvent::Resize) _placeBusyIndicator();
  return QWidget::eventFilter(watched, event);
}

void ReportScreen::_placeBusyIndicator() {
  if (!busy_ || !busy_->isVisible()) return;
  const QWidget* viewport = table_->viewport();
  // Above the centred "Memuat transaksi..." text.
  busy_->move((viewport->width() - busy_->width()) / 2, viewport->height() / 2 - busy_->height() - 18);
  busy_->raise();
}

}  // namespace dagamo
