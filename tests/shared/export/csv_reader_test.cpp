// Reading CSV files someone hands in: encodings, separators, quotes, and
// hostile files refused before they cost anything.

#include "shared/export/csv_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/utils/app_error.h"
#include "support/temp_dir.h"

namespace dagamo {
namespace {

// Drops the line numbers, so that parsed rows compare directly with the nested lists in the cases.
std::vector<std::vector<std::string>> fieldsOf(const CsvData& data) {
  std::vector<std::vector<std::string>> out;
  for (const auto& row : data.rows) out.push_back(row.fields);
  return out;
}

TEST(CsvReader, ReadsEncodingsSeparatorsAndQuotes) {
  struct Case {
    const char* what;
    std::string bytes;
    char separator;
    const char* encoding;
    std::vector<std::vector<std::string>> fields;
  };
  // In the Windows-1252 case the lone E9 byte is not valid UTF-8, and byte 80 is the euro sign,
  // which comes out as three UTF-8 bytes. In the last case two commas stand inside quotes against
  // one semicolon outside; counting them all would pick the comma.
  const std::vector<Case> cases = {
      {"semicolons with BOM", "\xEF\xBB\xBFKode;Nama\r\nA1;Kopi\r\n", ';', "UTF-8", {{"Kode", "Nama"}, {"A1", "Kopi"}}},
      {"commas, no BOM, no final newline", "Kode,Nama\nA1,Kopi", ',', "UTF-8", {{"Kode", "Nama"}, {"A1", "Kopi"}}},
      {"Windows-1252",
       "Kode;Nama\nA1;Caf\xE9 \x80\n",
       ';',
       "Windows-1252",
       {{"Kode", "Nama"}, {"A1", "Caf\xC3\xA9 \xE2\x82\xAC"}}},
      {"quotes, doubled quotes, separator and newline inside",
       "a;b\n\"x;y\";\"say \"\"hi\"\"\nthere\"\n",
       ';',
       "UTF-8",
       {{"a", "b"}, {"x;y", "say \"hi\"\nthere"}}},
      {"blank lines skipped, empty fields kept", "a;b\n\n;\n", ';', "UTF-8", {{"a", "b"}, {"", ""}}},
      {"separator counted outside quotes", "\"a,b,c\";d\n", ';', "UTF-8", {{"a,b,c", "d"}}},
  };
  for (const auto& c : cases) {
    // Names the case in a failure message.
    SCOPED_TRACE(c.what);
    const CsvData data = parseCsv(c.bytes);
    EXPECT_EQ(data.separator, c.separator);
    EXPECT_EQ(data.encoding, c.encoding);
    EXPECT_EQ(fieldsOf(data), c.fields);
  }
}

TEST(CsvReader, RowsKnowTheLineTheyStartOn) {
  const CsvData data = parseCsv("h\n\"two\nlines\"\n\nlast\n");
  ASSERT_EQ(data.rows.size(), 3u);
  EXPECT_EQ(data.rows[1].line, 2);
  EXPECT_EQ(data.rows[2].line, 5);
}

TEST(CsvReader, RefusesHostileFiles) {
  const auto message = [](const std::string& bytes) {
    try {
      parseCsv(bytes);
    } catch (const AppError& error) {
      return error.message();
    }
    // Reached when nothing was thrown, so a wrongly accepted input shows as a readable mismatch.
    return std::string("accepted");
  };
  // The length is given because the text holds NUL bytes; without it the string would end after
  // four bytes.
  EXPECT_EQ(message(std::string("PK\x03\x04\0\0binary", 12)), "File ini bukan file teks CSV (berisi data biner).");
  EXPECT_EQ(message("Kode;Nama\n" + std::string(1'000'000, 'x') + "\n"),
            "Baris 2 terlalu panjang (maksimal 65.536 karakter).");
  // Again without the final newline: the limit must also hold when the file ends inside the line.
  EXPECT_EQ(message("Kode;Nama\n" + std::string(1'000'000, 'x')),
            "Baris 2 terlalu panjang (maksimal 65.536 karakter).");
  EXPECT_EQ(message("a;b\n\"open;c\n"), "Tanda kutip di baris 2 tidak ditutup.");
  std::string many;
  // The <= makes one row more than the limit.
  for (size_t i = 0; i <= CsvLimits::kRows; ++i) many += "x\n";
  EXPECT_EQ(message(many), "File berisi terlalu banyak baris (maksimal 200.000).");
}

TEST(CsvReader, RefusesAFileTooLargeBeforeReadingIt) {
  test::TempDir temp;
  const auto file = temp.path() / "besar.csv";
  std::ofstream(file) << "Kode;Nama\n";
  // 200 MB is well over the 64 MB allowed, though the real content is one short line.
  std::filesystem::resize_file(file, 200u * 1024 * 1024);  // sparse: nothing is written
  try {
    readCsvFile(file);
    FAIL() << "accepted";
  } catch (const AppError& error) {
    EXPECT_EQ(error.message(), "File terlalu besar (maksimal 64 MB).");
  }
}

}  // namespace
}  // namespace dagamo
