#include "LocalTime.h"

// Uses the platform's reentrant localtime variant, which fills the caller's tm instead of a shared
// one.
bool LocalFields(std::int64_t t, std::tm* out) {
  const std::time_t value = static_cast<std::time_t>(t);
#ifdef _WIN32
  return localtime_s(out, &value) == 0;
#else
  return localtime_r(&value, out) != nullptr;
#endif
}

int TimeToYmd(const std::int64_t* t) {
  // Small values, negatives included, count as no time and give 0. For example, 999 gives 0 but
  // 1000 gives 19700101 at UTC+8.
  if (*t < 1000) return 0;
  std::tm fields{};
  if (!LocalFields(*t, &fields) || fields.tm_year < 0) return 0;
  return (fields.tm_year + 1900) * 10000 + (fields.tm_mon + 1) * 100 + fields.tm_mday;
}

bool IsSameDay(const std::int64_t* a, const std::int64_t* b) { return TimeToYmd(a) == TimeToYmd(b); }
