#pragma once
// New York time for the main window's clock, whatever the machine's own time zone.
// Daylight time runs from 2:00 on the second Sunday of March to 2:00 on the first
// Sunday of November, local New York time.
#include <cstdint>
#include <ctime>

bool IsUsDaylightTime(const std::int64_t* t);

// The New York wall clock at instant t (tm_isdst set accordingly).
std::tm UsEasternWallClock(std::int64_t t);

// t moved so that the machine's local rendering of it shows the New York wall clock
// (on a UTC+8 machine: 12 hours back in daylight time, 13 in standard time).
// 0 for t below 86400.
std::int64_t ToUsEasternTime(const std::int64_t* t);
