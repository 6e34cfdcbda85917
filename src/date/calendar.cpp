// calendar.cpp: conversions between the date records, and day numbers, days of the year and
// weekdays.
#include "date/calendar.h"

namespace talvex {

namespace {

// Days before each month of a common year; index 13 (and anything above 12) is the whole year.
constexpr int daysBeforeMonth[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

constexpr bool leap(long year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr std::int32_t dayNumberOf(std::int32_t y, std::int32_t m, std::int32_t d,
                                   std::int32_t yearDay) {
  // C++ integer division truncates toward zero, as the count of Julian leap days needs.
  std::int32_t base = (y + 4712) * 365 + (y + 4711) / 4;
  if (y >= 1583) base += (y - 1201) / 400 + (1501 - y) / 100 - 10;
  std::int32_t result = base + yearDay;
  if (y == 1582 && ((m == 10 && d >= 15) || m >= 11)) result -= 10;
  return result;
}

// The last day whose year fits the record's signed 16-bit year.
constexpr std::int32_t lastDayNumber = dayNumberOf(32767, 12, 31, 365);

}  // namespace

bool isLeapYear(long year) { return leap(year); }

int dayOfYear(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  const int m = month > 13 ? 13 : month;
  int n = daysBeforeMonth[m] + day;
  if (m >= 3 && leap(static_cast<long>(year))) ++n;
  return n;
}

std::int32_t dateToDayNumber(std::int16_t year, std::int16_t month, std::int16_t day,
                             std::int16_t yearDay) {
  return dayNumberOf(year, month, day, yearDay);
}

int dayOfYearToMonthDay(std::int16_t year, std::int16_t yearDay, std::uint16_t &month,
                        std::uint16_t &day) {
  const int l = leap(year) ? 1 : 0;
  int n = yearDay;
  if (n > 366 || (n == 366 && l == 0)) return LXERR_INVALID;
  // Lay every year out as if February had 30 days, so that the months from March on follow the
  // regular 30.6-day pattern.
  if (n > 59 + l) n += 2 - l;
  n += 91;
  const int q = (n * 100) / 3055;
  day = static_cast<std::uint16_t>(n - (3055 * q) / 100);
  month = static_cast<std::uint16_t>(q - 2);
  return 0;
}

int weekday(std::int32_t dayNumber) {
  const int r = static_cast<int>((static_cast<std::int64_t>(dayNumber) + 1) % 7);
  return r < 0 ? r + 7 : r;
}

int dayNumberToDate(SYSTEMTIME &st, std::int32_t dayNumber) {
  const std::int32_t j = dayNumber;
  if (j < 1 || j > lastDayNumber) return LXERR_INVALID;
  if (j < 366) {
    st.wYear = static_cast<std::uint16_t>(-4712);
    dayOfYearToMonthDay(-4712, static_cast<std::int16_t>(j), st.wMonth, st.wDay);
  } else if (j < 2299161) {
    // Julian calendar: cycles of four years, the fourth of 366 days.
    const std::int32_t k = j - 366;
    const std::int32_t c = k / 1461;
    const std::int32_t r = k % 1461;
    std::int32_t year;
    std::int32_t n;
    if (r == 1460) {
      year = -4711 + 4 * c + 3;
      n = 366;
    } else {
      year = -4711 + 4 * c + r / 365;
      n = r % 365 + 1;
    }
    st.wYear = static_cast<std::uint16_t>(year);
    // The 366th day of a Julian leap year that the Gregorian rule makes common has no month and
    // day; those fields then keep their values.
    dayOfYearToMonthDay(static_cast<std::int16_t>(year), static_cast<std::int16_t>(n), st.wMonth,
                        st.wDay);
  } else {
    // Gregorian calendar, in 64 bits so that 4J cannot overflow.
    const std::int64_t a = 4 * static_cast<std::int64_t>(j) - 6884477;
    const std::int64_t c = a / 146097;
    const std::int64_t e = 4 * ((a % 146097) / 4) + 3;
    const std::int64_t y = e / 1461;
    const std::int64_t f = 5 * ((e % 1461) / 4 + 1) - 3;
    const std::int64_t m = f / 153;
    const std::int64_t d = (f % 153) / 5 + 1;
    std::int64_t year = 100 * c + y;
    std::int64_t month;
    if (m < 10) {
      month = m + 3;
    } else {
      month = m - 9;
      ++year;
    }
    st.wYear = static_cast<std::uint16_t>(year);
    st.wMonth = static_cast<std::uint16_t>(month);
    st.wDay = static_cast<std::uint16_t>(d);
  }
  st.wDayOfWeek = static_cast<std::uint16_t>(weekday(j));
  return 0;
}

int keldanDateToSystemTime(SYSTEMTIME &st, const KeldanDate &kd) {
  if (kd.month < 0 || kd.month > 12 || kd.day < 0 || kd.day > 31) return LXERR_INVALID;
  st.wYear = static_cast<std::uint16_t>(kd.year);
  st.wMonth = static_cast<std::uint16_t>(static_cast<std::int16_t>(kd.month));
  st.wDay = static_cast<std::uint16_t>(static_cast<std::int16_t>(kd.day));
  st.wHour = static_cast<std::uint16_t>(static_cast<std::int16_t>(kd.hour));
  st.wMinute = static_cast<std::uint16_t>(static_cast<std::int16_t>(kd.minute));
  st.wSecond = static_cast<std::uint16_t>(static_cast<std::int16_t>(kd.second));
  st.wMilliseconds = 0;
  const int n = dayOfYear(st.wYear, st.wMonth, st.wDay);
  const std::int32_t j = dateToDayNumber(kd.year, kd.month, kd.day, static_cast<std::int16_t>(n));
  st.wDayOfWeek = static_cast<std::uint16_t>(weekday(j));
  return 0;
}

void systemTimeToKeldanDate(KeldanDate &kd, const SYSTEMTIME &st) {
  kd.year = static_cast<std::int16_t>(st.wYear);
  kd.month = static_cast<signed char>(st.wMonth & 0xFF);
  kd.day = static_cast<signed char>(st.wDay & 0xFF);
  kd.hour = static_cast<signed char>(st.wHour & 0xFF);
  kd.minute = static_cast<signed char>(st.wMinute & 0xFF);
  kd.second = static_cast<signed char>(st.wSecond & 0xFF);
}

}  // namespace talvex
