// locale_date.cpp: GetDateFormat and GetTimeFormat, the Windows picture language over the names
// and pictures of the locale records.
#include "platform/posix/locale_buffer.h"
#include "platform/posix/locale_data.h"

#include <climits>
#include <cstring>
#include <ctime>

namespace talvex::win {

namespace {

// Text written into the caller's buffer as far as it reaches, with the full count kept, so that
// one pass gives both the text and the size it needs.
struct Output {
  WCHAR *dest;
  int capacity;
  int count = 0;
  bool overflow = false;

  void put(char16_t c) {
    if (count >= INT_MAX - 1) {
      overflow = true;
      return;
    }
    if (count < capacity) dest[count] = c;
    ++count;
  }
  void put(std::u16string_view text) {
    for (char16_t c : text) put(c);
  }
  void number(unsigned value, int minDigits) {
    char16_t digits[12];
    int n = 0;
    do {
      digits[n++] = static_cast<char16_t>(u'0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (; n < minDigits; ++n) digits[n] = u'0';
    while (n > 0) put(digits[--n]);
  }
};

int runLength(const WCHAR *p) {
  int n = 1;
  while (p[n] == p[0]) ++n;
  return n;
}

// Copies a quoted literal that starts at p (on the opening quote) and returns the position after
// it. Inside quotes '' is a quote; a quote that is never closed runs to the end.
const WCHAR *copyQuoted(const WCHAR *p, Output *out) {
  for (++p; *p; ++p) {
    if (*p == u'\'') {
      if (p[1] != u'\'') return p + 1;
      ++p;
    }
    if (out != nullptr) out->put(*p);
  }
  return p;
}

bool isLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned daysInMonth(unsigned year, unsigned month) {
  constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// The Gregorian dates that Windows can hold: from 1 January 1601 to the end of 30827.
bool isValidDate(const SYSTEMTIME &t) {
  return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= daysInMonth(t.wYear, t.wMonth);
}

bool isValidTime(const SYSTEMTIME &t) {
  return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

// 0 = Sunday; the day of the week is computed, never taken from the caller.
unsigned dayOfWeek(unsigned year, unsigned month, unsigned day) {
  constexpr unsigned offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

SYSTEMTIME localNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm parts{};
  localtime_r(&now.tv_sec, &parts);
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(parts.tm_year + 1900);
  t.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  t.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  t.wDay = static_cast<WORD>(parts.tm_mday);
  t.wHour = static_cast<WORD>(parts.tm_hour);
  t.wMinute = static_cast<WORD>(parts.tm_min);
  t.wSecond = static_cast<WORD>(parts.tm_sec);
  t.wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
  return t;
}

// Whether a date picture shows the day as a number ("d" or "dd" outside quotes): a full month
// name then takes the form it has next to a day number.
bool showsDayNumber(const WCHAR *p) {
  while (*p) {
    if (*p == u'\'') {
      p = copyQuoted(p, nullptr);
      continue;
    }
    int n = runLength(p);
    if (*p == u'd' && n <= 2) return true;
    p += n;
  }
  return false;
}

void formatDate(const posix::LocaleRecord &r, const SYSTEMTIME &t, const WCHAR *p, Output &out) {
  using namespace posix;
  bool genitive = showsDayNumber(p);
  unsigned weekday = (dayOfWeek(t.wYear, t.wMonth, t.wDay) + 6) % 7;  // 0 = Monday
  while (*p) {
    if (*p == u'\'') {
      p = copyQuoted(p, &out);
      continue;
    }
    int n = runLength(p);
    switch (*p) {
      case u'd':
        if (n <= 2)
          out.number(t.wDay, n);
        else
          out.put(r.get((n == 3 ? slotSAbbrevDayName1 : slotSDayName1) + static_cast<int>(weekday)));
        break;
      case u'M':
        if (n <= 2)
          out.number(t.wMonth, n);
        else if (n == 3)
          out.put(r.get(slotSAbbrevMonthName1 + t.wMonth - 1));
        else
          out.put(r.get((genitive ? slotGenitiveMonth1 : slotSMonthName1) + t.wMonth - 1));
        break;
      case u'y':
        if (n <= 2)
          out.number(t.wYear % 100u, n);
        else
          out.number(t.wYear, 1);
        break;
      case u'g':
        out.put(r.get(slotEra));
        break;
      default:
        for (int i = 0; i < n; ++i) out.put(p[i]);
        break;
    }
    p += n;
  }
}

void formatTime(const posix::LocaleRecord &r, const SYSTEMTIME &t, DWORD flags, const WCHAR *p,
                Output &out) {
  using namespace posix;
  // The text between two elements belongs to the element after it: when that one is left out,
  // so is its separator. After a leading element that is left out, the text up to the next one
  // goes as well.
  int literalStart = 0;
  bool anyShown = false;
  bool skipLiteral = false;
  auto shown = [&] {
    anyShown = true;
    skipLiteral = false;
    literalStart = out.count;
  };
  auto dropped = [&] {
    out.count = literalStart;
    if (!anyShown) skipLiteral = true;
  };
  std::u16string_view marker = r.get(t.wHour < 12 ? slotS1159 : slotS2359);
  while (*p) {
    if (*p == u'\'') {
      Output *target = skipLiteral ? nullptr : &out;
      p = copyQuoted(p, target);
      continue;
    }
    int n = runLength(p);
    int digits = n >= 2 ? 2 : 1;
    switch (*p) {
      case u'h':
        if (flags & TIME_FORCE24HOURFORMAT)
          out.number(t.wHour, digits);
        else
          out.number(t.wHour % 12 == 0 ? 12u : t.wHour % 12u, digits);
        shown();
        break;
      case u'H':
        out.number(t.wHour, digits);
        shown();
        break;
      case u'm':
        if (flags & TIME_NOMINUTESORSECONDS) {
          dropped();
        } else {
          out.number(t.wMinute, digits);
          shown();
        }
        break;
      case u's':
        if (flags & (TIME_NOMINUTESORSECONDS | TIME_NOSECONDS)) {
          dropped();
        } else {
          out.number(t.wSecond, digits);
          shown();
        }
        break;
      case u't':
        if (flags & TIME_NOTIMEMARKER) {
          dropped();
        } else {
          out.put(n == 1 ? marker.substr(0, marker.empty() ? 0 : 1) : marker);
          shown();
        }
        break;
      default:
        if (!skipLiteral)
          for (int i = 0; i < n; ++i) out.put(p[i]);
        break;
    }
    p += n;
  }
}

int fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// Ends a formatted text: its NUL, the count with it, or the failure when it does not fit.
int finish(Output &out, int size) {
  out.put(u'\0');
  if (out.overflow) return fail(ERROR_INSUFFICIENT_BUFFER);
  if (size == 0) return out.count;
  if (out.count > size) return fail(ERROR_INSUFFICIENT_BUFFER);
  return out.count;
}

const posix::LocaleRecord *recordOf(LCID lcid) {
  int index = posix::localeIndex(posix::resolveLcid(lcid));
  if (index < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const posix::LocaleRecord *record = posix::localeRecord(index);
  if (record == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return record;
}

// A picture of the record as a NUL-terminated text.
struct Picture {
  WCHAR text[256];
  explicit Picture(std::u16string_view from) {
    std::size_t n = from.size() < 255 ? from.size() : 255;
    std::memcpy(text, from.data(), n * sizeof(WCHAR));
    text[n] = u'\0';
  }
};

// The ANSI form of GetDateFormat and GetTimeFormat: the picture converted from the locale's ANSI
// code page (or the system's, with LOCALE_USE_CP_ACP), the wide form called, and its text
// converted back.
template <typename WideForm>
int ansiForm(LCID lcid, DWORD flags, const char *picture, char *buffer, int size, WideForm wide) {
  if (size < 0 || (size > 0 && buffer == nullptr)) return fail(ERROR_INVALID_PARAMETER);
  LCID resolved = posix::resolveLcid(lcid);
  if (posix::localeIndex(resolved) < 0) return fail(ERROR_INVALID_PARAMETER);
  UINT codePage = posix::ansiCodePageFor(resolved, (flags & LOCALE_USE_CP_ACP) != 0);
  flags &= ~LOCALE_USE_CP_ACP;

  const WCHAR *widePicture = nullptr;
  posix::TextBuffer<WCHAR> pictureBuffer(picture ? std::strlen(picture) + 1 : 1);
  if (picture != nullptr) {
    if (pictureBuffer.get() == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
    int units = win::MultiByteToWideChar(codePage, 0, picture, -1, pictureBuffer.get(),
                                         static_cast<int>(std::strlen(picture) + 1));
    if (units == 0) return 0;
    widePicture = pictureBuffer.get();
  }
  int needed = wide(resolved, flags, widePicture, nullptr, 0);
  if (needed == 0) return 0;
  posix::TextBuffer<WCHAR> text(static_cast<std::size_t>(needed));
  if (text.get() == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
  if (wide(resolved, flags, widePicture, text.get(), needed) == 0) return 0;
  int bytes = win::WideCharToMultiByte(codePage, 0, text.get(), needed, nullptr, 0, nullptr, nullptr);
  if (bytes == 0) return 0;
  if (size == 0) return bytes;
  if (bytes > size) return fail(ERROR_INSUFFICIENT_BUFFER);
  return win::WideCharToMultiByte(codePage, 0, text.get(), needed, buffer, size, nullptr, nullptr);
}

}  // namespace

int GetDateFormatW(LCID lcid, DWORD flags, const SYSTEMTIME *date, const WCHAR *picture,
                   WCHAR *buffer, int size) {
  if (size < 0 || (size > 0 && buffer == nullptr)) return fail(ERROR_INVALID_PARAMETER);
  DWORD form = flags & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP);
  if (form != 0 && form != DATE_SHORTDATE && form != DATE_LONGDATE && form != DATE_YEARMONTH)
    return fail(ERROR_INVALID_FLAGS);
  // A picture of the caller's own cannot be combined with a choice of the locale's pictures.
  if (picture != nullptr && form != 0) return fail(ERROR_INVALID_FLAGS);
  const posix::LocaleRecord *record = recordOf(lcid);
  if (record == nullptr) return 0;
  SYSTEMTIME t = date != nullptr ? *date : localNow();
  if (!isValidDate(t)) return fail(ERROR_INVALID_PARAMETER);

  int slot = form == DATE_LONGDATE   ? posix::slotSLongDate
             : form == DATE_YEARMONTH ? posix::slotSYearMonth
                                      : posix::slotSShortDate;
  Picture own(record->get(slot));
  const WCHAR *p = picture != nullptr ? picture : own.text;
  Output out{buffer, size};
  formatDate(*record, t, p, out);
  return finish(out, size);
}

int GetTimeFormatW(LCID lcid, DWORD flags, const SYSTEMTIME *time, const WCHAR *picture,
                   WCHAR *buffer, int size) {
  if (size < 0 || (size > 0 && buffer == nullptr)) return fail(ERROR_INVALID_PARAMETER);
  constexpr DWORD timeFlags =
      TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT;
  DWORD options = flags & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP);
  if (options & ~timeFlags) return fail(ERROR_INVALID_FLAGS);
  const posix::LocaleRecord *record = recordOf(lcid);
  if (record == nullptr) return 0;
  SYSTEMTIME t = time != nullptr ? *time : localNow();
  // Only the time of day is read; the date fields may hold anything.
  if (!isValidTime(t)) return fail(ERROR_INVALID_PARAMETER);
  Picture own(record->get(posix::slotSTimeFormat));
  Output out{buffer, size};
  formatTime(*record, t, options, picture != nullptr ? picture : own.text, out);
  return finish(out, size);
}

int GetDateFormatA(LCID lcid, DWORD flags, const SYSTEMTIME *date, const char *picture, char *buffer,
                   int size) {
  // The clock is read once, so that the size asked for is the size written.
  SYSTEMTIME now = date != nullptr ? *date : localNow();
  return ansiForm(lcid, flags, picture, buffer, size,
                  [&now](LCID l, DWORD f, const WCHAR *p, WCHAR *b, int s) {
                    return GetDateFormatW(l, f, &now, p, b, s);
                  });
}

int GetTimeFormatA(LCID lcid, DWORD flags, const SYSTEMTIME *time, const char *picture, char *buffer,
                   int size) {
  SYSTEMTIME now = time != nullptr ? *time : localNow();
  return ansiForm(lcid, flags, picture, buffer, size,
                  [&now](LCID l, DWORD f, const WCHAR *p, WCHAR *b, int s) {
                    return GetTimeFormatW(l, f, &now, p, b, s);
                  });
}

}  // namespace talvex::win
