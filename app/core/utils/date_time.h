#pragma once
// Local wall-clock time with microseconds, its stored ISO text and the fixed
// display patterns. The one place the domain reads the clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dagamo {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;  // 0..999999

  // Local time now, from the injectable clock.
  static LocalDateTime now();
  // The local wall-clock reading of a point in time (e.g. a file's last change).
  static LocalDateTime fromSystemTime(std::chrono::system_clock::time_point time);

  // "2025-03-07T09:05:02.123" or, when the microseconds are not zero,
  // "2025-03-07T09:05:02.123456". Text order is time order.
  std::string toIso() const;

  // Parses "yyyy-MM-dd", "yyyy-MM-ddTHH:mm[:ss[.fraction]]" (also with a space
  // instead of T). Empty or malformed text gives nothing.
  static std::optional<LocalDateTime> parseIso(const std::string& text);
  // Like parseIso, but an unparsable text yields the current time.
  static LocalDateTime parseIsoOrNow(const std::string& text);

  // Fixed patterns: yyyy yy MM dd HH mm ss; other characters are copied.
  // Used for "yyMMddHHmmss", "yyyyMMdd_HHmmss", "dd/MM/yyyy HH:mm", ...
  std::string format(const std::string& pattern) const;

  LocalDateTime startOfDay() const;
  LocalDateTime endOfDay() const;  // 23:59:59.999999

  // Day of the week, 1 = Monday .. 7 = Sunday.
  int weekday() const;

  auto operator<=>(const LocalDateTime&) const = default;
};

// The clock the domain reads. Tests replace it; nullptr restores the system clock.
void setClockForTesting(std::function<LocalDateTime()> clock);

}  // namespace dagamo
