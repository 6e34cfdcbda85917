// utf8_capi.cpp: UTF-8 to UCS-2 and back by the bit patterns alone, in pieces: each call stops
// where its output is full or its input does not convert and tells how much input is left.
#include "talvex.h"

#include <cstdint>
#include <cstring>

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Eight bytes, all below 0x80.
bool allAscii(const unsigned char *p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return (word & 0x8080808080808080ull) == 0;
}

}  // namespace

unsigned int LXAPI lxUTF8ToUCS2(LXWCHAR *out, unsigned int capacity, const unsigned char *in,
                                unsigned int length, unsigned int *left) {
  unsigned int written = 0;
  unsigned int pos = 0;
  while (written < capacity && pos < length) {
    // Runs of ASCII go eight at a time while both sides have room for them.
    while (length - pos >= 8 && capacity - written >= 8 && allAscii(in + pos)) {
      for (int k = 0; k < 8; ++k) out[written + k] = static_cast<LXWCHAR>(in[pos + k]);
      written += 8;
      pos += 8;
    }
    if (written == capacity || pos == length) break;
    unsigned char b0 = in[pos];
    if (b0 < 0x80) {
      out[written++] = static_cast<LXWCHAR>(b0);
      pos += 1;
      continue;
    }
    // Every sequence that does not convert stays unconsumed from its first byte on.
    if (length - pos < 2 || !isContinuation(in[pos + 1])) break;
    unsigned char b1 = in[pos + 1];
    if ((b0 & 0xF0) == 0xE0) {
      if (length - pos < 3 || !isContinuation(in[pos + 2])) break;
      unsigned char b2 = in[pos + 2];
      out[written++] = static_cast<LXWCHAR>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
      pos += 3;
    } else {
      // Any other lead from 0x80 up starts a two-byte sequence; no check for overlong forms.
      out[written++] = static_cast<LXWCHAR>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
      pos += 2;
    }
  }
  if (left) *left = length - pos;
  return written;
}

unsigned int LXAPI lxUCS2ToUTF8(unsigned char *out, unsigned int capacity, const LXWCHAR *in,
                                unsigned int count, unsigned int *left) {
  unsigned int written = 0;
  unsigned int pos = 0;
  for (; pos < count; ++pos) {
    unsigned u = static_cast<std::uint16_t>(in[pos]);
    if (u < 0x80) {
      if (capacity - written < 1) break;
      out[written++] = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      if (capacity - written < 2) break;
      out[written++] = static_cast<unsigned char>(0xC0 | (u >> 6));
      out[written++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else {
      // Surrogate units are units like any other: three bytes each.
      if (capacity - written < 3) break;
      out[written++] = static_cast<unsigned char>(0xE0 | (u >> 12));
      out[written++] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      out[written++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
  }
  if (left) *left = count - pos;
  return written;
}
