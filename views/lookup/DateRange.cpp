/*
 * Turns a date preset into a seconds range ending now; today leaves both ends zero.
 */
#include "DateRange.h"

DateRange PresetRange(DatePreset preset, std::int64_t now) {
  constexpr std::int64_t kDay = 86400;
  DateRange range;
  if (preset == DatePreset::kToday) return range;
  range.to = now;
  range.from = now - (preset == DatePreset::kWeek ? 7 : 30) * kDay;
  return range;
}
