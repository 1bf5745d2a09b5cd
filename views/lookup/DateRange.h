// The date-range picker's presets, apart from its window.
#pragma once
#include <cstdint>

enum class DatePreset { kToday, kWeek, kMonth };

struct DateRange {
  std::int64_t from = 0;  // seconds since 1970; both 0: today's lists
  std::int64_t to = 0;
};

// "今日" gives (0, 0); "近一周" and "近一月" end now and start 7 or 30 days before.
DateRange PresetRange(DatePreset preset, std::int64_t now);
