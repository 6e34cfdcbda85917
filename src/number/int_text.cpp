// int_text.cpp: 32-bit integers to and from decimal text, optionally grouped by threes with the
// locale's thousands separator. The wide forms do the work; the ANSI forms convert through UCS-2.
#include "guard.h"
#include "number/locale_text.h"
#include "scratch.h"
#include "talvex.h"

#include <cstdint>

namespace talvex::number {

using namespace talvex::win;

namespace {

// The thousands separator: up to four units.
struct Separator {
  // Four units plus the NUL that GetLocaleInfoW also writes.
  wchar text[5] = {};
  int length = 0;
};

// GetLocaleInfoW counts the NUL, so a "," gives n = 2 and length 1. An empty separator gives
// length 0 and is no failure.
bool readSeparator(LCID lcid, Separator &separator) {
  int n = win::GetLocaleInfoW(lcid, LOCALE_STHOUSAND, separator.text, 5);
  if (n <= 0) return false;
  separator.length = n - 1;
  return true;
}

bool isDigit(wchar c) { return c >= '0' && c <= '9'; }

// The full length is worked out before anything is written, so a number that does not fit leaves
// `out` untouched. The text is then filled from right to left: digits, then zeros up to `width`.
// -1234567 grouped by "," needs 7 digits, 1 sign and 2 separators, so `size` must be at least 11.
int intToStringW(LCID lcid, wchar *out, unsigned size, int value, unsigned width, bool group) {
  const bool negative = value < 0;
  // Negated as unsigned because -2147483648 has no positive int; this way it gives 2147483648.
  std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  int digits = 1;
  for (std::uint32_t m = magnitude; m >= 10; m /= 10) ++digits;
  Separator separator;
  if (group && !readSeparator(lcid, separator)) return LXERR_LOCALE;
  std::uint64_t length = static_cast<std::uint64_t>(digits) + (negative ? 1 : 0);
  // No separator stands before the first digit: 3 digits need none, 4 need one, 7 need two.
  if (group) length += static_cast<std::uint64_t>(separator.length) * ((digits - 1) / 3);
  // The NUL needs a place of its own.
  if (length >= size || width >= size || (width != 0 && width < length)) return LXERR_NOROOM;
  if (out == nullptr) return LXERR_NOROOM;
  const std::uint64_t outLength = width != 0 ? width : length;
  if (outLength > 0x7FFFFFFF) return LXERR_NOROOM;

  out[outLength] = 0;
  std::uint64_t pos = outLength;  // one past the next unit to write, moving left
  const std::uint64_t start = negative ? 1 : 0;
  // The sign takes the first place and the zeros stop after it: -42 with width 6 gives "-00042".
  if (negative) out[0] = '-';
  auto putSeparator = [&] {
    pos -= static_cast<std::uint64_t>(separator.length);
    for (int i = 0; i < separator.length; ++i) out[pos + static_cast<std::uint64_t>(i)] = separator.text[i];
  };
  int inGroup = 0;
  // Runs at least once, so that 0 is written as one digit.
  do {
    if (group && inGroup == 3) {
      putSeparator();
      inGroup = 0;
    }
    out[--pos] = static_cast<wchar>('0' + magnitude % 10);
    magnitude /= 10;
    ++inGroup;
  } while (magnitude != 0);
  // Zeros up to the width, grouped on: a separator only where a position is left after it.
  while (pos > start) {
    // With ",", 1234 in width 9 becomes "0,001,234". In width 8 only one place is left when the
    // separator is due, so it gets a zero instead: "0001,234". From then on inGroup is past 3 and
    // the rest is filled with zeros alone.
    if (group && inGroup == 3 && pos - start > static_cast<std::uint64_t>(separator.length)) {
      putSeparator();
      inGroup = 0;
      continue;
    }
    out[--pos] = '0';
    ++inGroup;
  }
  return static_cast<int>(outLength);
}

int intToStringA(LCID lcid, char *out, unsigned size, int value, unsigned width, bool group) {
  if (size > 0x3FFFFFFFu) return LXERR_INVALID;  // no scratch block of that size
  ScratchBlock<wchar> scratch(static_cast<std::size_t>(size) * 2);
  if (!scratch) return LXERR_INVALID;
  // The limit above keeps size * 2 within an int. A size of 0 always ends in an error here, so the
  // conversion below never gets a 0, which would only ask for the length needed.
  int result = intToStringW(lcid, scratch.get(), size * 2, value, width, group);
  if (result <= 0) return result;
  UINT codePage = 0;
  if (!ansiCodePage(lcid, codePage)) return LXERR_LOCALE;
  if (out == nullptr) return LXERR_NOROOM;
  // result + 1 takes the NUL along; it is taken off the returned byte count again.
  int bytes = win::WideCharToMultiByte(codePage, WC_COMPOSITECHECK, scratch.get(), result + 1, out,
                                       static_cast<int>(size), nullptr, nullptr);
  return bytes > 0 ? bytes - 1 : LXERR_NOROOM;
}

// The maximum length: its low 16 bits, signed; -1 means 32767. Other negative values allow
// nothing to be read.
int maximumLength(int maximum) {
  // 0x10005 counts as 5 and 65535 as -1, while 40000 turns into -25536 and so allows nothing.
  int m = static_cast<std::int16_t>(maximum & 0xFFFF);
  if (m == -1) return 32767;
  return m < 0 ? 0 : m;
}

// Reads an optional sign and then digits, with no blanks skipped. A failure returns 0 and puts
// `end` back at the start of the text.
int stringToIntW(LCID lcid, const wchar *text, int maximum, bool group, const wchar **end, int *status) {
  auto finish = [&](int code, int value, const wchar *stop) {
    if (status != nullptr) *status = code;
    if (end != nullptr) *end = code == 0 ? stop : text;
    return code == 0 ? value : 0;
  };
  const int limit = maximumLength(maximum);
  if (text == nullptr) return finish(LXERR_INVALID, 0, text);
  Separator separator;
  if (group && !readSeparator(lcid, separator)) return finish(LXERR_LOCALE, 0, text);
  if (limit == 0) return finish(0, 0, text);

  int i = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    i = 1;
  }
  // Also catches a sign that uses up the maximum, such as "-5" with a maximum of 1.
  if (i >= limit || !isDigit(text[i])) return finish(LXERR_NODIGITS, 0, text);
  // The negative range reaches one further, so "-2147483648" is accepted and "2147483648" is not.
  const std::uint64_t bound = negative ? 2147483648u : 2147483647u;
  std::uint64_t magnitude = 0;
  while (i < limit && isDigit(text[i])) {
    magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
    // Checked after each digit, so the 64-bit magnitude cannot overflow however many digits
    // follow.
    if (magnitude > bound) return finish(LXERR_NOROOM, 0, text);
    ++i;
    // A separator may follow any digit, not only every third: "1,2,34" gives 1234. It is skipped
    // only if the maximum leaves a unit after it, so "1,234" with a maximum of 2 stops at the
    // comma.
    if (group && limit - i > separator.length) {
      int k = 0;
      while (k < separator.length && text[i + k] == separator.text[k]) ++k;
      if (k == separator.length) i += k;
    }
  }
  const std::int64_t signedValue = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return finish(0, static_cast<int>(signedValue), text + i);
}

int stringToIntA(LCID lcid, const char *text, int maximum, bool group, const char **end, int *status) {
  if (end != nullptr) *end = text;
  auto fail = [&](int code) {
    if (status != nullptr) *status = code;
    return 0;
  };
  if (text == nullptr) return fail(LXERR_INVALID);
  const int limit = maximumLength(maximum);
  int count = 0;
  while (count < limit && text[count] != '\0') ++count;
  if (count < limit) ++count;  // the NUL within the maximum is converted too
  if (count == 0) {
    // Nothing may be read: as the wide form, value 0 and no failure (the separator is still
    // checked when grouping is asked for).
    Separator separator;
    if (group && !readSeparator(lcid, separator)) return fail(LXERR_LOCALE);
    return fail(0);
  }
  ScratchBlock<wchar> scratch(static_cast<std::size_t>(count) * 2);
  if (!scratch) return fail(LXERR_INVALID);
  UINT codePage = 0;
  if (!ansiCodePage(lcid, codePage)) return fail(LXERR_LOCALE);
  int units = win::MultiByteToWideChar(codePage, MB_PRECOMPOSED, text, count, scratch.get(), count * 2);
  if (units <= 0) return fail(LXERR_LOCALE);
  const wchar *stop = nullptr;
  int code = 0;
  // Passing `units` as the maximum keeps the parser inside the converted text even when that has
  // no NUL.
  int value = stringToIntW(lcid, scratch.get(), units, group, &stop, &code);
  if (status != nullptr) *status = code;
  // The wide stop position is turned into a byte offset by measuring the parsed part in the code
  // page, since one unit may take several bytes. After a failure `stop` is the start of the
  // scratch text and `end` stays at `text`.
  if (end != nullptr && stop != nullptr && stop != scratch.get()) {
    int before = static_cast<int>(stop - scratch.get());
    *end = text + win::WideCharToMultiByte(codePage, WC_COMPOSITECHECK, scratch.get(), before, nullptr,
                                           0, nullptr, nullptr);
  }
  return value;
}

}  // namespace

}  // namespace talvex::number

using namespace talvex;

int LXAPI lxIntToStringW(LCID lcid, LXWCHAR *out, unsigned int outSize, int value, unsigned int width,
                         int group) {
  return guarded(LXERR_INVALID, [&] {
    return number::intToStringW(lcid, reinterpret_cast<wchar *>(out), outSize, value, width, group != 0);
  });
}

int LXAPI lxIntToStringA(LCID lcid, char *out, unsigned int outSize, int value, unsigned int width,
                         int group) {
  return guarded(LXERR_INVALID,
                 [&] { return number::intToStringA(lcid, out, outSize, value, width, group != 0); });
}

// A result of 0 can be a parsed zero or a failure; only `status` tells them apart.
int LXAPI lxStringToIntW(LCID lcid, const LXWCHAR *text, int maximum, int group, const LXWCHAR **end,
                         int *status) {
  return guarded(0, [&] {
    return number::stringToIntW(lcid, reinterpret_cast<const wchar *>(text), maximum, group != 0,
                                reinterpret_cast<const wchar **>(end), status);
  });
}

int LXAPI lxStringToIntA(LCID lcid, const char *text, int maximum, int group, const char **end,
                         int *status) {
  return guarded(0, [&] { return number::stringToIntA(lcid, text, maximum, group != 0, end, status); });
}
