// number_format.cpp: KeldanNumber to text under a number format model (lxKeldanNumberToStrA and
// its wide form). The ANSI form does the work; the wide form converts the model to the locale's
// code page, calls it and converts the text back.
#include "number/number_format.h"

#include "date/calendar.h"
#include "guard.h"
#include "number/locale_text.h"
#include "number/number_model.h"
#include "number/number_record.h"
#include "scratch.h"
#include "talvex.h"

#include <algorithm>
#include <cstring>

namespace talvex::number {

using namespace talvex::win;

namespace {

// Letters of each decimal digit in each position, units first.
constexpr const char *romanLetters[4][10] = {
    {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"},
    {"", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"},
    {"", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"},
    {"", "m", "mm", "mmm", "", "", "", "", "", ""},
};

// The output under construction: every character takes one from the room left.
class Writer {
 public:
  Writer(char *out, int size, LCID lcid) : out_(out), size_(size), lcid_(lcid) {}
  bool put(char c) {
    if (pos_ >= size_) return false;
    out_[pos_++] = c;
    return true;
  }
  bool repeat(char c, int count) {
    for (int i = 0; i < count; ++i)
      if (!put(c)) return false;
    return true;
  }
  // A locale string fetched straight into the output; its NUL is overwritten by what follows.
  // With no room left nothing is asked for: a size of 0 would only ask for the size needed.
  bool putLocale(LCTYPE type) {
    if (pos_ >= size_) return false;
    int n = win::GetLocaleInfoA(lcid_, type, out_ + pos_, size_ - pos_);
    if (n <= 0) return false;
    pos_ += n - 1;
    return true;
  }
  int length() const { return pos_; }

 private:
  char *out_;
  int size_;
  LCID lcid_;
  int pos_ = 0;
};

int romanPath(LCID lcid, char *out, int size, const unsigned char *number, int numberLength,
              const NumberModel &model, const auto &fail) {
  unsigned char rounded[maxCounted];
  roundToScale(number, numberLength, rounded, nullptr, 0);
  std::int32_t value = 0;
  if (numberToInt32(rounded, 0, &value) != 0) return fail(LXERR_INVALID);
  int length;
  if (model.has(MODEL_ROMAN_LOWER)) {
    length = romanNumeral(value, out, std::min<int>(model.width, size));
    if (length < 0) return fail(length);
  } else {
    char scratch[22];
    length = romanNumeral(value, scratch, model.width);
    if (length < 0) return fail(LXERR_INVALID);
    if (size <= 0) return fail(LXERR_NOROOM);
    length = win::LCMapStringA(lcid, LCMAP_UPPERCASE, scratch, length, out, size);
    if (length <= 0) return fail(LXERR_NOROOM);
  }
  if (!model.has(MODEL_PAD) || length >= 15) return length;
  std::memmove(out + (15 - length), out, static_cast<std::size_t>(length));
  std::memset(out, ' ', static_cast<std::size_t>(15 - length));
  return 15;
}

int datePath(LCID lcid, char *out, int size, const unsigned char *number, int numberLength,
             const NumberModel &model, const auto &fail) {
  std::int32_t day = 0;
  if (numberToInt32(number, numberLength, &day) != 0) return fail(LXERR_INVALID);
  SYSTEMTIME date{};
  if (dayNumberToDate(date, day) != 0) return fail(LXERR_INVALID);
  return formatDayNumber(lcid, out, size, date, model.has(MODEL_EDATE));
}

int numericPath(LCID lcid, char *out, int size, const unsigned char *number, int numberLength,
                const NumberModel &model, char groupChar, const auto &fail) {
  std::span<const unsigned char> body = numberBody(number, numberLength);
  const bool negative = !body.empty() && (body[0] & 0x80) == 0;
  const bool pad = model.has(MODEL_PAD);

  // The number is read once and rounded in decimal digits, as the record operations would round
  // it: to 1 + fracDigits significant digits for scientific notation, else to fracDigits places
  // with the check of the integer width.
  Unpacked value = unpackNumber(body);
  Unpacked::Kind kind = value.kind;
  DecimalDigits digits;
  if (kind == Unpacked::Kind::finite) {
    digits = toDecimal(value);
    if (model.has(MODEL_EEEE)) {
      const int precision = 1 + model.fracDigits;
      if (digits.count > precision)
        kind = roundDecimal(digits, precision - digits.integerWidth()) ? packedKind(digits)
                                                                        : Unpacked::Kind::zero;
    } else if (digits.scale() > model.fracDigits) {
      if (!roundDecimal(digits, model.fracDigits)) {
        kind = Unpacked::Kind::zero;
      } else {
        kind = packedKind(digits);
        if (digits.integerWidth() > model.intDigits) return fail(LXERR_NOROOM);
      }
    } else if (digits.integerWidth() > model.intDigits) {
      return fail(LXERR_NOROOM);
    }
  } else if (kind == Unpacked::Kind::positiveInfinity && !model.has(MODEL_EEEE)) {
    return fail(LXERR_NOROOM);  // wider than any model
  }
  if (kind == Unpacked::Kind::zero && model.has(MODEL_BLANK)) {
    if (!pad) return 0;
    std::memset(out, ' ', model.width);
    return model.width;
  }
  if (kind != Unpacked::Kind::finite && kind != Unpacked::Kind::zero) return fail(LXERR_FORMAT);

  const bool zero = kind == Unpacked::Kind::zero;
  if (zero) digits = DecimalDigits{};
  if (!zero && model.has(MODEL_FIVE)) {
    if (digits.scale() == model.fracDigits) {
      std::uint8_t &last = digits.digits[digits.count - 1];
      if (last <= 2) {
        last = 0;  // the position stays written, as a 0
      } else if (last <= 7) {
        last = 5;
      } else {
        roundDecimal(digits, digits.scale() - 1);
        if (digits.integerWidth() > model.intDigits) return fail(LXERR_NOROOM);
      }
    }
  }

  // What the number offers: integer digits, fraction digits, and for scientific notation the
  // decimal exponent.
  int integerWidth, scale, exponent = 0;
  if (zero) {
    integerWidth = model.intDigits > 0 && model.minFracDigits == 0 ? 1 : 0;
    scale = 0;
    digits.count = 0;
  } else if (model.has(MODEL_EEEE)) {
    integerWidth = 1;
    scale = digits.count - 1;
    exponent = digits.exponent;
  } else {
    integerWidth = digits.integerWidth();
    scale = digits.scale();
  }
  auto digitAt = [&](int i) -> char {
    return static_cast<char>('0' + (i >= 0 && i < digits.count ? digits.digits[i] : 0));
  };

  Writer w(out, size, lcid);
  const bool iso = model.has(MODEL_CUR_ISO);
  const LCTYPE currency = iso ? LOCALE_SINTLSYMBOL : LOCALE_SCURRENCY;
  bool ok = true;
  if (model.has(MODEL_EEEE) && pad && exponent > -100 && exponent < 100) ok = w.put(' ');

  const int padding = std::max(0, model.intDigits - std::max<int>(model.zeroDigits, integerWidth));
  if (ok && pad) ok = w.repeat(' ', padding);
  if (ok && !model.has(MODEL_SIGN_TRAIL) && !model.has(MODEL_MI)) {
    if (!negative) {
      if (model.has(MODEL_SIGN_LEAD)) ok = w.put('+');
      else if (pad) ok = w.put(' ');
    } else {
      ok = w.put(model.has(MODEL_PR) ? '<' : model.has(MODEL_PT) ? '(' : '-');
    }
  }
  if (ok && model.has(MODEL_DOLLAR)) ok = w.put('$');
  else if (ok && model.has(MODEL_CUR_LEAD)) ok = w.putLocale(currency);

  // Integer part: leading zeros of the "0" positions, then the digits (zeros once they run
  // out), with the group separators that fall after the padding.
  int position = padding;
  int group = 0;
  while (group < groupListSize && model.groups[group] != 0 &&
         (model.groups[group] & 0x7F) <= position)
    ++group;
  auto integerDigit = [&](char c) {
    if (!w.put(c)) return false;
    ++position;
    if (group < groupListSize && model.groups[group] != 0 && (model.groups[group] & 0x7F) == position) {
      char separator = (model.groups[group] & groupLocale) ? groupChar : ',';
      ++group;
      return w.put(separator);
    }
    return true;
  };
  const int leadingZeros = model.zeroDigits - std::max(integerWidth, 0);
  for (int i = 0; ok && i < leadingZeros; ++i) ok = integerDigit('0');
  for (int i = 0; ok && i < integerWidth; ++i) ok = integerDigit(digitAt(i));

  if (ok && !model.has(MODEL_NO_DECIMAL)) {
    if (model.has(MODEL_PERIOD)) ok = w.put('.');
    else if (model.has(MODEL_CUR_DECIMAL)) ok = w.putLocale(currency);
    else ok = w.putLocale(LOCALE_SDECIMAL);
  }

  // Fraction: the zeros after the point of a magnitude below 1, the digits, then the zeros that
  // the model always writes.
  if (ok) {
    int first = std::max(integerWidth, 0);
    if (integerWidth < 0) ok = w.repeat('0', -integerWidth);
    for (int i = first; ok && i < digits.count; ++i) ok = w.put(digitAt(i));
    if (ok) ok = w.repeat('0', std::max(0, model.minFracDigits - std::max(scale, 0)));
  }

  if (ok && model.has(MODEL_EEEE)) {
    int magnitude = exponent < 0 ? -exponent : exponent;
    ok = w.put('E') && w.put(exponent < 0 ? '-' : '+');
    if (ok && magnitude >= 100) ok = w.put('1');
    if (ok) ok = w.put(static_cast<char>('0' + magnitude / 10 % 10)) &&
                 w.put(static_cast<char>('0' + magnitude % 10));
  }
  if (ok && model.has(MODEL_CUR_TRAIL)) ok = w.putLocale(currency);
  if (ok) {
    if (!negative) {
      if (model.has(MODEL_SIGN_TRAIL)) ok = w.put('+');
      else if (pad && (model.has(MODEL_PR) || model.has(MODEL_PT) || model.has(MODEL_MI)))
        ok = w.put(' ');
    } else if (model.has(MODEL_PR)) {
      ok = w.put('>');
    } else if (model.has(MODEL_PT)) {
      ok = w.put(')');
    } else if (model.has(MODEL_MI) || model.has(MODEL_SIGN_TRAIL)) {
      ok = w.put('-');
    }
  }
  if (!ok) return fail(LXERR_NOROOM);

  int length = w.length();
  // Right-aligned in the model's width. A text that came out longer (a long locale string) stays
  // where it is, whole: it already lies inside the buffer.
  if (pad && length < model.width) {
    std::memmove(out + (model.width - length), out, static_cast<std::size_t>(length));
    std::memset(out, ' ', static_cast<std::size_t>(model.width - length));
    length = model.width;
  }
  return length;
}

int formatNumberA(LCID lcid, char *out, int outSize, const unsigned char *number, int numberLength,
                  const char *modelText) {
  if (modelText == nullptr) return LXERR_FORMAT;
  NumberModel model;
  if (parseNumberModel(modelText, model) != 0) return LXERR_FORMAT;
  const int size = out == nullptr ? 0 : std::max(outSize, 0);
  auto fail = [&](int status) {
    const int fill = std::min<int>(model.width, size);
    if (out != nullptr && fill > 0) std::memset(out, '#', static_cast<std::size_t>(fill));
    return status;
  };
  if (number == nullptr) return fail(LXERR_INVALID);
  if (model.has(MODEL_PAD) && size < model.width) return fail(LXERR_NOROOM);
  // Only a locale ("G") separator uses the character; a model without one need not ask for it.
  bool localeGroups = false;
  for (int g = 0; g < groupListSize && model.groups[g] != 0; ++g)
    localeGroups = localeGroups || (model.groups[g] & groupLocale) != 0;
  const char groupChar = localeGroups ? localeCharA(lcid, LOCALE_STHOUSAND, ',') : ',';
  if (model.has(MODEL_DATE)) return datePath(lcid, out, size, number, numberLength, model, fail);
  if (model.has(MODEL_ROMAN)) return romanPath(lcid, out, size, number, numberLength, model, fail);
  return numericPath(lcid, out, size, number, numberLength, model, groupChar, fail);
}

// The ANSI formatter's output in the wide form: the text is short (a model is at most 64
// positions, plus the length of locale strings), so the working buffer needs no more than this
// however large the caller's buffer is.
constexpr int maxAnsiOutput = 4096;

int formatNumberW(LCID lcid, wchar *out, int outSize, const unsigned char *number, int numberLength,
                  const wchar *model) {
  const int size = out == nullptr ? 0 : std::max(outSize, 0);
  auto fillAll = [&](int status) {
    for (int i = 0; i < size; ++i) out[i] = static_cast<wchar>('#');
    return status;
  };
  if (model == nullptr) return fillAll(LXERR_FORMAT);
  std::size_t m = 0;
  while (model[m] != 0) ++m;
  ++m;
  if (m > 0x10000) return fillAll(LXERR_FORMAT);  // far beyond any model that parses
  const int ansiSize = 2 * std::min(size, maxAnsiOutput / 2);
  ScratchBlock<char> block(2 * m + static_cast<std::size_t>(ansiSize));
  if (!block) return LXERR_INVALID;
  UINT codePage = 0;
  if (!ansiCodePage(lcid, codePage)) return fillAll(LXERR_LOCALE);
  char *ansiModel = block.get();
  if (win::WideCharToMultiByte(codePage, WC_COMPOSITECHECK, model, static_cast<int>(m), ansiModel,
                               static_cast<int>(2 * m), nullptr, nullptr) == 0)
    return fillAll(LXERR_LOCALE);
  char *ansiOut = block.get() + 2 * m;
  int result = formatNumberA(lcid, ansiOut, ansiSize, number, numberLength, ansiModel);
  if (result < 0) return fillAll(result);
  if (result == 0) return 0;
  int wide = win::MultiByteToWideChar(codePage, MB_PRECOMPOSED, ansiOut, result, out, size);
  if (wide <= 0 || size == 0) return fillAll(LXERR_NOROOM);
  return wide;
}

}  // namespace

int romanNumeral(int value, char *buffer, int limit) {
  if (value < 1 || value > 3999) return LXERR_INVALID;
  char numeral[16];
  int length = 0;
  const int place[4] = {value / 1000, value / 100 % 10, value / 10 % 10, value % 10};
  for (int p = 0; p < 4; ++p)
    for (const char *letters = romanLetters[3 - p][place[p]]; *letters != '\0'; ++letters)
      numeral[length++] = *letters;
  if (length > limit) return LXERR_NOROOM;
  std::memcpy(buffer, numeral, static_cast<std::size_t>(length));
  return length;
}

}  // namespace talvex::number

using namespace talvex;

int LXAPI lxKeldanNumberToStrA(LCID lcid, char *out, int outSize, const unsigned char *number,
                               int numberLength, const char *model) {
  // A number must be there, with a length of 0 (counted) or more: a negative one has no meaning.
  if (number == nullptr || numberLength < 0) return LXERR_INVALID;
  return guarded(LXERR_INVALID,
                 [&] { return number::formatNumberA(lcid, out, outSize, number, numberLength, model); });
}

int LXAPI lxKeldanNumberToStrW(LCID lcid, LXWCHAR *out, int outSize, const unsigned char *number,
                               int numberLength, const LXWCHAR *model) {
  if (number == nullptr || numberLength < 0) return LXERR_INVALID;
  return guarded(LXERR_INVALID, [&] {
    return number::formatNumberW(lcid, reinterpret_cast<wchar *>(out), outSize, number, numberLength,
                                 reinterpret_cast<const wchar *>(model));
  });
}
