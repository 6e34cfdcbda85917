// picture.cpp: Windows number and currency pictures (NUMBERFMT, CURRENCYFMT) to number format
// models. The model is built from the right end of the caller's buffer leftwards and always fills
// it: the integer part takes whatever room the other elements leave. The ANSI and wide forms are
// the same code over their own character type and locale calls.
#include "guard.h"
#include "talvex.h"

#include "platform/win32.h"

#include <cstdint>

namespace talvex::number {

using namespace talvex::win;

namespace {

int localeInfo(LCID lcid, LCTYPE type, char *buffer, int size) {
  return win::GetLocaleInfoA(lcid, type, buffer, size);
}
int localeInfo(LCID lcid, LCTYPE type, wchar *buffer, int size) {
  return win::GetLocaleInfoW(lcid, type, buffer, size);
}

// Whether a picture's text equals a locale value, its NUL included; a failed lookup matches
// nothing. The comparison stops at the first difference, so it never reads past the text's NUL.
template <typename Char>
bool equalsLocale(LCID lcid, const Char *text, LCTYPE type) {
  if (text == nullptr) return false;
  Char value[4] = {};
  int n = localeInfo(lcid, type, value, 4);
  if (n <= 0) return false;
  for (int i = 0; i < n; ++i)
    if (text[i] != value[i]) return false;
  return true;
}

enum class CurrencyPlace { none, leading, trailing };
enum class SignElement { none, parentheses, trailingMinus, trailingSign };

struct Shape {
  CurrencyPlace currency;
  SignElement sign;
  int room;
};

Shape numberShape(std::uint32_t negativeOrder) {
  switch (negativeOrder) {
    case 0: return {CurrencyPlace::none, SignElement::parentheses, 2};
    case 3:
    case 4: return {CurrencyPlace::none, SignElement::trailingSign, 1};
    default: return {CurrencyPlace::none, SignElement::none, 0};  // a leading minus is the default
  }
}

Shape currencyShape(std::uint32_t negativeOrder) {
  switch (negativeOrder) {
    case 0:
    case 14: return {CurrencyPlace::leading, SignElement::parentheses, 3};
    case 1:
    case 2:
    case 9:
    case 12: return {CurrencyPlace::leading, SignElement::none, 1};
    case 3:
    case 11: return {CurrencyPlace::leading, SignElement::trailingMinus, 3};
    case 4:
    case 15: return {CurrencyPlace::trailing, SignElement::parentheses, 3};
    case 5:
    case 8: return {CurrencyPlace::trailing, SignElement::none, 1};
    case 6:
    case 7:
    case 10:
    case 13: return {CurrencyPlace::trailing, SignElement::trailingMinus, 3};
    default: return {CurrencyPlace::none, SignElement::none, 0};
  }
}

// The fields common to both records.
template <typename Char>
struct Picture {
  std::uint32_t numDigits, leadingZero, grouping;
  const Char *decimalSep, *thousandSep;
  std::uint32_t negativeOrder;
  const Char *currencySymbol;  // null for a number picture
  bool currency;
};

template <typename Char>
int convertPicture(LCID lcid, Char *out, int outSize, const Picture<Char> &picture) {
  // A size below 3 leaves no room for FM and the NUL; a negative size is no size at all.
  if (out == nullptr || outSize < 3) return LXERR_NOROOM;
  const int size = outSize >= 65 ? 65 : outSize;
  out[size - 1] = 0;
  int room = size - 3;
  // The whole count, not its low 16 bits: a count that wraps to a small number must not write
  // thousands of digits.
  if (picture.numDigits > static_cast<std::uint32_t>(room)) return LXERR_NOROOM;

  int pos = size - 2;  // the next position to write, moving left
  auto put = [&](char c) { out[pos--] = static_cast<Char>(c); };

  const Shape shape = picture.currency ? currencyShape(picture.negativeOrder) : numberShape(picture.negativeOrder);
  const char currencyLetter =
      equalsLocale(lcid, picture.currencySymbol, LOCALE_SINTLSYMBOL) ? 'C' : 'L';
  if (picture.currency) {
    out[0] = static_cast<Char>('F');
    out[1] = static_cast<Char>('M');
  }
  // The sign and currency letters need their room before any of them is written: at the
  // smallest sizes they would otherwise run off the front of the buffer.
  room -= shape.room;
  if (shape.room > 0 && room <= 0) return LXERR_NOROOM;
  switch (shape.sign) {
    case SignElement::parentheses: put('T'), put('P'); break;
    case SignElement::trailingMinus: put('I'), put('M'); break;
    case SignElement::trailingSign: put('S'); break;
    case SignElement::none: break;
  }
  if (shape.currency == CurrencyPlace::trailing) put(currencyLetter);
  if (shape.currency == CurrencyPlace::leading) out[2] = static_cast<Char>(currencyLetter);

  if (picture.numDigits != 0) {
    room -= static_cast<int>(picture.numDigits) + 1;
    if (room <= 0) return LXERR_NOROOM;
    for (std::uint32_t i = 0; i < picture.numDigits; ++i) put('9');
    put(equalsLocale(lcid, picture.decimalSep, LOCALE_SDECIMAL) ? 'D' : '.');
  }

  // The integer part, grouped from the decimal point; the leftmost position is always a digit.
  const std::uint32_t grouping = picture.grouping & 0xFFFF;
  const char groupLetter =
      grouping != 0 && equalsLocale(lcid, picture.thousandSep, LOCALE_STHOUSAND) ? 'G' : ',';
  std::uint32_t inGroup = 0;
  int leftmost = -1;
  while (room > 0) {
    if (grouping != 0 && room > 1 && inGroup == grouping) {
      put(groupLetter);
      --room;
      inGroup = 0;
    }
    leftmost = pos;
    put('9');
    --room;
    ++inGroup;
  }
  // Only a position that was written as a digit becomes the leading zero.
  if (picture.leadingZero == 1 && leftmost >= 0) out[leftmost] = static_cast<Char>('0');
  if (!picture.currency) {
    out[1] = static_cast<Char>('M');
    out[0] = static_cast<Char>('F');
  }
  return size - 1;
}

// The fraction digits and the group size are 16-bit counts: a picture whose value does not fit
// is refused rather than read as what its low bits happen to say.
template <typename Format>
bool countsFit(const Format &f) {
  return f.NumDigits <= 0xFFFF && f.Grouping <= 0xFFFF;
}

template <typename Char, typename Format>
Picture<Char> numberPicture(const Format &f) {
  return {f.NumDigits, f.LeadingZero, f.Grouping, f.lpDecimalSep, f.lpThousandSep, f.NegativeOrder, nullptr,
          false};
}

template <typename Char, typename Format>
Picture<Char> currencyPicture(const Format &f) {
  return {f.NumDigits,     f.LeadingZero,      f.Grouping, f.lpDecimalSep, f.lpThousandSep,
          f.NegativeOrder, f.lpCurrencySymbol, true};
}

}  // namespace

}  // namespace talvex::number

using namespace talvex;

int LXAPI lxConvertNumberFormatW(LCID lcid, LXWCHAR *out, int outSize, const NUMBERFMTW *format) {
  return guarded(LXERR_NOROOM, [&] {
    if (format == nullptr) return LXERR_NOROOM;
    if (!number::countsFit(*format)) return LXERR_FORMAT;
    auto picture = number::numberPicture<wchar>(*format);
    return number::convertPicture(lcid, reinterpret_cast<wchar *>(out), outSize, picture);
  });
}

int LXAPI lxConvertNumberFormatA(LCID lcid, char *out, int outSize, const NUMBERFMTA *format) {
  return guarded(LXERR_NOROOM, [&] {
    if (format == nullptr) return LXERR_NOROOM;
    if (!number::countsFit(*format)) return LXERR_FORMAT;
    return number::convertPicture(lcid, out, outSize, number::numberPicture<char>(*format));
  });
}

int LXAPI lxConvertCurrencyFormatW(LCID lcid, LXWCHAR *out, int outSize, const CURRENCYFMTW *format) {
  return guarded(LXERR_NOROOM, [&] {
    if (format == nullptr) return LXERR_NOROOM;
    if (!number::countsFit(*format)) return LXERR_FORMAT;
    auto picture = number::currencyPicture<wchar>(*format);
    return number::convertPicture(lcid, reinterpret_cast<wchar *>(out), outSize, picture);
  });
}

int LXAPI lxConvertCurrencyFormatA(LCID lcid, char *out, int outSize, const CURRENCYFMTA *format) {
  return guarded(LXERR_NOROOM, [&] {
    if (format == nullptr) return LXERR_NOROOM;
    if (!number::countsFit(*format)) return LXERR_FORMAT;
    return number::convertPicture(lcid, out, outSize, number::currencyPicture<char>(*format));
  });
}
