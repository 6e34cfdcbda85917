// number_record.h: the KeldanNumber record (variable-length base-100 decimal) and the operations
// on its raw bytes that every number service shares: rounding, sum and difference, conversion to
// a 32-bit integer, and building a record from a plain digit string.
//
// Every operation takes a number as pointer and length: a length above 0 is the bare body, a
// length of 0 the counted form (body length in the first byte, body after it; at most 22 bytes).
// An operation that returns a number writes the counted form when `destLength` is null, else the
// bare body with its length stored through `destLength`. Source and destination may overlap.
#pragma once

#include <cstdint>
#include <span>

namespace talvex::number {

// Largest body: exponent byte, 20 digit bytes; a negative number's terminator only appears with
// fewer than 20 digits, so 21 bytes in all, 22 with the length byte of the counted form.
inline constexpr int maxBody = 21;
inline constexpr int maxCounted = 22;
inline constexpr int maxPairs = 20;

inline constexpr unsigned char zeroByte = 0x80;
inline constexpr unsigned char negativeTerminator = 102;

// A number unpacked into plain base-100 digits.
struct Unpacked {
  enum class Kind : std::uint8_t { zero, finite, positiveInfinity, negativeInfinity };
  Kind kind = Kind::zero;
  bool negative = false;
  int exponent = 0;  // E: the first digit's weight is 100^(E-1)
  int count = 0;     // digits held, 0..maxPairs for a packed record (more while computing)
  std::uint8_t digits[24] = {};
  bool finite() const { return kind == Kind::finite; }
  bool infinite() const { return kind == Kind::positiveInfinity || kind == Kind::negativeInfinity; }
};

// A finite number as decimal digits: value = 0.d1d2...dn x 10^(exponent+1), i.e. the first digit
// has the weight 10^exponent. No leading or trailing zero digits.
struct DecimalDigits {
  bool negative = false;
  int exponent = 0;
  int count = 0;
  std::uint8_t digits[44] = {};
  int integerWidth() const { return exponent + 1; }
  int scale() const { return count - 1 - exponent; }
};

// The body of a number given as pointer and length (counted form for length 0). The body is cut
// to maxBody bytes; a missing pointer or an empty body reads as an empty span.
std::span<const unsigned char> numberBody(const unsigned char *source, int sourceLength);

// Reads a body. A single byte is zero (bit 7 set) or negative infinity (bit 7 clear); 0xFF 0x65
// is positive infinity. Digit bytes outside their range are clamped, so any bytes read safely.
Unpacked unpackNumber(std::span<const unsigned char> body);
Unpacked unpackNumber(const unsigned char *source, int sourceLength);

// Writes a number, normalising it first: leading zero digits lower the exponent, trailing ones are
// dropped, an exponent above 63 gives the infinity of the sign and one below -64 gives zero.
// `u.count` must be at most maxPairs.
void packNumber(const Unpacked &u, unsigned char *dest, int *destLength);

// The decimal digits of a finite number, and back (the digits must need at most maxPairs
// base-100 digits; callers round first).
DecimalDigits toDecimal(const Unpacked &u);
Unpacked fromDecimal(const DecimalDigits &d);

// Rounds the digits to keep those of weight 10^-places and above, half away from zero on the
// first dropped digit, and drops trailing zeros. False when no digit remains (the number rounds
// to zero).
bool roundDecimal(DecimalDigits &d, int places);

// What packNumber makes of the digits: finite, zero (no digits, or a base-100 exponent below
// -64) or the infinity of their sign (an exponent above 63). Finite digits read back unchanged.
Unpacked::Kind packedKind(const DecimalDigits &d);

// Keeps `places` decimal places (negative: rounds to tens, hundreds, ...), rounding half away from
// zero on the first dropped digit. Zero and the infinities are copied; a carry past E = 63 gives
// the infinity of the sign.
void roundToScale(const unsigned char *source, int sourceLength, unsigned char *dest, int *destLength,
                  std::int16_t places);

// Rounds to `digits` significant decimal digits (a number with no more is copied).
void roundToPrecision(const unsigned char *source, int sourceLength, unsigned char *dest,
                      int *destLength, std::int16_t digits);

// The formatter's rounding: rounds to `places` when the number has more, then reports 1 when the
// integer width (decimal digits before the point) of the result exceeds `maxIntegerWidth`, else
// 0. Zero and negative infinity give 0; positive infinity has the width 126.
int roundToFit(const unsigned char *source, int sourceLength, unsigned char *dest, int *destLength,
               std::int16_t maxIntegerWidth, std::int16_t places);

// a + b and a - b, in a window of 21 base-100 digits aligned on the larger exponent; a result of
// more than 20 digits is rounded half away from zero on the 21st. Equal magnitudes of opposite
// sign give zero; an infinity operand gives the infinity of the result's sign; a carry past
// E = 63 gives infinity and a cancellation below E = -64 gives zero.
void addNumbers(const unsigned char *a, int aLength, const unsigned char *b, int bLength,
                unsigned char *dest, int *destLength);
void subtractNumbers(const unsigned char *a, int aLength, const unsigned char *b, int bLength,
                     unsigned char *dest, int *destLength);

// The integer part (truncated toward zero) as a 32-bit signed integer: 0, or -8 (LXERR_NOROOM)
// for a magnitude below 1 (zero excepted), an infinity or a value outside the 32-bit range.
int numberToInt32(const unsigned char *source, int sourceLength, std::int32_t *result);

// Builds a number from a digit string: spaces, an optional sign, digits with at most one ".", an
// optional exponent ("e" or "E", optional sign, digits), spaces. Up to 40 significant digits are
// kept (more are neither kept nor rounded on); a number that needs more than 20 base-100 digits
// keeps 20 and rounds half away from zero on the next decimal digit. A decimal exponent above 125
// gives the infinity of the sign, one of -131 or below (or no significant digit) gives zero.
// `length` 0: counted string, its length in the first byte.
void digitsToNumber(const char *text, int length, unsigned char *dest, int *destLength);

}  // namespace talvex::number
