// parse.cpp: the date parser, which walks a compiled model over the text and sets the fields that
// its elements name.
#include "date/parse.h"

#include "date/calendar.h"
#include "date/locale_names.h"
#include "date/model.h"

#include <cstring>

namespace talvex {

using namespace talvex::win;

namespace {

int digit(wchar c) { return c - u'0'; }

bool isSpaceUnit(wchar c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); }

struct Scanned {
  long value;
  int used;  // 0 when no number was found
};

// A decimal number as wcstol reads it (leading white space, a sign, digits), but never reading
// past `left` characters, and saturating at the limits of a 32-bit long on every platform.
Scanned scanNumber(const wchar *s, int left) {
  int i = 0;
  while (i < left && isSpaceUnit(s[i])) ++i;
  bool negative = false;
  if (i < left && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  const int start = i;
  std::int64_t v = 0;
  while (i < left && isDigitUnit(s[i])) {
    if (v <= 0x80000000LL) v = v * 10 + digit(s[i]);
    ++i;
  }
  if (i == start) return {0, 0};
  if (negative) v = -v;
  if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
  if (v < -0x80000000LL) v = -0x80000000LL;
  return {static_cast<long>(v), i};
}

// A number that took more than `most` characters loses its last digits: it is the number of its
// first `most` characters. Reading it again from those alone, rather than dividing, keeps a long
// run of digits (as in "YYYYMMDD") from saturating first.
void keepCharacters(Scanned &n, const wchar *s, int most) {
  if (n.used <= most) return;
  n = scanNumber(s, most);
  if (n.used == 0) n = {0, most};
  n.used = most;
}

class Parser {
 public:
  Parser(LCID lcid, SYSTEMTIME &st, const SYSTEMTIME &reference, const NameWidths &widths)
      : lcid_(lcid), st_(st), refYear_(reference.wYear), widths_(widths) {}

  int run(const std::uint16_t *model, const wchar *text, int len) {
    // Reading stops at a NUL inside the given length: no element may look past it, so the text
    // is cut there before any element reads it.
    int end = 0;
    while (end < len && text[end] != 0) ++end;
    len = end;
    int result = 0;
    int yearDay = 0;
    std::size_t k = 0;
    while (model[k] != element::End && len > 0 && *text != 0) {
      const std::uint16_t code = model[k];
      int used;
      if (code == element::QuotedLiteral) {
        const int n = model[k + 1];
        if (n > len) return LXERR_INVALID;
        for (int j = 0; j < n; ++j)
          if (text[j] != static_cast<wchar>(model[k + 2 + j])) return LXERR_INVALID;
        used = n;
        k += 2 + static_cast<std::size_t>(n);
      } else {
        const std::uint16_t flags = model[k + 1];
        k += 2;
        if (code == element::Year1 && !isDigitUnit(*text)) {
          // A year digit that is not there is remembered; reading goes on.
          result = LXERR_FORMAT;
          used = 1;
        } else if (code == element::YearDay) {
          std::uint16_t v = 0;
          used = parseThreeDigits(v, flags, text, len, 366);
          if (used < 0) return used;
          yearDay = v;
        } else {
          used = readElement(code, flags, text, len);
          if (used < 0) return used;
        }
      }
      text += used;
      len -= used;
    }
    if (yearDay != 0 &&
        dayOfYearToMonthDay(static_cast<std::int16_t>(st_.wYear), static_cast<std::int16_t>(yearDay),
                            st_.wMonth, st_.wDay) != 0)
      return LXERR_INVALID;
    if (designator_ == Seen::Am && st_.wHour > 11) return LXERR_INVALID;
    if (designator_ == Seen::Pm) {
      if (st_.wHour > 12) return LXERR_INVALID;
      if (st_.wHour < 12) st_.wHour = static_cast<std::uint16_t>(st_.wHour + 12);
    }
    return result;
  }

 private:
  enum class Seen { None, Am, Pm };

  // Reads one element other than a literal, "Y" without its digit, and "DDD"; gives the
  // characters used or a status.
  int readElement(std::uint16_t code, std::uint16_t flags, const wchar *text, int len) {
    using namespace element;
    std::uint16_t v = 0;
    int used;
    auto two = [&](int maximum, std::uint16_t &field) {
      const int r = parseTwoDigits(v, flags, text, len, maximum);
      if (r > 0) field = v;
      return r;
    };
    switch (code) {
      case Year1:
        st_.wYear = static_cast<std::uint16_t>(refYear_ - refYear_ % 10 + digit(*text));
        return 1;
      case Year2:
        used = parseTwoDigits(v, flags, text, len, 99);
        if (used > 0) st_.wYear = static_cast<std::uint16_t>(refYear_ - refYear_ % 100 + v);
        return used;
      case Year3:
        used = parseThreeDigits(v, flags, text, len, 999);
        if (used > 0) st_.wYear = static_cast<std::uint16_t>(refYear_ - refYear_ % 1000 + v);
        return used;
      case Year4: {
        Scanned n = scanNumber(text, len);
        keepCharacters(n, text, 4);
        if (n.used == 0 || (n.used < 4 && (flags & DM_FILL))) return LXERR_INVALID;
        st_.wYear = static_cast<std::uint16_t>(n.value);
        return n.used;
      }
      case RoundYear: {
        used = parseTwoDigits(v, flags, text, len, 99);
        if (used < 0) return used;
        const int r = refYear_ % 100;
        int year = refYear_ - r + v;
        if (r <= 50 && v >= 50) year -= 100;
        if (r > 50 && v < 50) year += 100;
        st_.wYear = static_cast<std::uint16_t>(year);
        return used;
      }
      case Month: return two(12, st_.wMonth);
      case Day: return two(31, st_.wDay);
      case WeekDay:
        if (!isDigitUnit(*text)) return LXERR_FORMAT;
        if (digit(*text) > 7) return LXERR_INVALID;
        st_.wDayOfWeek = static_cast<std::uint16_t>(digit(*text) % 7);
        return 1;
      case Hour24: return two(23, st_.wHour);
      case Hour12: return two(12, st_.wHour);
      case Minute: return two(59, st_.wMinute);
      case Second: return two(59, st_.wSecond);
      case DaySeconds: {
        Scanned n = scanNumber(text, len);
        keepCharacters(n, text, 5);
        if (n.used == 0 || (n.used < 5 && (flags & DM_FILL))) return LXERR_INVALID;
        if (n.value > 86400) {
          if (flags & DM_FILL) return LXERR_INVALID;
          n.value /= 10;
          --n.used;
        }
        // A negative count of seconds names no time of day.
        if (n.value < 0) return LXERR_INVALID;
        st_.wHour = static_cast<std::uint16_t>(n.value / 3600);
        st_.wMinute = static_cast<std::uint16_t>((n.value % 3600) / 60);
        st_.wSecond = static_cast<std::uint16_t>(n.value % 60);
        return n.used;
      }
      case DayNumber: {
        const Scanned n = scanNumber(text, len);
        if (n.used == 0) return LXERR_INVALID;
        if (dayNumberToDate(st_, static_cast<std::int32_t>(n.value)) != 0) return LXERR_INVALID;
        return n.used;
      }
      case MonthName: return matchName(LOCALE_SMONTHNAME1, 12, widths_.monthNameWidth, flags, text, len, true);
      case MonthAbbrev:
        return matchName(LOCALE_SABBREVMONTHNAME1, 12, widths_.monthAbbrevWidth, flags, text, len, true);
      case DayName: return matchName(LOCALE_SDAYNAME1, 7, widths_.dayNameWidth, flags, text, len, false);
      case DayAbbrev:
        return matchName(LOCALE_SABBREVDAYNAME1, 7, widths_.dayAbbrevWidth, flags, text, len, false);
      case Designator: return matchDesignator(text, len);
      case RomanMonth: {
        int length = 0;
        const int month = matchRomanMonth(text, len, length);
        if (month == 0) return LXERR_INVALID;
        st_.wMonth = static_cast<std::uint16_t>(month);
        return (flags & DM_FILL) ? 4 : length;
      }
      case CharLiteral: return *text == static_cast<wchar>(flags) ? 1 : LXERR_INVALID;
      default:
        // Century, ISO years and weeks, quarter and week numbers cannot be read back.
        return LXERR_FORMAT;
    }
  }

  // The name of `count` names from `first` that begins the text, ignoring case. When several do,
  // the longest wins, so that a name that begins another ("\u010derven", "\u010dervenec") cannot
  // hide it; of names of the same length the first wins. In fill mode the element spans the widest
  // name of its kind.
  int matchName(LCTYPE first, int count, int width, std::uint16_t flags, const wchar *text, int len,
                bool months) {
    int best = -1;
    int bestLength = 0;
    for (int k = 0; k < count; ++k) {
      LocaleText name;
      if (!name.read(lcid_, first + static_cast<LCTYPE>(k))) continue;
      const int n = name.length();
      if (n == 0 || n > len || n <= bestLength) continue;
      if (win::CompareStringW(lcid_, NORM_IGNORECASE, name.data(), n, text, n) != CSTR_EQUAL) continue;
      best = k;
      bestLength = n;
    }
    if (best < 0) return LXERR_INVALID;
    if (months) st_.wMonth = static_cast<std::uint16_t>(best + 1);
    else st_.wDayOfWeek = static_cast<std::uint16_t>((best + 1) % 7);
    return (flags & DM_FILL) ? width : bestLength;
  }

  // The AM or the PM designator, compared exactly. An empty designator cannot be seen in the
  // text: it is taken when the other one does not match (and neither is taken when both are
  // empty).
  int matchDesignator(const wchar *text, int len) {
    LocaleText am;
    LocaleText pm;
    if (!am.read(lcid_, LOCALE_S1159) || !pm.read(lcid_, LOCALE_S2359)) return LXERR_FORMAT;
    auto matches = [&](const LocaleText &d) {
      return d.length() > 0 && d.length() <= len &&
             std::memcmp(d.data(), text, static_cast<std::size_t>(d.length()) * sizeof(wchar)) == 0;
    };
    if (matches(am)) {
      designator_ = Seen::Am;
      return am.length();
    }
    if (matches(pm)) {
      designator_ = Seen::Pm;
      return pm.length();
    }
    if (am.length() == 0 && pm.length() == 0) return 0;
    if (am.length() == 0) {
      designator_ = Seen::Am;
      return 0;
    }
    if (pm.length() == 0) {
      designator_ = Seen::Pm;
      return 0;
    }
    return LXERR_FORMAT;
  }

  LCID lcid_;
  SYSTEMTIME &st_;
  int refYear_;
  const NameWidths &widths_;
  Seen designator_ = Seen::None;
};

}  // namespace

int parseTwoDigits(std::uint16_t &value, std::uint16_t flags, const wchar *text, int left, int maximum) {
  if (left < 1 || !isDigitUnit(text[0])) return LXERR_INVALID;
  // The second character is looked at only when it lies within the text.
  const bool second = left >= 2 && isDigitUnit(text[1]);
  if (flags & DM_FILL) {
    if (!second) return LXERR_INVALID;
    const int v = digit(text[0]) * 10 + digit(text[1]);
    if (v > maximum) return LXERR_INVALID;
    value = static_cast<std::uint16_t>(v);
    return 2;
  }
  if (second) {
    const int v = digit(text[0]) * 10 + digit(text[1]);
    if (v <= maximum) {
      value = static_cast<std::uint16_t>(v);
      return 2;
    }
  }
  value = static_cast<std::uint16_t>(digit(text[0]));
  return 1;
}

int parseThreeDigits(std::uint16_t &value, std::uint16_t flags, const wchar *text, int left, int maximum) {
  if (left < 1 || !isDigitUnit(text[0])) return LXERR_INVALID;
  const bool second = left >= 2 && isDigitUnit(text[1]);
  const bool third = second && left >= 3 && isDigitUnit(text[2]);
  const int d1 = digit(text[0]);
  if (flags & DM_FILL) {
    if (!third) return LXERR_INVALID;
    const int v = d1 * 100 + digit(text[1]) * 10 + digit(text[2]);
    if (v > maximum) return LXERR_INVALID;
    value = static_cast<std::uint16_t>(v);
    return 3;
  }
  if (!second) {
    value = static_cast<std::uint16_t>(d1);
    return 1;
  }
  if (third) {
    const int v = d1 * 100 + digit(text[1]) * 10 + digit(text[2]);
    if (v <= maximum) {
      value = static_cast<std::uint16_t>(v);
      return 3;
    }
  }
  value = static_cast<std::uint16_t>(d1 * 10 + digit(text[1]));
  return 2;
}

int matchRomanMonth(const wchar *text, int left, int &length) {
  for (int month = 13; month >= 1; --month) {
    const RomanNumeral &numeral = romanMonthTable[month - 1];
    if (numeral.length > left) continue;
    int k = 0;
    while (k < numeral.length && text[k] == numeral.text[k]) ++k;
    if (k == numeral.length) {
      length = numeral.length;
      return month;
    }
  }
  return 0;
}

int parseDate(LCID lcid, SYSTEMTIME &st, const SYSTEMTIME &reference, const wchar *text, int length,
              const wchar *model) {
  NameWidths widths;
  if (getNameWidths(lcid, widths) != 0) return LXERR_LOCALE;
  int len = length;
  if (len == -1) {
    len = 0;
    while (len < 32767 && text[len] != 0) ++len;
  } else if (len < 0) {
    return LXERR_INVALID;
  }
  ModelBuffer compiled(model);
  if (!compiled.get()) return LXERR_FORMAT;
  Parser parser(lcid, st, reference, widths);
  return parser.run(compiled.get(), text, len);
}

}  // namespace talvex
