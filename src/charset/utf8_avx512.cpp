// utf8_avx512.cpp: the shared UTF-8 conversions with the AVX-512 byte and word compress
// instructions, chosen at run time where the processor has them. A block's units or bytes are
// computed for every position at once, the ones that belong in the output are moved together in
// one instruction, and a masked store writes exactly those, so that nothing past them is touched.
#include "charset/utf8_x86.h"

#ifdef TALVEX_UTF8_X86

#include <immintrin.h>

#include <bit>
#include <cstdint>

#define TALVEX_AVX512 __attribute__((target("avx2,popcnt,avx512f,avx512bw,avx512vl,avx512vbmi2")))

namespace talvex::utf8 {

namespace {

struct DecodeRun {
  std::size_t i, o;
  std::uint64_t carry;  // continuation bytes that the last block wants at the start of the next
  bool refused;         // a block that the vector code does not take
};

TALVEX_AVX512 inline __m256i load32(const unsigned char *p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

// The units of 32 byte positions, each taken as the lead of one, two or three bytes (the
// marker bits of the lead and of the continuation bytes are subtracted as one constant), stored
// in order for the positions that `keep` names; gives their number. Nothing past them is written.
TALVEX_AVX512 inline unsigned storeUnits(const unsigned char *p, std::uint32_t ascii, std::uint32_t three,
                                         std::uint32_t keep, LXWCHAR *out) {
  const __m512i b0 = _mm512_cvtepu8_epi16(load32(p));
  const __m512i t = _mm512_add_epi16(_mm512_slli_epi16(b0, 6), _mm512_cvtepu8_epi16(load32(p + 1)));
  const __m512i two = _mm512_sub_epi16(t, _mm512_set1_epi16(0x3080));
  const __m512i threeBytes =
      _mm512_sub_epi16(_mm512_add_epi16(_mm512_slli_epi16(t, 6), _mm512_cvtepu8_epi16(load32(p + 2))), _mm512_set1_epi16(0x2080));
  const __m512i units = _mm512_mask_blend_epi16(ascii, _mm512_mask_blend_epi16(three, two, threeBytes), b0);
  const unsigned n = static_cast<unsigned>(std::popcount(keep));
  _mm512_mask_storeu_epi16(out, static_cast<__mmask32>((std::uint64_t(1) << n) - 1),
                           _mm512_maskz_compress_epi16(keep, units));
  return n;
}

// Blocks of 64 bytes, checked as in the AVX2 code: a character whose lead lies in a block is
// converted there, and the continuation bytes it wants in the next block are carried as a mask.
[[gnu::noinline]] TALVEX_AVX512 DecodeRun decodeBlocks(const unsigned char *in, std::size_t length, LXWCHAR *out,
                                                       std::size_t capacity, std::size_t i, std::size_t o) {
  const __m512i byteC0 = _mm512_set1_epi8(char(0xC0)), byteC2 = _mm512_set1_epi8(char(0xC2));
  const __m512i byteE0 = _mm512_set1_epi8(char(0xE0)), byteF0 = _mm512_set1_epi8(char(0xF0));
  const __m512i byteED = _mm512_set1_epi8(char(0xED)), byteA0 = _mm512_set1_epi8(char(0xA0));
  std::uint64_t carry = 0;
  bool refused = false;
  while (length - i >= 80 && capacity - o >= 64) {
    const __m512i v0 = _mm512_loadu_si512(in + i);
    const std::uint64_t high = _mm512_movepi8_mask(v0);
    if (high == 0 && carry == 0) {
      _mm512_storeu_si512(out + o, _mm512_cvtepu8_epi16(load32(in + i)));
      _mm512_storeu_si512(out + o + 32, _mm512_cvtepu8_epi16(load32(in + i + 32)));
      i += 64;
      o += 64;
      continue;
    }
    const __m512i v1 = _mm512_loadu_si512(in + i + 1);
    const __m512i v2 = _mm512_loadu_si512(in + i + 2);
    const std::uint64_t geC0 = _mm512_cmpge_epu8_mask(v0, byteC0);
    const std::uint64_t geC2 = _mm512_cmpge_epu8_mask(v0, byteC2);
    const std::uint64_t geE0 = _mm512_cmpge_epu8_mask(v0, byteE0);
    const std::uint64_t geF0 = _mm512_cmpge_epu8_mask(v0, byteF0);
    const std::uint64_t cont = high & ~geC0;
    const std::uint64_t leads = geC2 & ~geF0;  // C0 and C1 would only give overlong forms
    const std::uint64_t lead3 = geE0 & ~geF0;
    // E0 needs a second byte from A0 up (overlong below), ED one below A0 (surrogates above); a
    // second byte that is no continuation byte fails the check of the continuation bytes anyway.
    const std::uint64_t belowA0 = _mm512_cmplt_epu8_mask(v1, byteA0);
    const std::uint64_t special = (_mm512_cmpeq_epi8_mask(v0, byteE0) & belowA0) |
                                  (_mm512_cmpeq_epi8_mask(v0, byteED) & ~belowA0);
    // Leads of four bytes and bytes that start nothing (C0, C1, F5 to FF) are not taken here.
    const std::uint64_t bad = (geC0 & ~geC2) | geF0 | special;
    const std::uint64_t wanted = (leads << 1) | (lead3 << 2);
    // The continuation bytes wanted past the block, and whether the two bytes there are such.
    const std::uint64_t spill = (leads >> 63) | (lead3 >> 62);
    const std::uint64_t after = _mm512_cmplt_epi8_mask(v2, byteC0) >> 62;  // 80 to BF: signed below C0
    if ((bad | (cont ^ (wanted | carry))) != 0 || (spill & ~after) != 0) {
      refused = true;
      break;
    }
    const std::uint64_t keep = ~cont;
    o += storeUnits(in + i, static_cast<std::uint32_t>(~high), static_cast<std::uint32_t>(geE0),
                    static_cast<std::uint32_t>(keep), out + o);
    o += storeUnits(in + i + 32, static_cast<std::uint32_t>(~high >> 32), static_cast<std::uint32_t>(geE0 >> 32),
                    static_cast<std::uint32_t>(keep >> 32), out + o);
    carry = spill;
    i += 64;
  }
  return {i, o, carry, refused};
}

struct EncodeRun {
  std::size_t i, o;
  bool refused;  // a block with a surrogate, which the vector code leaves
};

// The word indexes that put unit j of 16 (from `half` of 32) in a 32-bit slot: its word of
// `first` (lead, second byte) and then its word of `last` (third byte).
struct SlotIndexes {
  alignas(64) std::uint16_t half[2][32];
};

constexpr SlotIndexes makeSlotIndexes() {
  SlotIndexes t{};
  for (unsigned h = 0; h < 2; ++h) {
    for (unsigned j = 0; j < 16; ++j) {
      t.half[h][2 * j] = static_cast<std::uint16_t>(16 * h + j);
      t.half[h][2 * j + 1] = static_cast<std::uint16_t>(32 + 16 * h + j);
    }
  }
  return t;
}

constexpr SlotIndexes slotIndexes = makeSlotIndexes();

// Thirty-two units a pass: each unit's bytes are put in a 32-bit slot (lead, second, third),
// sixteen slots to a vector, and the bytes that it takes are kept.
[[gnu::noinline]] TALVEX_AVX512 EncodeRun encodeBlocks(const LXWCHAR *in, std::size_t count, unsigned char *out,
                                                       std::size_t capacity, std::size_t i, std::size_t o) {
  const __m512i notAscii = _mm512_set1_epi16(int16_t(0xFF80));
  const __m512i notTwo = _mm512_set1_epi16(int16_t(0xF800)), surrogates = _mm512_set1_epi16(int16_t(0xD800));
  const __m512i six = _mm512_set1_epi16(0x3F), marker = _mm512_set1_epi16(0x80);
  const __m512i lead2Marker = _mm512_set1_epi16(0xC0), lead3Marker = _mm512_set1_epi16(0xE0);
  const __m512i oneByte = _mm512_set1_epi16(0xFF), twoBytes = _mm512_set1_epi16(-1);
  const __m512i index0 = _mm512_load_si512(slotIndexes.half[0]), index1 = _mm512_load_si512(slotIndexes.half[1]);
  bool refused = false;
  while (count - i >= 32 && capacity - o >= 112) {
    const __m512i u = _mm512_loadu_si512(in + i);
    const __mmask32 ascii = _mm512_testn_epi16_mask(u, notAscii);
    if (ascii == 0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + o), _mm512_maskz_cvtepi16_epi8(0xFFFFFFFFu, u));
      i += 32;
      o += 32;
      continue;
    }
    const __m512i top5 = _mm512_and_si512(u, notTwo);
    if (_mm512_cmpeq_epi16_mask(top5, surrogates) != 0) {
      refused = true;
      break;
    }
    const __mmask32 upToTwo = _mm512_testn_epi16_mask(u, notTwo);
    const __m512i low6 = _mm512_or_si512(_mm512_and_si512(u, six), marker);
    const __m512i mid6 = _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi16(u, 6), six), marker);
    const __m512i lead2 = _mm512_or_si512(_mm512_srli_epi16(u, 6), lead2Marker);
    const __m512i lead3 = _mm512_or_si512(_mm512_srli_epi16(u, 12), lead3Marker);
    const __m512i b0 = _mm512_mask_blend_epi16(ascii, _mm512_mask_blend_epi16(upToTwo, lead3, lead2), u);
    const __m512i b1 = _mm512_mask_blend_epi16(upToTwo, mid6, low6);
    const __m512i first = _mm512_or_si512(b0, _mm512_slli_epi16(b1, 8));
    // The bytes each slot keeps: the lead always, the second from two bytes up, the third from three.
    const __m512i firstTaken = _mm512_mask_mov_epi16(twoBytes, ascii, oneByte);
    const __m512i lastTaken = _mm512_maskz_mov_epi16(static_cast<__mmask32>(~upToTwo), oneByte);
    for (unsigned h = 0; h < 2; ++h) {
      const __m512i index = h == 0 ? index0 : index1;
      const __m512i slots = _mm512_permutex2var_epi16(first, index, low6);
      const __m512i taken = _mm512_permutex2var_epi16(firstTaken, index, lastTaken);
      const __mmask64 keep = _mm512_test_epi8_mask(taken, taken);
      const unsigned n = static_cast<unsigned>(std::popcount(keep));
      _mm512_mask_storeu_epi8(out + o, (std::uint64_t(1) << n) - 1, _mm512_maskz_compress_epi8(keep, slots));
      o += n;
    }
    i += 32;
  }
  return {i, o, refused};
}

}  // namespace

TALVEX_REALIGN TALVEX_AVX512 Progress decodeAvx512(const unsigned char *in, std::size_t length, LXWCHAR *out,
                                                   std::size_t capacity) {
  std::size_t i = 0;
  std::size_t o = 0;
  for (;;) {
    const DecodeRun run = decodeBlocks(in, length, out, capacity, i, o);
    // The characters whose continuation bytes the last block carried are written already.
    i = run.i + static_cast<std::size_t>(std::popcount(run.carry));
    o = run.o;
    if (!run.refused) break;
    const std::size_t chunk = length - i < 64 ? length - i : 64;
    const Progress p = decodeScalar(in + i, chunk, out + o, capacity - o);
    if (p.read == 0) return {i, o};
    i += p.read;
    o += p.written;
  }
  const Progress rest = decodeScalar(in + i, length - i, out + o, capacity - o);
  return {i + rest.read, o + rest.written};
}

TALVEX_REALIGN TALVEX_AVX512 Progress encodeAvx512(const LXWCHAR *in, std::size_t count, unsigned char *out,
                                                   std::size_t capacity) {
  std::size_t i = 0;
  std::size_t o = 0;
  for (;;) {
    const EncodeRun run = encodeBlocks(in, count, out, capacity, i, o);
    i = run.i;
    o = run.o;
    if (!run.refused) break;
    const Progress p = encodeScalar(in + i, 32, out + o, capacity - o);
    if (p.read == 0) return {i, o};
    i += p.read;
    o += p.written;
  }
  const Progress rest = encodeScalar(in + i, count - i, out + o, capacity - o);
  return {i + rest.read, o + rest.written};
}

}  // namespace talvex::utf8

#endif
