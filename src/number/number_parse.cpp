// number_parse.cpp: text to KeldanNumber under a number format model (lxStrToKeldanNumberA and its
// wide form). The text is checked against the model element by element and reduced to a plain
// digit string, which digitsToNumber turns into the record.
#include "guard.h"
#include "number/locale_text.h"
#include "number/number_model.h"
#include "number/number_record.h"
#include "scratch.h"
#include "talvex.h"

#include <cstring>

namespace talvex::number {

using namespace talvex::win;

namespace {

// The separators found in the integer part: more than this many refuse the text.
constexpr int maxFoundSeparators = 40;
// Exponent digits kept after their leading zeros: the value is capped long before these run out.
constexpr int maxExponentDigits = 6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Reader {
 public:
  Reader(LCID lcid, const char *text, int length, const NumberModel &model)
      : lcid_(lcid), text_(text), length_(length), model_(model) {}

  int read(unsigned char *number);

 private:
  bool symbolAt(int pos) const {
    if (symbolLength_ == 0) return true;
    if (pos > length_ - symbolLength_) return false;
    return win::CompareStringA(lcid_, NORM_IGNORECASE, symbol_, symbolLength_, text_ + pos,
                               symbolLength_) == CSTR_EQUAL;
  }
  bool append(char c) {
    if (digitLength_ >= static_cast<int>(sizeof digits_)) return false;
    digits_[digitLength_++] = c;
    return true;
  }
  // The integer part of `count` digits against the model: its digit bounds and, for the
  // separators the model places among the digits present, their positions.
  bool integerFits(int count) const {
    if (count < model_.zeroDigits || count > model_.intDigits) return false;
    const int gap = model_.intDigits - count;
    int next = 0;
    for (int g = 0; g < groupListSize && model_.groups[g] != 0; ++g) {
      int v = model_.groups[g] & 0x7F;
      if (v <= gap) continue;  // a leading position that was not written
      if (next >= foundCount_ || v - found_[next] != gap) return false;
      ++next;
    }
    return true;
  }

  LCID lcid_;
  const char *text_;
  int length_;
  const NumberModel &model_;
  char symbol_[10] = {};
  int symbolLength_ = 0;
  char digits_[160] = {};
  int digitLength_ = 1;  // position 0 is kept for the sign
  int found_[maxFoundSeparators] = {};
  int foundCount_ = 0;
};

int Reader::read(unsigned char *number) {
  const bool pad = model_.has(MODEL_PAD);
  // A literal "," in the model is read as a literal comma, as the formatter writes it.
  const bool literalGroups = model_.has(MODEL_PERIOD) || (model_.groups[0] != 0 && !(model_.groups[0] & groupLocale));
  const char groupChar = literalGroups ? ',' : localeCharA(lcid_, LOCALE_STHOUSAND, ',');
  const char decimalChar = model_.has(MODEL_PERIOD) ? '.' : localeCharA(lcid_, LOCALE_SDECIMAL, '.');

  int pos = 0;
  if (model_.flags & (MODEL_CUR_LEAD | MODEL_CUR_TRAIL | MODEL_CUR_DECIMAL)) {
    int n = win::GetLocaleInfoA(lcid_, model_.has(MODEL_CUR_ISO) ? LOCALE_SINTLSYMBOL : LOCALE_SCURRENCY,
                                symbol_, sizeof symbol_);
    if (n <= 0) return LXERR_LOCALE;
    symbolLength_ = n - 1;
    // The room the formatter leaves in front of a symbol shorter than its reserved positions; a
    // longer symbol leaves none.
    if (pad) {
      int skip = model_.currencyRoom() - symbolLength_;
      if (skip > 0) pos = skip < length_ ? skip : length_;
    }
  }

  int spaces = 0;
  while (pos < length_ && text_[pos] == ' ') {
    ++pos;
    ++spaces;
  }
  if (model_.has(MODEL_BLANK) && spaces == model_.width && spaces == length_) {
    number[0] = 1;
    number[1] = zeroByte;
    return pos;
  }
  if (pos >= length_) return LXERR_INVALID;

  bool negative = false;
  if (model_.has(MODEL_SIGN_LEAD)) {
    if (text_[pos] != '+' && text_[pos] != '-') return LXERR_INVALID;
    negative = text_[pos++] == '-';
  } else if (model_.has(MODEL_PR) || model_.has(MODEL_PT)) {
    if (text_[pos] == (model_.has(MODEL_PR) ? '<' : '(')) {
      negative = true;
      ++pos;
    }
  } else if (!model_.has(MODEL_SIGN_TRAIL) && !model_.has(MODEL_MI)) {
    if (text_[pos] == '-') {
      negative = true;
      ++pos;
    }
  }
  if (pos >= length_) return LXERR_INVALID;

  if (model_.has(MODEL_DOLLAR)) {
    if (text_[pos] != '$' || pos + 1 >= length_) return LXERR_INVALID;
    ++pos;
  } else if (model_.has(MODEL_CUR_LEAD)) {
    if (!symbolAt(pos)) return LXERR_INVALID;
    pos += symbolLength_;
  }

  int count = 0;  // digits of the current part
  int fraction = 0;
  bool decimal = false;
  bool anyDigit = false;
  while (pos < length_) {
    const char c = text_[pos];
    if (isDigit(c)) {
      // More digits than the model has positions are refused in any case.
      if (count >= (decimal ? model_.fracDigits : model_.intDigits)) return LXERR_INVALID;
      ++count;
      anyDigit = true;
      if (!append(c)) return LXERR_INVALID;
      ++pos;
    } else if (!decimal && c == groupChar) {
      if (foundCount_ >= maxFoundSeparators) return LXERR_INVALID;
      found_[foundCount_++] = count;
      ++pos;
    } else if (!decimal && c == decimalChar) {
      if (!integerFits(count)) return LXERR_INVALID;
      if (!append('.')) return LXERR_INVALID;
      decimal = true;
      count = 0;
      ++pos;
    } else if (model_.has(MODEL_EEEE) && (c == 'E' || c == 'e')) {
      if ((!anyDigit && !decimal) || pos + 1 >= length_) return LXERR_INVALID;
      if (!append(c)) return LXERR_INVALID;
      ++pos;
      if (text_[pos] == '+' || text_[pos] == '-') {
        if (!append(text_[pos])) return LXERR_INVALID;
        ++pos;
      }
      int exponentDigits = 0, kept = 0;
      while (pos < length_ && isDigit(text_[pos])) {
        const char d = text_[pos++];
        ++exponentDigits;
        if ((d != '0' || kept > 0) && kept < maxExponentDigits) {
          if (!append(d)) return LXERR_INVALID;
          ++kept;
        }
      }
      if (exponentDigits == 0) return LXERR_INVALID;
      if (kept == 0 && !append('0')) return LXERR_INVALID;
      break;  // the exponent ends the number
    } else if (model_.has(MODEL_CUR_DECIMAL) && !decimal) {
      // The currency symbol standing for the decimal character.
      if (!symbolAt(pos) || !integerFits(count)) return LXERR_INVALID;
      if (!append('.')) return LXERR_INVALID;
      decimal = true;
      count = 0;
      pos += symbolLength_;
    } else {
      break;
    }
  }
  if (decimal) fraction = count;
  else if (!integerFits(count)) return LXERR_INVALID;

  if (model_.has(MODEL_CUR_TRAIL)) {
    if (!symbolAt(pos)) return LXERR_INVALID;
    pos += symbolLength_;
  }
  if (model_.has(MODEL_SIGN_TRAIL)) {
    if (pos >= length_ || (text_[pos] != '+' && text_[pos] != '-')) return LXERR_INVALID;
    negative = text_[pos++] == '-';
  } else if (model_.has(MODEL_MI)) {
    if (pos >= length_) return LXERR_INVALID;
    negative = text_[pos++] == '-';
  } else if (negative && (model_.has(MODEL_PR) || model_.has(MODEL_PT))) {
    if (pos >= length_ || text_[pos] != (model_.has(MODEL_PR) ? '>' : ')')) return LXERR_INVALID;
    ++pos;
  }
  if (pos != length_) return LXERR_INVALID;
  if (decimal && (fraction > model_.fracDigits || (!pad && fraction < model_.minFracDigits)))
    return LXERR_INVALID;
  if (model_.has(MODEL_FIVE) && (model_.fracDigits == 0 || (decimal && fraction == model_.fracDigits))) {
    const char last = digits_[digitLength_ - 1];
    if (digitLength_ <= 1 || (last != '0' && last != '5')) return LXERR_INVALID;
  }

  const char *start = digits_ + 1;
  int size = digitLength_ - 1;
  if (negative) {
    digits_[0] = '-';
    start = digits_;
    ++size;
  }
  if (size == 0) {  // no digits at all: a zero
    number[0] = 1;
    number[1] = zeroByte;
    return pos;
  }
  digitsToNumber(start, size, number, nullptr);
  return pos;
}

int readNumberA(LCID lcid, const char *text, int textLength, const char *modelText,
                unsigned char *number) {
  if (number == nullptr) return LXERR_INVALID;
  number[0] = 0;
  if (modelText == nullptr) return LXERR_FORMAT;
  NumberModel model;
  if (parseNumberModel(modelText, model) != 0) return LXERR_FORMAT;
  if (model.flags & (MODEL_DATE | MODEL_EDATE | MODEL_ROMAN)) return LXERR_FORMAT;
  if (text == nullptr || textLength < -1) return LXERR_INVALID;
  // The text ends at its length or at a NUL within it.
  int length = 0;
  while ((textLength == -1 || length < textLength) && text[length] != '\0') ++length;
  int result = Reader(lcid, text, length, model).read(number);
  if (result < 0) number[0] = 0;
  return result;
}

int readNumberW(LCID lcid, const wchar *text, int textLength, const wchar *model,
                unsigned char *number) {
  if (text == nullptr || model == nullptr || textLength < -1) return LXERR_LOCALE;
  std::size_t n = 0;
  while ((textLength == -1 || n < static_cast<std::size_t>(textLength)) && text[n] != 0) ++n;
  std::size_t m = 0;
  while (model[m] != 0) ++m;
  ++m;
  if (n > 0x3FFFFFF || m > 0x3FFFFFF) return LXERR_LOCALE;  // beyond any int byte count
  ScratchBlock<char> block(2 * (m + n));
  if (!block) return LXERR_INVALID;
  UINT codePage = 0;
  if (!ansiCodePage(lcid, codePage)) return LXERR_LOCALE;
  char *ansiText = block.get();
  char *ansiModel = block.get() + 2 * n;
  int textBytes = 0;
  if (n > 0) {
    textBytes = win::WideCharToMultiByte(codePage, WC_COMPOSITECHECK, text, static_cast<int>(n), ansiText,
                                         static_cast<int>(2 * n), nullptr, nullptr);
    if (textBytes == 0) return LXERR_LOCALE;
  }
  if (win::WideCharToMultiByte(codePage, WC_COMPOSITECHECK, model, static_cast<int>(m), ansiModel,
                               static_cast<int>(2 * m), nullptr, nullptr) == 0)
    return LXERR_LOCALE;
  int read = readNumberA(lcid, ansiText, textBytes, ansiModel, number);
  if (read <= 0) return LXERR_LOCALE;
  int wide = win::MultiByteToWideChar(codePage, MB_PRECOMPOSED, ansiText, read, nullptr, 0);
  return wide > 0 ? wide : LXERR_LOCALE;
}

}  // namespace

}  // namespace talvex::number

using namespace talvex;

int LXAPI lxStrToKeldanNumberA(LCID lcid, const char *text, int textLength, const char *model,
                               unsigned char *number) {
  return guarded(LXERR_INVALID,
                 [&] { return number::readNumberA(lcid, text, textLength, model, number); });
}

int LXAPI lxStrToKeldanNumberW(LCID lcid, const LXWCHAR *text, int textLength, const LXWCHAR *model,
                               unsigned char *number) {
  return guarded(LXERR_INVALID, [&] {
    return number::readNumberW(lcid, reinterpret_cast<const wchar *>(text), textLength,
                               reinterpret_cast<const wchar *>(model), number);
  });
}
