#pragma once
// The periods the reports screen offers with one click: today, the last seven
// days including today, and the current month. Dates keep the time of day of
// the moment they were chosen; the report queries look only at the days.

#include <optional>
#include <string>

#include "core/utils/date_time.h"

namespace dagamo {

inline constexpr const char* kPresetToday = "HARI_INI";
inline constexpr const char* kPresetSevenDays = "7_HARI";
inline constexpr const char* kPresetThisMonth = "BULAN_INI";
// A range picked by hand; it has no button of its own.
inline constexpr const char* kPresetCustom = "CUSTOM";

struct ReportPeriod {
  LocalDateTime start;
  LocalDateTime end;
  bool operator==(const ReportPeriod&) const = default;
};

// The period of a preset at `now`: today is now to now; seven days start six
// days before now (seven calendar days with today); this month starts on its
// first day at midnight. Nothing for CUSTOM or an unknown code.
std::optional<ReportPeriod> presetPeriod(const std::string& code, const LocalDateTime& now);

// The same date-time `days` calendar days later (earlier when negative).
LocalDateTime addDays(const LocalDateTime& time, int days);

}  // namespace dagamo
