// calendar.h: the date records and the calendar arithmetic shared by every date service (the
// formatter, the parser, the week numbering and the "date" number formats).
//
// Day numbers are Julian Day Numbers: Julian calendar up to 4 October 1582 (2299160), Gregorian
// from 15 October 1582 (2299161); 1 January 2000 is 2451545. Valid day numbers start at 1
// (1 January of year -4712). Every operation here is a pure function of its arguments.
#pragma once

#include "platform/win32.h"

#include <cstdint>

namespace talvex {

// Copies a KeldanDate into a SYSTEMTIME: year, month, day and time sign-extended, milliseconds 0,
// and the weekday (0 = Sunday) from the day number of the date. A month byte outside 0..12 or a
// day byte outside 0..31 gives -9 and writes nothing; otherwise 0.
int keldanDateToSystemTime(SYSTEMTIME &st, const KeldanDate &kd);

// Copies a SYSTEMTIME into a KeldanDate: the year, and the low 8 bits of month, day, hour,
// minute and second. Nothing is validated; weekday and milliseconds are dropped.
void systemTimeToKeldanDate(KeldanDate &kd, const SYSTEMTIME &st);

// The Gregorian leap-year rule (divisible by 4 and not by 100, or by 400) on a signed year.
bool isLeapYear(long year);

// Day of the year, 1 for 1 January. The leap-year rule is applied to the year's 16 bits taken as
// an unsigned number. The day is not checked against the length of its month; month 0 counts no
// days before it (the result is the day itself), and a month above 12 counts the whole year.
int dayOfYear(std::uint16_t year, std::uint16_t month, std::uint16_t day);

// The day number of a date, given with its day of the year `yearDay` (as dayOfYear gives it).
// The ten days that the Gregorian reform skipped (5 to 14 October 1582) get the numbers of 15 to
// 24 October. Nothing is validated.
std::int32_t dateToDayNumber(std::int16_t year, std::int16_t month, std::int16_t day,
                             std::int16_t yearDay);

// Fills wYear, wMonth, wDay and wDayOfWeek of `st` from a day number and leaves the other fields
// as they were. A day number below 1, or one past 31 December 32767 (whose year does not fit the
// record), gives -9 and writes nothing; otherwise 0. In a century year before 1583 that the
// Gregorian rule does not make a leap year, the 366th day of the Julian year has no month and day:
// the year and weekday are written, wMonth and wDay keep their values, and the result is 0.
int dayNumberToDate(SYSTEMTIME &st, std::int32_t dayNumber);

// Month and day of the day of the year `yearDay` (leap rule on the signed year). A day above 366,
// or 366 in a common year, gives -9 and writes nothing; otherwise 0. Days of 0 or less are not
// refused, and give no real date.
int dayOfYearToMonthDay(std::int16_t year, std::int16_t yearDay, std::uint16_t &month,
                        std::uint16_t &day);

// Day of the week of a day number: 0 = Sunday ... 6 = Saturday.
int weekday(std::int32_t dayNumber);

}  // namespace talvex
