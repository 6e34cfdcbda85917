// utf8.h: the UTF-8 conversions of well-formed text, shared by the exported UTF-8 functions and
// by the platform's code page 65001. Each converts the longest well-formed start of its input
// that fits its output, in vector code where the processor has it, and leaves every other case
// (forms that a caller keeps or replaces, cut sequences, a full output) to its caller.
#pragma once

#include <cstddef>

#include "talvex.h"

namespace talvex::utf8 {

// How far a conversion got: input bytes or units consumed, output units or bytes written.
struct Progress {
  std::size_t read = 0;
  std::size_t written = 0;
};

// UTF-8 to UTF-16 while the input is well formed: every character in its shortest form, no
// surrogate code point, none above U+10FFFF; a character above U+FFFF gives its surrogate pair.
// Stops before the first sequence that is not well formed, that the end of the input cuts, or
// whose units do not all fit in `capacity`. Reads only in[0, length); writes only the units it
// gives, out[0, written), and leaves the rest of the output as it was.
Progress decode(const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity);

// UTF-16 to UTF-8 while the input is well formed: units that are no surrogate, one byte to three
// each, and a high surrogate followed by a low one, four bytes for the pair. Stops before a lone
// surrogate (a high one at the end of the input included) and before a character whose bytes do
// not all fit. Reads only in[0, count); writes only the bytes it gives, out[0, written).
Progress encode(const LXWCHAR *in, std::size_t count, unsigned char *out, std::size_t capacity);

// The implementations behind decode and encode. All give the same results; decode and encode
// use the best that the processor runs, chosen once.
enum class Path { scalar, sse2, avx2, avx512 };
Path bestPath();
Progress decodeWith(Path path, const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity);
Progress encodeWith(Path path, const LXWCHAR *in, std::size_t count, unsigned char *out, std::size_t capacity);

// The scalar implementation, which the vector ones also use for the characters they leave.
Progress decodeScalar(const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity);
Progress encodeScalar(const LXWCHAR *in, std::size_t count, unsigned char *out, std::size_t capacity);

}  // namespace talvex::utf8
