// utf8_avx2.cpp: the shared UTF-8 conversions in AVX2, chosen at run time where the processor has
// it. Characters are converted sixteen positions at a time and moved together with byte shuffles
// whose controls come from small tables built at compile time.
#include "charset/utf8_x86.h"

#ifdef TALVEX_UTF8_X86

#include <immintrin.h>

#include <array>
#include <bit>
#include <cstdint>

#define TALVEX_AVX2 __attribute__((target("avx2,popcnt")))

namespace talvex::utf8 {

namespace {

// For each set of kept 16-bit lanes of eight (one bit a lane), the shuffle that moves them to
// the front in order.
struct UnitPacking {
  alignas(16) std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
};

constexpr UnitPacking makeUnitPacking() {
  UnitPacking t;
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned k = 0;
    for (unsigned lane = 0; lane < 8; ++lane) {
      if ((mask >> lane) & 1) {
        t.shuffle[mask][2 * k] = static_cast<std::uint8_t>(2 * lane);
        t.shuffle[mask][2 * k + 1] = static_cast<std::uint8_t>(2 * lane + 1);
        ++k;
      }
    }
    for (unsigned j = 2 * k; j < 16; ++j) t.shuffle[mask][j] = 0x80;
  }
  return t;
}

constexpr UnitPacking unitPacking = makeUnitPacking();

// For four units whose bytes lie in 32-bit slots (lead, second, third), keyed by two bits a unit
// (bit 0: two bytes or more, bit 1: three bytes), the shuffle that joins their bytes.
struct BytePacking {
  alignas(16) std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
};

constexpr BytePacking makeBytePacking() {
  BytePacking t;
  for (unsigned key = 0; key < 256; ++key) {
    unsigned k = 0;
    for (unsigned unit = 0; unit < 4; ++unit) {
      const unsigned bits = (key >> (2 * unit)) & 3;
      const unsigned bytes = bits == 0 ? 1 : bits == 1 ? 2 : 3;  // 2 (three but not two) never occurs
      for (unsigned b = 0; b < bytes; ++b) t.shuffle[key][k++] = static_cast<std::uint8_t>(4 * unit + b);
    }
    for (unsigned j = k; j < 16; ++j) t.shuffle[key][j] = 0x80;
  }
  return t;
}

constexpr BytePacking bytePacking = makeBytePacking();

TALVEX_AVX2 inline __m128i loadShuffle(const std::array<std::uint8_t, 16> &control) {
  return _mm_load_si128(reinterpret_cast<const __m128i *>(control.data()));
}

}  // namespace

namespace {

// The constants of the decoder. They are made once before its loop and hidden from the
// compiler's view of their values, so that it keeps them in registers (or takes them from the
// stack) rather than building each one again on every pass.
struct DecodeConstants {
  __m256i atLeastC0, atLeastC2, atLeastE0, atLeastF0;  // signed thresholds: bytes from 80 up are negative
  __m256i byteE0, byteED, byteA0, belowC0;
  __m256i twoBias, threeBias, wordDF, word80;
};

TALVEX_AVX2 inline void hide(__m256i &v) { asm("" : "+x"(v)); }

template <typename... V>
TALVEX_AVX2 inline void opaque(V &...v) {
  (hide(v), ...);
}

TALVEX_AVX2 inline DecodeConstants decodeConstants() {
  DecodeConstants c{_mm256_set1_epi8(char(0xBF)), _mm256_set1_epi8(char(0xC1)), _mm256_set1_epi8(char(0xDF)),
                    _mm256_set1_epi8(char(0xEF)), _mm256_set1_epi8(char(0xE0)), _mm256_set1_epi8(char(0xED)),
                    _mm256_set1_epi8(char(0xA0)), _mm256_set1_epi8(char(0xC0)), _mm256_set1_epi16(0x3080), _mm256_set1_epi16(0x2080),
                    _mm256_set1_epi16(0xDF), _mm256_set1_epi16(0x80)};
  opaque(c.atLeastC0, c.atLeastC2, c.atLeastE0, c.atLeastF0, c.byteE0, c.byteED, c.byteA0, c.belowC0, c.twoBias,
         c.threeBias,
         c.wordDF, c.word80);
  return c;
}

// The units of the sixteen byte positions at `p`, each taken as the start of a character (the
// units of continuation bytes are dropped later). The marker bits of the lead and of each
// continuation byte are known, so they are subtracted as one constant; shifts drop the rest.
TALVEX_AVX2 inline __m256i unitsAt(const unsigned char *p, const DecodeConstants &k) {
  const __m256i b0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
  const __m256i b1 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1)));
  const __m256i b2 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 2)));
  const __m256i two = _mm256_sub_epi16(_mm256_add_epi16(_mm256_slli_epi16(b0, 6), b1), k.twoBias);
  const __m256i three = _mm256_sub_epi16(
      _mm256_add_epi16(_mm256_add_epi16(_mm256_slli_epi16(b0, 12), _mm256_slli_epi16(b1, 6)), b2), k.threeBias);
  const __m256i isThree = _mm256_cmpgt_epi16(b0, k.wordDF);
  const __m256i isAscii = _mm256_cmpgt_epi16(k.word80, b0);
  return _mm256_blendv_epi8(_mm256_blendv_epi8(two, three, isThree), b0, isAscii);
}

// Stores the units of the lanes that `keep` names (one bit a lane), in order, at `out`; gives
// their number. Up to eight units past them may be overwritten.
TALVEX_AVX2 inline unsigned packUnits(__m256i units, unsigned keep, LXWCHAR *out) {
  const unsigned low = keep & 0xFF;
  const unsigned high = (keep >> 8) & 0xFF;
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                   _mm_shuffle_epi8(_mm256_castsi256_si128(units), loadShuffle(unitPacking.shuffle[low])));
  const unsigned n = static_cast<unsigned>(std::popcount(low));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out + n),
                   _mm_shuffle_epi8(_mm256_extracti128_si256(units, 1), loadShuffle(unitPacking.shuffle[high])));
  return n + static_cast<unsigned>(std::popcount(high));
}

TALVEX_AVX2 inline unsigned maskOf(__m256i v) { return static_cast<unsigned>(_mm256_movemask_epi8(v)); }

// Where a run of blocks ended: input and output positions, the continuation bytes that the
// last block wants at the start of the next, and whether a block was met that the vector code
// does not take.
struct DecodeRun {
  std::size_t i, o;
  std::uint64_t carry;
  bool refused;
};

// Blocks of 32 bytes follow each other without waiting for one another: a character whose lead
// lies in a block is converted there, also when its last bytes lie in the next block, and the
// continuation bytes it wants there are carried over as a mask, which the next block checks.
// The loop makes no call, so that its constants stay in registers.
[[gnu::noinline]] TALVEX_AVX2 DecodeRun decodeBlocks(const unsigned char *in, std::size_t length, LXWCHAR *out, std::size_t capacity,
                                   std::size_t i, std::size_t o) {
  const DecodeConstants k = decodeConstants();
  std::uint64_t carry = 0;  // continuation bytes wanted at the start of this block: none, 1 or 2
  bool refused = false;
  // A mixed block overwrites up to eight units past its end (its shuffled stores are eight
  // units wide), which the next block overwrites with its own: it has ten units at least. Those
  // eight are read before, and put back when the run ends after such a block, so that the output
  // past the units written stays as the caller had it.
  __m128i pastEnd = _mm_setzero_si128();
  bool overwrote = false;
  while (length - i >= 48 && capacity - o >= 48) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
    const unsigned high = maskOf(v0);
    if (high == 0 && carry == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + o), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v0)));
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + o + 16),
                          _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v0, 1)));
      i += 32;
      o += 32;
      overwrote = false;
      continue;
    }
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i + 1));
    const unsigned geC0 = maskOf(_mm256_cmpgt_epi8(v0, k.atLeastC0));
    const unsigned geC2 = maskOf(_mm256_cmpgt_epi8(v0, k.atLeastC2));
    const unsigned geE0 = maskOf(_mm256_cmpgt_epi8(v0, k.atLeastE0));
    const unsigned geF0 = maskOf(_mm256_cmpgt_epi8(v0, k.atLeastF0));
    const unsigned cont = high & ~geC0;
    const unsigned lead2 = high & geC2 & ~geE0;  // C0 and C1 would only give overlong forms
    const unsigned lead3 = high & geE0 & ~geF0;
    // E0 needs a second byte from A0 up (overlong below), ED one below A0 (surrogates above); a
    // second byte that is no continuation byte fails the check of the continuation bytes anyway.
    const __m256i belowA0 = _mm256_cmpgt_epi8(k.byteA0, v1);
    const unsigned special = maskOf(_mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(v0, k.byteE0), belowA0),
                                                    _mm256_andnot_si256(belowA0, _mm256_cmpeq_epi8(v0, k.byteED))));
    // Leads of four bytes and bytes that start nothing (C0, C1, F5 to FF) are not taken here.
    const unsigned bad = (high & ((geC0 & ~geC2) | geF0)) | special;
    const std::uint64_t wanted = (std::uint64_t(lead2 | lead3) << 1) | (std::uint64_t(lead3) << 2);
    // Whether the two bytes after the block are continuation bytes (80 to BF, below C0 signed).
    const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i + 2));
    const std::uint64_t after = maskOf(_mm256_cmpgt_epi8(k.belowC0, v2)) >> 30;
    const std::uint64_t spill = wanted >> 32;
    if ((bad | (cont ^ (static_cast<unsigned>(wanted) | static_cast<unsigned>(carry)))) != 0 ||
        (spill & ~after) != 0) {
      refused = true;
      break;
    }
    const unsigned keep = ~cont;
    pastEnd = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out + o + static_cast<unsigned>(std::popcount(keep))));
    overwrote = true;
    o += packUnits(unitsAt(in + i, k), keep, out + o);
    o += packUnits(unitsAt(in + i + 16, k), keep >> 16, out + o);
    carry = spill;
    i += 32;
  }
  if (overwrote) _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o), pastEnd);
  return {i, o, carry, refused};
}

}  // namespace

TALVEX_REALIGN TALVEX_AVX2 Progress decodeAvx2(const unsigned char *in, std::size_t length, LXWCHAR *out,
                                               std::size_t capacity) {
  std::size_t i = 0;
  std::size_t o = 0;
  for (;;) {
    const DecodeRun run = decodeBlocks(in, length, out, capacity, i, o);
    // The characters whose continuation bytes the last block carried are written already.
    i = run.i + static_cast<std::size_t>(std::popcount(run.carry));
    o = run.o;
    if (!run.refused) break;
    // A block the vector code does not take: its characters the slow way, then blocks again.
    const std::size_t chunk = length - i < 32 ? length - i : 32;
    const Progress p = decodeScalar(in + i, chunk, out + o, capacity - o);
    if (p.read == 0) return {i, o};
    i += p.read;
    o += p.written;
  }
  const Progress rest = decodeScalar(in + i, length - i, out + o, capacity - o);
  return {i + rest.read, o + rest.written};
}

namespace {

struct EncodeRun {
  std::size_t i, o;
  bool refused;  // a block with a surrogate, which the vector code leaves
};

struct EncodeConstants {
  __m256i notAscii, notTwo, surrogates, six, marker, lead2Marker, lead3Marker;
};

// Sixteen units that are no surrogates, made ready to store: each unit's one to three bytes in
// a 32-bit slot (lead, second, third), and byte g of `keys` the key of group g of four units
// (two bits a unit: bit 0 for two bytes or more, bit 1 for three). Every key bit is one byte
// more than one a unit: the units take 16 + popcount(keys) bytes.
struct Slots {
  __m256i a, b;  // units 0-3 and 8-11; units 4-7 and 12-15
  unsigned keys;
};

TALVEX_AVX2 inline Slots slotsOf(__m256i u, const EncodeConstants &k) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ascii = _mm256_cmpeq_epi16(_mm256_and_si256(u, k.notAscii), zero);
  const __m256i upToTwo = _mm256_cmpeq_epi16(_mm256_and_si256(u, k.notTwo), zero);
  const __m256i low6 = _mm256_or_si256(_mm256_and_si256(u, k.six), k.marker);
  const __m256i mid6 = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(u, 6), k.six), k.marker);
  const __m256i lead2 = _mm256_or_si256(_mm256_srli_epi16(u, 6), k.lead2Marker);
  const __m256i lead3 = _mm256_or_si256(_mm256_srli_epi16(u, 12), k.lead3Marker);
  const __m256i b0 = _mm256_blendv_epi8(_mm256_blendv_epi8(lead3, lead2, upToTwo), u, ascii);
  const __m256i b1 = _mm256_blendv_epi8(mid6, low6, upToTwo);
  // Every lead chosen above fits a byte (the larger values of lead2 are replaced by lead3).
  const __m256i first = _mm256_or_si256(b0, _mm256_slli_epi16(b1, 8));
  const unsigned two = ~static_cast<unsigned>(_mm256_movemask_epi8(ascii));
  const unsigned three = ~static_cast<unsigned>(_mm256_movemask_epi8(upToTwo));
  return {_mm256_unpacklo_epi16(first, low6), _mm256_unpackhi_epi16(first, low6),
          (two & 0x55555555u) | ((three & 0x55555555u) << 1)};
}

// Stores the bytes of `s` at `out` and gives their number; up to twelve bytes past them may be
// overwritten (each group's shuffle is stored sixteen bytes wide).
TALVEX_AVX2 inline unsigned storeSlots(const Slots &s, unsigned char *out) {
  const __m128i groups[4] = {_mm256_castsi256_si128(s.a), _mm256_castsi256_si128(s.b),
                             _mm256_extracti128_si256(s.a, 1), _mm256_extracti128_si256(s.b, 1)};
  unsigned n = 0;
  for (unsigned g = 0; g < 4; ++g) {
    const unsigned key = (s.keys >> (8 * g)) & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + n),
                     _mm_shuffle_epi8(groups[g], loadShuffle(bytePacking.shuffle[key])));
    n += 4 + static_cast<unsigned>(std::popcount(key));
  }
  return n;
}

// Thirty-two units a pass. The loop makes no call, so that its constants stay in registers.
[[gnu::noinline]] TALVEX_AVX2 EncodeRun encodeBlocks(const LXWCHAR *in, std::size_t count, unsigned char *out,
                                                     std::size_t capacity, std::size_t i, std::size_t o) {
  EncodeConstants k{_mm256_set1_epi16(int16_t(0xFF80)), _mm256_set1_epi16(int16_t(0xF800)),
                    _mm256_set1_epi16(int16_t(0xD800)), _mm256_set1_epi16(0x3F), _mm256_set1_epi16(0x80),
                    _mm256_set1_epi16(0xC0), _mm256_set1_epi16(0xE0)};
  opaque(k.notAscii, k.notTwo, k.surrogates, k.six, k.marker, k.lead2Marker, k.lead3Marker);
  bool refused = false;
  // The mixed path overwrites up to twelve bytes past its end (its shuffled stores are sixteen
  // bytes wide and the last group of four units takes four at least); those are read before and
  // put back when the run ends after it, as in decodeBlocks.
  __m128i pastEnd = _mm_setzero_si128();
  bool overwrote = false;
  while (count - i >= 32 && capacity - o >= 112) {
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i + 16));
    // Thirty-two ASCII units at once; mixed text rarely has so many, so that this branch is
    // rarely mispredicted there.
    if (_mm256_testz_si256(_mm256_or_si256(u, next), k.notAscii)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + o),
                          _mm256_permute4x64_epi64(_mm256_packus_epi16(u, next), 0xD8));
      i += 32;
      o += 32;
      overwrote = false;
      continue;
    }
    const __m256i surrogate = _mm256_or_si256(_mm256_cmpeq_epi16(_mm256_and_si256(u, k.notTwo), k.surrogates),
                                              _mm256_cmpeq_epi16(_mm256_and_si256(next, k.notTwo), k.surrogates));
    if (!_mm256_testz_si256(surrogate, surrogate)) {
      refused = true;
      break;
    }
    const Slots first = slotsOf(u, k);
    const Slots second = slotsOf(next, k);
    const unsigned bytes = 32 + static_cast<unsigned>(std::popcount(first.keys) + std::popcount(second.keys));
    pastEnd = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out + o + bytes));
    overwrote = true;
    storeSlots(second, out + o + storeSlots(first, out + o));
    o += bytes;
    i += 32;
  }
  if (overwrote) _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o), pastEnd);
  return {i, o, refused};
}

}  // namespace

TALVEX_REALIGN TALVEX_AVX2 Progress encodeAvx2(const LXWCHAR *in, std::size_t count, unsigned char *out,
                                               std::size_t capacity) {
  std::size_t i = 0;
  std::size_t o = 0;
  for (;;) {
    const EncodeRun run = encodeBlocks(in, count, out, capacity, i, o);
    i = run.i;
    o = run.o;
    if (!run.refused) break;
    // Surrogates: these units the slow way, then blocks again.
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
