/*
 * Converts between points in time, local calendar fields and text. System time is split into whole
 * seconds and microseconds, and the seconds pass through a platform-specific conversion to the
 * local time zone. Parsing accepts a text only if it is complete and every field is in range, so a
 * parsed value is a real calendar date. Code that asks for the current time goes through one
 * replaceable clock, which is shared by the whole process and has no lock.
 */
#include "core/utils/date_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace dagamo {
namespace {

// An empty function means the system clock. Keeping the static inside the function ensures it is
// constructed before its first use.
std::function<LocalDateTime()>& clockOverride() {
  static std::function<LocalDateTime()> clock;
  return clock;
}

LocalDateTime systemNow() { return LocalDateTime::fromSystemTime(std::chrono::system_clock::now()); }

// Reads exactly len digits, with no sign or blank allowed. It checks the bounds itself and leaves
// out untouched on failure.
bool readInt(const std::string& s, size_t pos, size_t len, int& out) {
  if (pos + len > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + len; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; parseIso() checks the month first for
// this reason.
int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

#ifdef _WIN32
// The wall clock of the system's time zone, the one the taskbar shows. The C
// runtime's localtime would follow a TZ variable instead, which tools from
// the Unix world set in their own format and the runtime then reads as UTC.
void localTime(std::time_t whole, std::tm& tm) {
  constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
  ULARGE_INTEGER ticks;  // 100 ns since 1601-01-01 UTC
  // Windows counts from 1601 in steps of 100 ns, so the seconds are shifted and multiplied by ten
  // million. Second 0 of 1970 becomes 116444736000000000.
  ticks.QuadPart = static_cast<unsigned long long>(whole + kSecondsFrom1601To1970) * 10000000ULL;
  const FILETIME file{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utc, local;
  // A time before 1601 has no valid tick count, so it goes to the C runtime, as does a time the
  // system calls refuse.
  if (whole < -kSecondsFrom1601To1970 || !FileTimeToSystemTime(&file, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    localtime_s(&tm, &whole);
    return;
  }
  tm = std::tm{};
  tm.tm_year = local.wYear - 1900;
  tm.tm_mon = local.wMonth - 1;
  tm.tm_mday = local.wDay;
  tm.tm_hour = local.wHour;
  tm.tm_min = local.wMinute;
  tm.tm_sec = local.wSecond;
}
#else
void localTime(std::time_t whole, std::tm& tm) { localtime_r(&whole, &tm); }
#endif

}  // namespace

LocalDateTime LocalDateTime::fromSystemTime(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto us = duration_cast<microseconds>(time.time_since_epoch()).count();
  // Division truncates toward zero: one microsecond before 1970 gives 0 seconds and a fraction of
  // -1. The correction below turns that into second -1 and fraction 999999, which keeps
  // microsecond in its range.
  auto secs = us / 1000000;
  auto fraction = us % 1000000;
  if (fraction < 0) {  // before 1970: the fraction counts forward from the second before
    fraction += 1000000;
    secs -= 1;
  }
  const auto whole = static_cast<std::time_t>(secs);
  std::tm tm{};
  localTime(whole, tm);
  LocalDateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.microsecond = static_cast<int>(fraction);
  return t;
}

LocalDateTime LocalDateTime::now() {
  auto& clock = clockOverride();
  return clock ? clock() : systemNow();
}

void setClockForTesting(std::function<LocalDateTime()> clock) { clockOverride() = std::move(clock); }

std::string LocalDateTime::toIso() const {
  char buf[48];
  // 123456 splits into 123 and 456 and prints six digits; 123000 leaves 0 and prints three. The
  // short form is a prefix of the longer ones in the same millisecond, so it still sorts first.
  const int ms = microsecond / 1000;
  const int us = microsecond % 1000;
  if (us == 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", year, month, day, hour, minute, second, ms);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%03d", year, month, day, hour, minute, second, ms,
                  us);
  }
  return buf;
}

std::optional<LocalDateTime> LocalDateTime::parseIso(const std::string& text) {
  LocalDateTime t;
  const std::string& s = text;
  // The length is checked before s[4] and s[7] are read; the order of these conditions keeps the
  // indexing inside the text.
  if (!readInt(s, 0, 4, t.year) || s.size() < 10 || s[4] != '-' || !readInt(s, 5, 2, t.month) || s[7] != '-' ||
      !readInt(s, 8, 2, t.day))
    return std::nullopt;
  // Rejects dates such as 2025-02-29. The month test must stay ahead of daysInMonth().
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month)) return std::nullopt;
  if (s.size() == 10) return t;
  if (s[10] != 'T' && s[10] != ' ') return std::nullopt;
  if (!readInt(s, 11, 2, t.hour) || s.size() < 16 || s[13] != ':' || !readInt(s, 14, 2, t.minute)) return std::nullopt;
  size_t pos = 16;
  if (pos < s.size() && s[pos] == ':') {
    if (!readInt(s, pos + 1, 2, t.second)) return std::nullopt;
    pos += 3;
    if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
      ++pos;
      int digits = 0;
      int frac = 0;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        // Digits after the sixth are read but dropped, so .1234567 becomes 123456 microseconds
        // without rounding.
        if (digits < 6) {
          frac = frac * 10 + (s[pos] - '0');
          ++digits;
        }
        ++pos;
      }
      if (digits == 0) return std::nullopt;
      // Pads to microseconds: ".5" is read as 5 with one digit, and five more factors of ten make
      // it 500000.
      for (int d = digits; d < 6; ++d) frac *= 10;
      t.microsecond = frac;
    }
  }
  // Anything left over makes the text malformed, a "Z" or a zone offset included, because these
  // values are local time.
  if (pos != s.size()) return std::nullopt;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

LocalDateTime LocalDateTime::parseIsoOrNow(const std::string& text) {
  auto parsed = parseIso(text);
  return parsed ? *parsed : now();
}

std::string LocalDateTime::format(const std::string& pattern) const {
  std::string out;
  char buf[8];
  size_t i = 0;
  // Near the end of the pattern compare() sees fewer characters than the token has, so it reports
  // a difference and doesn't read past the end.
  auto starts = [&](const char* token) {
    return pattern.compare(i, std::char_traits<char>::length(token), token) == 0;
  };
  while (i < pattern.size()) {
    // "yyyy" must be tested before "yy", or a four-digit year would print as two digits twice.
    // Case matters: MM is the month, mm the minute.
    if (starts("yyyy")) {
      std::snprintf(buf, sizeof buf, "%04d", year);
      out += buf;
      i += 4;
    } else if (starts("yy")) {
      std::snprintf(buf, sizeof buf, "%02d", year % 100);
      out += buf;
      i += 2;
    } else if (starts("MM")) {
      std::snprintf(buf, sizeof buf, "%02d", month);
      out += buf;
      i += 2;
    } else if (starts("dd")) {
      std::snprintf(buf, sizeof buf, "%02d", day);
      out += buf;
      i += 2;
    } else if (starts("HH")) {
      std::snprintf(buf, sizeof buf, "%02d", hour);
      out += buf;
      i += 2;
    } else if (starts("mm")) {
      std::snprintf(buf, sizeof buf, "%02d", minute);
      out += buf;
      i += 2;
    } else if (starts("ss")) {
      std::snprintf(buf, sizeof buf, "%02d", second);
      out += buf;
      i += 2;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

LocalDateTime LocalDateTime::startOfDay() const {
  LocalDateTime t = *this;
  t.hour = t.minute = t.second = t.microsecond = 0;
  return t;
}

// The last microsecond of the day, so a range that ends here must include its end.
LocalDateTime LocalDateTime::endOfDay() const {
  LocalDateTime t = *this;
  t.hour = 23;
  t.minute = 59;
  t.second = 59;
  t.microsecond = 999999;
  return t;
}

int LocalDateTime::weekday() const {
  // Sakamoto's method: 0 = Sunday.
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as part of the year before, which puts the leap day at the end of
  // the counted year. For 2025-03-07 the sum is 2025 + 506 - 20 + 5 + 2 + 7 = 2525, and 2525 % 7
  // is 5, a Friday.
  int y = year - (month < 3 ? 1 : 0);
  int w = (y + y / 4 - y / 100 + y / 400 + offsets[month - 1] + day) % 7;
  return w == 0 ? 7 : w;
}

}  // namespace dagamo
