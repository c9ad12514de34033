/*
 * Pins down how LocalDateTime is written, parsed, formatted and compared. Texts that toIso()
 * writes must parse back to the same text and sort as the times do, so stored times can be
 * compared as strings. One test replaces the shared clock and has to put it back.
 */
#include "core/utils/date_time.h"

#include <gtest/gtest.h>

namespace dagamo {
namespace {

// The seventh field is the whole fraction in microseconds: 123000 gives ".123", 123456 gives six
// digits, and 0 still gives ".000".
TEST(LocalDateTime, IsoTextHasMillisecondsAndMicrosecondsOnlyWhenNotZero) {
  EXPECT_EQ((LocalDateTime{2025, 3, 7, 9, 5, 2, 123000}).toIso(), "2025-03-07T09:05:02.123");
  EXPECT_EQ((LocalDateTime{2025, 3, 7, 9, 5, 2, 123456}).toIso(), "2025-03-07T09:05:02.123456");
  EXPECT_EQ((LocalDateTime{2025, 3, 7, 0, 0, 0, 0}).toIso(), "2025-03-07T00:00:00.000");
  EXPECT_EQ((LocalDateTime{2025, 3, 7, 0, 0, 0, 0}).endOfDay().toIso(), "2025-03-07T23:59:59.999999");
}

TEST(LocalDateTime, ParsesWhatItWritesAndRejectsGarbage) {
  for (const char* text : {"2025-03-07T09:05:02.123", "2025-03-07T09:05:02.123456", "2024-02-29T23:59:59.999999"}) {
    auto parsed = LocalDateTime::parseIso(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(parsed->toIso(), text);
  }
  // A space may replace the T, and missing seconds count as zero.
  auto plain = LocalDateTime::parseIso("2025-03-07 09:05");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->toIso(), "2025-03-07T09:05:00.000");
  for (const char* bad :
       {"", "kemarin", "2025-13-01T00:00:00", "2025-02-30", "2025-03-07T25:00:00", "2025-03-07T09:05:02."})
    EXPECT_FALSE(LocalDateTime::parseIso(bad)) << bad;
}

TEST(LocalDateTime, UnparsableTextYieldsTheInjectedNow) {
  const LocalDateTime fixed{2025, 12, 8, 14, 3, 27, 0};
  setClockForTesting([&] { return fixed; });
  EXPECT_EQ(LocalDateTime::parseIsoOrNow("bukan tanggal"), fixed);
  EXPECT_EQ(LocalDateTime::now(), fixed);
  // Restores the real clock; the replacement refers to a local variable that ends with this test.
  setClockForTesting(nullptr);
  EXPECT_NE(LocalDateTime::now(), fixed);
}

TEST(LocalDateTime, FormatsFixedPatterns) {
  const LocalDateTime t{2025, 3, 7, 9, 5, 2, 0};
  EXPECT_EQ(t.format("yyMMddHHmmss"), "250307090502");
  EXPECT_EQ(t.format("yyyyMMdd_HHmmss"), "20250307_090502");
  EXPECT_EQ(t.format("dd/MM/yyyy HH:mm"), "07/03/2025 09:05");
  // Days count from Monday as 1 to Sunday as 7.
  EXPECT_EQ((LocalDateTime{2025, 12, 8}).weekday(), 1);  // a Monday
  EXPECT_EQ((LocalDateTime{2025, 12, 7}).weekday(), 7);
}

TEST(LocalDateTime, TextOrderIsTimeOrder) {
  // A time without microseconds is a prefix of the same instant with them.
  const LocalDateTime lateInTheDay{2025, 3, 7, 23, 59, 59, 500000};
  const LocalDateTime nextMorning{2025, 3, 8};
  const std::string endOfDay = LocalDateTime{2025, 3, 7}.endOfDay().toIso();
  // The texts first differ after the point, where "5" sorts before "9".
  EXPECT_LT(lateInTheDay.toIso(), endOfDay);
  EXPECT_GT(nextMorning.toIso(), endOfDay);
}

}  // namespace
}  // namespace dagamo
