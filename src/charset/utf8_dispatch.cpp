// utf8_dispatch.cpp: picks the UTF-8 implementation that the processor runs, once, and sends
// every conversion to it.
#include "charset/utf8.h"

namespace talvex::utf8 {

Path bestPath() { return Path::scalar; }

Progress decodeWith(Path, const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity) {
  return decodeScalar(in, length, out, capacity);
}

Progress encodeWith(Path, const LXWCHAR *in, std::size_t count, unsigned char *out, std::size_t capacity) {
  return encodeScalar(in, count, out, capacity);
}

Progress decode(const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity) {
  return decodeScalar(in, length, out, capacity);
}

Progress encode(const LXWCHAR *in, std::size_t count, unsigned char *out, std::size_t capacity) {
  return encodeScalar(in, count, out, capacity);
}

}  // namespace talvex::utf8
