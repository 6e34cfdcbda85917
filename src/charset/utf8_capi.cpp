// utf8_capi.cpp: UTF-8 to UCS-2 and back, in pieces: each call stops where its output is full or
// its input does not convert and tells how much input is left. Well-formed text goes through the
// shared conversions of utf8.h; the forms that stored text may hold are handled here.
#include <cstdint>

#include "charset/utf8.h"
#include "talvex.h"

using namespace talvex;

namespace {

bool isContinuation(unsigned b) { return (b & 0xC0) == 0x80; }

// The unit of a form that is not well formed but is read as its bits spell: a two-byte
// overlong form (C0 80 for NUL), a three-byte overlong one (E0 80 80 to E0 9F BF) or an encoded
// surrogate (ED A0 80 to ED BF BF). Gives the bytes it takes, or 0 when `p` starts no such form.
std::size_t keptForm(const unsigned char *p, std::size_t avail, LXWCHAR *unit) {
  const unsigned b0 = p[0];
  if ((b0 == 0xC0 || b0 == 0xC1) && avail >= 2 && isContinuation(p[1])) {
    *unit = static_cast<LXWCHAR>(((b0 & 0x1F) << 6) | (p[1] & 0x3F));
    return 2;
  }
  if ((b0 == 0xE0 || b0 == 0xED) && avail >= 3 && isContinuation(p[1]) && isContinuation(p[2])) {
    *unit = static_cast<LXWCHAR>(((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    return 3;
  }
  return 0;
}

bool isSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDFFF; }

}  // namespace

unsigned int LXAPI lxUTF8ToUCS2(LXWCHAR *out, unsigned int capacity, const unsigned char *in,
                                unsigned int length, unsigned int *left) {
  // A null text or buffer that is said to hold something: nothing is read or written.
  if ((in == nullptr && length > 0) || (out == nullptr && capacity > 0)) {
    if (left) *left = length;
    return 0;
  }
  std::size_t read = 0;
  std::size_t written = 0;
  for (;;) {
    const utf8::Progress step = utf8::decode(in + read, length - read, out + written, capacity - written);
    read += step.read;
    written += step.written;
    if (read == length || written == capacity) break;
    // A kept form goes on; anything else stops here, unconsumed from its first byte: a sequence
    // that does not convert, one that the input cuts, or a surrogate pair with one unit of room.
    LXWCHAR unit;
    const std::size_t taken = keptForm(in + read, length - read, &unit);
    if (taken == 0) break;
    out[written++] = unit;
    read += taken;
  }
  if (left) *left = static_cast<unsigned>(length - read);
  return static_cast<unsigned>(written);
}

unsigned int LXAPI lxUCS2ToUTF8(unsigned char *out, unsigned int capacity, const LXWCHAR *in,
                                unsigned int count, unsigned int *left) {
  // A null text or buffer that is said to hold something: nothing is read or written.
  if ((in == nullptr && count > 0) || (out == nullptr && capacity > 0)) {
    if (left) *left = count;
    return 0;
  }
  std::size_t read = 0;
  std::size_t written = 0;
  for (;;) {
    const utf8::Progress step = utf8::encode(in + read, count - read, out + written, capacity - written);
    read += step.read;
    written += step.written;
    if (read == count) break;
    // The encoder stops at a lone surrogate, written here in its three-byte form, and at a
    // character that does not fit, which stays unconsumed with nothing of it written (a pair
    // whole or not at all).
    const unsigned u = static_cast<std::uint16_t>(in[read]);
    const bool pair = u <= 0xDBFF && count - read >= 2 &&
                      (static_cast<std::uint16_t>(in[read + 1]) & 0xFC00) == 0xDC00;
    if (!isSurrogate(u) || pair || capacity - written < 3) break;
    out[written] = static_cast<unsigned char>(0xE0 | (u >> 12));
    out[written + 1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
    out[written + 2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    written += 3;
    ++read;
  }
  if (left) *left = static_cast<unsigned>(count - read);
  return static_cast<unsigned>(written);
}
