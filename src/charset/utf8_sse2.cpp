// utf8_sse2.cpp: the shared UTF-8 conversions in SSE2, which every x86-64 processor has and the
// 32-bit build chooses at run time. Sixteen bytes or eight units are classified and converted at
// once; the characters are then written out one by one without branches, since SSE2 has no
// byte shuffle to move them together.
#include "charset/utf8_x86.h"

#ifdef TALVEX_UTF8_X86

#include <cstdint>
#include <cstring>

namespace talvex::utf8 {

TALVEX_REALIGN TALVEX_SSE2 Progress decodeSse2(const unsigned char *in, std::size_t length, LXWCHAR *out,
                                               std::size_t capacity) {
  std::size_t i = 0;
  std::size_t o = 0;
  const __m128i zero = _mm_setzero_si128();
  while (length - i >= 32 && capacity - o >= 32) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (high == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o + 8), _mm_unpackhi_epi8(v, zero));
      i += 16;
      o += 16;
      continue;
    }
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 1));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 2));
    const ByteClasses c = classify(v, v1);
    const unsigned n = wellFormedSpan(c);
    if (n == 0) {
      // A four-byte character or a sequence that is not well formed: one block the slow way.
      const Progress p = decodeScalar(in + i, 16, out + o, capacity - o);
      if (p.read == 0) return {i, o};
      i += p.read;
      o += p.written;
      continue;
    }
    // Each byte position as the start of a character: one, two or three bytes' worth of bits.
    alignas(16) std::uint16_t units[16];
    for (int half = 0; half < 2; ++half) {
      const __m128i b0 = half ? _mm_unpackhi_epi8(v, zero) : _mm_unpacklo_epi8(v, zero);
      const __m128i b1 = _mm_and_si128(half ? _mm_unpackhi_epi8(v1, zero) : _mm_unpacklo_epi8(v1, zero),
                                       _mm_set1_epi16(0x3F));
      const __m128i b2 = _mm_and_si128(half ? _mm_unpackhi_epi8(v2, zero) : _mm_unpacklo_epi8(v2, zero),
                                       _mm_set1_epi16(0x3F));
      const __m128i two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x1F)), 6), b1);
      const __m128i three = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(b0, 12), _mm_slli_epi16(b1, 6)), b2);
      const __m128i isThree = _mm_cmpeq_epi16(_mm_and_si128(b0, _mm_set1_epi16(0xF0)), _mm_set1_epi16(0xE0));
      const __m128i isAscii = _mm_cmplt_epi16(b0, _mm_set1_epi16(0x80));
      __m128i unit = _mm_or_si128(_mm_and_si128(isThree, three), _mm_andnot_si128(isThree, two));
      unit = _mm_or_si128(_mm_and_si128(isAscii, b0), _mm_andnot_si128(isAscii, unit));
      _mm_store_si128(reinterpret_cast<__m128i *>(units + 8 * half), unit);
    }
    // The unit of every lead byte, in order: each is stored, and kept by counting it. The unit
    // after the last one kept may be overwritten, and is put back as the caller had it.
    const unsigned leads = ~c.continuation;
    const std::size_t end = o + static_cast<unsigned>(__builtin_popcount(leads & ((1u << n) - 1)));
    const LXWCHAR after = out[end];
    for (unsigned k = 0; k < n; ++k) {
      out[o] = static_cast<LXWCHAR>(units[k]);
      o += (leads >> k) & 1;
    }
    out[end] = after;
    i += n;
  }
  const Progress rest = decodeScalar(in + i, length - i, out + o, capacity - o);
  return {i + rest.read, o + rest.written};
}

TALVEX_REALIGN TALVEX_SSE2 Progress encodeSse2(const LXWCHAR *in, std::size_t count, unsigned char *out,
                                               std::size_t capacity) {
  std::size_t i = 0;
  std::size_t o = 0;
  while (count - i >= 8 && capacity - o >= 32) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
    const __m128i ge80 = _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(int16_t(0xFF80))), _mm_setzero_si128()),
                                       _mm_set1_epi16(-1));
    if (_mm_movemask_epi8(ge80) == 0) {
      _mm_storel_epi64(reinterpret_cast<__m128i *>(out + o), _mm_packus_epi16(u, u));
      i += 8;
      o += 8;
      continue;
    }
    const __m128i surrogate =
        _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(int16_t(0xF800))), _mm_set1_epi16(int16_t(0xD800)));
    if (_mm_movemask_epi8(surrogate) != 0) {
      const Progress p = encodeScalar(in + i, 8, out + o, capacity - o);
      if (p.read == 0) return {i, o};
      i += p.read;
      o += p.written;
      continue;
    }
    const __m128i ge800 = _mm_xor_si128(
        _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(int16_t(0xF800))), _mm_setzero_si128()), _mm_set1_epi16(-1));
    const __m128i low6 = _mm_or_si128(_mm_and_si128(u, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
    const __m128i mid6 =
        _mm_or_si128(_mm_and_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
    const __m128i lead2 = _mm_or_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0xC0));
    const __m128i lead3 = _mm_or_si128(_mm_srli_epi16(u, 12), _mm_set1_epi16(0xE0));
    __m128i b0 = _mm_or_si128(_mm_and_si128(ge80, lead2), _mm_andnot_si128(ge80, u));
    b0 = _mm_or_si128(_mm_and_si128(ge800, lead3), _mm_andnot_si128(ge800, b0));
    const __m128i b1 = _mm_or_si128(_mm_and_si128(ge800, mid6), _mm_andnot_si128(ge800, low6));
    // Each unit's bytes in a 32-bit slot: lead, second, third.
    const __m128i first = _mm_or_si128(_mm_and_si128(b0, _mm_set1_epi16(0xFF)), _mm_slli_epi16(b1, 8));
    alignas(16) std::uint32_t slots[8];
    _mm_store_si128(reinterpret_cast<__m128i *>(slots), _mm_unpacklo_epi16(first, low6));
    _mm_store_si128(reinterpret_cast<__m128i *>(slots + 4), _mm_unpackhi_epi16(first, low6));
    const unsigned two = static_cast<unsigned>(_mm_movemask_epi8(ge80));
    const unsigned three = static_cast<unsigned>(_mm_movemask_epi8(ge800));
    // Each slot is stored whole: the three bytes after the last unit's are put back after.
    const std::size_t end =
        o + 8 + static_cast<unsigned>(__builtin_popcount(two) + __builtin_popcount(three)) / 2;
    unsigned char after[3];
    std::memcpy(after, out + end, 3);
    for (unsigned k = 0; k < 8; ++k) {
      std::memcpy(out + o, &slots[k], 4);
      o += 1 + ((two >> (2 * k)) & 1) + ((three >> (2 * k)) & 1);
    }
    std::memcpy(out + end, after, 3);
    i += 8;
  }
  const Progress rest = encodeScalar(in + i, count - i, out + o, capacity - o);
  return {i + rest.read, o + rest.written};
}

}  // namespace talvex::utf8

#endif
