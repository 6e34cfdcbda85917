// iso_week.h: the ISO 8601 week of the year and week-numbering year of a date, read from a table
// of the 28 year types of the weekday cycle instead of being computed from the calendar.
#pragma once

#include <cstdint>

namespace talvex {

// The ISO week (1 to 53) of day `yearDay` of `year`. Exact for 1901 to 2099; outside that range
// the result is that of the year with the same position in the 28-year cycle. A year below 0 is
// placed as the year 1 - year.
int isoWeek(std::uint16_t yearDay, std::int16_t year);

// The ISO week-numbering year of the same date: the year itself, or one more or one less.
int isoYear(std::uint16_t yearDay, std::int16_t year);

}  // namespace talvex
