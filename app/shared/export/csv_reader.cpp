/*
 * Turns the bytes of a CSV file into rows of UTF-8 fields, each row tagged with the line it starts
 * on. readCsvFile checks the size and loads the bytes; parseCsv settles the encoding, then the
 * separator, and finally walks the text once, character by character. The order matters, since the
 * separator search and the walk both work on the converted text. Oversized, binary or unclosed
 * input ends in an AppError with a message for the user, so no partial result comes back.
 */
#include "shared/export/csv_reader.h"

#include <fstream>

#include "core/utils/app_error.h"
#include "core/utils/thousands_formatter.h"

namespace fs = std::filesystem;

namespace dagamo {
namespace {

std::string thousands(size_t value) { return ThousandsFormatter::format(static_cast<double>(value)); }

// Handles code points up to 0xFFFF, which covers what windows1252ToUtf8 passes in. 0x20AC becomes
// E2 82 AC.
void appendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The separator of the first line: whichever of ";" and "," occurs more often
// outside quotes (";" on a tie, what Excel with Indonesian settings writes).
char detectSeparator(std::string_view text) {
  size_t semicolons = 0, commas = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    if (c == ';') ++semicolons;
    if (c == ',') ++commas;
  }
  return commas > semicolons ? ',' : ';';
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    size_t extra;
    if (c < 0x80)
      extra = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      extra = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      extra = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      extra = 3;
    else
      return false;
    // The last continuation byte is at i + extra, so this bound has to hold before the loop reads
    // it.
    if (extra && i + extra >= bytes.size()) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

std::string windows1252ToUtf8(std::string_view bytes) {
  // 0x80..0x9F differ from Latin-1; the five unassigned bytes become U+FFFD.
  static constexpr unsigned kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                         0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    appendUtf8(out, c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c);
  }
  return out;
}

CsvData parseCsv(std::string_view bytes) {
  CsvData data;
  if (bytes.find('\0') != std::string_view::npos) throw AppError("File ini bukan file teks CSV (berisi data biner).");

  std::string converted;
  std::string_view text = bytes;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
    data.encoding = "UTF-8";
  } else if (isValidUtf8(text)) {
    data.encoding = "UTF-8";
  } else {
    converted = windows1252ToUtf8(text);
    // text now points into converted, which is why converted is declared outside this block and
    // must outlive the parsing.
    text = converted;
    data.encoding = "Windows-1252";
  }
  data.separator = detectSeparator(text);

  int line = 1;
  CsvRow row{1, {}};
  std::string field;
  bool quoted = false, fieldWasQuoted = false;
  size_t lineStart = 0;
  // A line break outside quotes has already raised line, so the next row gets its own starting
  // line. A row with one empty field is dropped as blank, while a lone separator makes two empty
  // fields and is kept.
  const auto endRow = [&] {
    row.fields.push_back(std::move(field));
    field.clear();
    fieldWasQuoted = false;
    const bool blank = row.fields.size() == 1 && row.fields.front().empty();
    if (!blank) {
      if (data.rows.size() >= CsvLimits::kRows)
        throw AppError("File berisi terlalu banyak baris (maksimal " + thousands(CsvLimits::kRows) + ").");
      data.rows.push_back(std::move(row));
    }
    row = CsvRow{line, {}};
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      // The limit applies to each physical line, inside quotes too, so this check must run before
      // the quoted branch skips the rest of the loop.
      if (i - lineStart > CsvLimits::kLineBytes)
        throw AppError("Baris " + std::to_string(line) + " terlalu panjang (maksimal " +
                       thousands(CsvLimits::kLineBytes) + " karakter).");
      lineStart = i + 1;
    }
    if (quoted) {
      if (c == '"') {
        // A doubled quote stands for one: "a""b" yields a"b, and the extra step passes over the
        // second quote.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only at its start; in 5" it is plain text.
    if (c == '"' && field.empty() && !fieldWasQuoted) {
      quoted = fieldWasQuoted = true;
    } else if (c == data.separator) {
      row.fields.push_back(std::move(field));
      field.clear();
      fieldWasQuoted = false;
    } else if (c == '\n') {
      ++line;
      endRow();
    } else if (c != '\r') {
      field += c;
    }
  }
  // The last line may have no line break, so the loop has not measured it.
  if (text.size() - lineStart > CsvLimits::kLineBytes)
    throw AppError("Baris " + std::to_string(line) + " terlalu panjang (maksimal " + thousands(CsvLimits::kLineBytes) +
                   " karakter).");
  // row.line names where the open row began; line has by then run on to the end of the text.
  if (quoted) throw AppError("Tanda kutip di baris " + std::to_string(row.line) + " tidak ditutup.");
  if (!field.empty() || !row.fields.empty()) endRow();
  return data;
}

CsvData readCsvFile(const fs::path& file) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  if (error) throw AppError("File " + file.filename().string() + " tidak dapat dibaca.");
  if (size > CsvLimits::kFileBytes)
    throw AppError("File terlalu besar (maksimal " + std::to_string(CsvLimits::kFileBytes / (1024 * 1024)) + " MB).");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AppError("File " + file.filename().string() + " tidak dapat dibaca.");
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // The file may have shrunk since its size was taken, so only the bytes read are kept.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return parseCsv(bytes);
}

}  // namespace dagamo
