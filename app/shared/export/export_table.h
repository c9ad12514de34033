#pragma once
// ExportDocument: what an export writes, independent of the file format. A
// document is the store's name, the period it covers and one or more tables;
// each table becomes a sheet of a workbook, or a block of a CSV file.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/utils/date_time.h"

namespace dagamo {

// How a column's values are written: Rupiah amounts and quantities as
// numbers, dates as real dates.
enum class ExportKind { Text, Money, Quantity, Date, DateTime };

struct ExportColumn {
  std::string header;
  ExportKind kind = ExportKind::Text;
};

// An empty cell, a text, a number (Money / Quantity) or a date.
using ExportCell = std::variant<std::monostate, std::string, double, LocalDateTime>;
using ExportRow = std::vector<ExportCell>;

// Builds a row cell by cell: GCC 12 misreads an initializer list of these
// variants as "maybe uninitialized".
class ExportRowBuilder {
 public:
  explicit ExportRowBuilder(size_t columns) { row_.reserve(columns); }
  ExportRowBuilder& text(const std::string& value) {
    row_.emplace_back(std::in_place_type<std::string>, value);
    return *this;
  }
  ExportRowBuilder& number(double value) {
    row_.emplace_back(std::in_place_type<double>, value);
    return *this;
  }
  ExportRowBuilder& date(const LocalDateTime& value) {
    row_.emplace_back(std::in_place_type<LocalDateTime>, value);
    return *this;
  }
  ExportRowBuilder& blank() {
    row_.emplace_back();
    return *this;
  }
  ExportRow take() { return std::move(row_); }

 private:
  ExportRow row_;
};

struct ExportTable {
  std::string sheetName;  // at most 31 characters, none of []:*?/\ (the workbook's rule)
  std::string title;      // "Daftar Barang", written above the header
  std::vector<ExportColumn> columns;
  std::vector<ExportRow> rows;
};

struct ExportDocument {
  std::string storeName;
  std::string period;  // "Periode 01/12/2026 s/d 31/12/2026", or "" for a list as it is now
  std::vector<ExportTable> tables;

  size_t totalRows() const;
};

enum class ExportFormat { Xlsx, Csv };

// ".xlsx" / ".csv"
std::string exportExtension(ExportFormat format);

// The default name of an export: what it holds and when, e.g.
// "Penjualan_2026-12-01_sd_2026-12-31.xlsx" for a period, or
// "Produk_2026-12-16.csv" for a list as it stands on that day.
std::string exportFileName(const std::string& what, ExportFormat format, const LocalDateTime& today,
                           const std::optional<std::pair<LocalDateTime, LocalDateTime>>& period = std::nullopt);

// "Periode 01/12/2026 s/d 31/12/2026"
std::string exportPeriodText(const LocalDateTime& start, const LocalDateTime& end);

// A text a spreadsheet would read as a formula (it starts with =, +, -, @, a
// tab or a carriage return) gets a leading apostrophe, which spreadsheets
// read as "this is text"; so does a text that starts with an apostrophe
// itself. Every other text comes back unchanged. For CSV, where a cell has
// no type; a workbook's string cells are never evaluated.
std::string withoutFormulaMeaning(const std::string& text);

// The reverse for texts read back from such a file: an apostrophe in front of
// one of those characters (or before another apostrophe) is dropped.
std::string fromFormulaGuard(const std::string& text);

}  // namespace dagamo
