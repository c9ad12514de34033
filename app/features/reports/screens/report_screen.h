#pragma once
// ReportScreen ("Laporan"): the sales of a period — today, the last seven
// days, this month or a picked range — with four key figures over all of the
// period's sales, the list of sales filtered by payment method, and for each
// sale its detail with a receipt preview and reprint.
//
// A load runs off the UI thread, so the window keeps painting (with a busy
// indicator over the list) while a year of sales is read; a load asked for
// while one runs starts when it ends, and the older result is dropped.

#include <QString>
#include <QWidget>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/theme/dagamo_theme.h"
#include "core/utils/date_time.h"
#include "core/widgets/record_table_model.h"
#include "features/reports/models/report_models.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QThread;

namespace dagamo {

class BusyIndicator;
class ExportButton;
class MetricCard;
class RecordTableView;
class SegmentedChoice;

// Colour roles of two key figures.
inline constexpr ColorRole kProfitGreen = ColorRole::Success;
inline constexpr ColorRole kCashSalesBlue = ColorRole::Sky;

// "07 Mar 2025 - 10 Mar 2025": English month names, as every fixed date pattern of the application.
QString reportPeriodText(const LocalDateTime& start, const LocalDateTime& end);

class ReportScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ReportScreen(QWidget* parent = nullptr);
  ~ReportScreen() override;

  const std::string& preset() const { return preset_; }
  const std::string& paymentFilter() const { return filter_; }
  const std::string& cashierFilter() const { return cashierFilter_; }
  const LocalDateTime& startDate() const { return start_; }
  const LocalDateTime& endDate() const { return end_; }
  bool isLoading() const { return loading_; }
  const ReportSummary& summary() const { return summary_; }
  // The sales listed so far (the list reads its period a page at a time).
  const std::vector<SaleHistoryModel>& sales() const { return model_->rows(); }
  // How many sales the listed period holds under the chosen filters.
  int64_t saleCount() const { return saleCount_; }
  bool hasMoreSales() const;

  // Pages of the list: the first comes with the figures, the next ones as the list scrolls.
  static constexpr size_t kFirstPageSize = 200;
  static constexpr size_t kNextPageSize = 500;

  SegmentedChoice* presetChoice() const { return presets_; }
  QPushButton* periodButton() const { return periodButton_; }
  QPushButton* filterChip(const std::string& method) const;
  // "Filter Kasir": only where sales were recorded under cashiers.
  QComboBox* cashierBox() const { return cashierBox_; }
  MetricCard* metricCard(int index) const { return cards_[static_cast<size_t>(index)]; }
  RecordTableView* salesTable() const { return table_; }
  BusyIndicator* busyIndicator() const { return busy_; }

  void _loadReport();
  // Opens the void (wholeSale) or the return dialog of a sale; reloads after.
  void _correctSale(const std::string& invoiceNo, bool wholeSale);
  void _applyPreset(const std::string& code);
  void _pickDateRange();
  // The period a picked range gives (the date range picker's answer).
  void _applyCustomRange(const LocalDateTime& start, const LocalDateTime& end);
  void _setFilter(const std::string& method);
  // Only the sales of that cashier (by the name recorded); empty: every sale.
  void _setCashierFilter(const std::string& cashier);
  void _openInvoiceDetail(const SaleHistoryModel& sale);

 signals:
  // A load has ended, with the figures shown or its failure reported.
  void loadFinished();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct LoadResult;

  QWidget* _buildHeader();
  QWidget* _buildCards();
  QWidget* _buildHistory();
  void _startLoad();
  void _finishLoad(const std::shared_ptr<LoadResult>& result);
  void _showPeriod();
  void _showSummary();
  void _placeBusyIndicator();
  void _fetchMoreSales();
  void _describeList();

  // The question the list answers, for its next pages.
  struct ListedQuery {
    LocalDateTime start;
    LocalDateTime end;
    std::string method;
    std::string cashier;
  };
  ListedQuery listed_;
  std::optional<SalesPageCursor> nextPage_;
  int64_t saleCount_ = 0;

  LocalDateTime start_;
  LocalDateTime end_;
  std::string preset_;
  std::string filter_;
  std::string cashierFilter_;
  QComboBox* cashierBox_ = nullptr;
  ExportButton* exportButton_ = nullptr;
  ReportSummary summary_;
  bool loading_ = true;
  bool reloadPending_ = false;
  QThread* worker_ = nullptr;

  SegmentedChoice* presets_ = nullptr;
  QPushButton* periodButton_ = nullptr;
  QButtonGroup* chips_ = nullptr;
  std::vector<MetricCard*> cards_;
  RecordTableModel<SaleHistoryModel>* model_ = nullptr;
  RecordTableView* table_ = nullptr;
  BusyIndicator* busy_ = nullptr;
  QLabel* titleIcon_ = nullptr;
};

}  // namespace dagamo
