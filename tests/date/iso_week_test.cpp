// ISO 8601 weeks from the year-type table, against a direct computation.
#include "date/iso_week.h"

#include <gtest/gtest.h>

namespace talvex {
namespace {

TEST(IsoWeek, WorkedDates) {
  struct Case { int yearDay; int year; int week; int isoYearWant; };
  constexpr Case cases[] = {
      {1, 2000, 52, 1999},    // Saturday 1 January 2000
      {366, 2004, 53, 2004},  // Friday 31 December 2004
      {364, 2008, 1, 2009},   // Monday 29 December 2008
      {4, 1999, 1, 1999},     // Monday 4 January 1999
      {3, 1999, 53, 1998},    // Sunday 3 January 1999
      {1, 2021, 53, 2020},    // Friday 1 January 2021
      {365, 2018, 1, 2019},   // Monday 31 December 2018
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << " day " << c.yearDay);
    EXPECT_EQ(isoWeek(static_cast<std::uint16_t>(c.yearDay), static_cast<std::int16_t>(c.year)), c.week);
    EXPECT_EQ(isoYear(static_cast<std::uint16_t>(c.yearDay), static_cast<std::int16_t>(c.year)), c.isoYearWant);
  }
}

TEST(IsoWeek, YearsOutsideTheCycleShareRows) {
  // Years from 0 on take the row (year - 16) mod 28: year 0 shares row 12 with 1904 and 28.
  // A year below 0 takes the row of 1 - year: -27 that of 28.
  for (int day : {1, 3, 4, 100, 363, 366}) {
    SCOPED_TRACE(day);
    const auto d = static_cast<std::uint16_t>(day);
    EXPECT_EQ(isoWeek(d, 0), isoWeek(d, 1904));
    EXPECT_EQ(isoWeek(d, -27), isoWeek(d, 28));
    EXPECT_EQ(isoWeek(d, 16), isoWeek(d, 2004));
    EXPECT_EQ(isoYear(d, 0) - 0, isoYear(d, 1904) - 1904);
    EXPECT_EQ(isoYear(d, -27) + 27, isoYear(d, 28) - 28);
  }
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// For every day of 1901 to 2099: the ISO week is (day - weekday + 10) / 7 with Monday 1 ...
// Sunday 7; week 0 belongs to the previous year and week 53 to the next one unless the year
// has 53 weeks (it begins on a Thursday, or is a leap year that begins on a Wednesday).
TEST(IsoWeek, MatchesDirectComputation1901To2099) {
  auto weeksIn = [](int y, int jan1) { return (jan1 == 4 || (leap(y) && jan1 == 3)) ? 53 : 52; };
  int jan1 = 2;  // 1 January 1901 was a Tuesday
  for (int y = 1901; y <= 2099; ++y) {
    const int length = leap(y) ? 366 : 365;
    for (int day = 1; day <= length; ++day) {
      const int dow = (jan1 - 1 + day - 1) % 7 + 1;
      int week = (day - dow + 10) / 7;
      int year = y;
      if (week < 1) {
        year = y - 1;
        const int prevJan1 = ((jan1 - 1 - (leap(y - 1) ? 366 : 365)) % 7 + 7) % 7 + 1;
        week = weeksIn(y - 1, prevJan1);
      } else if (week > weeksIn(y, jan1)) {
        week = 1;
        year = y + 1;
      }
      ASSERT_EQ(isoWeek(static_cast<std::uint16_t>(day), static_cast<std::int16_t>(y)), week) << y << " day " << day;
      ASSERT_EQ(isoYear(static_cast<std::uint16_t>(day), static_cast<std::int16_t>(y)), year) << y << " day " << day;
    }
    jan1 = (jan1 - 1 + length) % 7 + 1;
  }
}

}  // namespace
}  // namespace talvex
