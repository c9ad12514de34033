/*
 * Works out the start and end of a preset period from a given moment, leaving month and year ends
 * to the calendar arithmetic of std::chrono.
 */
#include "features/reports/models/report_period.h"

#include <chrono>

namespace dagamo {

LocalDateTime addDays(const LocalDateTime& time, int days) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{time.year}, month{static_cast<unsigned>(time.month)},
                                      std::chrono::day{static_cast<unsigned>(time.day)}};
  // Counting in days carries over month ends: 3 March 2025 with -6 gives 25 February 2025.
  const year_month_day moved{day + std::chrono::days{days}};
  LocalDateTime result = time;
  result.year = static_cast<int>(moved.year());
  result.month = static_cast<int>(static_cast<unsigned>(moved.month()));
  result.day = static_cast<int>(static_cast<unsigned>(moved.day()));
  return result;
}

std::optional<ReportPeriod> presetPeriod(const std::string& code, const LocalDateTime& now) {
  if (code == kPresetToday) return ReportPeriod{now, now};
  if (code == kPresetSevenDays) return ReportPeriod{addDays(now, -6), now};
  if (code == kPresetThisMonth) return ReportPeriod{LocalDateTime{now.year, now.month, 1}, now};
  return std::nullopt;
}

}  // namespace dagamo
