/*
 * Computes New York wall-clock time from epoch seconds without the machine's time-zone data. Civil
 * dates come from day-count arithmetic, the US daylight rule picks a 4- or 5-hour offset, and the
 * shifted seconds are split into tm fields. ToUsEasternTime then passes those fields to mktime as
 * if they were local time.
 */
#include "UsEasternTime.h"

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // Rounds down rather than truncating, so negative times land on the previous day: FloorDiv(-1,
  // 86400) is -1, not 0.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Counting years from March puts February's leap day at the end of the year. For example,
  // 1970-01-01 becomes year 1969, doy 306, and the result is 0.
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t* y, int* m, int* d) {
  // The inverse of DaysFromCivil: it shifts to the same March-based era count, then recovers year,
  // month and day.
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = yoe + era * 400 + (*m <= 2);
}

// 0 = Sunday; 1970-01-01 was a Thursday.
int Weekday(std::int64_t days) {
  // Adds 4 because day 0 was a Thursday. The fix-up keeps negative days in 0..6: day -5 gives -1,
  // corrected to 6, a Saturday.
  const std::int64_t w = (days + 4) % 7;
  return static_cast<int>(w < 0 ? w + 7 : w);
}

// Day number of the n-th Sunday of a month.
std::int64_t NthSunday(std::int64_t year, int month, int n) {
  const std::int64_t first = DaysFromCivil(year, month, 1);
  // (7 - weekday) % 7 is the distance to the first Sunday. For example, 2018-03-01 was a Thursday,
  // so adding 3 gives March 4, and n = 2 gives March 11.
  return first + (7 - Weekday(first)) % 7 + 7 * (n - 1);
}

}  // namespace

bool IsUsDaylightTime(const std::int64_t* t) {
  std::int64_t year;
  int month, day;
  CivilFromDays(FloorDiv(*t, kDay), &year, &month, &day);
  // 2:00 EST is 7:00 UTC; 2:00 EDT is 6:00 UTC.
  const std::int64_t start = NthSunday(year, 3, 2) * kDay + 7 * kHour;
  const std::int64_t end = NthSunday(year, 11, 1) * kDay + 6 * kHour;
  // The range is half-open, so 1520751600, which is 07:00 UTC on 2018-03-11, is already daylight
  // time.
  return *t >= start && *t < end;
}

std::tm UsEasternWallClock(std::int64_t t) {
  const bool daylight = IsUsDaylightTime(&t);
  // For example, 1546311600, which is 03:00 UTC on 2019-01-01, minus 5 hours is 22:00 on
  // 2018-12-31.
  const std::int64_t wall = t - (daylight ? 4 : 5) * kHour;
  const std::int64_t days = FloorDiv(wall, kDay);
  const std::int64_t secondOfDay = wall - days * kDay;
  std::int64_t year;
  int month, day;
  CivilFromDays(days, &year, &month, &day);

  std::tm fields{};
  fields.tm_year = static_cast<int>(year - 1900);
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = static_cast<int>(secondOfDay / kHour);
  fields.tm_min = static_cast<int>(secondOfDay % kHour / 60);
  fields.tm_sec = static_cast<int>(secondOfDay % 60);
  fields.tm_wday = Weekday(days);
  fields.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
  fields.tm_isdst = daylight ? 1 : 0;
  return fields;
}

std::int64_t ToUsEasternTime(const std::int64_t* t) {
  // Any instant within the first day counts as no time and gives 0.
  if (*t < kDay) return 0;
  std::tm wall = UsEasternWallClock(*t);
  wall.tm_isdst = -1;  // the machine's own rule for its own zone
  return static_cast<std::int64_t>(std::mktime(&wall));
}
