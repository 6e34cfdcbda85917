// ext_date.cpp: dates to text and back under date format models, and the Julian day arithmetic
// that turns a database's date values into calendar fields.
#include "ext_internal.h"

#include <cstdint>

namespace talvex::ext {

namespace {

constexpr std::int64_t msPerDay = 86400000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int monthLength(int year, int month) {
  static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : lengths[month - 1];
}

bool isValid(const TxDateTime &d) {
  return d.year >= 0 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= monthLength(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 &&
         d.second >= 0 && d.second <= 59;
}

// 0 = Sunday ... 6 = Saturday.
int weekdayOf(const TxDateTime &d) {
  const std::int64_t day = (txJulianMsFromDate(&d) + msPerDay / 2) / msPerDay;
  return static_cast<int>((day + 1) % 7);
}

WString modelText(TxText model) {
  WString wide;
  toWide(view(model), wide);
  return wide;  // c_str() gives the NUL that the library reads up to
}

}  // namespace

}  // namespace talvex::ext

using namespace talvex::ext;

extern "C" std::int64_t txJulianMsFromDate(const TxDateTime *date) {
  // The Gregorian calendar's Julian day (Meeus, Astronomical Algorithms, ch. 7), in integers
  // with divisions that round down, so that years before 100 come out right too.
  std::int64_t y = date->year, m = date->month;
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const std::int64_t a = floorDiv(y, 100);
  const std::int64_t b = 2 - a + floorDiv(a, 4);
  const std::int64_t x1 = floorDiv(36525 * (y + 4716), 100);
  const std::int64_t x2 = floorDiv(306001 * (m + 1), 10000);
  // Julian days start at noon: day numbers here are those of the noon after midnight.
  const std::int64_t noonDay = x1 + x2 + date->day + b - 1524;
  return noonDay * msPerDay - msPerDay / 2 + date->hour * 3600000LL + date->minute * 60000LL +
         date->second * 1000LL;
}

extern "C" void txDateFromJulianMs(std::int64_t julianMs, TxDateTime *date) {
  const std::int64_t z = floorDiv(julianMs + msPerDay / 2, msPerDay);
  // alpha = floor((z - 1867216.25) / 36524.25), in hundredths.
  const std::int64_t alpha = floorDiv(z * 100 - 186721625, 3652425);
  const std::int64_t a = z + 1 + alpha - floorDiv(alpha, 4);
  const std::int64_t b = a + 1524;
  const std::int64_t c = floorDiv(b * 100 - 12210, 36525);     // floor((b - 122.1) / 365.25)
  const std::int64_t d = floorDiv(36525 * c, 100);             // floor(365.25 c)
  const std::int64_t e = floorDiv((b - d) * 10000, 306001);    // floor((b - d) / 30.6001)
  date->day = static_cast<int>(b - d - floorDiv(306001 * e, 10000));
  date->month = static_cast<int>(e < 14 ? e - 1 : e - 13);
  date->year = static_cast<int>(date->month > 2 ? c - 4716 : c - 4715);
  const std::int64_t ms = julianMs + msPerDay / 2 - z * msPerDay;
  date->hour = static_cast<int>(ms / 3600000);
  date->minute = static_cast<int>(ms / 60000 % 60);
  date->second = static_cast<int>(ms / 1000 % 60);
}

extern "C" TxStatus txFormatDate(const TxDateTime *date, TxText model, std::uint32_t lcid, TxText *out) {
  return guarded([&] {
    if (!isValid(*date)) return fail(TX_BAD_DATE_VALUE, "the date is out of range (years 0 to 9999)");
    SYSTEMTIME st{};
    st.wYear = static_cast<std::uint16_t>(date->year);
    st.wMonth = static_cast<std::uint16_t>(date->month);
    st.wDay = static_cast<std::uint16_t>(date->day);
    st.wHour = static_cast<std::uint16_t>(date->hour);
    st.wMinute = static_cast<std::uint16_t>(date->minute);
    st.wSecond = static_cast<std::uint16_t>(date->second);
    st.wDayOfWeek = static_cast<std::uint16_t>(weekdayOf(*date));
    const WString wideModel = modelText(model);
    thread_local WString text;
    int n = 0;
    // The capacity keeps one unit for the terminator; grow until the text fits.
    for (std::size_t room = wideModel.size() * 4 + 64;; room *= 4) {
      text.resize(room);
      n = lxDateToStringW(lcid, text.data(), static_cast<int>(room), wideModel.c_str(), &st);
      if (n != LXERR_NOROOM || room > (1u << 24)) break;
    }
    if (n == LXERR_FORMAT) return fail(TX_BAD_DATE_MODEL, "the date model %s cannot be used", view(model));
    if (n < 0) return fail(TX_BAD_DATE_VALUE, "the date cannot be written with the model %s", view(model));
    std::string &utf8 = resultBuffer();
    toUtf8(text.data(), static_cast<std::size_t>(n), utf8);
    *out = result(utf8);
    return TX_OK;
  });
}

extern "C" TxStatus txParseDate(TxText text, TxText model, std::uint32_t lcid, TxDateTime *date) {
  return guarded([&] {
    WString wide;
    toWide(view(text), wide);
    // The reader counts the text in 16 bits; an empty text would give the defaults unread.
    if (wide.empty() || wide.size() > 32767)
      return fail(TX_BAD_DATE_TEXT, "the text %s does not match the date model %s", view(text), view(model));
    const WString wideModel = modelText(model);
    SYSTEMTIME st{};
    st.wYear = 2000;
    st.wMonth = 1;
    st.wDay = 1;
    st.wDayOfWeek = 6;
    const SYSTEMTIME reference = st;
    const int r = lxStringToDateW(lcid, &st, &reference, wide.data(), static_cast<int>(wide.size()), wideModel.c_str());
    if (r == LXERR_FORMAT)
      return fail(TX_BAD_DATE_MODEL, "the date model %s cannot be read (or the text %s does not match it)",
                  view(model), view(text));
    if (r < 0) return fail(TX_BAD_DATE_TEXT, "the text %s does not match the date model %s", view(text), view(model));
    TxDateTime d{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
    // 24:00:00 (86400 seconds of a day) is the midnight that ends the day.
    const bool endOfDay = d.hour == 24 && d.minute == 0 && d.second == 0;
    if (endOfDay) d.hour = 0;
    if (!isValid(d)) return fail(TX_BAD_DATE_TEXT, "the text %s names no date of the calendar", view(text));
    if (endOfDay) txDateFromJulianMs(txJulianMsFromDate(&d) + msPerDay, &d);
    *date = d;
    return TX_OK;
  });
}
