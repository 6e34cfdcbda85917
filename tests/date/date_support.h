// date_support.h: building dates for the date tests.
#pragma once

#include "date/calendar.h"
#include "support/support.h"

#include <string>

namespace talvex::test {

inline constexpr LCID enUS = 0x0409;
inline constexpr LCID deDE = 0x0407;
inline constexpr LCID frFR = 0x040C;
inline constexpr LCID jaJP = 0x0411;

// A SYSTEMTIME of a Gregorian date and time, with its weekday.
inline SYSTEMTIME dateTime(int y, int m, int d, int hh = 0, int mi = 0, int ss = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<std::uint16_t>(y);
  st.wMonth = static_cast<std::uint16_t>(m);
  st.wDay = static_cast<std::uint16_t>(d);
  st.wHour = static_cast<std::uint16_t>(hh);
  st.wMinute = static_cast<std::uint16_t>(mi);
  st.wSecond = static_cast<std::uint16_t>(ss);
  const int n = dayOfYear(st.wYear, st.wMonth, st.wDay);
  st.wDayOfWeek = static_cast<std::uint16_t>(
      weekday(dateToDayNumber(static_cast<std::int16_t>(y), static_cast<std::int16_t>(m),
                              static_cast<std::int16_t>(d), static_cast<std::int16_t>(n))));
  return st;
}

using WString = std::basic_string<wchar>;

// A locale text as the platform gives it, in UTF-8.
inline std::string localeText(LCID lcid, win::LCTYPE type) {
  wchar buffer[128] = {};
  if (win::GetLocaleInfoW(lcid, type, buffer, 128) == 0) return {};
  return narrow(buffer);
}

}  // namespace talvex::test
