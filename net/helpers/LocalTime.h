#pragma once
// Calendar dates in the machine's own time zone.
#include <cstdint>
#include <ctime>

// The broken-down local time of t; false when the runtime cannot convert it.
bool LocalFields(std::int64_t t, std::tm* out);

// yyyymmdd of t's local date; 0 for t below 1000 or a time the runtime cannot convert.
int TimeToYmd(const std::int64_t* t);
bool IsSameDay(const std::int64_t* a, const std::int64_t* b);
