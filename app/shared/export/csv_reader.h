#pragma once
// Reading a CSV file someone hands in: its encoding (UTF-8 with or without a
// byte-order mark, else Windows-1252, what Excel on Windows saves), its
// separator ("," or ";") and its rows, with quoted fields across lines. A
// file that is not text, too large, or has an absurdly long line is refused
// with the reason in Indonesian before anything reads it further.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dagamo {

struct CsvLimits {
  // Larger than any catalogue a shop keeps (50,000 products are about 10 MB).
  static constexpr size_t kFileBytes = 64u * 1024 * 1024;
  // One line of a product is a few hundred characters.
  static constexpr size_t kLineBytes = 64u * 1024;
  static constexpr size_t kRows = 200'000;
};

struct CsvRow {
  int line = 0;  // the file's line where the row starts, from 1
  std::vector<std::string> fields;
};

struct CsvData {
  char separator = ';';
  std::string encoding;  // "UTF-8" or "Windows-1252"
  std::vector<CsvRow> rows;
};

// Parses the bytes of a CSV file; the fields come back as UTF-8, untrimmed.
// Blank lines are skipped. Throws AppError for a binary file, a line longer
// than the limit, too many rows or an unclosed quote.
CsvData parseCsv(std::string_view bytes);

// Reads and parses a file, refusing one larger than CsvLimits::kFileBytes
// before reading it.
CsvData readCsvFile(const std::filesystem::path& file);

// Windows-1252 bytes as UTF-8.
std::string windows1252ToUtf8(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);

}  // namespace dagamo
