// utf8_capi.cpp: UTF-8 to UCS-2 and back by the bit patterns alone, in pieces: each call stops
// where its output is full or its input does not convert and tells how much input is left.
#include <cstdint>
#include <cstring>

#include "talvex.h"

namespace {

bool isContinuation(unsigned b) { return (b & 0xC0) == 0x80; }

// Eight bytes, all below 0x80.
bool asciiBytes(const unsigned char *p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return (word & 0x8080808080808080ull) == 0;
}

// Four units, all below 0x80.
bool asciiUnits(const LXWCHAR *p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return (word & 0xFF80FF80FF80FF80ull) == 0;
}

LXWCHAR twoByteUnit(unsigned b0, unsigned b1) {
  return static_cast<LXWCHAR>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
}

LXWCHAR threeByteUnit(unsigned b0, unsigned b1, unsigned b2) {
  return static_cast<LXWCHAR>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

}  // namespace

unsigned int LXAPI lxUTF8ToUCS2(LXWCHAR *out, unsigned int capacity, const unsigned char *in,
                                unsigned int length, unsigned int *left) {
  // A null text or buffer that is said to hold something: nothing is read or written.
  if ((in == nullptr && length > 0) || (out == nullptr && capacity > 0)) {
    if (left) *left = length;
    return 0;
  }
  const unsigned char *p = in;
  const unsigned char *const end = in + length;
  LXWCHAR *o = out;
  LXWCHAR *const oend = out + capacity;
  while (o != oend && p != end) {
    unsigned b0 = *p;
    if (b0 < 0x80) {
      // Runs of ASCII go eight at a time while both sides have room for them.
      while (end - p >= 8 && oend - o >= 8 && asciiBytes(p)) {
        for (int k = 0; k < 8; ++k) o[k] = static_cast<LXWCHAR>(p[k]);
        o += 8;
        p += 8;
      }
      if (o == oend || p == end) break;
      b0 = *p;
      if (b0 < 0x80) {
        *o++ = static_cast<LXWCHAR>(b0);
        ++p;
        continue;
      }
    }
    // Every sequence that does not convert stays unconsumed from its first byte on.
    if (end - p < 2 || !isContinuation(p[1])) break;
    if ((b0 & 0xF0) == 0xE0) {
      if (end - p < 3 || !isContinuation(p[2])) break;
      *o++ = threeByteUnit(b0, p[1], p[2]);
      p += 3;
    } else {
      // Any other lead from 0x80 up starts a two-byte sequence; no check for overlong forms.
      *o++ = twoByteUnit(b0, p[1]);
      p += 2;
    }
  }
  if (left) *left = static_cast<unsigned>(end - p);
  return static_cast<unsigned>(o - out);
}

unsigned int LXAPI lxUCS2ToUTF8(unsigned char *out, unsigned int capacity, const LXWCHAR *in,
                                unsigned int count, unsigned int *left) {
  // A null text or buffer that is said to hold something: nothing is read or written.
  if ((in == nullptr && count > 0) || (out == nullptr && capacity > 0)) {
    if (left) *left = count;
    return 0;
  }
  const LXWCHAR *p = in;
  const LXWCHAR *const end = in + count;
  unsigned char *o = out;
  unsigned char *const oend = out + capacity;
  while (p != end) {
    unsigned u = static_cast<std::uint16_t>(*p);
    if (u < 0x80) {
      while (end - p >= 4 && oend - o >= 4 && asciiUnits(p)) {
        for (int k = 0; k < 4; ++k) o[k] = static_cast<unsigned char>(p[k]);
        o += 4;
        p += 4;
      }
      if (p == end) break;
      u = static_cast<std::uint16_t>(*p);
    }
    // A unit whose whole sequence does not fit is not consumed, and nothing of it is written.
    if (u < 0x80) {
      if (oend - o < 1) break;
      *o++ = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      if (oend - o < 2) break;
      o[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
      o[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      o += 2;
    } else {
      // Surrogate units are units like any other: three bytes each.
      if (oend - o < 3) break;
      o[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
      o[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      o[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      o += 3;
    }
    ++p;
  }
  if (left) *left = static_cast<unsigned>(end - p);
  return static_cast<unsigned>(o - out);
}
