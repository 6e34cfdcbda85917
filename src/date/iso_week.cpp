// iso_week.cpp: the week layout of the 28 year types and the two lookups over it.
#include "date/iso_week.h"

namespace talvex {

namespace {

struct IsoYearLayout {
  std::int16_t leadWeekOne;  // days before firstMonday are week 1, so firstMonday begins week 2
  std::int16_t leadWeek53;   // days before firstMonday are week 53 of the previous year
  std::int16_t leadWeek52;   // days before firstMonday are week 52 of the previous year
  std::int16_t tailWeekOne;  // a week 53 reckoned in this year is week 1 of the next
  std::int16_t firstMonday;  // day of the year that begins the first week counted from this year
};

// Row (year - 16) mod 28: row 0 is 1920, 1948, 1976, 2004 ...
constexpr IsoYearLayout isoWeekTable[28] = {
    {1, 0, 0, 0, 5}, {0, 1, 0, 0, 3}, {0, 0, 1, 1, 2}, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 0},
    {1, 0, 0, 0, 5}, {0, 1, 0, 0, 4}, {0, 0, 1, 0, 3}, {0, 0, 1, 1, 2}, {0, 0, 0, 1, 0},
    {1, 0, 0, 1, 6}, {1, 0, 0, 0, 5}, {0, 1, 0, 0, 4}, {0, 0, 1, 1, 2}, {1, 0, 0, 1, 8},
    {1, 0, 0, 1, 7}, {1, 0, 0, 0, 6}, {0, 1, 0, 0, 4}, {0, 0, 1, 0, 3}, {0, 0, 1, 0, 2},
    {1, 0, 0, 1, 8}, {1, 0, 0, 1, 6}, {1, 0, 0, 0, 5}, {0, 1, 0, 0, 4}, {0, 0, 1, 1, 3},
    {1, 0, 0, 1, 8}, {1, 0, 0, 1, 7}, {1, 0, 0, 1, 6},
};

struct Placement {
  const IsoYearLayout *row;
  int week;
};

Placement place(std::uint16_t yearDay, std::int16_t year) {
  const int y = year >= 0 ? year : 1 - year;
  int r = (y - 16) % 28;
  if (r < 0) r += 28;
  const IsoYearLayout &row = isoWeekTable[r];
  const int day = yearDay;
  // The division truncates toward zero, so the days before firstMonday land in week 1 here.
  int w = (day - row.firstMonday) / 7 + 1;
  if (w < 1) w = 1;
  if (day >= row.firstMonday && row.leadWeekOne == 1) ++w;
  return {&row, w};
}

}  // namespace

int isoWeek(std::uint16_t yearDay, std::int16_t year) {
  const Placement p = place(yearDay, year);
  if (p.week == 53 && p.row->tailWeekOne == 1) return 1;
  if (yearDay < p.row->firstMonday) {
    if (p.row->leadWeek53 == 1) return 53;
    if (p.row->leadWeek52 == 1) return 52;
  }
  return p.week;
}

int isoYear(std::uint16_t yearDay, std::int16_t year) {
  const Placement p = place(yearDay, year);
  if (p.week == 53 && p.row->tailWeekOne == 1) return year + 1;
  if (yearDay < p.row->firstMonday && (p.row->leadWeek53 == 1 || p.row->leadWeek52 == 1))
    return year - 1;
  return year;
}

}  // namespace talvex
