// The till's system locale must not change what the domain writes: Qt applies
// the user's locale to the C library at start, and Indonesian writes decimal
// commas (and a Latin-1 variant would reinterpret UTF-8 bytes).

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "core/utils/text.h"
#include "core/utils/thousands_formatter.h"
#include "support/temp_dir.h"

namespace dagamo {
namespace {

// Builds the locale into a private folder and switches LC_CTYPE and
// LC_NUMERIC to it for the test; restores "C" afterwards.
class UnderLocale {
 public:
  UnderLocale(const char* charmap, const char* name) {
    const std::string command =
        "localedef -i id_ID -f " + std::string(charmap) + " " + (temp_.path() / name).string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    setenv("LOCPATH", temp_.path().c_str(), 1);
    active_ = std::setlocale(LC_NUMERIC, name) && std::setlocale(LC_CTYPE, name);
  }
  ~UnderLocale() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
  }
  bool active() const { return active_; }

 private:
  test::TempDir temp_;
  bool active_ = false;
};

TEST(LocaleIndependence, MoneyFormatIgnoresADecimalCommaLocale) {
  UnderLocale indonesian("UTF-8", "id_ID.UTF-8");
  if (!indonesian.active()) GTEST_SKIP() << "localedef or the id_ID sources are missing (Debian package locales)";
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");  // the trap is really set
  const struct {
    double number;
    const char* text;
  } cases[] = {{0, "0"},          {950, "950"},       {1500000, "1.500.000"},   {1234.5, "1.234,5"},
               {2.0, "2"},        {-2500, "-2.500"},  {1234.5678, "1.234,568"}, {0.0004, "0"},
               {25000, "25.000"}, {2999.7, "2.999,7"}};
  for (const auto& c : cases) EXPECT_EQ(ThousandsFormatter::format(c.number), c.text) << c.number;
  EXPECT_EQ(ThousandsFormatter::parse("Rp 12.500"), 12500);
}

TEST(LocaleIndependence, CaseFoldingTouchesOnlyAsciiLetters) {
  UnderLocale latin1("ISO-8859-1", "id_ID");
  if (!latin1.active()) GTEST_SKIP() << "localedef or the id_ID sources are missing (Debian package locales)";
  // "É" in UTF-8 is C3 89; a Latin-1 tolower would turn C3 into E3.
  EXPECT_EQ(toLowerAscii("\xC3\x89"
                         "A-dus"),
            "\xC3\x89"
            "a-dus");
  EXPECT_EQ(toUpperAscii("\xC3\xA9"
                         "a-DUS"),
            "\xC3\xA9"
            "A-DUS");
}

}  // namespace
}  // namespace dagamo
