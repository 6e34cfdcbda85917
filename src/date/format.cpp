// format.cpp: the date formatter, which walks a compiled model and writes each element from the
// date's fields and the locale's names.
#include "date/format.h"

#include "date/calendar.h"
#include "date/iso_week.h"
#include "date/locale_names.h"
#include "date/model.h"
#include "lingdata/lingdata.h"

#include <cstdlib>

namespace talvex {

using namespace talvex::win;

int romanMonthText(wchar *out, std::int16_t month) {
  if (month < 1 || month > 13) return 0;
  const RomanNumeral &numeral = romanMonthTable[month - 1];
  for (int k = 0; k <= numeral.length; ++k) out[k] = numeral.text[k];
  return numeral.length;
}

unsigned ansiCodePage(LCID lcid) {
  char text[6] = {};
  win::GetLocaleInfoA(lcid, LOCALE_IDEFAULTANSICODEPAGE, text, 6);
  text[5] = 0;
  return static_cast<unsigned>(std::atoi(text));
}

namespace {

// The most units that numberText writes: a sign and ten digits, or a zero-padded width of at
// most five.
constexpr int maxNumberText = 24;

// The text of a decimal number as wsprintf writes "%d" (zeroWidth 0) or "%0<zeroWidth>d": the
// width counts the sign, and zeros go between the sign and the digits.
int numberText(wchar *out, long value, int zeroWidth) {
  if (value >= 0 && value < 100 && zeroWidth <= 2) {
    // The common case: a field of one or two digits.
    if (value < 10 && zeroWidth < 2) {
      out[0] = static_cast<wchar>(u'0' + value);
      return 1;
    }
    out[0] = static_cast<wchar>(u'0' + value / 10);
    out[1] = static_cast<wchar>(u'0' + value % 10);
    return 2;
  }
  if (value >= 0 && value < 10000 && zeroWidth <= 4) {
    // Years, days of the year and the like: at most four digits, and no more zeros than that.
    const int digits = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4;
    const int len = digits > zeroWidth ? digits : zeroWidth;
    auto rest = static_cast<unsigned>(value);
    for (int k = len - 1; k >= 0; --k) {
      out[k] = static_cast<wchar>(u'0' + rest % 10);
      rest /= 10;
    }
    return len;
  }
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  int n = 1;
  for (unsigned long rest = magnitude / 10; rest != 0; rest /= 10) ++n;
  int len = 0;
  if (value < 0) out[len++] = u'-';
  for (int pad = zeroWidth - n - len; pad > 0; --pad) out[len++] = u'0';
  // The digits go straight to their places, the last first.
  len += n;
  for (int k = len - 1; k >= len - n; --k) {
    out[k] = static_cast<wchar>(u'0' + magnitude % 10);
    magnitude /= 10;
  }
  return len;
}

// The locale's sort for the case of the names, had on first need for the formatter's frame: the
// kept table of the sort borrowed without a reference when it is there and current (nothing that
// other threads share is written), else a locale handle made and destroyed with the frame.
class LazyHandle {
 public:
  explicit LazyHandle(LCID lcid) : lcid_(lcid) {}
  ~LazyHandle() {
    if (handle_) lxldestroy(handle_);
  }
  LazyHandle(const LazyHandle &) = delete;
  LazyHandle &operator=(const LazyHandle &) = delete;
  LXHANDLE get() {
    if (!tried_) {
      tried_ = true;
      if (borrowed_.borrowByLcid(lcid_)) {
        record_.sortTable = borrowed_.table();
        record_.lcid = lcid_;
        return &record_;
      }
      handle_ = lxldefault(lcid_);
    }
    return handle_ ? handle_ : (borrowed_.table() ? &record_ : nullptr);
  }

 private:
  LCID lcid_;
  bool tried_ = false;
  LXHANDLE handle_ = nullptr;
  BorrowedSort borrowed_;
  LocaleHandle record_{};
};

class Formatter {
 public:
  Formatter(LCID lcid, wchar *out, int capacity, const SYSTEMTIME &st, const NameWidths &widths,
            const YearPosition &position)
      : lcid_(lcid), pos_(out), room_(capacity), st_(st), widths_(widths), position_(position),
        handle_(lcid) {}

  int run(const std::uint16_t *model) {
    for (std::size_t k = 0; model[k] != element::End;) {
      const std::uint16_t code = model[k];
      int status;
      if (code == element::QuotedLiteral) {
        const int n = model[k + 1];
        status = putLiteral(model + k + 2, n);
        k += 2 + static_cast<std::size_t>(n);
      } else if (code == element::CharLiteral) {
        status = putLiteral(model + k + 1, 1);
        k += 2;
      } else {
        status = putElement(code, model[k + 1]);
        k += 2;
      }
      if (status < 0) return status;
    }
    *pos_ = 0;
    return room_;
  }

 private:
  int putLiteral(const std::uint16_t *text, int n) {
    if (room_ - n <= 0) return LXERR_NOROOM;
    for (int k = 0; k < n; ++k) pos_[k] = static_cast<wchar>(text[k]);
    advance(n);
    return 0;
  }

  void advance(int n) {
    pos_ += n;
    room_ -= n;
  }

  // Writes a number that needs at least `ruleWidth` units (plus the one kept for the NUL); a
  // longer text must fit whole.
  int putNumber(long value, int ruleWidth, int zeroWidth, std::uint16_t flags) {
    if (room_ > maxNumberText) {
      // Any number fits: write it in place.
      advance(numberText(pos_, value, zeroWidth));
    } else {
      wchar text[maxNumberText];
      const int len = numberText(text, value, zeroWidth);
      const int need = len > ruleWidth ? len : ruleWidth;
      if (room_ - need <= 0) return LXERR_NOROOM;
      for (int k = 0; k < len; ++k) pos_[k] = text[k];
      advance(len);
    }
    if (flags & DM_ORDINAL) {
      if (room_ - 2 <= 0) return LXERR_NOROOM;
      const unsigned long last = (value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value)) % 10;
      const char *suffix = last == 1 ? "ST" : last == 2 ? "ND" : last == 3 ? "RD" : "TH";
      pos_[0] = static_cast<wchar>(suffix[0]);
      pos_[1] = static_cast<wchar>(suffix[1]);
      advance(2);
    }
    return 0;
  }

  int oneDigit(long value, std::uint16_t flags) { return putNumber(value, 1, 0, flags); }
  int twoDigit(long value, std::uint16_t flags) {
    if ((flags & DM_FILL) || value > 9) return putNumber(value, 2, 2, flags);
    return putNumber(value, 1, 0, flags);
  }
  int wide(long value, int width, std::uint16_t flags) {
    return putNumber(value, width, (flags & DM_FILL) ? width : 0, flags);
  }

  int putElement(std::uint16_t code, std::uint16_t flags) {
    using namespace element;
    const long year = static_cast<std::int16_t>(st_.wYear);
    const long uyear = st_.wYear;
    switch (code) {
      case Century: return twoDigit((uyear + 99) / 100, flags);
      case Year1: return oneDigit(uyear % 10, flags);
      case Year2:
      case RoundYear: return twoDigit(uyear % 100, flags);
      case Year3: return wide(uyear % 1000, 3, flags);
      case Year4: return wide(year, 4, flags);
      case IsoYear1: return oneDigit(isoYearValue() % 10, flags);
      case IsoYear2: return twoDigit(isoYearValue() % 100, flags);
      case IsoYear3: return wide(isoYearValue() % 1000, 3, flags);
      case IsoYear4: return wide(isoYearValue(), 4, flags);
      case Quarter: return oneDigit((st_.wMonth + 2) / 3, flags);
      case Month: return twoDigit(st_.wMonth, flags);
      case IsoWeek: return twoDigit(isoWeek(position_.yearDay, static_cast<std::int16_t>(st_.wYear)), flags);
      case YearWeek: return twoDigit((position_.yearDay + 6) / 7, flags);
      case MonthWeek: return oneDigit((st_.wDay + 6) / 7, flags);
      case WeekDay: return oneDigit(st_.wDayOfWeek == 0 ? 7 : st_.wDayOfWeek, flags);
      case Day: return twoDigit(st_.wDay, flags);
      case YearDay: return wide(position_.yearDay, 3, flags);
      case Hour24: return twoDigit(st_.wHour, flags);
      case Hour12: return twoDigit(st_.wHour <= 12 ? st_.wHour : st_.wHour - 12, flags);
      case Minute: return twoDigit(st_.wMinute, flags);
      case Second: return twoDigit(st_.wSecond, flags);
      case DaySeconds:
        return wide((static_cast<long>(st_.wHour) * 60 + st_.wMinute) * 60 + st_.wSecond, 5, flags);
      case DayNumber:
        return putNumber(dateToDayNumber(static_cast<std::int16_t>(st_.wYear),
                                         static_cast<std::int16_t>(st_.wMonth),
                                         static_cast<std::int16_t>(st_.wDay),
                                         static_cast<std::int16_t>(position_.yearDay)),
                         8, 0, flags);
      case MonthName:
        return putName(st_.wMonth == 0 ? 0 : LOCALE_SMONTHNAME1 + st_.wMonth - 1, widths_.monthNameWidth, flags);
      case MonthAbbrev:
        return putName(st_.wMonth == 0 ? 0 : LOCALE_SABBREVMONTHNAME1 + st_.wMonth - 1,
                       widths_.monthAbbrevWidth, flags);
      case DayName:
        return putName(LOCALE_SDAYNAME1 + (st_.wDayOfWeek + 6) % 7, widths_.dayNameWidth, flags);
      case DayAbbrev:
        return putName(LOCALE_SABBREVDAYNAME1 + (st_.wDayOfWeek + 6) % 7, widths_.dayAbbrevWidth, flags);
      case Designator:
        // The designator is upper or lower case, never an initial capital.
        return putName(st_.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359, widths_.designatorWidth,
                       static_cast<std::uint16_t>(flags & (DM_FILL | DM_UPPER)));
      case RomanMonth: return putRoman(flags);
      default: return 0;
    }
  }

  long isoYearValue() const {
    return isoYear(position_.yearDay, static_cast<std::int16_t>(st_.wYear));
  }

  int putRoman(std::uint16_t flags) {
    if (room_ <= 4) return LXERR_NOROOM;
    int n = romanMonthText(pos_, static_cast<std::int16_t>(st_.wMonth));
    if (flags & DM_FILL)
      while (n < 4) pos_[n++] = u' ';
    advance(n);
    return 0;
  }

  // Writes one locale name (type 0: the empty name of month 0) in the case of `flags`, padded
  // with blanks to `width` in fill mode. The name never takes the unit kept for the NUL.
  int putName(LCTYPE type, int width, std::uint16_t flags) {
    if (width >= room_) return LXERR_NOROOM;
    LocaleText text;
    if (type != 0 && !text.read(texts(), lcid_, type)) return LXERR_LOCALE;
    const int n = type != 0 ? text.length() : 0;
    const int space = room_ - 1;
    int written = 0;
    if (n > 0) {
      // A destination of 0 units would be read as a size query by the mapping calls.
      if (space == 0) return LXERR_NOROOM;
      written = mapName(text.data(), n, space, flags);
      if (written < 0) return written;
    }
    if (flags & DM_FILL)
      while (written < width) pos_[written++] = u' ';
    advance(written);
    return 0;
  }

  int mapName(const wchar *text, int n, int space, std::uint16_t flags) {
    const int mapFlags = (flags & DM_UPPER) ? LXMAP_UPPERCASE
                         : (flags & DM_INITCAP) ? LXMAP_INITCAP
                                                : LXMAP_LOWERCASE;
    if (LXHANDLE h = handle_.get()) {
      const int r = lxMapStringW(h, mapFlags | LXMAP_LENGTHGIVEN, pos_, space, text, n);
      if (r >= 0) return r;
      if (r == LXERR_NOROOM) return r;
      // Any other refusal of the sort's mapping: map as the locale does without a sort.
    }
    if (mapFlags == LXMAP_INITCAP) {
      // Without a sort, an initial capital is the name as the locale writes it.
      if (n > space) return LXERR_NOROOM;
      for (int k = 0; k < n; ++k) pos_[k] = text[k];
      return n;
    }
    const DWORD caseFlag = mapFlags == LXMAP_UPPERCASE ? LCMAP_UPPERCASE : LCMAP_LOWERCASE;
    const int r = win::LCMapStringW(lcid_, caseFlag, text, n, pos_, space);
    if (r > 0) return r;
    return win::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? LXERR_NOROOM : LXERR_LOCALE;
  }

  // The locale's texts, found at the first name.
  const platform::LocaleTexts &texts() {
    if (!textsOpen_) {
      texts_.open(lcid_);
      textsOpen_ = true;
    }
    return texts_;
  }

  LCID lcid_;
  wchar *pos_;
  int room_;
  const SYSTEMTIME &st_;
  const NameWidths &widths_;
  const YearPosition &position_;
  LazyHandle handle_;
  platform::LocaleTexts texts_;
  bool textsOpen_ = false;
};

}  // namespace

int formatDate(LCID lcid, wchar *out, int capacity, const wchar *model, const SYSTEMTIME &st) {
  NameWidths widths;
  if (getNameWidths(lcid, widths) != 0) return LXERR_LOCALE;
  // Of the year position the formatter uses the day of the year alone, which the locale's
  // first-week rule does not change: the rule is not looked up.
  YearPosition position;
  if (!yearDayOf(st, position.yearDay)) return LXERR_LOCALE;
  ModelBuffer compiled(model);
  if (!compiled.get()) return LXERR_FORMAT;
  if (capacity < 1) return LXERR_NOROOM;
  Formatter formatter(lcid, out, capacity, st, widths, position);
  const int room = formatter.run(compiled.get());
  if (room < 0) return room;
  return capacity - room;
}

}  // namespace talvex
