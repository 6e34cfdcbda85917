// utf8_x86.h: the vector implementations of the shared UTF-8 conversions for x86 processors, each
// built for its own instruction set and run only where the processor has it.
#pragma once

#include "charset/utf8.h"

#if defined(__x86_64__) || defined(__i386__)
#define TALVEX_UTF8_X86 1

// On 32-bit Windows the stack is only known to be aligned to 4 bytes: the vector entry points
// realign it, so that spilled vector registers land on aligned slots.
#if defined(__i386__)
#define TALVEX_REALIGN __attribute__((force_align_arg_pointer))
#else
#define TALVEX_REALIGN
#endif

#include <emmintrin.h>

#define TALVEX_SSE2 __attribute__((target("sse2")))

namespace talvex::utf8 {

// What a block of sixteen bytes holds, one bit a byte: continuation bytes, leads of two bytes
// (C2 to DF) and of three (E0 to EF), bytes from 80 up, and leads whose second byte makes an
// overlong form or a surrogate (E0 80 to E0 9F, ED A0 to ED BF). `next` is the block one byte on.
struct ByteClasses {
  unsigned continuation, lead2, lead3, nonAscii, overlongOrSurrogate;
};

TALVEX_SSE2 inline ByteClasses classify(__m128i v, __m128i next) {
  const __m128i cont = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xC0))), _mm_set1_epi8(char(0x80)));
  const __m128i l3 = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xF0))), _mm_set1_epi8(char(0xE0)));
  const __m128i l2 = _mm_andnot_si128(
      _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xFE))), _mm_set1_epi8(char(0xC0))),
      _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xE0))), _mm_set1_epi8(char(0xC0))));
  const __m128i e0 = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xE0))),
                                   _mm_cmpeq_epi8(_mm_min_epu8(next, _mm_set1_epi8(char(0x9F))), next));
  const __m128i ed = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xED))),
                                   _mm_cmpeq_epi8(_mm_max_epu8(next, _mm_set1_epi8(char(0xA0))), next));
  return {static_cast<unsigned>(_mm_movemask_epi8(cont)), static_cast<unsigned>(_mm_movemask_epi8(l2)),
          static_cast<unsigned>(_mm_movemask_epi8(l3)), static_cast<unsigned>(_mm_movemask_epi8(v)),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(e0, ed)))};
}

// The bytes of a block that whole characters take, from its start, when every one of them is
// well formed and no longer than three bytes; 0 otherwise.
inline unsigned wellFormedSpan(const ByteClasses &c) {
  const unsigned ascii = ~c.nonAscii & 0xFFFF;
  // A character that starts in the last two bytes may end in the next block.
  unsigned n = 16;
  if (c.lead3 & 0x4000) {
    n = 14;
  } else if ((c.lead2 | c.lead3) & 0x8000) {
    n = 15;
  }
  const unsigned within = (1u << n) - 1;
  const unsigned leads = (c.lead2 | c.lead3) & within;
  const unsigned required = (leads << 1) | ((c.lead3 & within) << 2);
  const unsigned bad = ~(c.continuation | c.lead2 | c.lead3 | ascii) | c.overlongOrSurrogate;
  // Continuation bytes stand exactly where the leads before them want them, and no character
  // that starts inside the span ends outside it.
  if ((bad & within) != 0 || ((c.continuation ^ required) & within) != 0 || (required & ~within) != 0) return 0;
  return n;
}

Progress decodeSse2(const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity);
Progress encodeSse2(const LXWCHAR *in, std::size_t count, unsigned char *out, std::size_t capacity);
Progress decodeAvx2(const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity);
Progress encodeAvx2(const LXWCHAR *in, std::size_t count, unsigned char *out, std::size_t capacity);
Progress decodeAvx512(const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity);
Progress encodeAvx512(const LXWCHAR *in, std::size_t count, unsigned char *out, std::size_t capacity);

}  // namespace talvex::utf8

#endif
