// utf8_scalar.cpp: well-formed UTF-8 to UTF-16 and back one character at a time, the path of
// every processor and the one that the vector paths hand their hard cases to.
#include "charset/utf8.h"

#include <cstdint>

namespace talvex::utf8 {

namespace {

bool isContinuation(unsigned b) { return (b & 0xC0) == 0x80; }

}  // namespace

Progress decodeScalar(const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity) {
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < length && o < capacity) {
    const unsigned b0 = in[i];
    if (b0 < 0x80) {
      out[o++] = static_cast<LXWCHAR>(b0);
      ++i;
      continue;
    }
    const std::size_t avail = length - i;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      if (avail < 2 || !isContinuation(in[i + 1])) break;
      out[o++] = static_cast<LXWCHAR>(((b0 & 0x1F) << 6) | (in[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
      if (avail < 3) break;
      const unsigned b1 = in[i + 1];
      // E0 needs A0 up (shorter forms are overlong); ED stops at 9F (above are surrogates).
      const unsigned low = b0 == 0xE0 ? 0xA0 : 0x80;
      const unsigned high = b0 == 0xED ? 0x9F : 0xBF;
      if (b1 < low || b1 > high || !isContinuation(in[i + 2])) break;
      out[o++] = static_cast<LXWCHAR>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (in[i + 2] & 0x3F));
      i += 3;
      continue;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
      if (avail < 4 || capacity - o < 2) break;
      const unsigned b1 = in[i + 1];
      // F0 needs 90 up (overlong below); F4 stops at 8F (above is beyond U+10FFFF).
      const unsigned low = b0 == 0xF0 ? 0x90 : 0x80;
      const unsigned high = b0 == 0xF4 ? 0x8F : 0xBF;
      if (b1 < low || b1 > high || !isContinuation(in[i + 2]) || !isContinuation(in[i + 3])) break;
      const std::uint32_t c = ((b0 & 0x07u) << 18 | (b1 & 0x3Fu) << 12 | (in[i + 2] & 0x3Fu) << 6 |
                               (in[i + 3] & 0x3Fu)) - 0x10000;
      out[o] = static_cast<LXWCHAR>(0xD800 + (c >> 10));
      out[o + 1] = static_cast<LXWCHAR>(0xDC00 + (c & 0x3FF));
      o += 2;
      i += 4;
      continue;
    }
    break;  // a continuation byte, C0, C1 or F5 to FF where a character should start
  }
  return {i, o};
}

Progress encodeScalar(const LXWCHAR *in, std::size_t count, unsigned char *out, std::size_t capacity) {
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < count) {
    const unsigned u = static_cast<std::uint16_t>(in[i]);
    const std::size_t room = capacity - o;
    if (u < 0x80) {
      if (room < 1) break;
      out[o++] = static_cast<unsigned char>(u);
      ++i;
    } else if (u < 0x800) {
      if (room < 2) break;
      out[o] = static_cast<unsigned char>(0xC0 | (u >> 6));
      out[o + 1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      o += 2;
      ++i;
    } else if (u < 0xD800 || u > 0xDFFF) {
      if (room < 3) break;
      out[o] = static_cast<unsigned char>(0xE0 | (u >> 12));
      out[o + 1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      out[o + 2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      o += 3;
      ++i;
    } else {
      if (u > 0xDBFF || count - i < 2) break;
      const unsigned low = static_cast<std::uint16_t>(in[i + 1]);
      if (low < 0xDC00 || low > 0xDFFF || room < 4) break;
      const std::uint32_t c = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      out[o] = static_cast<unsigned char>(0xF0 | (c >> 18));
      out[o + 1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      out[o + 2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      out[o + 3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      o += 4;
      i += 2;
    }
  }
  return {i, o};
}

}  // namespace talvex::utf8
