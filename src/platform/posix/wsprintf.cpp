// wsprintf.cpp: the user32 formatter. It knows the Windows subset of printf: the flags - # and 0,
// a width, a precision, the sizes h, l and I64, and the types c C d i u x X s S p and %%. There is
// no floating point. The output, terminating NUL included, takes at most 1024 characters; the
// result counts the characters written without the NUL, or is 1024 when the output was cut.
#include "platform/win32.h"

#include <cstdarg>
#include <cstdint>
#include <type_traits>

namespace talvex::win {

namespace {

// The terminator is not counted here: finish needs index 1023 for it.
constexpr int maxOutput = 1023;

template <typename Ch>
class Output {
 public:
  explicit Output(Ch *buffer) : buffer_(buffer) {}
  // Once 1023 characters are stored, later ones are dropped and only noted in cut_, so callers can
  // keep writing without checking for room.
  void put(Ch ch) {
    if (count_ < maxOutput) buffer_[count_++] = ch;
    else cut_ = true;
  }
  void repeat(Ch ch, int times) {
    for (int i = 0; i < times; ++i) put(ch);
  }
  // Exactly 1023 characters still fit and return 1023; one more put sets cut_ and makes the result
  // 1024.
  int finish() {
    buffer_[count_] = Ch(0);
    return cut_ ? maxOutput + 1 : count_;
  }

 private:
  Ch *buffer_;
  int count_ = 0;
  bool cut_ = false;
};

// One parsed conversion. A precision of -1 means none was given, which differs from 0: %.0s writes
// no text, while %s writes it all.
struct Field {
  bool left = false;
  bool alternate = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
  enum Size { normal, shortSize, longSize, wideSize } size = normal;
};

// Pads to the width but ignores the precision, which putString has applied already. With '-' the
// padding is blanks on the right, even when 0 was given too.
template <typename Ch, typename S>
void putText(Output<Ch> &out, const Field &field, const S *text, int length) {
  int pad = field.width > length ? field.width - length : 0;
  if (!field.left) out.repeat(Ch(field.zero ? '0' : ' '), pad);
  // Going through the unsigned type keeps a char such as 0xE9 from being sign-extended to 0xFFE9
  // in wide output.
  for (int i = 0; i < length; ++i) out.put(static_cast<Ch>(static_cast<std::make_unsigned_t<S>>(text[i])));
  if (field.left) out.repeat(Ch(' '), pad);
}

template <typename Ch, typename S>
void putString(Output<Ch> &out, const Field &field, const S *text) {
  static const char nullText[] = "(null)";
  if (text == nullptr) {
    putText(out, field, nullText, 6);
    return;
  }
  // The precision is tested before the next unit counts, so text with a precision needs no NUL
  // within that length. Without one the scan ends at 1024 units, one more than fits, which is
  // enough for put to note the cut.
  int length = 0;
  while (text[length] != S(0) && (field.precision < 0 || length < field.precision) && length <= maxOutput) ++length;
  putText(out, field, text, length);
}

// Digits come out lowest first and are written backwards. For -42 with %06d: count 2, prefix 1,
// length 3, pad 3, giving "-00042". The loop runs at least once, so 0 prints as "0".
template <typename Ch>
void putNumber(Output<Ch> &out, const Field &field, std::uint64_t magnitude, bool negative, unsigned base,
               bool upper) {
  // The longest case is a 64-bit value in base 10, which has 20 digits.
  char digits[24];
  int count = 0;
  const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[count++] = set[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  int zeros = field.precision > count ? field.precision - count : 0;
  const char *prefix = negative ? "-" : (field.alternate && base == 16) ? (upper ? "0X" : "0x") : "";
  int prefixLength = negative ? 1 : (field.alternate && base == 16) ? 2 : 0;
  int length = prefixLength + zeros + count;
  int pad = field.width > length ? field.width - length : 0;
  // Zero padding gives way to '-' and to a precision. Blanks go before the sign or 0x, zeros after
  // it: 0x1f with %#6.3x gives " 0x01f".
  bool zeroPad = field.zero && !field.left && field.precision < 0;
  if (!field.left && !zeroPad) out.repeat(Ch(' '), pad);
  for (int i = 0; i < prefixLength; ++i) out.put(Ch(prefix[i]));
  if (zeroPad) out.repeat(Ch('0'), pad);
  out.repeat(Ch('0'), zeros);
  while (count > 0) out.put(Ch(digits[--count]));
  if (field.left) out.repeat(Ch(' '), pad);
}

template <typename Ch>
int format(Ch *buffer, const Ch *fmt, va_list args) {
  Output<Ch> out(buffer);
  constexpr bool wide = sizeof(Ch) == 2;
  for (const Ch *p = fmt; *p != Ch(0); ++p) {
    if (*p != Ch('%')) {
      out.put(*p);
      continue;
    }
    // The position of the % is kept so that an unknown conversion can be copied out whole.
    const Ch *start = p++;
    Field field;
    // Flags may come in any order. A leading 0 is taken here, so %08d is the zero flag and width
    // 8.
    for (;; ++p) {
      if (*p == Ch('-')) field.left = true;
      else if (*p == Ch('#')) field.alternate = true;
      else if (*p == Ch('0')) field.zero = true;
      else break;
    }
    while (*p >= Ch('0') && *p <= Ch('9') && field.width < 10000) field.width = field.width * 10 + (*p++ - Ch('0'));
    if (*p == Ch('.')) {
      // A dot without digits means 0. As with the width, no more digits are read once the value
      // reaches 10000, so the int cannot overflow.
      field.precision = 0;
      ++p;
      while (*p >= Ch('0') && *p <= Ch('9') && field.precision < 10000)
        field.precision = field.precision * 10 + (*p++ - Ch('0'));
    }
    // The look-ahead for I64 stops at the first mismatch, so it never reads beyond the format's
    // NUL.
    if (*p == Ch('h')) {
      field.size = Field::shortSize;
      ++p;
    } else if (*p == Ch('l')) {
      field.size = Field::longSize;
      ++p;
    } else if (*p == Ch('I') && p[1] == Ch('6') && p[2] == Ch('4')) {
      field.size = Field::wideSize;
      p += 3;
    }
    switch (*p) {
      case Ch('%'):
        out.put(Ch('%'));
        break;
      case Ch('c'):
      case Ch('C'): {
        // c is the format's own character width, C the other one; h and l name a width outright.
        bool wideChar = field.size == Field::longSize ||
                        (field.size != Field::shortSize && ((*p == Ch('c')) == wide));
        // Variadic calls promote char and char16_t to int, so both widths are fetched as int.
        unsigned value = static_cast<unsigned>(va_arg(args, int));
        unsigned mask = wideChar ? 0xFFFFu : 0xFFu;
        Ch ch = static_cast<Ch>(value & mask);
        putText(out, field, &ch, 1);
        break;
      }
      case Ch('s'):
      case Ch('S'): {
        // The same rule as for c: in wsprintfW %s takes WCHAR text and %S char text, while %hs is
        // char text in both functions.
        bool wideText = field.size == Field::longSize ||
                        (field.size != Field::shortSize && ((*p == Ch('s')) == wide));
        if (wideText) putString(out, field, va_arg(args, const WCHAR *));
        else putString(out, field, va_arg(args, const char *));
        break;
      }
      case Ch('d'):
      case Ch('i'): {
        // The argument must be fetched with the type the caller passed. A long can have 64 bits
        // here, but is cut to the 32 bits of a Windows long below.
        std::int64_t value = field.size == Field::wideSize ? va_arg(args, std::int64_t)
                             : field.size == Field::longSize ? static_cast<std::int64_t>(va_arg(args, long))
                                                           : static_cast<std::int64_t>(va_arg(args, int));
        // With %hd, 65535 becomes -1.
        if (field.size == Field::shortSize) value = static_cast<short>(value);
        else if (field.size != Field::wideSize) value = static_cast<std::int32_t>(value);
        bool negative = value < 0;
        // Negating as unsigned also works for the lowest 64-bit value, whose magnitude no int64_t
        // can hold.
        std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        putNumber(out, field, magnitude, negative, 10, false);
        break;
      }
      case Ch('u'):
      case Ch('x'):
      case Ch('X'):
      case Ch('p'): {
        std::uint64_t value;
        if (*p == Ch('p')) {
          value = reinterpret_cast<std::uintptr_t>(va_arg(args, void *));
          // Replaces any precision in the format: a 64-bit pointer always shows 16 digits.
          field.precision = sizeof(void *) * 2;
        } else if (field.size == Field::wideSize) {
          value = va_arg(args, std::uint64_t);
        } else if (field.size == Field::longSize) {
          value = static_cast<std::uint32_t>(va_arg(args, unsigned long));
        } else {
          value = va_arg(args, unsigned);
          if (field.size == Field::shortSize) value = static_cast<unsigned short>(value);
        }
        unsigned base = *p == Ch('u') ? 10 : 16;
        putNumber(out, field, value, false, base, *p == Ch('X') || *p == Ch('p'));
        break;
      }
      // Stepping back lets the loop's ++p land on the NUL again and end there.
      case Ch(0):
        --p;  // a lone % at the end
        break;
      default:
        // Not a conversion: the text stands as it is.
        for (const Ch *q = start; q <= p; ++q) out.put(*q);
        break;
    }
  }
  return out.finish();
}

}  // namespace

// No size is passed, so the buffer must have room for 1024 characters unless the caller knows the
// output is shorter.
int wsprintfA(char *buffer, const char *fmt, ...) {
  if (buffer == nullptr || fmt == nullptr) return 0;
  va_list args;
  va_start(args, fmt);
  int n = format(buffer, fmt, args);
  va_end(args);
  return n;
}

int wsprintfW(WCHAR *buffer, const WCHAR *fmt, ...) {
  if (buffer == nullptr || fmt == nullptr) return 0;
  va_list args;
  va_start(args, fmt);
  int n = format(buffer, fmt, args);
  va_end(args);
  return n;
}

}  // namespace talvex::win
