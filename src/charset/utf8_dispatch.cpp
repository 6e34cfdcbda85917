// utf8_dispatch.cpp: picks the UTF-8 implementation that the processor runs, once, and sends
// every conversion to it.
#include "charset/utf8.h"
#include "charset/utf8_x86.h"

namespace talvex::utf8 {

namespace {

// Tests go from the most demanding set down and the first full match wins, so a processor with
// avx512f but no avx512vbmi2 gets avx2 if it also has popcnt.
Path detectPath() {
#ifdef TALVEX_UTF8_X86
  // Fills the data that the checks below read, which may not be ready if a conversion runs before
  // the runtime's constructors.
  __builtin_cpu_init();
  // The byte and word compress instructions, on 256- and 512-bit vectors.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi2") &&
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
    return Path::avx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return Path::avx2;
  if (__builtin_cpu_supports("sse2")) return Path::sse2;
#endif
  return Path::scalar;
}

}  // namespace

Path bestPath() {
  // Set on the first call, under the language's guard against concurrent initialization, so later
  // calls skip detection.
  static const Path path = detectPath();
  return path;
}

// The path is not checked against the processor: forcing one it lacks can raise an illegal
// instruction.
Progress decodeWith(Path path, const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity) {
  switch (path) {
#ifdef TALVEX_UTF8_X86
    case Path::avx512:
      return decodeAvx512(in, length, out, capacity);
    case Path::avx2:
      return decodeAvx2(in, length, out, capacity);
    case Path::sse2:
      return decodeSse2(in, length, out, capacity);
#endif
    // Without TALVEX_UTF8_X86 this is the sole label, so every path value converts in scalar code.
    default:
      return decodeScalar(in, length, out, capacity);
  }
}

// Here count is in 16-bit units but capacity in bytes: the single unit 0x20AC needs three.
Progress encodeWith(Path path, const LXWCHAR *in, std::size_t count, unsigned char *out, std::size_t capacity) {
  switch (path) {
#ifdef TALVEX_UTF8_X86
    case Path::avx512:
      return encodeAvx512(in, count, out, capacity);
    case Path::avx2:
      return encodeAvx2(in, count, out, capacity);
    case Path::sse2:
      return encodeSse2(in, count, out, capacity);
#endif
    default:
      return encodeScalar(in, count, out, capacity);
  }
}

Progress decode(const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity) {
  return decodeWith(bestPath(), in, length, out, capacity);
}

Progress encode(const LXWCHAR *in, std::size_t count, unsigned char *out, std::size_t capacity) {
  return encodeWith(bestPath(), in, count, out, capacity);
}

}  // namespace talvex::utf8
