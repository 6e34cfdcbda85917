// number_record.cpp: the KeldanNumber byte layout and the arithmetic on it. Numbers are unpacked
// into plain digits, worked on there and packed again, so every operation reads its source fully
// before it writes, and source and destination may be the same buffer.
#include "number/number_record.h"

#include "talvex.h"

#include <algorithm>
#include <cstring>

namespace talvex::number {

namespace {

using Kind = Unpacked::Kind;

// Writes a body in the form the caller asked for.
void emitBody(const unsigned char *body, int length, unsigned char *dest, int *destLength) {
  // With destLength the bare body goes to dest. Without it dest[0] takes the length and the body
  // follows, so dest needs one byte more.
  if (destLength != nullptr) {
    std::memmove(dest, body, static_cast<std::size_t>(length));
    *destLength = length;
  } else {
    std::memmove(dest + 1, body, static_cast<std::size_t>(length));
    dest[0] = static_cast<unsigned char>(length);
  }
}

// Copies a number unchanged (the body as given, cut to maxBody bytes).
void copyNumber(const unsigned char *source, int sourceLength, unsigned char *dest, int *destLength) {
  // The view is cut to maxBody, so it fits `copy`, and the detour through `copy` lets dest be the
  // source buffer. The forms of source and dest are chosen separately, so a copy can also turn one
  // form into the other.
  std::span<const unsigned char> body = numberBody(source, sourceLength);
  unsigned char copy[maxBody];
  std::memcpy(copy, body.data(), body.size());
  if (body.empty()) {  // an empty body is read as zero; write it so
    copy[0] = zeroByte;
    emitBody(copy, 1, dest, destLength);
    return;
  }
  emitBody(copy, static_cast<int>(body.size()), dest, destLength);
}

// Magnitude comparison of two finite numbers.
int compareMagnitude(const Unpacked &a, const Unpacked &b) {
  // The exponents can decide alone because unpackNumber leaves no leading zero pairs. Pairs past
  // the end of the shorter number count as 0, so 1.5 {1, 50} is larger than 1 {1}.
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  int n = std::max(a.count, b.count);
  for (int i = 0; i < n; ++i) {
    int da = i < a.count ? a.digits[i] : 0;
    int db = i < b.count ? b.digits[i] : 0;
    if (da != db) return da < db ? -1 : 1;
  }
  return 0;
}

Unpacked infinityOf(bool negative) {
  Unpacked u;
  // The sign is kept in both kind and `negative`: packNumber goes by the kind, while addUnpacked
  // compares `negative`.
  u.kind = negative ? Kind::negativeInfinity : Kind::positiveInfinity;
  u.negative = negative;
  return u;
}

// Adds one unit in the last of the `count` digits of `u` (magnitude), carrying left; a carry out of
// the first digit makes the number 1 x 100^E.
void incrementLast(Unpacked &u) {
  // {12, 99} becomes {13, 0}, and the trailing zero is left for packNumber to strip. 99.99, {99,
  // 99} with exponent 1, becomes {1} with exponent 2, which is 100.
  int i = u.count - 1;
  while (i >= 0 && u.digits[i] == 99) u.digits[i--] = 0;
  if (i >= 0) {
    ++u.digits[i];
  } else {
    u.digits[0] = 1;
    u.count = 1;
    ++u.exponent;
  }
}

Unpacked addUnpacked(Unpacked a, Unpacked b) {
  if (b.kind == Kind::zero) return a;
  if (a.kind == Kind::zero) return b;
  bool resultNegative;
  bool subtract = a.negative != b.negative;
  if (subtract) {
    // Infinities have no digits to compare. Opposite ones cancel to zero, and one against a finite
    // number counts as the larger magnitude.
    int order;
    if (a.infinite() || b.infinite())
      order = a.infinite() == b.infinite() ? 0 : (a.infinite() ? 1 : -1);
    else
      order = compareMagnitude(a, b);
    if (order == 0) return Unpacked{};
    // Subtraction needs the larger magnitude on the left: no borrow is then left over at the first
    // position, and the result takes that operand's sign.
    if (order < 0) std::swap(a, b);  // a is now the larger magnitude
    resultNegative = a.negative;
  } else {
    resultNegative = a.negative;
  }
  if (a.infinite() || b.infinite()) return infinityOf(resultNegative);

  // The window: 21 positions aligned on the larger exponent; position 0 of `sum` is reserved for
  // a carry out of the first position.
  constexpr int window = 21;
  int top = std::max(a.exponent, b.exponent);
  int lhs[window] = {}, rhs[window] = {};
  auto place = [&](const Unpacked &u, int *into) {
    // Not negative, as top is the larger exponent. Pairs shifted past the window are dropped: with
    // exponents 12 and 1 the shift is 11, and the smaller number's pairs from index 10 on fall
    // away.
    int shift = top - u.exponent;
    for (int i = 0; i < u.count; ++i)
      if (shift + i < window) into[shift + i] = u.digits[i];
  };
  place(a, lhs);
  place(b, rhs);
  int sum[window + 1] = {};
  int carry = 0;
  for (int j = window - 1; j >= 0; --j) {
    int v = subtract ? lhs[j] - rhs[j] - carry : lhs[j] + rhs[j] + carry;
    if (subtract) {
      carry = v < 0 ? 1 : 0;
      if (v < 0) v += 100;
    } else {
      carry = v >= 100 ? 1 : 0;
      if (v >= 100) v -= 100;
    }
    sum[j + 1] = v;
  }
  sum[0] = subtract ? 0 : carry;

  Unpacked r;
  r.negative = resultNegative;
  // 99 + 1 leaves 1 in sum[0] and 0 in sum[1], so the exponent is 2 and the value 100. Each
  // leading zero skipped below takes one off: 2 - 1 starts at sum[1] with exponent 1.
  r.exponent = top + 1;  // the weight of sum[0]
  int first = 0;
  while (first <= window && sum[first] == 0) {
    ++first;
    --r.exponent;
  }
  if (first > window) return Unpacked{};
  int digitsLeft = window + 1 - first;
  // Here first is 0 or 1, so first + maxPairs still lies inside sum. In base 100 a dropped pair of
  // 50 or more is at least half a unit of the last kept pair.
  if (digitsLeft > maxPairs) {
    bool up = sum[first + maxPairs] >= 50;  // the 21st digit decides; any further one is dropped
    r.count = maxPairs;
    for (int i = 0; i < maxPairs; ++i) r.digits[i] = static_cast<std::uint8_t>(sum[first + i]);
    if (up) incrementLast(r);
  } else {
    r.count = digitsLeft;
    for (int i = 0; i < digitsLeft; ++i) r.digits[i] = static_cast<std::uint8_t>(sum[first + i]);
  }
  r.kind = Kind::finite;
  return r;
}

Unpacked negated(Unpacked u) {
  switch (u.kind) {
    case Kind::zero: return u;
    case Kind::positiveInfinity: return infinityOf(true);
    case Kind::negativeInfinity: return infinityOf(false);
    case Kind::finite: u.negative = !u.negative; return u;
  }
  return u;
}

void writeDecimal(const DecimalDigits &d, unsigned char *dest, int *destLength) {
  if (d.count == 0) {
    packNumber(Unpacked{}, dest, destLength);
    return;
  }
  packNumber(fromDecimal(d), dest, destLength);
}

}  // namespace

std::span<const unsigned char> numberBody(const unsigned char *source, int sourceLength) {
  if (source == nullptr) return {};
  // A positive sourceLength means that source is the bare body; otherwise its first byte is the
  // length and the body starts behind it. The span points into source and is valid only while that
  // buffer is unchanged.
  if (sourceLength > 0) return {source, static_cast<std::size_t>(std::min(sourceLength, maxBody))};
  int length = std::min<int>(source[0], maxBody);
  return {source + 1, static_cast<std::size_t>(length)};
}

Unpacked unpackNumber(const unsigned char *source, int sourceLength) {
  return unpackNumber(numberBody(source, sourceLength));
}

Unpacked unpackNumber(std::span<const unsigned char> body) {
  Unpacked u;
  if (body.empty()) return u;
  unsigned char head = body[0];
  if (body.size() == 1) {
    // A single byte is a special value: zero with the high bit set, negative infinity without it.
    if (head & 0x80) return u;
    return infinityOf(true);
  }
  // Has to be tested before the exponent is taken, or these two bytes would read as exponent 63
  // with a digit of 100.
  if (head == 0xFF && body[1] == 0x65) return infinityOf(false);
  u.negative = (head & 0x80) == 0;
  // The first pair weighs 100^(exponent - 1), and negative numbers store the head complemented.
  // The bytes 193, 2 are 1: exponent 1, digit 2 - 1. The bytes 62, 100 are -1: exponent 63 - 62 =
  // 1, digit 101 - 100.
  u.exponent = u.negative ? 63 - head : head - 192;
  for (std::size_t i = 1; i < body.size() && u.count < maxPairs; ++i) {
    int b = body[i];
    // Ends a short negative number. A full one has no terminator and is ended by the maxPairs
    // limit of the loop.
    if (u.negative && b == negativeTerminator) break;
    int digit = u.negative ? 101 - b : b - 1;
    // Bytes out of range are held to 0..99, because the carries and the split into decimal digits
    // rely on pairs below 100.
    u.digits[u.count++] = static_cast<std::uint8_t>(std::clamp(digit, 0, 99));
  }
  // Normalise what was read: no leading or trailing zero digits.
  int first = 0;
  while (first < u.count && u.digits[first] == 0) ++first;
  // A body of zero pairs only becomes a plain zero, which drops its sign too. Past this point a
  // nonzero pair exists, so the loop that strips trailing zeros is sure to stop.
  if (first == u.count) return Unpacked{};
  if (first > 0) {
    std::memmove(u.digits, u.digits + first, static_cast<std::size_t>(u.count - first));
    u.count -= first;
    // {0, 5} with exponent 2 becomes {5} with exponent 1, the same value.
    u.exponent -= first;
  }
  while (u.digits[u.count - 1] == 0) --u.count;
  u.kind = Kind::finite;
  return u;
}

void packNumber(const Unpacked &in, unsigned char *dest, int *destLength) {
  unsigned char body[maxBody + 1];
  int length = 0;
  Unpacked u = in;
  if (u.kind == Kind::finite) {
    int first = 0;
    while (first < u.count && u.digits[first] == 0) ++first;
    // Leading zero pairs have to be taken off before the range tests, since they lower the
    // exponent that those tests look at.
    u.exponent -= first;
    int last = u.count;
    while (last > first && u.digits[last - 1] == 0) --last;
    if (last == first || u.exponent < -64) {
      u.kind = Kind::zero;
    } else if (u.exponent > 63) {
      u.kind = u.negative ? Kind::negativeInfinity : Kind::positiveInfinity;
    } else {
      // Exponents -64 to 63 map to heads 128 to 255, so a positive number has the high bit set and
      // its complement, for a negative one, has it clear. unpackNumber reads the sign from that
      // bit.
      int e = 192 + u.exponent;
      body[length++] = static_cast<unsigned char>(u.negative ? ~e & 0xFF : e);
      for (int i = first; i < last; ++i)
        body[length++] = static_cast<unsigned char>(u.negative ? 101 - u.digits[i] : u.digits[i] + 1);
      if (u.negative && last - first < maxPairs) body[length++] = negativeTerminator;
    }
  }
  switch (u.kind) {
    case Kind::zero: body[length++] = zeroByte; break;
    case Kind::negativeInfinity: body[length++] = 0x00; break;
    case Kind::positiveInfinity:
      body[length++] = 0xFF;
      body[length++] = 0x65;
      break;
    case Kind::finite: break;
  }
  emitBody(body, length, dest, destLength);
}

DecimalDigits toDecimal(const Unpacked &u) {
  DecimalDigits d;
  d.negative = u.negative;
  // Zero and the infinities both come back without digits, so a caller has to look at the kind
  // first to tell them apart.
  if (!u.finite() || u.count == 0) return d;
  bool leadGap = u.digits[0] < 10;
  // The digits read as d.ddd x 10^exponent. 123.45 is {1, 23, 45} with exponent 2; its first pair
  // has one digit, so the decimal exponent is 4 - 1 - 1 = 2 with digits 1 2 3 4 5.
  d.exponent = 2 * u.exponent - 1 - (leadGap ? 1 : 0);
  for (int i = 0; i < u.count; ++i) {
    if (!(i == 0 && leadGap)) d.digits[d.count++] = u.digits[i] / 10;
    d.digits[d.count++] = u.digits[i] % 10;
  }
  while (d.count > 0 && d.digits[d.count - 1] == 0) --d.count;
  return d;
}

Unpacked fromDecimal(const DecimalDigits &d) {
  Unpacked u;
  if (d.count == 0) return u;
  u.kind = Kind::finite;
  u.negative = d.negative;
  // The decimal point falls between pairs: with an even exponent the first pair holds one digit.
  u.exponent = (d.exponent + 2 >= 0) ? (d.exponent + 2) / 2 : -((-(d.exponent + 2) + 1) / 2);
  int i = 0;
  // 123.45 with decimal exponent 2 gives the pairs 1, 23, 45. The division above rounds down below
  // zero as well: 0.005 has decimal exponent -3, which gives -1 and, being odd, the full pair 50.
  if ((d.exponent & 1) == 0) u.digits[u.count++] = d.digits[i++];
  for (; i < d.count; i += 2) {
    int high = d.digits[i];
    int low = i + 1 < d.count ? d.digits[i + 1] : 0;
    u.digits[u.count++] = static_cast<std::uint8_t>(high * 10 + low);
  }
  return u;
}

bool roundDecimal(DecimalDigits &d, int places) {
  // 123.456 at 2 places has exponent 2 and keeps 5 digits; the 6 after them rounds it to 123.46.
  // Negative places round left of the point: 1250 at -2 keeps 2 digits and becomes 1300.
  int keep = d.exponent + places + 1;  // digits with a weight of at least 10^-places
  if (keep >= d.count) return true;
  // The value is below a tenth of the last kept unit and cannot round up to it. The digits are
  // left as they were, so on false the caller has to treat the number as zero itself.
  if (keep < 0) return false;
  bool up = d.digits[keep] >= 5;
  d.count = keep;
  if (up) {
    int i = d.count - 1;
    while (i >= 0 && d.digits[i] == 9) d.digits[i--] = 0;
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // Reached when the kept digits are all 9, as 9.96 at one place gives 10, and when none are
      // kept, as 0.06 at one place gives 0.1.
      d.digits[0] = 1;
      d.count = 1;
      ++d.exponent;
    }
  }
  while (d.count > 0 && d.digits[d.count - 1] == 0) --d.count;
  return d.count > 0;
}

Unpacked::Kind packedKind(const DecimalDigits &d) {
  if (d.count == 0) return Kind::zero;
  // The base-100 exponent fromDecimal gives, checked as packNumber checks it.
  const int exponent = (d.exponent + 2 >= 0) ? (d.exponent + 2) / 2 : -((-(d.exponent + 2) + 1) / 2);
  // Decimal exponent 125 gives 63 and still fits, while 126 gives 64. At the low end -130 gives
  // -64 and -131 gives -65.
  if (exponent > 63) return d.negative ? Kind::negativeInfinity : Kind::positiveInfinity;
  if (exponent < -64) return Kind::zero;
  return Kind::finite;
}

void roundToScale(const unsigned char *source, int sourceLength, unsigned char *dest, int *destLength,
                  std::int16_t places) {
  Unpacked u = unpackNumber(source, sourceLength);
  if (!u.finite()) {
    copyNumber(source, sourceLength, dest, destLength);
    return;
  }
  DecimalDigits d = toDecimal(u);
  // Nothing to round, so the bytes are copied as given instead of being packed anew.
  if (d.scale() <= places) {
    copyNumber(source, sourceLength, dest, destLength);
    return;
  }
  // roundDecimal can return false with the digits still in place; clearing the count makes
  // writeDecimal write a zero.
  if (!roundDecimal(d, places)) d.count = 0;
  writeDecimal(d, dest, destLength);
}

void roundToPrecision(const unsigned char *source, int sourceLength, unsigned char *dest,
                      int *destLength, std::int16_t digits) {
  Unpacked u = unpackNumber(source, sourceLength);
  if (u.finite()) {
    DecimalDigits d = toDecimal(u);
    // The count leaves out trailing zeros, so 1200 has two digits and passes unrounded when
    // `digits` is 2.
    if (d.count > digits) {
      // Turns the precision into places: 12345.678 to 6 digits has 5 before the point, which
      // leaves 1 place and gives 12345.7.
      roundToScale(source, sourceLength, dest, destLength,
                   static_cast<std::int16_t>(digits - d.integerWidth()));
      return;
    }
  }
  copyNumber(source, sourceLength, dest, destLength);
}

int roundToFit(const unsigned char *source, int sourceLength, unsigned char *dest, int *destLength,
               std::int16_t maxIntegerWidth, std::int16_t places) {
  Unpacked u = unpackNumber(source, sourceLength);
  switch (u.kind) {
    case Kind::zero:
    case Kind::negativeInfinity: copyNumber(source, sourceLength, dest, destLength); return 0;
    case Kind::positiveInfinity:
      copyNumber(source, sourceLength, dest, destLength);
      return 126 > maxIntegerWidth ? 1 : 0;
    case Kind::finite: break;
  }
  // From here on dest is written whether or not the number fits, so only the return value tells
  // the caller that it is too wide.
  DecimalDigits d = toDecimal(u);
  if (d.scale() > places) {
    if (!roundDecimal(d, places)) {
      writeDecimal(DecimalDigits{}, dest, destLength);
      return 0;
    }
    writeDecimal(d, dest, destLength);  // a carry past E = 63 writes an infinity, wider still
  } else {
    copyNumber(source, sourceLength, dest, destLength);
  }
  // Measured after rounding, because a carry can widen the number: 99.96 at one place becomes 100,
  // which is too wide for 2 integer digits.
  return d.integerWidth() > maxIntegerWidth ? 1 : 0;
}

void addNumbers(const unsigned char *a, int aLength, const unsigned char *b, int bLength,
                unsigned char *dest, int *destLength) {
  packNumber(addUnpacked(unpackNumber(a, aLength), unpackNumber(b, bLength)), dest, destLength);
}

void subtractNumbers(const unsigned char *a, int aLength, const unsigned char *b, int bLength,
                     unsigned char *dest, int *destLength) {
  // Both operands are unpacked before packNumber writes, so dest may be either of them.
  packNumber(addUnpacked(unpackNumber(a, aLength), negated(unpackNumber(b, bLength))), dest,
             destLength);
}

int numberToInt32(const unsigned char *source, int sourceLength, std::int32_t *result) {
  Unpacked u = unpackNumber(source, sourceLength);
  if (u.kind == Kind::zero) {
    *result = 0;
    return 0;
  }
  // Infinities and nonzero values below 1 in magnitude end here, with *result left unwritten.
  if (!u.finite() || u.exponent <= 0) return LXERR_NOROOM;
  // The negative range reaches one further. The value is negated in 64 bits below, so -2147483648
  // comes out without overflow.
  const std::uint64_t limit = u.negative ? 2147483648u : 2147483647u;
  std::uint64_t value = 0;
  // Only the pairs before the point are read, so a fraction is cut off: 12.75 gives 12. Pairs not
  // stored count as 0, so 10000, {1} with exponent 3, is built as 1, 100, 10000.
  for (int i = 0; i < u.exponent; ++i) {
    value = value * 100 + (i < u.count ? u.digits[i] : 0);
    // Testing at each step keeps the next multiplication by 100 far inside 64 bits, even with an
    // exponent of 63.
    if (value > limit) return LXERR_NOROOM;
  }
  *result = u.negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                       : static_cast<std::int32_t>(value);
  return 0;
}

void digitsToNumber(const char *text, int length, unsigned char *dest, int *destLength) {
  const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
  int n = length;
  // Length 0 means that the first byte of the text holds its length. Scanning stops at the first
  // character that does not fit the number, and the rest is ignored without an error.
  if (length == 0) {
    n = s[0];
    ++s;
  }
  int i = 0;
  auto isSpace = [](unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); };
  auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  while (i < n && isSpace(s[i])) ++i;
  DecimalDigits d;
  if (i < n && (s[i] == '-' || s[i] == '+')) d.negative = s[i++] == '-';
  constexpr int maxKept = 40;
  int integerDigits = 0;     // from the first significant one, counted ones included
  int fractionZeros = 0;     // zeros after the point before the first significant digit
  bool significant = false;
  while (i < n && isDigit(s[i])) {
    int digit = s[i++] - '0';
    if (!significant && digit == 0) continue;
    significant = true;
    ++integerDigits;
    // Digits past maxKept are dropped, but integer ones are still counted above, so the magnitude
    // stays right.
    if (d.count < maxKept) d.digits[d.count++] = static_cast<std::uint8_t>(digit);
  }
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isDigit(s[i])) {
      int digit = s[i++] - '0';
      if (!significant && digit == 0) {
        ++fractionZeros;
        continue;
      }
      significant = true;
      if (d.count < maxKept) d.digits[d.count++] = static_cast<std::uint8_t>(digit);
    }
  }
  // 123.4 has 3 integer digits and gives 2; 0.0012 has 2 zeros after the point and gives -3.
  int exponent = integerDigits > 0 ? integerDigits - 1 : -1 - fractionZeros;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) negativeExponent = s[i++] == '-';
    int value = 0;
    while (i < n && isDigit(s[i])) {
      // The value stops growing once it passes 127, at 1279 at the most, so a long exponent cannot
      // overflow. Its remaining digits are still consumed.
      if (value <= 127) value = value * 10 + (s[i] - '0');
      ++i;
    }
    exponent += negativeExponent ? -value : value;
  }
  while (d.count > 0 && d.digits[d.count - 1] == 0) --d.count;
  // -130 is the lowest decimal exponent that packs, with base-100 exponent -64. Zeros of either
  // sign also end here as a plain zero.
  if (d.count == 0 || exponent <= -131) {
    packNumber(Unpacked{}, dest, destLength);
    return;
  }
  // 125 is the highest decimal exponent that packs, with base-100 exponent 63.
  if (exponent > 125) {
    packNumber(infinityOf(d.negative), dest, destLength);
    return;
  }
  d.exponent = exponent;
  // A first pair of one digit (even exponent) leaves room for 39 digits in 20 pairs.
  int room = (exponent & 1) == 0 ? 2 * maxPairs - 1 : 2 * maxPairs;
  bool up = false;
  if (d.count > room) {
    up = d.digits[room] >= 5;
    // Cutting to `room` keeps fromDecimal within maxPairs pairs.
    d.count = room;
  }
  Unpacked u = fromDecimal(d);
  // `up` is set only when exactly `room` digits are kept, so the last pair is complete and one
  // unit in it is one unit of the last digit. A carry past exponent 63 is turned into an infinity
  // by packNumber.
  if (up) incrementLast(u);  // one unit in the last kept place, away from zero
  packNumber(u, dest, destLength);
}

}  // namespace talvex::number
