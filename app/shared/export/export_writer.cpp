/*
 * Turns a document into a workbook or CSV text and swaps the finished file into place.
 * writeExport() gives a temporary file either to writeXlsx(), which sends each table through
 * writeSheet(), or to writeCsvFile(), which first gets the full text from csvText(). Both routes
 * count rows on a Progress, which reports to the caller and throws once the cancel flag is set.
 * Failures travel as exceptions up to writeExport(), which removes the temporary file and passes
 * the reason on.
 */
#include "shared/export/export_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "core/platform/durable_file.h"
#include "core/utils/app_error.h"

namespace fs = std::filesystem;

namespace dagamo {
namespace {

// Progress is reported once per this many rows: often enough for a smooth
// bar, rarely enough to cost nothing.
constexpr size_t kProgressEvery = 500;

// The part of the work that writing rows takes; closing the file (zipping a
// workbook) takes the rest.
constexpr double kRowsShare = 0.9;

// Counts rows over all tables of a document, so the bar does not restart with each sheet. The
// callback is held by reference and the flag by pointer: both must outlive this object.
class Progress {
 public:
  // A document without rows counts as 1, which keeps the division in step() away from zero.
  Progress(const ExportProgressFn& report, const std::atomic<bool>* cancel, size_t total)
      : report_(report), cancel_(cancel), total_(std::max<size_t>(total, 1)) {}

  // Called once per row written.
  void step() {
    ++done_;
    // With 2,000 rows, row 500 reports 0.9 × 500 / 2000 = 0.225. Below 500 rows nothing is
    // reported here, and only the direct calls of check() notice a cancel.
    if (done_ % kProgressEvery != 0) return;
    check();
    if (report_) report_(kRowsShare * static_cast<double>(done_) / static_cast<double>(total_));
  }
  void check() const {
    if (cancel_ && cancel_->load()) throw ExportCancelled();
  }
  void finish(double share) const {
    if (report_) report_(share);
  }

 private:
  const ExportProgressFn& report_;
  const std::atomic<bool>* cancel_;
  size_t total_;
  size_t done_ = 0;
};

// Decides between the whole and the fractional number formats: 12500 gives false, 3201.39 true.
// Infinity and NaN count as whole.
bool hasFraction(double value) { return std::isfinite(value) && value != std::floor(value); }

// Characters (UTF-8 code points) of a text: what a column's width counts.
size_t displayLength(const std::string& text) {
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character and are skipped, so "é", two bytes long,
  // counts once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// CSV

void appendCsvField(std::string& out, const std::string& text) {
  // The guard runs before the quoting test, so its apostrophe lands inside the quotes: =A1;B1 is
  // written as "'=A1;B1".
  const std::string safe = withoutFormulaMeaning(text);
  // Spaces at either end are quoted too, because some CSV readers trim bare fields.
  const bool quote = safe.find_first_of(";\"\r\n") != std::string::npos ||
                     (!safe.empty() && (safe.front() == ' ' || safe.back() == ' '));
  if (!quote) {
    out += safe;
    return;
  }
  out += '"';
  for (char c : safe) {
    // A quote inside a quoted field is doubled: 5" pipa becomes "5"" pipa".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Only texts pass through the formula guard: the number -5 is written bare and stays a number. An
// empty cell adds nothing, and the kind matters for dates alone.
void appendCsvCell(std::string& out, const ExportCell& cell, ExportKind kind) {
  if (const auto* text = std::get_if<std::string>(&cell)) {
    appendCsvField(out, *text);
  } else if (const auto* number = std::get_if<double>(&cell)) {
    out += csvNumber(*number);
  } else if (const auto* date = std::get_if<LocalDateTime>(&cell)) {
    out += date->format(kind == ExportKind::Date ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm:ss");
  }
}

void appendCsvRow(std::string& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ';';
    appendCsvField(out, fields[i]);
  }
  out += "\r\n";
}

// ---------------------------------------------------------------------------
// XLSX

// The workbook's formats, made once per workbook.
struct Formats {
  // The workbook owns these formats and frees them with itself, so none may be used after it is
  // closed or freed.
  lxw_format* title = nullptr;
  lxw_format* subtitle = nullptr;
  lxw_format* header = nullptr;
  lxw_format* money = nullptr;
  lxw_format* moneySen = nullptr;
  lxw_format* quantity = nullptr;
  lxw_format* quantityFraction = nullptr;
  lxw_format* date = nullptr;
  lxw_format* dateTime = nullptr;

  explicit Formats(lxw_workbook* book) {
    title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 14);
    subtitle = workbook_add_format(book);
    format_set_italic(subtitle);
    header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bottom(header, LXW_BORDER_THIN);
    // The file stores format codes in the neutral spelling ("," groups, "."
    // before the fraction); a spreadsheet set to Indonesian shows
    // "Rp 12.500" and "Rp 3.201,39".
    money = workbook_add_format(book);
    format_set_num_format(money, "\"Rp\" #,##0");
    moneySen = workbook_add_format(book);
    format_set_num_format(moneySen, "\"Rp\" #,##0.00");
    quantity = workbook_add_format(book);
    format_set_num_format(quantity, "#,##0");
    quantityFraction = workbook_add_format(book);
    format_set_num_format(quantityFraction, "#,##0.###");
    date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm");
  }
};

// Microseconds become the fraction of the seconds: 5 s and 250,000 µs give 5.25.
lxw_datetime toLxw(const LocalDateTime& t) {
  return lxw_datetime{t.year, t.month,  t.day,
                      t.hour, t.minute, static_cast<double>(t.second) + t.microsecond / 1'000'000.0};
}

// Rows above the header: the store's name, the table's title with the period, a gap.
constexpr lxw_row_t kHeaderRow = 3;

// The width a column needs (in characters), from its header and its values.
double columnWidth(const ExportTable& table, size_t column) {
  size_t widest = displayLength(table.columns[column].header);
  const ExportKind kind = table.columns[column].kind;
  for (const auto& row : table.rows) {
    // A row may hold fewer cells than the table has columns; the missing ones do not affect the
    // width.
    if (column >= row.size()) continue;
    const ExportCell& cell = row[column];
    size_t length = 0;
    if (const auto* text = std::get_if<std::string>(&cell)) {
      length = displayLength(*text);
    } else if (const auto* number = std::get_if<double>(&cell)) {
      const double whole = std::fabs(*number);
      // Values under 10 skip the logarithm, which is negative below 1 and minus infinity at 0.
      size_t digits = whole < 10 ? 1 : static_cast<size_t>(std::floor(std::log10(whole))) + 1;
      // Adds the group separators, four places for a fraction (the mark and three decimals) and
      // the minus sign. For -12500 as Money that is 5 + 1 + 0 + 1, then 3 for "Rp ", so 10 in all.
      length = digits + (digits - 1) / 3 + (hasFraction(*number) ? 4 : 0) + (*number < 0 ? 1 : 0);
      if (kind == ExportKind::Money) length += 3;
    } else if (std::holds_alternative<LocalDateTime>(cell)) {
      // The lengths of "31/12/2026" and "31/12/2026 23:59", as the workbook's date formats show
      // them.
      length = kind == ExportKind::Date ? 10 : 16;
    }
    widest = std::max(widest, length);
  }
  // Two characters of margin, then a floor of 8 and a ceiling of 60, so one very long text cannot
  // push the other columns off the screen.
  return std::clamp(static_cast<double>(widest) + 2.0, 8.0, 60.0);
}

void check(lxw_error error, const fs::path& file) {
  if (error != LXW_NO_ERROR)
    throw AppError("Gagal menulis file " + file.filename().string() + ": " + lxw_strerror(error) + ".");
}

void writeSheet(lxw_workbook* book, const Formats& formats, const ExportDocument& document, const ExportTable& table,
                Progress& progress, const fs::path& file) {
  lxw_worksheet* sheet = workbook_add_worksheet(book, table.sheetName.c_str());
  // The library returns null for a name that breaks the workbook's rules or is already used by
  // another sheet of this book.
  if (!sheet) throw AppError("Nama lembar \"" + table.sheetName + "\" tidak dapat dipakai.");

  for (size_t c = 0; c < table.columns.size(); ++c)
    worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), columnWidth(table, c), nullptr);
  // Rows 0 to 3, down to the header, stay in view while the data scrolls.
  worksheet_freeze_panes(sheet, kHeaderRow + 1, 0);

  // Rows must be written in order: the workbook streams them to disk.
  worksheet_write_string(sheet, 0, 0, document.storeName.c_str(), formats.title);
  std::string subtitle = table.title;
  if (!document.period.empty()) subtitle += (subtitle.empty() ? "" : " — ") + document.period;
  worksheet_write_string(sheet, 1, 0, subtitle.c_str(), formats.subtitle);
  for (size_t c = 0; c < table.columns.size(); ++c)
    worksheet_write_string(sheet, kHeaderRow, static_cast<lxw_col_t>(c), table.columns[c].header.c_str(),
                           formats.header);

  lxw_row_t r = kHeaderRow + 1;
  for (const auto& row : table.rows) {
    // Cells beyond the last column are dropped, as they have no kind or header; a short row leaves
    // its remaining cells blank.
    for (size_t c = 0; c < row.size() && c < table.columns.size(); ++c) {
      const ExportCell& cell = row[c];
      const ExportKind kind = table.columns[c].kind;
      const auto col = static_cast<lxw_col_t>(c);
      lxw_error error = LXW_NO_ERROR;
      if (const auto* text = std::get_if<std::string>(&cell)) {
        // A text is written as a string cell, which a spreadsheet never
        // evaluates, whatever it starts with: the value stays exactly as stored.
        if (!text->empty()) error = worksheet_write_string(sheet, r, col, text->c_str(), nullptr);
      } else if (const auto* number = std::get_if<double>(&cell)) {
        const bool fraction = hasFraction(*number);
        // The format is chosen per value, not per column: in one Money column 12500 shows no
        // decimals and 3201.39 shows two.
        lxw_format* format = kind == ExportKind::Money ? (fraction ? formats.moneySen : formats.money)
                                                       : (fraction ? formats.quantityFraction : formats.quantity);
        error = worksheet_write_number(sheet, r, col, *number, format);
      } else if (const auto* date = std::get_if<LocalDateTime>(&cell)) {
        lxw_datetime value = toLxw(*date);
        error =
            worksheet_write_datetime(sheet, r, col, &value, kind == ExportKind::Date ? formats.date : formats.dateTime);
      }
      // Tested before check(), which would give only the library's own wording. Data starts at row
      // index 4, so a sheet has room for 1,048,576 - 4 = 1,048,572 data rows.
      if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
        throw AppError("Data terlalu banyak untuk satu lembar Excel (maksimal 1.048.576 baris).");
      check(error, file);
    }
    ++r;
    progress.step();
  }
}

void writeXlsx(const ExportDocument& document, const fs::path& file, Progress& progress) {
  // Constant memory: rows go to a temporary file as they are written, so a
  // year of sales does not have to fit in memory twice.
  std::string tmpdir = file.parent_path().string();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir.data();
  lxw_workbook* book = workbook_new_opt(file.string().c_str(), &options);
  if (!book) throw AppError("File " + file.filename().string() + " tidak dapat dibuat.");
  try {
    Formats formats(book);
    for (const auto& table : document.tables) writeSheet(book, formats, document, table, progress, file);
    // The last look at the flag before workbook_close(), which zips the whole file and cannot be
    // interrupted from here.
    progress.check();
  } catch (...) {
    lxw_workbook_free(book);
    throw;
  }
  // Stays outside the try: workbook_close() frees the workbook even when it returns an error, and
  // the catch above would free it a second time.
  check(workbook_close(book), file);
}

void writeCsvFile(const ExportDocument& document, const fs::path& file, const ExportProgressFn& report,
                  const std::atomic<bool>* cancel) {
  // The whole text is built before the file is opened, so a cancel during the rows leaves no file
  // behind.
  const std::string text = csvText(document, report, cancel);
  // Binary mode keeps the CRLF line ends as they are; text mode on Windows would turn them into CR
  // CR LF.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw AppError("File " + file.filename().string() + " tidak dapat dibuat.");
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so a full disk may show up only here; the stream is therefore
  // tested after it.
  out.close();
  if (!out) throw AppError("Gagal menulis file " + file.filename().string() + " (disk penuh?).");
}

}  // namespace

std::string csvNumber(double value) {
  // Fixed notation: a spreadsheet reads "1e+12" as text in some settings.
  char buffer[400];
  // Without a precision, to_chars gives the shortest digits that read back as the same double. 400
  // characters are enough even for the largest double, which has 309 digits in fixed notation.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return "";
  std::string text(buffer, end);
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::string csvText(const ExportDocument& document, const ExportProgressFn& report, const std::atomic<bool>* cancel) {
  Progress progress(report, cancel, document.totalRows());
  std::string out = "\xEF\xBB\xBF";
  const bool several = document.tables.size() > 1;
  for (size_t t = 0; t < document.tables.size(); ++t) {
    const ExportTable& table = document.tables[t];
    if (several) {
      if (t) out += "\r\n";
      appendCsvRow(out, {table.title});
    }
    std::vector<std::string> headers;
    for (const auto& column : table.columns) headers.push_back(column.header);
    appendCsvRow(out, headers);
    for (const auto& row : table.rows) {
      // Runs over the columns, not the cells, so each line has the same number of fields: a row
      // with the single cell A in a table of three columns gives A;;
      for (size_t c = 0; c < table.columns.size(); ++c) {
        if (c) out += ';';
        if (c < row.size()) appendCsvCell(out, row[c], table.columns[c].kind);
      }
      out += "\r\n";
      progress.step();
    }
  }
  // Catches a cancel raised after the last multiple of 500 rows, or in a document shorter than
  // that.
  progress.check();
  return out;
}

void writeExport(const ExportDocument& document, ExportFormat format, const fs::path& target,
                 const ExportProgressFn& progress, const std::atomic<bool>* cancel) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // With an error code, is_directory() answers false for a path it cannot examine instead of
  // throwing, so that case gets the same message.
  std::error_code exists;
  if (!fs::is_directory(folder, exists)) throw AppError("Folder " + folder.string() + " tidak ditemukan.");

  fs::path temporary = target;
  // The suffix is added to the full name, as in "Produk.xlsx.part", which keeps the file in the
  // target's folder and lets it be renamed into place.
  temporary += ".part";
  std::error_code ignored;
  try {
    fs::remove(temporary, ignored);
    // For a CSV this object counts no rows, since csvText() has its own; it serves only for the
    // check and the final report below.
    Progress steps(progress, cancel, document.totalRows());
    if (format == ExportFormat::Xlsx)
      writeXlsx(document, temporary, steps);
    else
      writeCsvFile(document, temporary, progress, cancel);
    // The last point where a cancel counts. The sync must come before the replacement, or a power
    // cut could leave the target's name on contents that never reached the disk.
    steps.check();
    syncFile(temporary);
    replaceFile(temporary, target);
    steps.finish(1.0);
  } catch (const fs::filesystem_error& error) {
    // File system errors are reworded as an AppError naming the target, not the temporary file;
    // other exceptions, ExportCancelled among them, pass through the next handler unchanged.
    fs::remove(temporary, ignored);
    throw AppError("Gagal menyimpan " + target.filename().string() + ": " + error.code().message() + ".");
  } catch (...) {
    fs::remove(temporary, ignored);
    throw;
  }
}

}  // namespace dagamo
