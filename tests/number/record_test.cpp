// The KeldanNumber layout and its arithmetic: worked cases, and random operands checked against a
// small exact decimal reference that works on digit strings.
#include "number/number_record.h"

#include "talvex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace talvex::number;

namespace {

using Bytes = std::vector<unsigned char>;

// Turns text such as "C2 02 18" into bytes. Each byte must be written with exactly two digits,
// since two characters are taken at a time and spaces are skipped only between bytes.
Bytes hex(const char *text) {
  Bytes out;
  for (const char *p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    out.push_back(static_cast<unsigned char>(std::stoi(std::string(p, 2), nullptr, 16)));
    p += 2;
  }
  return out;
}

// Drops the leading count byte, so that counted output can be compared with the bare bytes from
// hex and encode.
Bytes body(const unsigned char *counted) { return Bytes(counted + 1, counted + 1 + counted[0]); }

// ---- The reference: fixed-point decimal strings --------------------------------------------
// A value is sign and a string of `fixedDigits` decimal digits with the point `fixedScale` digits
// from the right. Both are even, so base-100 digits are 2-character slices.
constexpr int fixedScale = 2 * 90;
// The string has 66 integer pairs and 90 fraction pairs. The largest number starts at weight
// 100^62, which leaves room for a carry, and the last of 20 pairs at the smallest exponent has
// weight 100^-84, so no representable digit falls off either end.
constexpr int fixedDigits = 2 * (90 + 66);

// The default value is positive zero. The strings all have the same length, which lets the helpers
// below work on them position by position.
struct Fixed {
  bool negative = false;
  std::string digits = std::string(fixedDigits, '0');
  bool isZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

// Pair index p (0 = the pair just left of the point) to its string offset.
int pairOffset(int weightExponent) { return fixedDigits - fixedScale - 2 * weightExponent - 2; }

// Decodes a body by the documented layout (independent of the library's unpacking).
Fixed decode(const Bytes &b) {
  Fixed f;
  if (b.size() == 1) return f;  // zero (the infinities are not used here)
  // The high bit of the first byte is set for zero and positive numbers and clear for negative
  // ones.
  f.negative = (b[0] & 0x80) == 0;
  // C2 is 194 and gives 194 - 192 = 2. The negative form stores the complement, 3D or 61, and 63 -
  // 61 gives 2 again.
  int e = f.negative ? 63 - b[0] : b[0] - 192;
  for (std::size_t i = 1; i < b.size(); ++i) {
    // 102 ends a short negative number. It cannot be a digit, because negative digits are stored
    // as 101 - d and reach 101 at most.
    if (f.negative && b[i] == 102) break;
    int d = f.negative ? 101 - b[i] : b[i] - 1;
    // The first digit byte has weight 100^(e-1). For 123.45, with e = 2, the pairs 1, 23 and 45
    // land at weights 1, 0 and -1.
    int off = pairOffset(e - static_cast<int>(i));
    f.digits[off] = static_cast<char>('0' + d / 10);
    f.digits[off + 1] = static_cast<char>('0' + d % 10);
  }
  return f;
}

// Encodes a value of at most 20 significant pairs by the documented layout.
Bytes encode(const Fixed &f) {
  std::size_t first = f.digits.find_first_not_of('0');
  if (first == std::string::npos) return {0x80};
  std::size_t last = f.digits.find_last_not_of('0');
  // Halving an offset gives its pair, because the point lies on a pair boundary. Stopping at the
  // last nonzero pair drops trailing zero pairs, so each value has one encoding and tests may
  // compare bytes.
  int firstPair = static_cast<int>(first / 2), lastPair = static_cast<int>(last / 2);
  // There are 66 pairs left of the point. In 123.45 the pair "01" is number 64, so e = 66 - 64 =
  // 2.
  int e = (fixedDigits - fixedScale) / 2 - firstPair;
  Bytes b;
  int ebyte = 192 + e;
  b.push_back(static_cast<unsigned char>(f.negative ? (~ebyte & 0xFF) : ebyte));
  for (int p = firstPair; p <= lastPair; ++p) {
    int d = (f.digits[2 * p] - '0') * 10 + (f.digits[2 * p + 1] - '0');
    b.push_back(static_cast<unsigned char>(f.negative ? 101 - d : d + 1));
  }
  // The terminator is added below 20 pairs and left out at 20, where the body is already at its
  // full 21 bytes.
  if (f.negative && lastPair - firstPair + 1 < 20) b.push_back(102);
  return b;
}

// Comparing as text gives the numeric order only because both strings have the same length and are
// filled with zeros.
int compareMagnitude(const std::string &a, const std::string &b) { return a.compare(b); }

// Schoolbook addition from the right. A carry out of the first digit would be lost, so the
// operands must leave room at the top.
std::string addMagnitudes(const std::string &a, const std::string &b) {
  std::string r(a.size(), '0');
  int carry = 0;
  for (int i = static_cast<int>(a.size()) - 1; i >= 0; --i) {
    int v = (a[i] - '0') + (b[i] - '0') + carry;
    r[i] = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  return r;
}

// The larger magnitude has to come first, otherwise the last borrow is lost. The smallest v is 0 -
// 9 - 1 = -10, so adding 10 keeps the remainder within 0 to 9.
std::string subtractMagnitudes(const std::string &a, const std::string &b) {  // a >= b
  std::string r(a.size(), '0');
  int borrow = 0;
  for (int i = static_cast<int>(a.size()) - 1; i >= 0; --i) {
    int v = (a[i] - '0') - (b[i] - '0') - borrow;
    borrow = v < 0;
    r[i] = static_cast<char>('0' + (v + 10) % 10);
  }
  return r;
}

// Equal signs add the magnitudes; different signs subtract the smaller from the larger and take
// the larger one's sign. Equal magnitudes return the default value, so a cancelled sum is positive
// zero.
Fixed add(const Fixed &a, const Fixed &b) {
  Fixed r;
  if (a.negative == b.negative) {
    r.negative = a.negative;
    r.digits = addMagnitudes(a.digits, b.digits);
  } else {
    int c = compareMagnitude(a.digits, b.digits);
    if (c == 0) return r;
    const Fixed &big = c > 0 ? a : b;
    const Fixed &small = c > 0 ? b : a;
    r.negative = big.negative;
    r.digits = subtractMagnitudes(big.digits, small.digits);
  }
  return r;
}

// Rounds half away from zero, keeping the digits from offset 0 up to `keepEnd` (exclusive).
Fixed roundAt(Fixed f, int keepEnd) {
  if (keepEnd >= fixedDigits) return f;
  // The first dropped digit decides alone, and on the magnitude, so 2.5 gives 3 and -2.5 gives -3.
  // A negative keepEnd lies above the string, so all digits are cleared and nothing is rounded up.
  bool up = keepEnd >= 0 && f.digits[keepEnd] >= '5';
  for (int i = std::max(keepEnd, 0); i < fixedDigits; ++i) f.digits[i] = '0';
  if (up) {
    std::string unit(fixedDigits, '0');
    // The added one stands in the last kept place: 99.96 at one decimal becomes 99.9 + 0.1, and
    // the carry gives 100.0.
    unit[keepEnd - 1] = '1';
    f.digits = addMagnitudes(f.digits, unit);
  }
  // Rounding -0.3 to 0 places leaves only zeros, and zero must not keep a sign.
  if (f.isZero()) f.negative = false;
  return f;
}

// Cuts every digit below the pair of weight 100^w.
Fixed truncateBelowPair(Fixed f, int w) {
  // The pair of weight w itself is kept: w = 0 gives offset 132, the first digit after the point.
  const std::size_t off = static_cast<std::size_t>(std::max(pairOffset(w) + 2, 0));
  if (off < f.digits.size()) f.digits.replace(off, std::string::npos, f.digits.size() - off, '0');
  return f;
}

// A random operand: 1..20 pairs, exponent in [-lo, hi], either sign.
Bytes randomNumber(std::mt19937 &rng, int exponentLow, int exponentHigh) {
  // Callers must keep the exponent well inside the fixed string, because all pairs from weight e -
  // 1 down to e - n are written. The tests stay within -20 to 20.
  std::uniform_int_distribution<int> pairs(1, 20), digit(0, 99), nonzero(1, 99), sign(0, 1);
  std::uniform_int_distribution<int> exponent(exponentLow, exponentHigh);
  int n = pairs(rng);
  Fixed f;
  f.negative = sign(rng) == 1;
  int e = exponent(rng);
  for (int i = 0; i < n; ++i) {
    // The first and last pairs are nonzero, so encode trims nothing and the number really has n
    // pairs and exponent e.
    int d = (i == 0 || i == n - 1) ? nonzero(rng) : digit(rng);
    if (rng() % 4 == 0 && i != 0 && i != n - 1) d = rng() % 2 ? 99 : 0;  // runs that carry
    int off = pairOffset(e - 1 - i);
    f.digits[off] = static_cast<char>('0' + d / 10);
    f.digits[off + 1] = static_cast<char>('0' + d % 10);
  }
  return encode(f);
}

// Reads the exponent without decoding the digits. Zero, 0x80, gives -64, so it does not raise the
// maximum taken in referenceSum.
int leadingExponent(const Bytes &b) { return (b[0] & 0x80) ? b[0] - 192 : 63 - b[0]; }

// The sum as the window arithmetic defines it: operands cut to 21 pairs below the larger
// exponent, the exact sum, then at most 20 pairs rounded on the 21st (a 22nd is dropped).
Bytes referenceSum(const Bytes &a, const Bytes &b, bool subtract) {
  Fixed fa = decode(a), fb = decode(b);
  // Subtraction is done as adding the negated operand. Zero is left alone so that it stays
  // positive.
  if (subtract && !fb.isZero()) fb.negative = !fb.negative;
  int top = std::max(leadingExponent(a), leadingExponent(b));
  // Weights top - 1 down to top - 21 are the 21 pairs of the window. Lower digits are cut before
  // the sum, so they cannot affect the rounding even though the exact result would contain them.
  fa = truncateBelowPair(fa, top - 21);
  fb = truncateBelowPair(fb, top - 21);
  Fixed s = add(fa, fb);
  std::size_t first = s.digits.find_first_not_of('0');
  if (first == std::string::npos) return {0x80};
  // The 20 pairs are counted from the first pair of the sum, not from the operands. A carry into a
  // new pair therefore moves the rounding up one pair, and cancellation moves it down.
  int firstPair = static_cast<int>(first / 2);
  int keepEnd = 2 * (firstPair + 20);
  if (keepEnd < fixedDigits) {
    // Round on the 21st pair alone.
    bool up = (s.digits[keepEnd] - '0') * 10 + (s.digits[keepEnd + 1] - '0') >= 50;
    for (int i = keepEnd; i < fixedDigits; ++i) s.digits[i] = '0';
    if (up) {
      std::string unit(fixedDigits, '0');
      // This is the last digit of the 20th pair, so the rounding adds one to that pair and the
      // addition carries it further if the pair was 99.
      unit[keepEnd - 1] = '1';
      s.digits = addMagnitudes(s.digits, unit);
    }
  }
  return encode(s);
}

// Works for addition and subtraction alike through the function pointer. A nonzero input length
// means a bare body, while 0 means that the first byte is a count. A null length pointer asks for
// counted output, which body then strips.
Bytes run(void (*op)(const unsigned char *, int, const unsigned char *, int, unsigned char *, int *),
          const Bytes &a, const Bytes &b) {
  unsigned char out[maxCounted] = {};
  op(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), out, nullptr);
  return body(out);
}

}  // namespace

TEST(NumberRecord, DocumentedEncodings) {
  struct Case {
    const char *digits;
    const char *bytes;
  };
  // Positive pairs are stored as d + 1 and negative ones as 101 - d. For -0.7 the exponent is 0,
  // giving 3F, the pair 70 gives 31 or 1F, and 66 is the terminator 102. Blanks around the text
  // and a plus sign are accepted, and the different spellings of zero all give 80.
  const Case cases[] = {
      {"1", "C1 02"},          {"100", "C2 02"},           {"1000", "C2 0B"},
      {"123.45", "C2 02 18 2E"}, {"0.5", "C0 33"},          {"0.05", "C0 06"},
      {"-1", "3E 64 66"},      {"-0.7", "3F 1F 66"},       {"-123.45", "3D 64 4E 38 66"},
      {"1234567.8", "C4 02 18 2E 44 51"}, {"0", "80"},     {"-0", "80"},
      {"000.000", "80"},       {"  +12e1 ", "C2 02 15"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.digits);
    unsigned char out[maxCounted];
    digitsToNumber(c.digits, static_cast<int>(std::strlen(c.digits)), out, nullptr);
    EXPECT_EQ(body(out), hex(c.bytes));
  }
}

TEST(NumberRecord, DigitsToNumberLimits) {
  struct Case {
    std::string digits;
    const char *bytes;
  };
  std::string fortyOneNines(41, '9');
  std::string fortyDigits = "1234567890123456789012345678901234567895";  // odd exponent: 20 pairs
  // The range ends are tested from both sides. 1e125 is 10 x 100^62 and still fits, while 1e126
  // becomes infinity. 1e-130 is 100^-65 and fits, while 1e-131 becomes zero. The smallest numbers
  // share the first byte 80 with zero, so only the length tells them apart.
  const Case cases[] = {
      {fortyOneNines, "D5 0B"},  // 10^41: the 40th digit rounds the first 39 up
      {fortyDigits, "D4 0D 23 39 4F 5B 0D 23 39 4F 5B 0D 23 39 4F 5B 0D 23 39 4F 60"},
      {"1e200", "FF 65"},
      {"-1e200", "00"},
      {"1e-200", "80"},
      {"1e125", "FF 0B"},
      {"1e126", "FF 65"},
      {"1e-130", "80 02"},
      {"1e-131", "80"},
      {"1e99999999999", "FF 65"},  // the exponent's value is capped while it is read
      {"-5", "3E 60 66"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.digits);
    unsigned char out[maxCounted];
    int length = -1;
    digitsToNumber(c.digits.c_str(), static_cast<int>(c.digits.size()), out, &length);
    EXPECT_EQ(Bytes(out, out + length), hex(c.bytes));
  }
  // A 20-pair negative number carries no terminator; the counted digit string form.
  unsigned char out[maxCounted];
  // The first character is the count, 40, for the sign and 39 digits. The length 0 in the call
  // says that the count is in the text.
  std::string counted = std::string(1, 40) + "-123456789012345678901234567890123456789";
  digitsToNumber(counted.c_str(), 0, out, nullptr);
  // 39 digits make 20 pairs, and the exponent byte brings the body to 21; a terminator would have
  // made it 22.
  EXPECT_EQ(out[0], 21);
  EXPECT_NE(out[21], 102);
}

TEST(NumberRecord, RoundToScaleCases) {
  struct Case {
    const char *value;
    int places;
    const char *want;
  };
  // Negative places round left of the point: 50 at -2 goes up to 100 and 49 goes down to 0. Rows
  // such as 99.96 and 9.95 check that a carry can lengthen the number, and 0.04 that rounding to
  // nothing gives the plain zero.
  const Case cases[] = {
      {"0.7", 0, "1"},     {"-0.7", 0, "-1"},    {"0.04", 1, "0"},     {"99.96", 1, "100"},
      {"9.95", 1, "10"},   {"2.5", 0, "3"},      {"-2.5", 0, "-3"},    {"2.45", 1, "2.5"},
      {"2.449", 1, "2.4"}, {"15", -1, "20"},     {"14", -1, "10"},     {"49", -2, "0"},
      {"50", -2, "100"},   {"123.45", 5, "123.45"}, {"0.0005", 3, "0.001"}, {"0.00049", 3, "0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.places));
    unsigned char in[maxCounted], want[maxCounted], out[maxCounted];
    digitsToNumber(c.value, static_cast<int>(std::strlen(c.value)), in, nullptr);
    digitsToNumber(c.want, static_cast<int>(std::strlen(c.want)), want, nullptr);
    roundToScale(in, 0, out, nullptr, static_cast<std::int16_t>(c.places));
    EXPECT_EQ(body(out), body(want));
  }
  // Carry past E = 63 gives the infinity of the sign; zero and infinities are copied.
  std::string big(126, '9');  // E = 63: 40 digits kept, the rest neither kept nor rounded on
  unsigned char n[maxCounted], out[maxCounted];
  digitsToNumber(big.c_str(), static_cast<int>(big.size()), n, nullptr);
  // 126 digits are 63 full pairs, of which the first 20 are kept: exponent byte FF and twenty
  // bytes 64, each for the pair 99. Had the dropped nines been rounded on, the result would be
  // infinity.
  Bytes allNines(21, 0x64);
  allNines[0] = 0xFF;
  EXPECT_EQ(body(n), allNines);
  const Bytes huge = hex("FF 64 64 64");  // 99.9999 x 100^62
  // At -124 places the unit is 10^124, or 100^62, so 99.9999 of them round up to 100, which would
  // need exponent 64.
  roundToScale(huge.data(), 4, out, nullptr, -124);
  EXPECT_EQ(body(out), hex("FF 65"));
  // A first byte of 00 followed by digits is a finite number with exponent 63; on its own it is
  // negative infinity.
  const Bytes negativeHuge = hex("00 02 02 02 66");
  roundToScale(negativeHuge.data(), 5, out, nullptr, -124);
  EXPECT_EQ(body(out), hex("00"));
  for (const char *special : {"80", "00", "FF 65"}) {
    Bytes s = hex(special);
    roundToScale(s.data(), static_cast<int>(s.size()), out, nullptr, 0);
    EXPECT_EQ(body(out), s);
  }
}

TEST(NumberRecord, RoundingInPlaceAndBareForm) {
  // The output overwrites the input, so the rounding must not depend on input bytes that it has
  // already replaced.
  unsigned char buffer[maxCounted] = {4, 0xC2, 0x02, 0x18, 0x2E};  // 123.45, counted
  roundToScale(buffer, 0, buffer, nullptr, 1);                    // same buffer
  EXPECT_EQ(body(buffer), hex("C2 02 18 33"));                     // 123.5
  unsigned char bare[maxBody] = {0xC2, 0x02, 0x18, 0x33};
  int length = 0;
  roundToScale(bare, 4, bare, &length, 0);
  // The rounded-off pair disappears instead of staying as a zero pair, so the length drops from 4
  // to 3.
  EXPECT_EQ(Bytes(bare, bare + length), hex("C2 02 19"));  // 124
}

TEST(NumberRecord, RoundToPrecisionAndFit) {
  unsigned char in[maxCounted], out[maxCounted];
  digitsToNumber("1234.5", 6, in, nullptr);
  roundToPrecision(in, 0, out, nullptr, 3);
  // Three digits of 1234.5 end inside the pair 34, which becomes 30 and is stored as 1F.
  EXPECT_EQ(body(out), hex("C2 0D 1F"));  // 1230
  roundToPrecision(in, 0, out, nullptr, 10);
  EXPECT_EQ(body(out), body(in));

  // over is 1 when the rounded value has more integer digits than the width: 999.5 rounds to 1000,
  // four digits for a width of 3. The rounded number is written in that case too.
  struct FitCase {
    const char *value;
    int width, places;
    const char *want;
    int over;
  };
  const FitCase fits[] = {
      {"999.5", 3, 0, "1000", 1}, {"999.4", 3, 0, "999", 0}, {"0.001", 0, 2, "0", 0},
      {"-12.345", 2, 2, "-12.35", 0}, {"12.3", 1, 5, "12.3", 1}, {"0.5", 0, 0, "1", 1},
  };
  for (const FitCase &c : fits) {
    SCOPED_TRACE(c.value);
    unsigned char want[maxCounted];
    digitsToNumber(c.value, static_cast<int>(std::strlen(c.value)), in, nullptr);
    digitsToNumber(c.want, static_cast<int>(std::strlen(c.want)), want, nullptr);
    EXPECT_EQ(roundToFit(in, 0, out, nullptr, static_cast<std::int16_t>(c.width),
                         static_cast<std::int16_t>(c.places)),
              c.over);
    EXPECT_EQ(body(out), body(want));
  }
  const Bytes inf = hex("FF 65"), negInf = hex("00"), zero = hex("80");
  // Positive infinity counts as too wide even at width 125, while negative infinity and zero are
  // reported as fitting.
  EXPECT_EQ(roundToFit(inf.data(), 2, out, nullptr, 125, 0), 1);
  EXPECT_EQ(roundToFit(negInf.data(), 1, out, nullptr, 3, 0), 0);
  EXPECT_EQ(roundToFit(zero.data(), 1, out, nullptr, 0, 0), 0);
}

TEST(NumberRecord, AddAndSubtractCases) {
  struct Case {
    const char *a, *b;
    bool subtract;
    const char *want;
  };
  const Case cases[] = {
      {"99", "1", false, "100"},   {"5", "-5", false, "0"},      {"5", "5", true, "0"},
      {"1", "0.01", true, "0.99"}, {"-1", "-99", false, "-100"}, {"0", "-7", false, "-7"},
      {"-7", "0", true, "-7"},     {"0", "7", true, "-7"},       {"100", "1", true, "99"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.a) + (c.subtract ? " - " : " + ") + c.b);
    unsigned char a[maxCounted], b[maxCounted], want[maxCounted];
    digitsToNumber(c.a, static_cast<int>(std::strlen(c.a)), a, nullptr);
    digitsToNumber(c.b, static_cast<int>(std::strlen(c.b)), b, nullptr);
    digitsToNumber(c.want, static_cast<int>(std::strlen(c.want)), want, nullptr);
    EXPECT_EQ(run(c.subtract ? subtractNumbers : addNumbers, body(a), body(b)), body(want));
  }
  // Infinities take the sign of the result; a carry past E = 63 gives infinity.
  const Bytes inf = hex("FF 65"), negInf = hex("00"), one = hex("C1 02"), top = hex("FF 64");
  EXPECT_EQ(run(addNumbers, inf, one), inf);
  EXPECT_EQ(run(subtractNumbers, one, inf), negInf);
  EXPECT_EQ(run(addNumbers, negInf, one), negInf);
  EXPECT_EQ(run(addNumbers, top, top), inf);
  // Cancellation below the smallest exponent gives zero.
  const Bytes tiny1 = hex("80 02 03"), tiny2 = hex("80 02");  // the difference is 2 x 100^-66
  EXPECT_EQ(run(subtractNumbers, tiny1, tiny2), hex("80"));
}

TEST(NumberRecord, ArithmeticAgreesWithDecimalReference) {
  std::mt19937 rng(20240611);
  // Even rounds keep the exponents within 3 of each other, so the digits overlap and carry or
  // cancel. Odd rounds let them lie up to 30 apart, where one operand can fall wholly below the
  // 21-pair window. Choosing the operation by i % 3 mixes both kinds with both operations.
  for (int i = 0; i < 20000; ++i) {
    bool closeExponents = i % 2 == 0;
    Bytes a = randomNumber(rng, -15, 15);
    int ea = leadingExponent(a);
    Bytes b = closeExponents ? randomNumber(rng, ea - 3, ea + 3) : randomNumber(rng, -15, 15);
    bool subtract = i % 3 == 0;
    Bytes got = run(subtract ? subtractNumbers : addNumbers, a, b);
    Bytes want = referenceSum(a, b, subtract);
    if (got != want) {
      ADD_FAILURE() << "operation " << i << (subtract ? " subtract" : " add");
      // The first mismatch ends the loop, as one wrong rule would otherwise report thousands of
      // lines. With the fixed seed the operation number is enough to find the operands again.
      break;
    }
  }
}

TEST(NumberRecord, RoundingAgreesWithDecimalReference) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    Bytes a = randomNumber(rng, -20, 20);
    Fixed value = decode(a);
    unsigned char out[maxCounted];
    if (i % 2 == 0) {
      int places = static_cast<int>(rng() % 81) - 40;
      roundToScale(a.data(), static_cast<int>(a.size()), out, nullptr, static_cast<std::int16_t>(places));
      // The point is at offset 132, so adding the places gives the first dropped digit: 2 places
      // keep up to offset 134, and -2 places up to 130.
      Bytes want = encode(roundAt(value, fixedDigits - fixedScale + places));
      if (body(out) != want) {
        ADD_FAILURE() << "roundToScale " << i << " places " << places;
        break;
      }
    } else {
      // The range 0 to 41 covers keeping no digit at all, where the leading digit alone decides,
      // and keeping more digits than the 40 that 20 pairs can hold.
      int digits = static_cast<int>(rng() % 42);
      roundToPrecision(a.data(), static_cast<int>(a.size()), out, nullptr, static_cast<std::int16_t>(digits));
      // Precision counts from the first nonzero digit. There always is one, since randomNumber
      // does not produce zero.
      int first = static_cast<int>(value.digits.find_first_not_of('0'));
      Bytes want = encode(roundAt(value, first + digits));
      if (body(out) != want) {
        ADD_FAILURE() << "roundToPrecision " << i << " digits " << digits;
        break;
      }
    }
  }
}

TEST(NumberRecord, NumberToInt32) {
  struct Case {
    const char *value;
    int status;
    std::int32_t want;
  };
  // Fractions are cut toward zero, so 12.9 gives 12 and -12.9 gives -12. A nonzero value below one
  // is refused instead of becoming 0, while zero itself is accepted. The limits are not symmetric:
  // -2147483648 fits and 2147483648 does not.
  const Case cases[] = {
      {"2147483647", 0, 2147483647}, {"2147483648", LXERR_NOROOM, 0}, {"-2147483648", 0, INT32_MIN},
      {"-2147483649", LXERR_NOROOM, 0}, {"12.9", 0, 12}, {"-12.9", 0, -12}, {"0.5", LXERR_NOROOM, 0},
      {"0", 0, 0}, {"1200", 0, 1200}, {"1e9", 0, 1000000000}, {"1e10", LXERR_NOROOM, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    unsigned char n[maxCounted];
    digitsToNumber(c.value, static_cast<int>(std::strlen(c.value)), n, nullptr);
    std::int32_t v = 0;
    EXPECT_EQ(numberToInt32(n, 0, &v), c.status);
    // The value is compared only after success; after a refusal this test asks nothing of it.
    if (c.status == 0) {
      EXPECT_EQ(v, c.want);
    }
  }
  const Bytes inf = hex("FF 65"), negInf = hex("00");
  std::int32_t v;
  // Neither infinity has a 32-bit value, so both are refused with the status used for numbers that
  // are too large.
  EXPECT_EQ(numberToInt32(inf.data(), 2, &v), LXERR_NOROOM);
  EXPECT_EQ(numberToInt32(negInf.data(), 1, &v), LXERR_NOROOM);
}
