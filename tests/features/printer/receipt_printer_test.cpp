// The receipt PDF read back with poppler's tools (pdfinfo, pdftotext,
// pdftoppm), and the printer choice of directPrint over a fake plug-in.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "core/utils/ticket_document.h"
#include "features/printer/services/receipt_printer_service.h"
#include "features/settings/services/settings_service.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs the command through the shell and returns what it wrote to standard output. The exit status
// is not looked at, so a tool that fails shows up as empty or short text, and it is the caller's
// expectations on that text that fail. The exception covers just the case where no pipe could be
// opened.
std::string run(const std::string& command) {
  // pclose as the deleter closes the pipe and waits for the child on each way out, including an
  // exception from the append below.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string out;
  std::array<char, 4096> buffer;
  // The byte count matters: output is appended by length, not as a C string, because render()
  // reads binary pixel data through here and that may hold zero bytes. fread gives 0 at the end of
  // the output, which ends the loop.
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
  return out;
}

// Builds a cart line with a single unit, which is also the selected one. The general price, the
// member price and the item's own price are the same number, so the printed price does not depend
// on which of them the layout reads.
CartItem line(const std::string& name, const std::string& unit, double price, int64_t qty) {
  ProductUnitModel selected;
  selected.unit_name = unit;
  selected.price_general = price;
  selected.price_member = price;
  CartItem item;
  item.product_name = name;
  item.units = {selected};
  item.selected_unit = selected;
  item.price = price;
  item.qty = qty;
  return item;
}

// 2 bks x 3.500 and 1 dus x 124.000, 10 % off (13.100), paid 150.000.
ReceiptData cashSale() {
  ReceiptData receipt;
  receipt.invoice_no = "TRX-250307090502";
  // Day and month differ and are both below ten, so the expected "07/03/2025 09:05" proves
  // day-before-month order and zero padding. The 2 seconds are not printed.
  receipt.created_at = LocalDateTime{2025, 3, 7, 9, 5, 2, 0};
  receipt.customer_name = "Umum / Cash";
  receipt.items = {line("Indomie Goreng", "bks", 3500, 2), line("Indomie Goreng dus", "dus", 124000, 1)};
  // The totals are written by hand, not worked out from the items: 2 x 3.500 + 124.000 = 131.000,
  // less 13.100 is 117.900, and 150.000 - 117.900 = 32.100. Whoever changes an item here must
  // change these and the texts expected by the tests.
  receipt.subtotal = 131000;
  receipt.discount = 13100;
  receipt.grand_total = 117900;
  receipt.pay_amount = 150000;
  receipt.change_amount = 32100;
  return receipt;
}

// The on-account counterpart of cashSale(), from which it keeps the invoice number and the time.
// One item, 2 x 124.000 = 248.000, with nothing paid and no discount, so the rows for cash, change
// and discount have no reason to appear.
ReceiptData kasbonSale() {
  ReceiptData receipt = cashSale();
  receipt.customer_name = "Bu Sari";
  receipt.items = {line("Gula Pasir 1kg", "dus", 124000, 2)};
  receipt.subtotal = 248000;
  receipt.discount = 0;
  receipt.grand_total = 248000;
  receipt.pay_amount = 0;
  receipt.change_amount = 0;
  receipt.is_kasbon = true;
  return receipt;
}

// A word and its box as pdftotext -bbox gives them: points from the top left corner of the page, y
// growing downwards, so yMax is the lower edge. The text is kept as it stands in the tool's XHTML;
// entities are not decoded.
struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;
};

// What poppler's tools say about one PDF, filled by readBytes(). A value the tools did not report
// keeps its zero or empty default, so the comparison in the test fails instead of the reading.
struct PdfFacts {
  int pages = 0;
  std::string pageSize;  // as pdfinfo prints it: "161.57 x 240.09 pts"
  double width = 0, height = 0;
  std::string text;  // pdftotext -layout
  std::vector<Word> words;
};

// A grey-scale rendering of the page at 4 pixels per point.
struct Raster {
  // Tied to the 288 dpi in render(): 288 / 72 points per inch = 4. Changing one without the other
  // puts every measured position off scale.
  static constexpr double kPixelsPerPoint = 4;
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  // Darker than mid-grey counts as ink, which settles antialiased edges one way or the other.
  // Pixels lie row by row; x and y must be inside the page, since nothing checks them. The cast
  // comes before the product so that it is computed in size_t.
  bool ink(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] < 128; }
};

// A divider as drawn: a line of ink runs of 3 pt with gaps of 3 pt.
struct Divider {
  double y;          // middle, in points from the top
  double thickness;  // points
  double left, right;
};

// Goes through the pixel rows from the top and keeps those made of nothing but 3 pt dashes and 3
// pt gaps; adjoining rows of that kind are merged into one divider. Rows through text drop out
// because glyph strokes and the spaces between them do not keep that rhythm. The result is ordered
// from top to bottom, which the tests rely on when they index it.
std::vector<Divider> findDividers(const Raster& raster) {
  std::vector<Divider> found;
  // -2 keeps row 0 from being taken as the continuation of a divider: with -1 the test y ==
  // lastRow + 1 would hold there and found.back() would be called on an empty vector.
  int lastRow = -2;
  for (int y = 0; y < raster.height; ++y) {
    std::vector<std::pair<int, int>> runs;  // [start, end) of ink
    for (int x = 0; x < raster.width; ++x) {
      if (!raster.ink(x, y)) continue;
      // A pixel that does not touch the end of the last run opens a new one, and the next
      // statement then moves the end past it. Ink at x = 40 to 51 becomes the run [40, 52), 12
      // pixels or 3 pt long.
      if (runs.empty() || runs.back().second != x) runs.push_back({x, x});
      runs.back().second = x + 1;
    }
    // Twenty dashes with their gaps span about 20 x 3 + 19 x 3 = 117 pt, which still fits the
    // narrow 161.57 pt page. Shorter patterns are not taken for dividers.
    if (runs.size() < 20) continue;
    bool dashed = true;
    for (size_t i = 0; i < runs.size(); ++i) {
      // At 4 pixels per point a dash is 12 pixels; the tolerance of 0.5 pt accepts 10 to 14, as
      // the edges may fall between pixels. The gap is measured back to the run before, so the
      // first run has none.
      dashed &= std::abs((runs[i].second - runs[i].first) / Raster::kPixelsPerPoint - 3) <= 0.5;
      if (i > 0) dashed &= std::abs((runs[i].first - runs[i - 1].second) / Raster::kPixelsPerPoint - 3) <= 0.5;
    }
    if (!dashed) continue;
    // A single row is a line one step thick whose middle is half a step below its top. Row 100
    // gives top 25, step 0.25 and so y = 25.125.
    const double top = y / Raster::kPixelsPerPoint, step = 1 / Raster::kPixelsPerPoint;
    // The next row of the same line moves the middle by half a step and adds a whole step of
    // thickness: after row 101 the line from 25.0 to 25.5 has y = 25.25 and thickness 0.5. Left
    // and right stay those of the first row.
    if (y == lastRow + 1) {
      Divider& d = found.back();
      d.y += step / 2;
      d.thickness += step;
    } else {
      found.push_back({top + step / 2, step, runs.front().first / Raster::kPixelsPerPoint,
                       runs.back().second / Raster::kPixelsPerPoint});
    }
    lastRow = y;
  }
  return found;
}

// Fixture for the tests of layout: it stores settings in the test database, has the service make a
// PDF or an image, and measures the result with poppler. Nothing is printed here, so the plug-in
// handed to the service plays no part in the expectations.
class ReceiptPdfTest : public test::DatabaseTest {
 protected:
  ReceiptPdfTest() : settings(database), service(settings, [this]() -> PrintingPlugin& { return printingPlugin(); }) {}

  // Starts from a default model and not from what is stored, so a second call resets whatever it
  // does not set itself. A test must therefore make all its changes in one callback: setting the
  // paper in a later call would lose a store name set before.
  void useSettings(const std::function<void(StoreSettingsModel&)>& change) {
    StoreSettingsModel model;
    change(model);
    settings.saveSettings(model);
  }

  std::string writePdf(const ReceiptData& receipt) {
    const auto path = temp.path() / ("receipt" + std::to_string(++files) + ".pdf");
    // The stream is a temporary that is destroyed at the end of the statement, which flushes and
    // closes the file before another program opens it. Binary mode keeps the PDF's bytes and
    // offsets unchanged.
    std::ofstream(path, std::ios::binary) << service.generateReceiptPdf(receipt);
    return path.string();
  }

  PdfFacts read(const ReceiptData& receipt) { return readBytes(service.generateReceiptPdf(receipt)); }

  // Writes the bytes to a file of their own and asks three questions of it: pdfinfo for page count
  // and size, pdftotext -layout for lines as a reader sees them, and pdftotext -bbox for the
  // position of each word. It takes bytes rather than a receipt so that tickets can be read the
  // same way.
  PdfFacts readBytes(const std::string& pdf) {
    const auto file = temp.path() / ("document" + std::to_string(++files) + ".pdf");
    std::ofstream(file, std::ios::binary) << pdf;
    const std::string path = file.string();
    PdfFacts facts;
    // The quotes keep a path with spaces together as one shell argument; the lone "-" in the later
    // commands sends the text to standard output, where run() picks it up.
    const std::string info = run("pdfinfo '" + path + "'");
    std::smatch match;
    if (std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))"))) facts.pages = std::stoi(match[1]);
    if (std::regex_search(info, match, std::regex(R"(Page size:\s+(.*pts))"))) facts.pageSize = match[1];
    facts.text = run("pdftotext -layout '" + path + "' -");
    const std::string bbox = run("pdftotext -bbox '" + path + "' -");
    // The raw string needs the delimiter "re" because the pattern itself contains a closing
    // parenthesis followed by a quote, which would end a plain R"(...)" literal.
    if (std::regex_search(bbox, match, std::regex(R"re(<page width="([\d.]+)" height="([\d.]+)")re"))) {
      facts.width = std::stod(match[1]);
      facts.height = std::stod(match[2]);
    }
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // A default-constructed iterator marks the end. The words are stored in the order pdftotext
    // writes them, and findWord() and the joined text in the wrapping test depend on that order.
    for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), word); it != std::sregex_iterator(); ++it)
      facts.words.push_back(
          {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
    return facts;
  }

  // Draws the page with poppler as a binary PGM on standard output: a text header of "P5", width,
  // height and maximum value, then one byte per pixel. 288 dpi is what gives Raster its 4 pixels
  // per point.
  Raster render(const ReceiptData& receipt) {
    const std::string path = writePdf(receipt);
    const std::string pgm = run("pdftoppm -gray -r 288 -singlefile '" + path + "'");
    std::istringstream in(pgm);
    std::string magic;
    int maxValue = 0;
    Raster raster;
    in >> magic >> raster.width >> raster.height >> maxValue;
    // Exactly one whitespace byte separates the header from the pixels. Left in the stream, it
    // would shift the whole picture by one pixel and make the read below run one byte short.
    in.get();
    raster.pixels.resize(static_cast<size_t>(raster.width) * raster.height);
    in.read(reinterpret_cast<char*>(raster.pixels.data()), static_cast<std::streamsize>(raster.pixels.size()));
    // The stream fails when fewer bytes arrive than width x height, so a truncated page is caught
    // here as well as a tool that produced no output, in which case magic is still empty.
    if (magic != "P5" || !in) throw std::runtime_error("pdftoppm gave no grey-scale page");
    return raster;
  }

  // Shared by writePdf() and readBytes(), so that several documents made within one test get
  // different file names.
  int files = 0;
  // Must stay declared before the service, which is constructed from it: members are initialised
  // in the order of declaration, whatever the initialiser list says.
  SettingsService settings;
  ReceiptPrinterService service;
};

// Compares whole words exactly and returns the first match, or null. An amount such as "Rp
// 248.000" is two words on the page, so tests look up "248.000". The pointer refers into
// facts.words and is valid as long as that object lives, so facts has to be a named variable where
// the result is kept.
const Word* findWord(const PdfFacts& facts, const std::string& text) {
  for (const auto& word : facts.words)
    if (word.text == text) return &word;
  return nullptr;
}

// The first word with that text; a missing word fails the test.
const Word& wordOf(const PdfFacts& facts, const std::string& text) {
  if (const Word* word = findWord(facts, text)) return *word;
  throw std::runtime_error("no word \"" + text + "\" on the page");
}

// Every pattern matches a line of the text, each below the one before.
void expectLinesInOrder(const std::string& text, const std::vector<std::string>& patterns) {
  // Each pattern takes the first matching line after the one its predecessor took; lines in
  // between are skipped, and one line never serves two patterns. With patterns A, B, C and the
  // lines A, C, B the search ends at C, and the message names it.
  std::istringstream lines(text);
  std::string current;
  size_t next = 0;
  // The count is tested before the next line is read, so reading stops once the last pattern is
  // found. Otherwise next is left at the first pattern without a match, which the message below
  // uses as its index.
  while (next < patterns.size() && std::getline(lines, current))
    if (std::regex_search(current, std::regex(patterns[next]))) ++next;
  EXPECT_EQ(next, patterns.size()) << "no line after the earlier ones matches \""
                                   << (next < patterns.size() ? patterns[next] : "") << "\" in:\n"
                                   << text;
}

TEST_F(ReceiptPdfTest, PageIsOneRollWidthAsTallAsItsContent) {
  struct Case {
    std::string paper;
    std::string width;
  };
  // 226.77 pt is 80 mm (80 / 25.4 x 72); by the same sum 161.57 pt is 57 mm, not 58. "80 mm" with
  // a space and the empty text are there to show that they get the narrow page, not the wide one
  // and not an error.
  for (const Case& c : std::vector<Case>{{"80mm", "226.77"}, {"58mm", "161.57"}, {"80 mm", "161.57"}, {"", "161.57"}}) {
    SCOPED_TRACE("paper_size \"" + c.paper + "\"");
    useSettings([&](StoreSettingsModel& s) { s.paper_size = c.paper; });
    // The store name and the footer looked up below come from the default settings, as the
    // callback sets nothing but the paper. A change to those defaults breaks these lookups.
    const PdfFacts facts = read(cashSale());
    EXPECT_EQ(facts.pages, 1);
    EXPECT_THAT(facts.pageSize, ::testing::StartsWith(c.width + " x "));
    // The last thing on the page is the footer, one bottom margin above the edge.
    EXPECT_NEAR(facts.height - wordOf(facts, "berbelanja!").yMax, ReceiptPrinterService::kMarginY, 1.0);
    EXPECT_NEAR(wordOf(facts, "TOKO").yMin, ReceiptPrinterService::kMarginY, 0.5);
  }
}

TEST_F(ReceiptPdfTest, TextSizesFollowThePaperForm) {
  // Poppler's word boxes span the font's ascent and descent, so their heights
  // are one font's constant times the text size.
  struct Sample {
    std::string word;
    // A pointer to member, so that one list of samples can be checked against the form of either
    // paper through form.*size.
    double ReceiptPaperForm::*size;
  };
  const std::vector<Sample> samples = {
      {"TOKO", &ReceiptPaperForm::store_name_size},   {"Mawar", &ReceiptPaperForm::label_size},
      {"Subtotal", &ReceiptPaperForm::label_size},    {"bks", &ReceiptPaperForm::label_size},
      {"berbelanja!", &ReceiptPaperForm::label_size}, {"Indomie", &ReceiptPaperForm::item_name_size},
      {"TOTAL", &ReceiptPaperForm::total_size}};
  // In the order store name, label, item name, total, the same as in the array of actual sizes
  // below.
  const std::map<std::string, std::array<double, 4>> expected = {{"80mm", {13, 9, 9.5, 11}},
                                                                 {"58mm", {11, 8, 8.5, 9.5}}};
  // Collected over both papers together. A label drawn at 8.5 instead of 8 would raise its ratio
  // by about 6 %, well beyond the 1 % allowed at the end.
  std::vector<double> ratios;
  for (const auto& [paper, sizes] : expected) {
    useSettings([&](StoreSettingsModel& s) { s.paper_size = paper; });
    const ReceiptPaperForm& form = ReceiptPrinterService::paperForm(paper);
    const std::array<double, 4> actual = {form.store_name_size, form.label_size, form.item_name_size, form.total_size};
    // Needed beside the ratios: those prove that sizes on the page are in proportion to the form,
    // not that the form holds the right numbers.
    EXPECT_EQ(actual, sizes);
    const PdfFacts facts = read(cashSale());
    for (const Sample& sample : samples) {
      const Word* word = findWord(facts, sample.word);
      ASSERT_NE(word, nullptr) << sample.word;
      ratios.push_back((word->yMax - word->yMin) / (form.*sample.size));
    }
  }
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  EXPECT_LT(*high / *low, 1.01) << "some text is not in the size of its kind";
}

TEST_F(ReceiptPdfTest, CashSaleShowsEveryRowInOrder) {
  for (const std::string paper : {"58mm", "80mm"}) {
    SCOPED_TRACE(paper);
    useSettings([&](StoreSettingsModel& s) {
      s.paper_size = paper;
      s.store_name = "Toko Berkah";
      s.store_phone = "0812-3456-789";
    });
    const PdfFacts facts = read(cashSale());
    // The anchors carry the layout: a pattern starting with ^ and a letter demands text at the
    // left edge, ^\s+ demands an indented, centred line. The $ after "Indomie Goreng" keeps it
    // from matching the "Indomie Goreng dus" line. The store name was saved in mixed case and is
    // expected in capitals.
    expectLinesInOrder(facts.text, {
                                       R"(^\s+TOKO BERKAH\s*$)",
                                       R"(^\s+Jl\. Mawar No\. 123\s*$)",
                                       R"(^\s+Telp/WA: 0812-3456-789\s*$)",
                                       R"(^No\s+TRX-250307090502$)",
                                       R"(^Tgl\s+07/03/2025 09:05$)",
                                       R"(^Plg\s+Umum / Cash$)",
                                       R"(^Indomie Goreng$)",
                                       R"(^2 bks x 3\.500\s+7\.000$)",
                                       R"(^Indomie Goreng dus$)",
                                       R"(^1 dus x 124\.000\s+124\.000$)",
                                       R"(^Subtotal\s+Rp 131\.000$)",
                                       R"(^Diskon\s+-Rp 13\.100$)",
                                       R"(^TOTAL\s+Rp 117\.900$)",
                                       R"(^Tunai\s+Rp 150\.000$)",
                                       R"(^Kembali\s+Rp 32\.100$)",
                                       R"(^\s+Terima kasih telah berbelanja!\s*$)",
                                   });
    // The row with the payment method belongs to on-account sales; a cash sale shows the amount
    // paid and the change in its place.
    EXPECT_THAT(facts.text, Not(HasSubstr("Metode")));
  }
}

TEST_F(ReceiptPdfTest, OnAccountSaleShowsTheMethodInsteadOfCash) {
  const PdfFacts facts = read(kasbonSale());
  expectLinesInOrder(facts.text,
                     {R"(^Plg\s+Bu Sari$)", R"(^2 dus x 124\.000\s+248\.000$)", R"(^Subtotal\s+Rp 248\.000$)",
                      R"(^TOTAL\s+Rp 248\.000$)", R"(^Metode\s+KASBON / PIUTANG$)"});
  // The rows are left out altogether, not printed with a zero amount: discount, payment and change
  // are all 0 in this receipt.
  for (const char* absent : {"Tunai", "Kembali", "Diskon"}) EXPECT_THAT(facts.text, Not(HasSubstr(absent)));
}

TEST_F(ReceiptPdfTest, TheCashierIsNamedOnlyWhereCashiersSell) {
  ReceiptData sale = cashSale();
  sale.cashier = SaleCashier{3, "Sari Wulandari"};
  // Fixes the place of the row as well: below the customer and above the first item. Without a
  // cashier on the sale the row is absent, as the next expectation shows.
  expectLinesInOrder(read(sale).text, {R"(^Plg\s+Umum / Cash$)", R"(^Kasir\s+Sari Wulandari$)", R"(^Indomie Goreng$)"});
  EXPECT_THAT(read(cashSale()).text, Not(HasSubstr("Kasir")));
}

TEST_F(ReceiptPdfTest, ReprintOfAVoidedSaleSaysBatalAboveTheNumberAndBelowTheTotal) {
  ReceiptData voided = kasbonSale();
  voided.is_voided = true;
  const PdfFacts facts = read(voided);
  // The same pattern stands twice on purpose. A line is used up by the pattern it matches, so the
  // last one can be met just by a second BATAL below the total.
  expectLinesInOrder(facts.text, {R"(^\s*BATAL\s*$)", R"(^No\s)", R"(^TOTAL\s)", R"(^\s*BATAL\s*$)"});
  EXPECT_THAT(read(kasbonSale()).text, Not(HasSubstr("BATAL")));
}

TEST_F(ReceiptPdfTest, LabelsAtTheLeftMarginValuesAtTheRightTitleCentred) {
  for (const std::string paper : {"58mm", "80mm"}) {
    SCOPED_TRACE(paper);
    useSettings([&](StoreSettingsModel& s) { s.paper_size = paper; });
    const PdfFacts facts = read(kasbonSale());
    const double right = facts.width - ReceiptPrinterService::kMarginX;
    // Lookups are for whole words, so "No" does not hit the "No." of the store's address. "Gula"
    // starts the item's name and "2" its quantity row, which makes both kinds of item line part of
    // the check.
    for (const char* label : {"No", "Tgl", "Plg", "Subtotal", "TOTAL", "Metode", "Gula", "2"})
      EXPECT_NEAR(wordOf(facts, label).xMin, ReceiptPrinterService::kMarginX, 0.3) << label;
    // Poppler's word boxes end with the last glyph's advance, as the text's box does.
    for (const char* value : {"TRX-250307090502", "09:05", "Sari", "248.000", "PIUTANG"})
      EXPECT_NEAR(wordOf(facts, value).xMax, right, 0.3) << value;
    // The middle between the left edge of the title's first word and the right edge of its last is
    // the middle of the whole line.
    EXPECT_NEAR((wordOf(facts, "TOKO").xMin + wordOf(facts, "BERKAH").xMax) / 2, facts.width / 2, 0.5);
  }
}

// A ticket (a till report) in the receipt's paper forms: the same store
// header, rows with the label at the left margin and the value at the right.
TEST_F(ReceiptPdfTest, TicketTakesTheReceiptsFormAndRows) {
  TicketDocument ticket;
  // Serves as the name of the print job when a ticket is printed directly, as the last test
  // checks. The heading on the page is added as a line of its own below.
  ticket.title = "LAPORAN X";
  ticket.text("LAPORAN X", true, true, TicketLine::Size::Large);
  ticket.divider();
  ticket.row("Modal Awal", "Rp 500.000");
  ticket.row("Selisih", "Kurang Rp 1.000", true, TicketLine::Size::Large);
  ticket.gap(2);
  ticket.text("Catatan: uang receh kurang");
  for (const auto& [paper, width] :
       std::vector<std::pair<std::string, std::string>>{{"58mm", "161.57"}, {"80mm", "226.77"}}) {
    SCOPED_TRACE(paper);
    useSettings([&](StoreSettingsModel& s) { s.paper_size = paper; });
    // Goes through readBytes() because the document is a ticket; from here on it is measured
    // exactly as a receipt is.
    const PdfFacts facts = readBytes(service.generateTicketPdf(ticket));
    EXPECT_EQ(facts.pages, 1);
    EXPECT_THAT(facts.pageSize, ::testing::StartsWith(width + " x "));
    expectLinesInOrder(facts.text,
                       {R"(TOKO BERKAH)", R"(Jl. Mawar No. 123)", R"(LAPORAN X)", R"(^Modal Awal\s+Rp 500\.000$)",
                        R"(^Selisih\s+Kurang Rp 1\.000$)", R"(^Catatan: uang receh kurang$)"});
    const double right = facts.width - ReceiptPrinterService::kMarginX;
    for (const char* label : {"Modal", "Selisih", "Catatan:"})
      EXPECT_NEAR(wordOf(facts, label).xMin, ReceiptPrinterService::kMarginX, 0.3) << label;
    // The values hold several words ("Kurang Rp 1.000"), so it is the last one whose right edge
    // has to touch the margin, for the normal and the large row alike.
    for (const char* value : {"500.000", "1.000"}) EXPECT_NEAR(wordOf(facts, value).xMax, right, 0.3) << value;
    EXPECT_NEAR((wordOf(facts, "LAPORAN").xMin + wordOf(facts, "X").xMax) / 2, facts.width / 2, 0.5);
  }
}

TEST_F(ReceiptPdfTest, EmptyStoreLinesAreLeftOut) {
  useSettings([](StoreSettingsModel& s) {
    s.store_address = "";
    s.store_phone = "";
    s.receipt_footer = "";
  });
  const PdfFacts facts = read(cashSale());
  EXPECT_THAT(facts.text, Not(HasSubstr("Jl. Mawar")));
  EXPECT_THAT(facts.text, Not(HasSubstr("Telp/WA")));
  EXPECT_THAT(facts.text, Not(HasSubstr("Terima kasih")));

  // The name is followed at once by the 4 pt gap and the divider, and the
  // last divider ends the page: nothing but the margin below its band.
  const Raster raster = render(cashSale());
  // Rows are visited from top to bottom, so the last assignment is the lowest row with ink. It
  // stays -1 on a blank page.
  int lowestInk = -1;
  for (int y = 0; y < raster.height; ++y)
    for (int x = 0; x < raster.width; ++x)
      if (raster.ink(x, y)) lowestInk = y;
  const std::vector<Divider> dividers = findDividers(raster);
  // An assertion and not an expectation, since front() and back() below need a non-empty vector.
  // There are four dividers here even with the footer empty, the same number as on a full receipt.
  ASSERT_EQ(dividers.size(), 4u);
  const double band = 16, margin = ReceiptPrinterService::kMarginY;
  // The line runs through the middle of its 16 pt band, so it lies 8 pt plus the margin above the
  // page's lower edge.
  EXPECT_NEAR(dividers.back().y, facts.height - margin - band / 2, 0.5);
  // lowestInk + 1 is the lower edge of that pixel row, and 0.35 pt is half the line's thickness of
  // 0.7 pt: nothing is drawn below the last divider.
  EXPECT_NEAR((lowestInk + 1) / Raster::kPixelsPerPoint, dividers.back().y + 0.35, 0.5);
  EXPECT_NEAR(dividers.front().y, wordOf(facts, "BERKAH").yMax + 4 + band / 2, 0.75);
}

TEST_F(ReceiptPdfTest, DividersAreDashedBlackLinesAcrossTheContent) {
  for (const std::string paper : {"58mm", "80mm"}) {
    SCOPED_TRACE(paper);
    useSettings([&](StoreSettingsModel& s) { s.paper_size = paper; });
    const PdfFacts facts = read(cashSale());
    const std::vector<Divider> dividers = findDividers(render(cashSale()));
    // The tests below index the dividers by position: 1 follows the customer row, 2 precedes the
    // subtotal and 3 precedes the footer.
    ASSERT_EQ(dividers.size(), 4u);
    const double margin = ReceiptPrinterService::kMarginX;
    for (const Divider& d : dividers) {
      // 0.7 pt is 2.8 pixels at this scale, so the measured thickness comes in steps of 0.25 pt,
      // hence the wide tolerance.
      EXPECT_NEAR(d.thickness, 0.7, 0.5);
      // Whole dashes reach to within one gap of both margins, never past them.
      EXPECT_GE(d.left, margin - 0.25);
      EXPECT_LE(d.left, margin + 3);
      EXPECT_LE(d.right, facts.width - margin + 0.25);
      EXPECT_GE(d.right, facts.width - margin - 3);
    }
    // Each sits in the middle of a 16 pt band: 8 pt below what is above it.
    EXPECT_NEAR(dividers[1].y - wordOf(facts, "Plg").yMax, 8, 0.5);
    // The lower half of the band: 8 pt from the line to the top of the text after it, the
    // counterpart of the check above.
    EXPECT_NEAR(wordOf(facts, "Subtotal").yMin - dividers[2].y, 8, 0.5);
    EXPECT_NEAR(wordOf(facts, "Terima").yMin - dividers[3].y, 8, 0.5);
  }
}

TEST_F(ReceiptPdfTest, LongTextsWrapInsideTheMargins) {
  const std::string longName = "Minyak Goreng Sania Pouch Isi Ulang 2 Liter Kemasan Hemat Keluarga Besar";
  for (const std::string paper : {"58mm", "80mm"}) {
    SCOPED_TRACE(paper);
    useSettings([&](StoreSettingsModel& s) {
      s.paper_size = paper;
      s.store_name = "Toko Sembako Ëlok Makmur Jaya Abadi Sentosa";
      s.store_address = "Jl. Raya Cibinong Kav. 12 Blok C No. 45, Kabupaten Bogor, Jawa Barat 16911";
      s.receipt_footer = "Barang yang sudah dibeli tidak dapat ditukar atau dikembalikan. Terima kasih!";
    });
    ReceiptData receipt = cashSale();
    receipt.customer_name = "Pelanggan Grosir Dengan Nama Yang Sangat Panjang Sekali";
    // 100 x 1.234.567 = 123.456.700 gives a long amount, and the long unit name makes the quantity
    // text compete with it for the width of the row.
    receipt.items.push_back(line(longName, "karton_isi_dua_belas", 1234567, 100));
    // A name without spaces offers no place to wrap, so it fits the width just by being broken
    // inside the word. That is why it is missing from the texts looked for whole further down; the
    // margin check on the words covers it.
    receipt.items.push_back(line("Kopi_Sachet_Tanpa_Spasi_Sama_Sekali_Dalam_Namanya_Panjang", "pcs", 1500, 1));
    const PdfFacts facts = read(receipt);
    EXPECT_EQ(facts.pages, 1);
    // Upper case beyond ASCII.
    EXPECT_THAT(facts.text, HasSubstr("ËLOK"));
    // Nothing is cut: every word, whole, is inside the content width.
    for (const Word& word : facts.words) {
      EXPECT_GE(word.xMin, ReceiptPrinterService::kMarginX - 0.5) << word.text;
      EXPECT_LE(word.xMax, facts.width - ReceiptPrinterService::kMarginX + 0.5) << word.text;
    }
    // Joining the words with single spaces undoes the wrapping, so a text spread over several
    // lines can be found as one. The space searched for after each text makes sure its last word
    // was not cut.
    std::string allWords;
    for (const Word& word : facts.words) allWords += word.text + " ";
    for (const std::string& expected : {longName, receipt.customer_name, std::string("123.456.700"),
                                        std::string("100 karton_isi_dua_belas x 1.234.567")})
      EXPECT_THAT(allWords, HasSubstr(expected + " "));
    // The long name takes more than one line, its last word at the left margin below its first.
    EXPECT_GT(wordOf(facts, "Besar").yMin, wordOf(facts, "Minyak").yMax - 0.5);
    // The customer's name wraps beside its label, which stays on the first line.
    EXPECT_NEAR(wordOf(facts, "Plg").yMin, wordOf(facts, "Pelanggan").yMin, 0.1);
    // The end of the name lies below the label's line, which shows that it really wrapped; the
    // half point allows for boxes of adjoining lines that overlap slightly.
    EXPECT_GT(wordOf(facts, "Sekali").yMin, wordOf(facts, "Plg").yMax - 0.5);
  }
}

TEST_F(ReceiptPdfTest, ManyLinesMakeOneLongPage) {
  ReceiptData receipt = cashSale();
  // The totals of cashSale() stay as they were and no longer fit the items; this test does not
  // look at them.
  receipt.items.clear();
  for (int i = 1; i <= 150; ++i) receipt.items.push_back(line("Barang " + std::to_string(i), "pcs", 1000, i));
  const PdfFacts facts = read(receipt);
  EXPECT_EQ(facts.pages, 1);
  // A lower bound: 150 items with two lines each, at no less than 9 pt a line, make 2700 pt.
  // Content that stopped being added at some page length would fall short of it.
  EXPECT_GT(facts.height, 150 * 2 * 9.0);
  EXPECT_THAT(facts.text, HasSubstr("Barang 150\n150 pcs x 1.000"));
  EXPECT_NEAR(facts.height - wordOf(facts, "berbelanja!").yMax, ReceiptPrinterService::kMarginY, 1.0);
}

// The preview's image is the printed page: drawn at 4 pixels per point it
// lines up with poppler's rendering of the PDF at 288 dpi, line for line,
// including where long texts wrap.
TEST_F(ReceiptPdfTest, ImageIsThePrintedPageDrawnAtAScale) {
  // Tells for each pixel row whether it holds any ink, and leaves a row at the first ink found.
  // Comparing rows and not single pixels tolerates two renderers that smooth glyphs differently,
  // yet still shows a line that moved or wrapped elsewhere.
  const auto inkRows = [](int width, int height, const std::function<bool(int, int)>& ink) {
    std::vector<bool> rows(height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width && !rows[y]; ++x) rows[y] = ink(x, y);
    return rows;
  };
  for (const std::string paper : {"58mm", "80mm"}) {
    for (const bool longTexts : {false, true}) {
      SCOPED_TRACE(paper + (longTexts ? ", long texts" : ""));
      useSettings([&](StoreSettingsModel& s) {
        s.paper_size = paper;
        if (longTexts) s.store_address = "Jl. Raya Cibinong Kav. 12 Blok C No. 45, Kabupaten Bogor, Jawa Barat 16911";
      });
      // The long variant starts from the on-account sale, so both kinds of payment section are
      // compared.
      ReceiptData receipt = longTexts ? kasbonSale() : cashSale();
      if (longTexts)
        receipt.items.push_back(
            line("Minyak Goreng Sania Pouch Isi Ulang 2 Liter Kemasan Hemat Keluarga Besar", "pcs", 38500, 3));
      const PdfFacts facts = read(receipt);
      const Raster printed = render(receipt);
      const ReceiptImage image = service.renderReceiptImage(receipt, Raster::kPixelsPerPoint);

      EXPECT_NEAR(image.page_width, facts.width, 0.01);
      EXPECT_NEAR(image.page_height, facts.height, 0.01);
      // A page that does not fill its last pixel still gets it: 161.57 x 4 = 646.28 becomes 647
      // pixels, and 226.77 x 4 = 907.08 becomes 908.
      EXPECT_EQ(image.width, static_cast<int>(std::ceil(image.page_width * Raster::kPixelsPerPoint)));
      EXPECT_EQ(image.height, static_cast<int>(std::ceil(image.page_height * Raster::kPixelsPerPoint)));
      // Asserted before grey() is used, which indexes the buffer by stride without a check of its
      // own.
      ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.stride) * image.height);
      ASSERT_NEAR(image.height, printed.height, 1);

      // Four bytes per pixel, of which the first three are averaged and the fourth is ignored. The
      // average is the same in whichever order the colours are stored. Rows begin at multiples of
      // the stride, not of the width.
      const auto grey = [&](int x, int y) {
        const auto* pixel = &image.pixels[static_cast<size_t>(y) * image.stride + 4 * static_cast<size_t>(x)];
        return (pixel[0] + pixel[1] + pixel[2]) / 3;
      };
      EXPECT_EQ(grey(0, 0), 255) << "the paper is white";
      const std::vector<bool> drawn =
          inkRows(image.width, image.height, [&](int x, int y) { return grey(x, y) < 128; });
      const std::vector<bool> paperRows =
          inkRows(printed.width, printed.height, [&](int x, int y) { return printed.ink(x, y); });
      // Text lines and dividers at the same heights: rows with ink in one and
      // none in the other only at the edges of glyphs (antialiasing).
      int inked = 0, differing = 0;
      // The heights may differ by one pixel, so the comparison ends with the shorter picture.
      for (int y = 0; y < std::min(image.height, printed.height); ++y) {
        inked += paperRows[y];
        differing += drawn[y] != paperRows[y];
      }
      // Guards the next line: two blank pages would differ in 0 of 0 rows and pass. Of 1000 rows
      // with ink, 50 may differ.
      EXPECT_GT(inked, image.height / 4);
      EXPECT_LE(differing, inked / 20) << "of " << inked << " rows with ink";
    }
  }
}

TEST_F(ReceiptPdfTest, ImageScaleIsCheckedAndAVeryLongReceiptIsDrawnSmaller) {
  // NaN is listed because a plain "scale <= 0" is false for it; the check in the service has to
  // reject it all the same.
  for (const double scale : {0.0, -1.0, std::nan("")})
    EXPECT_THROW(service.renderReceiptImage(cashSale(), scale), std::invalid_argument) << scale;

  ReceiptData receipt = cashSale();
  for (int i = 1; i <= 400; ++i) receipt.items.push_back(line("Barang " + std::to_string(i), "pcs", 1000, i));
  const ReceiptImage image = service.renderReceiptImage(receipt, 4);
  // The premise of the test: at the requested 4 pixels per point the page would exceed the limit.
  // Were it shorter, the expectations below would say nothing about shrinking.
  ASSERT_GT(image.page_height * 4, ReceiptPrinterService::kMaxImageHeight);
  EXPECT_LE(image.height, ReceiptPrinterService::kMaxImageHeight + 1);
  EXPECT_GT(image.height, ReceiptPrinterService::kMaxImageHeight - 2);
  // Width and height shrink by the same factor, so the picture keeps the shape of the page. The
  // small allowances here and above are for rounding to whole pixels.
  EXPECT_NEAR(static_cast<double>(image.width) / image.height, image.page_width / image.page_height, 0.001);
}

// ---------------------------------------------------------------------------
// directPrint

class FakePrinting : public PrintingPlugin {
 public:
  // Throws in place of returning a list when failList is set, which stands for a print system that
  // cannot be asked.
  std::vector<PrinterInfo> listPrinters() override {
    if (failList) throw std::runtime_error("CUPS tidak berjalan");
    return printers;
  }
  bool printPdf(const std::string& printerName, const std::string& pdfBytes, const std::string& jobName) override {
    // Runs before the job is recorded, so a print that throws leaves jobs empty. An unset
    // std::function tests as false and is skipped.
    if (throwOnPrint) throwOnPrint();
    jobs.push_back({printerName, pdfBytes, jobName});
    return accept;
  }
  struct Job {
    std::string printer, pdf, name;
  };
  std::vector<PrinterInfo> printers;
  std::vector<Job> jobs;
  bool failList = false;
  bool accept = true;
  std::function<void()> throwOnPrint;
};

// Fixture for the choice of printer and the handling of failures: the service gets the fake
// plug-in, and tests set up its printers or failures and then read the recorded jobs.
class DirectPrintTest : public test::DatabaseTest {
 protected:
  DirectPrintTest() : settings(database), service(settings, [this]() -> PrintingPlugin& { return fake; }) {}
  // The empty name stands for no printer chosen. The other settings go back to their defaults with
  // each call.
  void choosePrinterSetting(const std::string& name) {
    StoreSettingsModel model;
    model.default_printer_name = name;
    settings.saveSettings(model);
  }
  SettingsService settings;
  FakePrinting fake;
  ReceiptPrinterService service;
};

TEST_F(DirectPrintTest, ChoosesTheNamedPrinterElseTheSystemDefaultElseTheFirst) {
  struct Case {
    std::string what;
    std::vector<PrinterInfo> printers;
    std::string chosen;
    std::string expected;
  };
  // The second printer is the default in most cases, so taking the first one would show. Two cases
  // go beyond the obvious: a name differing just in the case of a letter does not match, and a
  // chosen printer that is gone falls back without a message.
  const std::vector<Case> cases = {
      {"none chosen, second is default", {{"Kasir-58", false}, {"EPSON TM-T82", true}}, "", "EPSON TM-T82"},
      {"chosen exists", {{"Kasir-58", false}, {"EPSON TM-T82", true}}, "Kasir-58", "Kasir-58"},
      {"chosen removed", {{"Kasir-58", false}, {"EPSON TM-T82", true}}, "Printer Lama", "EPSON TM-T82"},
      {"name must match exactly", {{"Kasir-58", false}, {"EPSON TM-T82", true}}, "kasir-58", "EPSON TM-T82"},
      {"no default", {{"Kasir-58", false}, {"EPSON TM-T82", false}}, "Printer Lama", "Kasir-58"},
      {"first of two defaults", {{"A", false}, {"B", true}, {"C", true}}, "", "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    choosePrinterSetting(c.chosen);
    fake.printers = c.printers;
    // The fake lives as long as the test, so jobs of the case before must go, or the count below
    // would be wrong.
    fake.jobs.clear();
    // directPrint() answers with no value on success and with a message for the user otherwise.
    EXPECT_EQ(service.directPrint(cashSale()), std::nullopt);
    ASSERT_EQ(fake.jobs.size(), 1u);
    EXPECT_EQ(fake.jobs[0].printer, c.expected);
    EXPECT_EQ(fake.jobs[0].name, "Document");
    // rfind with start position 0 can match at the very beginning alone, so this is a test for the
    // prefix of a PDF.
    EXPECT_EQ(fake.jobs[0].pdf.rfind("%PDF-", 0), 0u);
  }
}

TEST_F(DirectPrintTest, PrintsTheReceiptLaidOutWithTheCurrentSettings) {
  StoreSettingsModel model;
  model.paper_size = "80mm";
  settings.saveSettings(model);
  fake.printers = {{"Kasir", true}};
  fake.accept = false;  // the system's answer is not examined
  EXPECT_EQ(service.directPrint(cashSale()), std::nullopt);
  ASSERT_EQ(fake.jobs.size(), 1u);
  const auto path = temp.path() / "printed.pdf";
  std::ofstream(path, std::ios::binary) << fake.jobs[0].pdf;
  // The wide page shows that the stored settings were used for the printed document, the default
  // being narrower or not; the total below shows that it is this receipt.
  EXPECT_THAT(run("pdfinfo '" + path.string() + "'"), HasSubstr("226.77 x"));
  EXPECT_THAT(run("pdftotext '" + path.string() + "' -"), HasSubstr("Rp 117.900"));
}

TEST_F(DirectPrintTest, NoPrinterGivesItsMessage) {
  choosePrinterSetting("Kasir-58");
  // An empty list is reported with its own text, without the "Gagal mencetak struk: " prefix of
  // the failures, and the saved printer name makes no difference.
  EXPECT_EQ(service.directPrint(cashSale()), "Tidak ada printer yang terpasang di Windows.");
  EXPECT_TRUE(fake.jobs.empty());
}

TEST_F(DirectPrintTest, EveryFailureBecomesAMessage) {
  fake.printers = {{"Kasir", true}};
  fake.throwOnPrint = [] { throw std::runtime_error("Printer Kasir sedang offline"); };
  EXPECT_EQ(service.directPrint(cashSale()), "Gagal mencetak struk: Printer Kasir sedang offline");

  // An int is not a std::exception and has no what(), so this reaches the service's handling of
  // unknown exceptions. The wording is left open: the prefix must be there with something after
  // it.
  fake.throwOnPrint = [] { throw 42; };
  const auto unknown = service.directPrint(cashSale());
  ASSERT_TRUE(unknown.has_value());
  EXPECT_THAT(*unknown, ::testing::StartsWith("Gagal mencetak struk: "));
  EXPECT_GT(unknown->size(), std::string("Gagal mencetak struk: ").size());

  // Clears the failure in printing so that the one in listing the printers is what gets reported.
  fake.throwOnPrint = nullptr;
  fake.failList = true;
  EXPECT_EQ(service.directPrint(cashSale()), "Gagal mencetak struk: CUPS tidak berjalan");
  // Covers the three attempts together, as jobs is not cleared in between.
  EXPECT_TRUE(fake.jobs.empty());
}

TEST_F(DirectPrintTest, AsksForThePlugInAtEachPrint) {
  // The host registers its plug-in after the application has started.
  FakePrinting later;
  later.printers = {{"Kasir", false}};
  PrintingPlugin* current = &fake;
  // The lambda holds current by reference, so the assignment below changes what the service gets
  // at its next call. A service that fetched the plug-in once and kept it would go on seeing the
  // empty list of the first.
  ReceiptPrinterService lateBound(settings, [&]() -> PrintingPlugin& { return *current; });
  EXPECT_EQ(lateBound.directPrint(cashSale()), "Tidak ada printer yang terpasang di Windows.");
  current = &later;
  EXPECT_EQ(lateBound.directPrint(cashSale()), std::nullopt);
  EXPECT_EQ(later.jobs.size(), 1u);
}

// Where printing goes through a painter (Windows), the plug-in gets the page
// as an image: the same drawing as the PDF, at the PDF's exact page size.
class ImagePrinting : public FakePrinting {
 public:
  // This answer is what makes the service call printImage() in place of printPdf(); the jobs
  // inherited from FakePrinting keep recording PDFs, so a wrong route can be seen.
  bool printsImages() const override { return true; }
  bool printImage(const std::string& printerName, const PageImage& page, const std::string& jobName) override {
    images.push_back({printerName, page, jobName});
    return true;
  }
  struct ImageJob {
    std::string printer;
    PageImage page;
    std::string name;
  };
  std::vector<ImageJob> images;
};

TEST_F(DirectPrintTest, APlugInThatPrintsImagesGetsThePageDrawnLikeThePdf) {
  ImagePrinting painter;
  painter.printers = {{"Kasir-58", false}, {"EPSON TM-T82", true}};
  ReceiptPrinterService viaImages(settings, [&]() -> PrintingPlugin& { return painter; });
  TicketDocument ticket;
  ticket.title = "LAPORAN X";
  ticket.row("Modal Awal", "Rp 500.000");
  for (const auto& [paper, width] : std::vector<std::pair<std::string, double>>{{"58mm", 161.57}, {"80mm", 226.77}}) {
    SCOPED_TRACE(paper);
    StoreSettingsModel model;
    model.paper_size = paper;
    settings.saveSettings(model);
    painter.images.clear();
    EXPECT_EQ(viaImages.directPrint(cashSale()), std::nullopt);
    EXPECT_EQ(viaImages.directPrintTicket(ticket), std::nullopt);
    ASSERT_EQ(painter.images.size(), 2u);
    // The expected pictures are drawn by the fixture's own service over the same stored settings,
    // at the scale used for printing.
    const ReceiptImage receipt = service.renderReceiptImage(cashSale(), ReceiptPrinterService::kPrintImageScale);
    const ReceiptImage report = service.renderTicketImage(ticket, ReceiptPrinterService::kPrintImageScale);
    for (const auto& [job, expected, name] : {std::tuple{painter.images[0], receipt, std::string("Document")},
                                              std::tuple{painter.images[1], report, std::string("LAPORAN X")}}) {
      EXPECT_EQ(job.printer, "EPSON TM-T82");
      EXPECT_EQ(job.name, name);
      EXPECT_DOUBLE_EQ(job.page.page_width, width);
      EXPECT_DOUBLE_EQ(job.page.page_height, expected.page_height);
      // Printing is at 300 dpi: 161.57 x 300 / 72 = 673.2 becomes 674 pixels, and 226.77 x 300 /
      // 72 = 944.9 becomes 945.
      EXPECT_EQ(job.page.width, static_cast<int>(std::ceil(width * 300 / 72)));
      EXPECT_EQ(job.page.height, expected.height);
      // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not the
      // contents of two pixel buffers.
      EXPECT_TRUE(job.page.pixels == expected.pixels) << "not the page the preview draws";
    }
  }
  EXPECT_TRUE(painter.jobs.empty()) << "a PDF went to a plug-in that prints images";
}

}  // namespace
}  // namespace dagamo
