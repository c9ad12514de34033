// Timed run of the record table at a busy shop's scale: 100,000 records in a
// table of five columns (two-line names, money, a badge, row buttons). Times
// handing the rows to the model, the first frame, a jump to the last row with
// End, and a page of scrolling, each as the median of several runs.
//
// Run: build/bench/ui/record_table_rows [repetitions]   (offscreen by default)

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/theme/dagamo_theme.h"
#include "core/widgets/record_table_model.h"
#include "core/widgets/record_table_view.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

constexpr int kRows = 100000;

struct Item {
  QString code;
  QString name;
  double cost = 0;
  int stock = 0;
};

// Item 7 is P000007 at a cost of 2507 with a stock of 7. Stock runs from 0 to 39, so six rows in
// forty get the warning badge and both tones are drawn.
std::vector<Item> items() {
  std::vector<Item> list;
  list.reserve(kRows);
  for (int i = 0; i < kRows; ++i)
    list.push_back({QString("P%1").arg(i, 6, 10, QChar('0')), QString("Produk Toko %1").arg(i), 2500.0 + i, i % 40});
  return list;
}

// Sorts its own copy. For an even count it returns the upper middle value, the third of four. It
// needs at least one value, which the minimum of one repetition ensures.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  test::initUiTestEnvironment();
  DagamoTheme::apply();
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  // Declared before the view, which is given a pointer to it, so the model outlives the view. The
  // columns read each Item through these functions.
  RecordTableModel<Item> model({
      {.title = "Kode", .width = 90, .text = [](const Item& i) { return i.code; }},
      {.title = "Nama Barang",
       .style = CellStyle::TwoLine,
       .text = [](const Item& i) { return i.name; },
       .secondLine = [](const Item& i) { return "HPP: " + recordMoneyText(i.cost) + " / pcs"; }},
      {.title = "HPP Dasar", .width = 120, .style = CellStyle::Money, .amount = [](const Item& i) { return i.cost; }},
      {.title = "Sisa Stok",
       .width = 110,
       .style = CellStyle::Badge,
       .text = [](const Item& i) { return QString::number(i.stock) + " pcs"; },
       .badge = [](const Item& i) { return i.stock <= 5 ? BadgeTone::warning() : BadgeTone::success(); }},
      {.title = "Aksi",
       .width = 90,
       .style = CellStyle::Actions,
       .actions = {RecordAction::edit(), RecordAction::remove()}},
  });
  RecordTableView view;
  view.setRecordModel(&model);
  // The name column draws two lines, so the rows need the taller height.
  view.setRowHeight(RecordTableView::kTwoLineRowHeight);
  view.resize(1000, 600);
  view.show();
  // Qt does not paint a window that is not visible, so the frame times would mean nothing; the run
  // stops instead.
  if (!QTest::qWaitForWindowExposed(&view)) return 1;
  view.setFocus();

  std::vector<double> load, firstFrame, jump, page;
  for (int r = 0; r < repetitions; ++r) {
    // Built before the clock starts, so creating 100,000 items is not part of the load time.
    std::vector<Item> rows = items();
    QElapsedTimer clock;
    clock.start();
    model.setRows(std::move(rows));
    load.push_back(clock.nsecsElapsed() / 1e6);
    clock.restart();
    // Forces the frame now; a queued update would fall outside the measured span.
    view.viewport()->repaint();
    firstFrame.push_back(clock.nsecsElapsed() / 1e6);
    clock.restart();
    // The time covers both handling the key and drawing the rows at the end of the list.
    QTest::keyClick(&view, Qt::Key_End);
    view.viewport()->repaint();
    jump.push_back(clock.nsecsElapsed() / 1e6);
    clock.restart();
    // Depends on the End step before it: from the last row there is a full page to go up, while
    // PageDown would have nowhere to move.
    QTest::keyClick(&view, Qt::Key_PageUp);
    view.viewport()->repaint();
    page.push_back(clock.nsecsElapsed() / 1e6);
    // Emptying the table, outside any timed span, makes each run load into an empty model like the
    // first.
    model.setRows({});
  }
  std::printf("record table, %d rows, %d runs (median ms)\n", kRows, repetitions);
  std::printf("  setRows           %8.2f\n", median(load));
  std::printf("  first frame       %8.2f\n", median(firstFrame));
  std::printf("  End + frame       %8.2f\n", median(jump));
  std::printf("  PageUp + frame    %8.2f\n", median(page));
  return 0;
}
