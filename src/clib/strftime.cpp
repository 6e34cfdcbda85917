// strftime.cpp: lxstrftimeW and lxstrftimeA, C-library-style directives over a SYSTEMTIME with the
// names, date and time texts and AM/PM markers of a Windows locale. The two forms share one
// template over the text unit; each calls the Win32 functions of its own text form.
#include "date/locale_names.h"
#include "guard.h"
#include "talvex.h"

using namespace talvex;
using namespace talvex::win;

namespace {

template <typename C>
struct LocaleCalls;

template <>
struct LocaleCalls<char> {
  static int info(LCID lcid, LCTYPE type, char *out, int size) { return win::GetLocaleInfoA(lcid, type, out, size); }
  static int date(LCID lcid, const SYSTEMTIME &st, char *out, int size) {
    return win::GetDateFormatA(lcid, DATE_LONGDATE, &st, nullptr, out, size);
  }
  static int time(LCID lcid, const SYSTEMTIME &st, char *out, int size) {
    return win::GetTimeFormatA(lcid, 0, &st, nullptr, out, size);
  }
};

template <>
struct LocaleCalls<wchar> {
  static int info(LCID lcid, LCTYPE type, wchar *out, int size) { return win::GetLocaleInfoW(lcid, type, out, size); }
  static int date(LCID lcid, const SYSTEMTIME &st, wchar *out, int size) {
    return win::GetDateFormatW(lcid, DATE_LONGDATE, &st, nullptr, out, size);
  }
  static int time(LCID lcid, const SYSTEMTIME &st, wchar *out, int size) {
    return win::GetTimeFormatW(lcid, 0, &st, nullptr, out, size);
  }
};

template <typename C>
class Strftime {
  using Calls = LocaleCalls<C>;

 public:
  Strftime(LCID lcid, C *out, int size, const SYSTEMTIME &st, const YearPosition &position)
      : lcid_(lcid), pos_(out), free_(size), st_(st), position_(position) {}

  int run(const C *format) {
    for (const C *p = format; *p != 0; ++p) {
      if (*p != C('%')) {
        // A literal keeps one unit spare after it.
        if (free_ < 2) return LXERR_NOROOM;
        *pos_++ = *p;
        --free_;
        continue;
      }
      ++p;
      const int status = directive(*p);
      if (status < 0) return status;
    }
    return 0;
  }
  int freeUnits() const { return free_; }

 private:
  // Writes `value` in exactly `width` places, zero- or blank-padded, and a NUL after it. A value
  // with more digits than the width keeps its last `width` digits, so that nothing is written
  // past the width and its NUL.
  int number(unsigned value, int width, bool zeros) {
    if (free_ < width + 1) return LXERR_NOROOM;
    bool leading = true;
    unsigned scale = 1;
    for (int k = 1; k < width; ++k) scale *= 10;
    value %= scale * 10;
    for (int k = 0; k < width; ++k, scale /= 10) {
      const unsigned d = (value / scale) % 10;
      if (d != 0 || k == width - 1) leading = false;
      pos_[k] = (leading && !zeros) ? C(' ') : static_cast<C>(C('0') + d);
    }
    pos_[width] = 0;
    pos_ += width;
    free_ -= width;
    return 0;
  }

  // Takes the result of a locale call that wrote at the current position.
  int took(int result) {
    if (result == 0) return win::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? LXERR_NOROOM : LXERR_LOCALE;
    pos_ += result - 1;
    free_ -= result - 1;
    if (free_ <= 0) return LXERR_NOROOM;
    return 0;
  }

  int info(LCTYPE type) {
    if (free_ < 1) return LXERR_NOROOM;
    return took(Calls::info(lcid_, type, pos_, free_));
  }

  // A month name; month 0 has none and writes the empty text.
  int monthName(LCTYPE first) {
    if (st_.wMonth == 0) {
      if (free_ < 1) return LXERR_NOROOM;
      *pos_ = 0;
      return 0;
    }
    return info(first - 1 + st_.wMonth);
  }

  int longDate() {
    if (free_ < 1) return LXERR_NOROOM;
    return took(Calls::date(lcid_, st_, pos_, free_));
  }
  int timeText() {
    if (free_ < 1) return LXERR_NOROOM;
    return took(Calls::time(lcid_, st_, pos_, free_));
  }

  int directive(C d) {
    const unsigned weekdayIndex = (st_.wDayOfWeek + 6u) % 7u;
    switch (d) {
      case C('%'):
        if (free_ < 2) return LXERR_NOROOM;
        *pos_++ = C('%');
        --free_;
        return 0;
      case C('a'): return info(LOCALE_SABBREVDAYNAME1 + weekdayIndex);
      case C('A'): return info(LOCALE_SDAYNAME1 + weekdayIndex);
      case C('b'): return monthName(LOCALE_SABBREVMONTHNAME1);
      case C('B'): return monthName(LOCALE_SMONTHNAME1);
      case C('c'): {
        int status = longDate();
        if (status == 0) status = info(LOCALE_SLIST);
        if (status == 0) status = timeText();
        return status;
      }
      case C('d'): return number(st_.wDay, 2, true);
      case C('D'): return number(st_.wDay, 2, false);
      case C('H'): return number(st_.wHour, 2, true);
      case C('I'): {
        const unsigned h = st_.wHour == 0 ? 12u : st_.wHour <= 12 ? st_.wHour : st_.wHour - 12u;
        return number(h, 2, true);
      }
      case C('j'): return number(position_.yearDay, 3, true);
      case C('m'): return number(st_.wMonth, 2, true);
      case C('M'): return number(st_.wMinute, 2, true);
      case C('p'): return info(st_.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359);
      case C('S'): return number(st_.wSecond, 2, true);
      case C('U'): return number(position_.sundayWeek, 2, true);
      case C('w'): return number(st_.wDayOfWeek, 1, true);
      case C('W'): return number(position_.mondayWeek, 2, true);
      case C('x'): return longDate();
      case C('X'): return timeText();
      case C('y'): return number(st_.wYear % 100u, 2, true);
      case C('Y'): return number(st_.wYear, 4, false);
      default: return LXERR_FORMAT;  // also the NUL of a format that ends in '%'
    }
  }

  LCID lcid_;
  C *pos_;
  int free_;
  const SYSTEMTIME &st_;
  const YearPosition &position_;
};

template <typename C>
int formatTime(LCID lcid, C *out, int size, const C *format, const SYSTEMTIME *time) {
  if (!format || !time || (!out && size > 0)) return LXERR_INVALID;
  YearPosition position;
  const int status = yearPosition(lcid, position, *time);
  if (status != 0) return status;
  Strftime<C> writer(lcid, out, size, *time, position);
  const int r = writer.run(format);
  if (r < 0) return r;
  return size - writer.freeUnits();
}

}  // namespace

int LXAPI lxstrftimeW(LCID lcid, LXWCHAR *out, int outSize, const LXWCHAR *format, const SYSTEMTIME *time) {
  return guarded(LXERR_INVALID, [&] { return formatTime<wchar>(lcid, out, outSize, format, time); });
}

int LXAPI lxstrftimeA(LCID lcid, char *out, int outSize, const char *format, const SYSTEMTIME *time) {
  return guarded(LXERR_INVALID, [&] { return formatTime<char>(lcid, out, outSize, format, time); });
}
