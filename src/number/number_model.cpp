// number_model.cpp: the number format model compiler. One left-to-right scan checks each element
// against what came before and accumulates the positions, widths and group list.
#include "number/number_model.h"

#include "talvex.h"

#include <cstring>

namespace talvex::number {

namespace {

// Case changes of the C library's default locale: ASCII letters only.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded, so `lowerWord` has to be given in lower case. No terminator is looked
// for: the caller makes sure both sides have `length` characters.
bool equalsIgnoringCase(const char *text, const char *lowerWord, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (lower(text[i]) != lowerWord[i]) return false;
  return true;
}

}  // namespace

int parseNumberModel(const char *model, NumberModel &record) {
  const std::size_t length = std::strlen(model);
  if ((length == 4 && equalsIgnoringCase(model, "date", 4)) ||
      (length == 5 && equalsIgnoringCase(model, "edate", 5))) {
    // The date models bypass the scan. Only flags and width are set; the digit counts and the
    // group list keep what the record held, so a user of the record tests the date flags first, as
    // readNumberA does.
    record.flags = MODEL_PAD | MODEL_DATE | (length == 5 ? MODEL_EDATE : 0u) | MODEL_PARSED;
    record.width = 8;
    return 0;
  }

  // Assigned, not or-ed, so flags from an earlier use of the record, MODEL_PARSED among them, are
  // gone before the scan. Padding stays on until FM clears it.
  record.flags = MODEL_PAD;
  std::memset(record.groups, 0, sizeof record.groups);

  enum class Separator { none, literal, locale };
  // Moves past FM and past a leading S, but not past a currency element. In "FML99" the L stands
  // at index 2, equal to start, and counts as leading.
  std::size_t start = 0;  // where a leading FM, S or currency element may stand
  int count = 0;          // digit positions of the current part
  int zeroMark = 0;       // integer part: first "0"; fraction: last "0" (1-based, 0 = none)
  bool decimal = false;
  Separator separator = Separator::none;
  int groupCount = 0;
  int width = 1;  // the sign position
  int intDigits = 0, zeroDigits = 0;
  bool seenFive = false, seenExponent = false, seenCurrency = false, seenBlank = false;
  bool seenSign = false, seenFillMode = false;

  auto refuse = [&record] {
    record.width = 10;
    return LXERR_FORMAT;
  };
  // Followed by nothing, by "S" alone, or by exactly one of "PR", "PT", "MI".
  auto atEnd = [&](std::size_t from) {
    std::size_t rest = length - from;
    const char *tail = model + from;
    if (rest == 0) return true;
    if (rest == 1) return lower(tail[0]) == 's';
    if (rest == 2)
      return equalsIgnoringCase(tail, "pr", 2) || equalsIgnoringCase(tail, "pt", 2) ||
             equalsIgnoringCase(tail, "mi", 2);
    return false;
  };
  auto decimalElement = [&] {
    intDigits = count;
    // "9990.99" gives count 4 and zeroMark 4, so 1; "0999.99" gives zeroMark 1, so 4. Both
    // counters are then reset because the fraction reuses them.
    zeroDigits = zeroMark ? count - zeroMark + 1 : 0;
    count = 0;
    zeroMark = 0;
    decimal = true;
  };

  std::size_t i = 0;
  while (i < length) {
    const char c = lower(model[i]);
    // Digit positions, most of any model, are taken before the dispatch on the other elements.
    if (c == '9' || c == '0') {
      if (seenExponent) return refuse();
      ++count;
      // In the integer part the mark stays on the first "0"; in the fraction each further "0"
      // moves it, so "9.9090" ends with 4.
      if (c == '0' && (decimal || zeroMark == 0)) zeroMark = count;
      ++i;
      continue;
    }
    // NUL at the last character, so FM, MI, PR and PT fail their test of `next` there.
    const char next = i + 1 < length ? lower(model[i + 1]) : '\0';
    switch (c) {
      case '5':
        if (seenExponent || seenFive) return refuse();
        // A 5 has to be the last digit position. A currency element is let through here, and its
        // own case refuses it after a 5 unless it ends the model.
        if (!atEnd(i + 1) && next != 'c' && next != 'l') return refuse();
        ++count;
        seenFive = true;
        record.flags |= MODEL_FIVE;
        ++i;
        break;
      case ',':
      case 'g':
        // A "," at count 0 would store the 0 byte that ends the list. Stopping at groupListSize -
        // 1 entries keeps the last byte 0 for the same reason.
        if (seenExponent || decimal || count == 0 || groupCount >= groupListSize - 1) return refuse();
        // A model keeps to one family, "," with "." or "G" with "D": "9,999G999" is refused at the
        // G.
        if (separator == (c == ',' ? Separator::locale : Separator::literal)) return refuse();
        record.groups[groupCount++] =
            static_cast<std::uint8_t>((count & 0x7F) | (c == 'g' ? groupLocale : 0));
        separator = c == ',' ? Separator::literal : Separator::locale;
        ++i;
        break;
      case '.':
        if (seenExponent || decimal || separator == Separator::locale) return refuse();
        decimalElement();
        record.flags |= MODEL_PERIOD;
        ++width;
        separator = Separator::literal;
        ++i;
        break;
      case 'd':
        if (seenExponent || decimal || separator == Separator::literal) return refuse();
        decimalElement();
        ++width;
        separator = Separator::locale;
        ++i;
        break;
      case 'v':
        if (seenExponent || decimal) return refuse();
        // V splits the digits without a character of its own, so width does not grow. It still
        // sets `decimal`, which rules out a second decimal element and later group separators.
        decimalElement();
        record.flags |= MODEL_NO_DECIMAL;
        ++i;
        break;
      case '$':
        if (seenCurrency || seenExponent) return refuse();
        seenCurrency = true;
        record.flags |= MODEL_DOLLAR;
        ++width;
        ++i;
        break;
      case 'c':
      case 'l':
        if (seenCurrency || seenExponent) return refuse();
        seenCurrency = true;
        if (c == 'c') {
          record.flags |= MODEL_CUR_ISO;
          // The widths added here have to agree with currencyRoom(), from which the reader works
          // out the padding before a shorter symbol.
          width += 3;
        } else {
          width += 10;
        }
        if (i == start) {
          record.flags |= MODEL_CUR_LEAD;
        } else if (atEnd(i + 1)) {
          record.flags |= MODEL_CUR_TRAIL;
        } else {
          // Between digits the symbol stands for the decimal character.
          if (seenFive || separator == Separator::literal || decimal) return refuse();
          decimalElement();
          record.flags |= MODEL_CUR_DECIMAL;
          separator = Separator::locale;
        }
        ++i;
        break;
      case 'b':
        if (seenBlank || seenExponent) return refuse();
        seenBlank = true;
        record.flags |= MODEL_BLANK;
        ++i;
        break;
      case 'e':
        if (seenExponent || seenFive || length - i < 4) return refuse();
        // Compared as written, not folded: "EEEE" and "eeee" pass, "EEee" does not. The length
        // test above keeps the look-ahead inside the model.
        if (model[i + 1] != model[i] || model[i + 2] != model[i] || model[i + 3] != model[i])
          return refuse();
        seenExponent = true;
        record.flags |= MODEL_EEEE;
        width += 5;
        i += 4;
        break;
      case 'f':
        if (i != start || seenFillMode || next != 'm') return refuse();
        seenFillMode = true;
        record.flags &= ~MODEL_PAD;
        i += 2;
        start = i;
        break;
      case 'm':
        // MI, PR and PT have to end the model, so they need no mark against repetition; seenSign
        // tells them of a leading S.
        if (seenSign || next != 'i' || i + 2 != length) return refuse();
        record.flags |= MODEL_MI;
        i += 2;
        break;
      case 'p':
        if (seenSign || (next != 'r' && next != 't') || i + 2 != length) return refuse();
        record.flags |= next == 'r' ? MODEL_PR : MODEL_PT;
        // The sign position holds one bracket; this makes room for the other.
        ++width;
        i += 2;
        break;
      case 's':
        if (seenSign) return refuse();
        seenSign = true;
        if (i == start) {
          record.flags |= MODEL_SIGN_LEAD;
          ++i;
          start = i;
        } else if (i + 1 == length) {
          record.flags |= MODEL_SIGN_TRAIL;
          ++i;
        } else {
          return refuse();
        }
        break;
      case 'r':
        // The roman numeral element takes the whole rest of the model: "RN" or "rn".
        if (i != start || length - i != 2) return refuse();
        record.flags |= MODEL_ROMAN | (model[i] == 'r' ? MODEL_ROMAN_LOWER : 0u) | MODEL_PARSED;
        record.width = 15;
        return 0;
      default:
        return refuse();
    }
  }

  int fracDigits = 0, minFracDigits = 0;
  if (decimal) {
    fracDigits = count;
    // With FM only the positions up to the last "0" are required: "FM9.909" gives fracDigits 3 and
    // minFracDigits 2.
    minFracDigits = record.has(MODEL_NO_DECIMAL) || record.has(MODEL_PAD) ? fracDigits : zeroMark;
  } else {
    intDigits = count;
    zeroDigits = zeroMark ? count - zeroMark + 1 : 0;
    record.flags |= MODEL_NO_DECIMAL;
  }
  if (record.has(MODEL_EEEE)) {
    // The exponent form has a single integer digit however many the model shows, so "999.9EEEE"
    // ends with intDigits 1, but a model with none is refused.
    if (intDigits == 0) return refuse();
    intDigits = 1;
    if (zeroDigits > 1) zeroDigits = 1;
  }
  // Counted in int: a long model must be refused, not wrap the 8-bit fields.
  width += intDigits + groupCount + fracDigits;
  // "9G999D99" needs 9: the sign, the D, 4 integer digits, 1 separator and 2 fraction digits. Past
  // this test the digit counts are at most 63, so the casts below lose nothing.
  if (width > maxModelWidth) return refuse();
  record.intDigits = static_cast<std::uint8_t>(intDigits);
  record.fracDigits = static_cast<std::uint8_t>(fracDigits);
  record.zeroDigits = static_cast<std::uint8_t>(zeroDigits);
  record.minFracDigits = static_cast<std::uint8_t>(minFracDigits);
  record.width = static_cast<std::uint8_t>(width);
  record.flags |= MODEL_PARSED;
  return 0;
}

}  // namespace talvex::number
