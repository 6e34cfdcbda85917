// Calendar arithmetic: day numbers, days of the year, weekdays and the two date records.
#include "date/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace talvex {
namespace {

SYSTEMTIME cleared() { return SYSTEMTIME{}; }

TEST(DayOfYear, CountsMonthsAndLeapDay) {
  struct Case { std::uint16_t y, m, d; int want; };
  constexpr Case cases[] = {
      {2000, 1, 1, 1},     {2000, 9, 1, 245},  {2001, 9, 1, 244},  {2001, 12, 1, 335},
      {2000, 12, 31, 366}, {1900, 3, 1, 60},   {2000, 3, 1, 61},   {2001, 2, 31, 62},  // day not checked
      {2000, 0, 5, 5},     // month 0 counts no days before it
      // The year's 16 bits are read unsigned: -100 is 65436, a leap year by the Gregorian rule.
      {static_cast<std::uint16_t>(-100), 3, 1, 61},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(dayOfYear(c.y, c.m, c.d), c.want);
  }
}

TEST(DayNumber, KnownDates) {
  struct Case { std::int16_t y, m, d; std::int32_t j; int weekday; };
  constexpr Case cases[] = {
      {2000, 1, 1, 2451545, 6},   {2000, 8, 31, 2451788, 4}, {2000, 9, 1, 2451789, 5},
      {1582, 10, 4, 2299160, 4},  {1582, 10, 15, 2299161, 5},
      {1582, 10, 10, 2299166, 3},  // a skipped day gets the number of 20 October
      {-4712, 1, 1, 1, 2},        {-4711, 1, 1, 366, 3},     {1970, 1, 1, 2440588, 4},
      {9999, 12, 31, 5373484, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    const int n = dayOfYear(static_cast<std::uint16_t>(c.y), static_cast<std::uint16_t>(c.m),
                            static_cast<std::uint16_t>(c.d));
    EXPECT_EQ(dateToDayNumber(c.y, c.m, c.d, static_cast<std::int16_t>(n)), c.j);
    EXPECT_EQ(weekday(c.j), c.weekday);
  }
}

TEST(DayNumber, ToDate) {
  struct Case { std::int32_t j; std::int16_t y; std::uint16_t m, d, dow; };
  constexpr Case cases[] = {
      {2451545, 2000, 1, 1, 6},   {2299160, 1582, 10, 4, 4}, {2299161, 1582, 10, 15, 5},
      {1, -4712, 1, 1, 2},        {60, -4712, 2, 29, 5},     {365, -4712, 12, 30, 2},
      {366, -4711, 1, 1, 3},      {2440588, 1970, 1, 1, 4},  {5373484, 9999, 12, 31, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.j);
    SYSTEMTIME st = cleared();
    st.wHour = 7;
    ASSERT_EQ(dayNumberToDate(st, c.j), 0);
    EXPECT_EQ(static_cast<std::int16_t>(st.wYear), c.y);
    EXPECT_EQ(st.wMonth, c.m);
    EXPECT_EQ(st.wDay, c.d);
    EXPECT_EQ(st.wDayOfWeek, c.dow);
    EXPECT_EQ(st.wHour, 7);  // other fields untouched
  }
}

TEST(DayNumber, RefusesOutOfRange) {
  // 31 December 32767 is the last day whose year fits the record.
  const std::int32_t last = dateToDayNumber(32767, 12, 31, 365);
  for (std::int32_t j : {0, -5, INT32_MIN, last + 1, INT32_MAX}) {
    SCOPED_TRACE(j);
    SYSTEMTIME st = cleared();
    st.wYear = 1234;
    EXPECT_EQ(dayNumberToDate(st, j), LXERR_INVALID);
    EXPECT_EQ(st.wYear, 1234);
  }
  SYSTEMTIME st = cleared();
  ASSERT_EQ(dayNumberToDate(st, last), 0);
  EXPECT_EQ(st.wYear, 32767);
  EXPECT_EQ(st.wMonth, 12);
  EXPECT_EQ(st.wDay, 31);
}

TEST(DayNumber, JulianCenturyLeapDayHasNoMonthAndDay) {
  // Year 1500 has 366 days in the Julian count but is common by the Gregorian rule that gives
  // months and days: its last day keeps the caller's month and day.
  const std::int32_t j = dateToDayNumber(1501, 1, 1, 1) - 1;
  SYSTEMTIME st = cleared();
  st.wMonth = 99;
  st.wDay = 98;
  ASSERT_EQ(dayNumberToDate(st, j), 0);
  EXPECT_EQ(st.wYear, 1500);
  EXPECT_EQ(st.wMonth, 99);
  EXPECT_EQ(st.wDay, 98);
  EXPECT_EQ(st.wDayOfWeek, weekday(j));
  ASSERT_EQ(dayNumberToDate(st, j - 1), 0);
  EXPECT_EQ(st.wMonth, 12);
  EXPECT_EQ(st.wDay, 31);
}

bool gregorianLeap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Walks the calendar day by day, independently of the conversion code: the Julian calendar (every
// fourth year 366 days) up to 4 October 1582, then the Gregorian one. Every day number must come
// back from dayNumberToDate and dateToDayNumber, except where the rules themselves disagree:
//  - the 366th day of a Julian century year that the Gregorian rule makes common (1500, 1300 ...,
//    -100, -500 ...): it has no month and day;
//  - in years below 0, the days from March on whenever the leap rule taken on the signed year
//    (which gives the month and day) and on the year's unsigned 16 bits (which gives the day of
//    the year) disagree, as for -36 (signed: leap; unsigned 65500: common).
TEST(DayNumber, RoundTripsEveryDayTo9999) {
  const std::int32_t last = dateToDayNumber(9999, 12, 31, 365);
  // Year -4712 shares its last day number with 1 January -4711.
  for (std::int32_t j = 1; j < 366; ++j) {
    SYSTEMTIME st = cleared();
    ASSERT_EQ(dayNumberToDate(st, j), 0);
    ASSERT_EQ(static_cast<std::int16_t>(st.wYear), -4712);
    ASSERT_EQ(dayOfYear(st.wYear, st.wMonth, st.wDay), j);
  }
  long year = -4711;
  int n = 1;
  int exceptions = 0;
  int prevWeekday = weekday(365);
  for (std::int32_t j = 366; j <= last; ++j) {
    SYSTEMTIME st = cleared();
    ASSERT_EQ(dayNumberToDate(st, j), 0) << j;
    ASSERT_EQ(static_cast<std::int16_t>(st.wYear), year) << j;
    ASSERT_EQ(st.wDayOfWeek, (prevWeekday + 1) % 7) << j;
    prevWeekday = st.wDayOfWeek;

    const bool julianLeapDay = year < 1583 && n == 366 && !gregorianLeap(year);
    const bool signedLeap = gregorianLeap(year);
    const bool unsignedLeap = gregorianLeap(static_cast<std::uint16_t>(year));
    const bool mixedRules = year < 0 && signedLeap != unsignedLeap && n >= 60 + (signedLeap ? 1 : 0);
    if (julianLeapDay || mixedRules) {
      ++exceptions;
    } else {
      const int yd = dayOfYear(st.wYear, st.wMonth, st.wDay);
      ASSERT_EQ(dateToDayNumber(static_cast<std::int16_t>(st.wYear), static_cast<std::int16_t>(st.wMonth),
                                static_cast<std::int16_t>(st.wDay), static_cast<std::int16_t>(yd)),
                j)
          << year << "-" << st.wMonth << "-" << st.wDay;
    }

    int length;
    if (year < 1582) length = year % 4 == 0 ? 366 : 365;
    else if (year == 1582) length = 355;
    else length = gregorianLeap(year) ? 366 : 365;
    if (++n > length) {
      ++year;
      n = 1;
    }
  }
  EXPECT_EQ(year, 10000);
  EXPECT_GT(exceptions, 0);
}

TEST(DayOfYearToMonthDay, Cases) {
  struct Case { std::int16_t y, n; int result; std::uint16_t m, d; };
  constexpr Case cases[] = {
      {1999, 366, LXERR_INVALID, 0, 0}, {2000, 366, 0, 12, 31}, {1900, 60, 0, 3, 1},
      {2000, 60, 0, 2, 29},             {2000, 1, 0, 1, 1},     {1999, 59, 0, 2, 28},
      {1999, 365, 0, 12, 31},           {2000, 367, LXERR_INVALID, 0, 0},
      {-100, 60, 0, 3, 1},  // the signed year -100 is common
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " day " << c.n);
    std::uint16_t m = 0, d = 0;
    EXPECT_EQ(dayOfYearToMonthDay(c.y, c.n, m, d), c.result);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
}

TEST(KeldanDate, ToSystemTime) {
  KeldanDate kd{2000, 1, 1, 13, 45, 30};
  SYSTEMTIME st = cleared();
  st.wMilliseconds = 500;
  ASSERT_EQ(keldanDateToSystemTime(st, kd), 0);
  EXPECT_EQ(st.wYear, 2000);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wHour, 13);
  EXPECT_EQ(st.wMinute, 45);
  EXPECT_EQ(st.wSecond, 30);
  EXPECT_EQ(st.wMilliseconds, 0);
  EXPECT_EQ(st.wDayOfWeek, 6);

  // Negative bytes are sign-extended.
  KeldanDate negative{-44, 3, 15, -1, 0, 0};
  ASSERT_EQ(keldanDateToSystemTime(st, negative), 0);
  EXPECT_EQ(st.wYear, static_cast<std::uint16_t>(-44));
  EXPECT_EQ(st.wHour, 0xFFFF);
}

TEST(KeldanDate, RangeChecks) {
  struct Case { signed char month, day; int result; };
  constexpr Case cases[] = {
      {13, 1, LXERR_INVALID}, {static_cast<signed char>(0x80), 1, LXERR_INVALID},
      {-1, 1, LXERR_INVALID}, {1, 32, LXERR_INVALID}, {1, -1, LXERR_INVALID},
      {0, 0, 0},              {12, 31, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.month) << "/" << int(c.day));
    KeldanDate kd{1999, c.month, c.day, 0, 0, 0};
    SYSTEMTIME st = cleared();
    st.wYear = 7;
    EXPECT_EQ(keldanDateToSystemTime(st, kd), c.result);
    if (c.result != 0) {
      EXPECT_EQ(st.wYear, 7);
    }
  }
}

TEST(KeldanDate, SundaysAgreeWithDayNumbers) {
  // 2 January 2000 is a Sunday; walk a few years of Sundays through both conversions.
  for (std::int32_t j = 2451546; j < 2451546 + 7 * 400; j += 7) {
    SYSTEMTIME st = cleared();
    ASSERT_EQ(dayNumberToDate(st, j), 0);
    ASSERT_EQ(st.wDayOfWeek, 0);
    KeldanDate kd{static_cast<std::int16_t>(st.wYear), static_cast<signed char>(st.wMonth),
                  static_cast<signed char>(st.wDay), 0, 0, 0};
    SYSTEMTIME back = cleared();
    ASSERT_EQ(keldanDateToSystemTime(back, kd), 0);
    ASSERT_EQ(back.wDayOfWeek, 0) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
  }
}

TEST(KeldanDate, FromSystemTimeKeepsLowBytes) {
  SYSTEMTIME st{2024, 0x10C, 3, 0x205, 23, 59, 58, 999};
  KeldanDate kd{};
  systemTimeToKeldanDate(kd, st);
  EXPECT_EQ(kd.year, 2024);
  EXPECT_EQ(kd.month, 12);
  EXPECT_EQ(kd.day, 5);
  EXPECT_EQ(kd.hour, 23);
  EXPECT_EQ(kd.minute, 59);
  EXPECT_EQ(kd.second, 58);
}

}  // namespace
}  // namespace talvex
