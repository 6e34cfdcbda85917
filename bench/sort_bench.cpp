// sort_bench.cpp: linguistic comparison and sort keys beside ICU on the same 10,000 words in the
// same run: lxCompareStringW against ucol_strcoll at secondary strength, lxGetSortKeyW against
// ucol_getSortKey; each word against the next in the list, and against the next in sorted order
// (neighbour pairs, which share their first syllables); and sorting the 10,000 words, by
// comparison (std::sort with each library's comparison) and by keys (each library's keys made and
// sorted by the same code: a radix sort on the key bytes, and std::sort with memcmp). The sort is
// the default sort of en-US from the data directory that KDN_NLS names, or, without one, a Latin
// sort built here (accented letters share their base letter's primary weight and differ in the
// secondary, as at ICU's secondary strength). Before timing, the comparison is checked against the keys for every word with its neighbours.
#include "lingdata/lingdata.h"

#include "talvex.h"

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using WString = std::basic_string<LXWCHAR>;

// --- The built-in Latin sort -----------------------------------------------------------------

void put16(std::vector<unsigned char> &b, std::size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void put32(std::vector<unsigned char> &b, std::size_t at, unsigned v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// The base letter of a Latin-1 letter ('a' for U+00E0..U+00E5, ...), or 0.
char baseLetter(unsigned c) {
  static const char upper[] = "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??";  // U+00C0..U+00DF
  if (c >= 0xC0 && c <= 0xDF) return upper[c - 0xC0] == '?' ? 0 : static_cast<char>(upper[c - 0xC0] + 32);
  if (c >= 0xE0 && c <= 0xFF) {
    char b = upper[c - 0xE0];
    if (c == 0xFF) return 'y';
    return b == '?' ? 0 : static_cast<char>(b + 32);
  }
  return 0;
}

std::vector<unsigned char> latinSortImage() {
  const std::size_t header = 71, pages = 71, expansions = pages + 16, primaryWeights = expansions + 18,
                    secondaryWeights = primaryWeights + 256, size = secondaryWeights + 256;
  std::vector<unsigned char> b(size, 0);
  put16(b, 8, 1);  // sortId
  put32(b, 24, pages);
  put32(b, 28, pages + 8);
  put16(b, 36, 1);
  put16(b, 38, 1);
  put32(b, 44, expansions);
  b[52] = 3;
  // Page entries: page 0, width 1.
  b[pages + 3] = 1;
  put32(b, pages + 4, primaryWeights);
  b[pages + 8 + 3] = 1;
  put32(b, pages + 12, secondaryWeights);
  // Expansions: U+00C6, U+00DF, U+00E6.
  const unsigned a = 0x40 + 0, e = 0x40 + 4, s = 0x40 + 18;
  const unsigned char ex[3][6] = {{0xC6, 0x00, a, e, 0x08, 0x08}, {0xDF, 0x00, s, s, 0x08, 0x08},
                                  {0xE6, 0x00, a, e, 0x08, 0x08}};
  std::memcpy(&b[expansions], ex, sizeof ex);
  for (unsigned c = 0; c < 256; ++c) {
    unsigned primary = 0x02, secondary = 0x05;
    if (c >= '0' && c <= '9') {
      primary = 0x30 + (c - '0');
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      primary = 0x40 + ((c | 0x20) - 'a');
    } else if (char base = baseLetter(c)) {
      primary = 0x40 + static_cast<unsigned>(base - 'a');
      secondary = 0x06 + (c & 0x07);
    } else if (c >= 0xC0) {
      primary = 0x60 + (c & 0x1F);
    } else if (c == ' ' || c == '-' || c == '\'') {
      primary = 0x03;
    }
    b[primaryWeights + c] = static_cast<unsigned char>(primary);
    b[secondaryWeights + c] = static_cast<unsigned char>(secondary);
  }
  (void)header;
  return b;
}

// --- The words ---------------------------------------------------------------------------------

// 10,000 words of two to four syllables, with accents, capitals and the expanding letters.
std::vector<WString> makeWords() {
  static const char16_t *const syllables[] = {
      u"an", u"ber", u"cha", u"de", u"\u00E9l", u"fa", u"gr\u00FC", u"han", u"is", u"jo", u"ka", u"l\u00E4",
      u"ma", u"n\u00F6", u"or", u"pe", u"qu", u"ri", u"st", u"ta", u"\u00FCn", u"ve", u"wa", u"xi", u"yo",
      u"z\u00E9", u"\u00E6r", u"stra\u00DF", u"\u00E7a", u"\u00F1o", u"\u00E8re", u"ou", u"ch", u"ss", u"ing"};
  const std::size_t count = sizeof syllables / sizeof syllables[0];
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  };
  std::vector<WString> words;
  while (words.size() < 10000) {
    WString w;
    const unsigned n = 2 + next() % 3;
    for (unsigned k = 0; k < n; ++k) {
      const char16_t *s = syllables[next() % count];
      while (*s) w.push_back(static_cast<LXWCHAR>(*s++));
    }
    if (next() % 4 == 0 && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<LXWCHAR>(w[0] - 32);
    words.push_back(w);
  }
  return words;
}

// --- Shared state --------------------------------------------------------------------------------

struct Fixture {
  std::vector<WString> words = makeWords();
  LXHANDLE handle = nullptr;
  talvex::SortTable *builtIn = nullptr;
  LocaleHandle builtInRecord{};
  UCollator *collator = nullptr;
  std::string sortName;

  Fixture() {
    const char *dir = std::getenv("KDN_NLS");
    if (dir && *dir) handle = lxldefault(0x0409);
    if (handle) {
      sortName = "bundled en-US default sort";
    } else {
      std::vector<unsigned char> image = latinSortImage();
      builtIn = talvex::makeSortTable(image, 1);
      builtInRecord = {builtIn, 0x0409};
      handle = builtIn ? &builtInRecord : nullptr;
      sortName = "built-in Latin sort";
    }
    UErrorCode status = U_ZERO_ERROR;
    collator = ucol_open("en_US", &status);
    if (U_SUCCESS(status)) ucol_setStrength(collator, UCOL_SECONDARY);
  }
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

int keyCompare(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b) {
  int r = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (r == 0) r = (a.size() > b.size()) - (a.size() < b.size());
  return (r > 0) - (r < 0);
}

// Every word against its next 16 neighbours: the comparison's sign must be the keys' order.
bool checkOutputs(benchmark::State &state) {
  static int verdict = -1;
  Fixture &f = fixture();
  if (verdict < 0) {
    verdict = 1;
    if (!f.handle || !f.collator) {
      verdict = 0;
    } else {
      std::vector<std::vector<unsigned char>> keys;
      for (const WString &w : f.words) {
        std::vector<unsigned char> k(w.size() * 257 + 1);
        int unused = 0;
        int n = lxGetSortKeyW(f.handle, k.data(), static_cast<int>(k.size()), w.data(),
                              static_cast<unsigned>(w.size()), &unused);
        k.resize(static_cast<std::size_t>(n > 0 ? n : 0));
        keys.push_back(std::move(k));
      }
      std::size_t agreeIcu = 0, pairs = 0;
      for (std::size_t i = 0; i < f.words.size(); ++i) {
        for (std::size_t d = 1; d <= 16; ++d) {
          std::size_t j = (i + d) % f.words.size();
          const WString &a = f.words[i];
          const WString &b = f.words[j];
          int c = lxCompareStringW(f.handle, 0, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
          c = (c > 0) - (c < 0);
          if (c != keyCompare(keys[i], keys[j])) verdict = 0;
          int icu = ucol_strcoll(f.collator, reinterpret_cast<const UChar *>(a.data()), static_cast<int32_t>(a.size()),
                                 reinterpret_cast<const UChar *>(b.data()), static_cast<int32_t>(b.size()));
          agreeIcu += c == icu;
          ++pairs;
        }
      }
      std::fprintf(stderr, "sort: %s; comparison and keys agree on %zu pairs: %s; same order as ICU on %.1f%%\n",
                   f.sortName.c_str(), pairs, verdict ? "yes" : "NO", 100.0 * static_cast<double>(agreeIcu) / static_cast<double>(pairs));
    }
  }
  if (!verdict) state.SkipWithError("the outputs do not check out");
  return verdict == 1;
}

std::size_t totalUnits() {
  std::size_t n = 0;
  for (const WString &w : fixture().words) n += w.size();
  return n;
}

void BM_TalvexCompare(benchmark::State &state) {
  if (!checkOutputs(state)) return;
  Fixture &f = fixture();
  const std::size_t n = f.words.size();
  int sink = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      const WString &a = f.words[i];
      const WString &b = f.words[(i + 1) % n];
      sink += lxCompareStringW(f.handle, 0, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_IcuStrcollSecondary(benchmark::State &state) {
  if (!checkOutputs(state)) return;
  Fixture &f = fixture();
  const std::size_t n = f.words.size();
  int sink = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      const WString &a = f.words[i];
      const WString &b = f.words[(i + 1) % n];
      sink += ucol_strcoll(f.collator, reinterpret_cast<const UChar *>(a.data()), static_cast<int32_t>(a.size()),
                           reinterpret_cast<const UChar *>(b.data()), static_cast<int32_t>(b.size()));
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_TalvexSortKey(benchmark::State &state) {
  if (!checkOutputs(state)) return;
  Fixture &f = fixture();
  unsigned char key[512];
  int sink = 0;
  for (auto _ : state) {
    for (const WString &w : f.words) {
      int unused = 0;
      sink += lxGetSortKeyW(f.handle, key, sizeof key, w.data(), static_cast<unsigned>(w.size()), &unused);
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.words.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalUnits() * 2));
}

void BM_IcuGetSortKey(benchmark::State &state) {
  if (!checkOutputs(state)) return;
  Fixture &f = fixture();
  uint8_t key[512];
  int sink = 0;
  for (auto _ : state) {
    for (const WString &w : f.words) {
      sink += ucol_getSortKey(f.collator, reinterpret_cast<const UChar *>(w.data()), static_cast<int32_t>(w.size()),
                              key, sizeof key);
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.words.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalUnits() * 2));
}

// The words in the order of the sort, for the neighbour pairs: each word against the next one,
// which mostly shares its first syllables.
const std::vector<WString> &sortedWords() {
  static const std::vector<WString> sorted = [] {
    Fixture &f = fixture();
    std::vector<WString> w = f.words;
    std::stable_sort(w.begin(), w.end(), [&](const WString &a, const WString &b) {
      return lxCompareStringW(f.handle, 0, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())) < 0;
    });
    std::size_t shared = 0;
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
      std::size_t k = 0;
      while (k < w[i].size() && k < w[i + 1].size() && w[i][k] == w[i + 1][k]) ++k;
      shared += k;
    }
    std::fprintf(stderr, "neighbour pairs: %.1f code units in common on average\n",
                 static_cast<double>(shared) / static_cast<double>(w.size() - 1));
    return w;
  }();
  return sorted;
}

void BM_TalvexCompareNeighbours(benchmark::State &state) {
  if (!checkOutputs(state)) return;
  Fixture &f = fixture();
  const std::vector<WString> &w = sortedWords();
  int sink = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
      sink += lxCompareStringW(f.handle, 0, w[i].data(), static_cast<int>(w[i].size()), w[i + 1].data(),
                               static_cast<int>(w[i + 1].size()));
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (w.size() - 1)));
}

void BM_IcuStrcollNeighbours(benchmark::State &state) {
  if (!checkOutputs(state)) return;
  Fixture &f = fixture();
  const std::vector<WString> &w = sortedWords();
  int sink = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
      sink += ucol_strcoll(f.collator, reinterpret_cast<const UChar *>(w[i].data()), static_cast<int32_t>(w[i].size()),
                           reinterpret_cast<const UChar *>(w[i + 1].data()), static_cast<int32_t>(w[i + 1].size()));
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (w.size() - 1)));
}

// Sorting the 10,000 words as a database sorts rows: an array of (text, length) references,
// each round a fresh copy of the unsorted order.
struct TextRef {
  const LXWCHAR *text;
  int length;
};

template <typename Less>
void sortWords(benchmark::State &state, Less less) {
  Fixture &f = fixture();
  std::vector<TextRef> order;
  for (const WString &w : f.words) order.push_back({w.data(), static_cast<int>(w.size())});
  std::vector<TextRef> work;
  for (auto _ : state) {
    work = order;
    std::sort(work.begin(), work.end(), less);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.words.size()));
}

void BM_TalvexSortByCompare(benchmark::State &state) {
  if (!checkOutputs(state)) return;
  LXHANDLE h = fixture().handle;
  sortWords(state, [h](const TextRef &a, const TextRef &b) {
    return lxCompareStringW(h, 0, a.text, a.length, b.text, b.length) < 0;
  });
}

void BM_IcuSortByStrcoll(benchmark::State &state) {
  if (!checkOutputs(state)) return;
  UCollator *c = fixture().collator;
  sortWords(state, [c](const TextRef &a, const TextRef &b) {
    return ucol_strcoll(c, reinterpret_cast<const UChar *>(a.text), a.length, reinterpret_cast<const UChar *>(b.text),
                        b.length) == UCOL_LESS;
  });
}

// Sorting by keys: every word's key into one block, then the keys sorted as bytes. The usual way
// is a most-significant-byte radix sort, with each key's first 8 bytes kept beside it as a number
// (the bytes in big-endian order), so that the first levels read no key bytes; groups of fewer
// than 32 keys are sorted by comparing their bytes from the level reached. The plain way compares
// every pair with memcmp. Both libraries' keys go through the same code.
struct KeyRef {
  std::uint64_t head;
  const unsigned char *bytes;
  std::size_t length;
};

std::uint64_t keyHead(const unsigned char *key, std::size_t length) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) head = head << 8 | (i < length ? key[i] : 0);
  return head;
}

bool keyBytesLess(const KeyRef &a, const KeyRef &b) {
  const int r = std::memcmp(a.bytes, b.bytes, std::min(a.length, b.length));
  return r != 0 ? r < 0 : a.length < b.length;
}

// The radix of a key at byte `depth`: 0 past its end, else the byte + 1.
unsigned keyDigit(const KeyRef &k, std::size_t depth) {
  if (depth >= k.length) return 0;
  if (depth < 8) return static_cast<unsigned>(k.head >> (56 - 8 * depth) & 0xFF) + 1;
  return static_cast<unsigned>(k.bytes[depth]) + 1;
}

// Sorts keys[0, n) that share their first `depth` bytes, through `spare` (room for n keys).
void radixSortKeys(KeyRef *keys, KeyRef *spare, std::size_t n, std::size_t depth) {
  for (;;) {
    if (n < 64) {
      std::sort(keys, keys + n, [depth](const KeyRef &a, const KeyRef &b) {
        const std::size_t m = std::min(a.length, b.length);
        const int r = m > depth ? std::memcmp(a.bytes + depth, b.bytes + depth, m - depth) : 0;
        return r != 0 ? r < 0 : a.length < b.length;
      });
      return;
    }
    std::size_t count[257] = {};
    unsigned lo = 256;
    unsigned hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned d = keyDigit(keys[i], depth);
      ++count[d];
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    if (lo == hi) {
      // One digit for all: the keys end here together (all equal), or share one more byte.
      if (lo == 0) return;
      ++depth;
      continue;
    }
    std::size_t at[257];
    std::size_t sum = 0;
    for (unsigned d = lo; d <= hi; ++d) {
      at[d] = sum;
      sum += count[d];
    }
    for (std::size_t i = 0; i < n; ++i) spare[at[keyDigit(keys[i], depth)]++] = keys[i];
    std::memcpy(keys, spare, n * sizeof *keys);
    // Digit 0: keys that end here, all equal. Each other digit's group ends where `at` now points.
    for (unsigned d = lo < 1 ? 1 : lo; d <= hi; ++d) {
      if (count[d] > 1) radixSortKeys(keys + at[d] - count[d], spare, count[d], depth + 1);
    }
    return;
  }
}

template <typename MakeKey>
void sortByKeys(benchmark::State &state, bool withHeads, MakeKey makeKey) {
  Fixture &f = fixture();
  std::vector<unsigned char> block(f.words.size() * 512);
  std::vector<KeyRef> keys(f.words.size());
  std::vector<KeyRef> spare(f.words.size());
  for (auto _ : state) {
    unsigned char *at = block.data();
    for (std::size_t i = 0; i < f.words.size(); ++i) {
      const std::size_t n = makeKey(f.words[i], at, 512);
      keys[i] = {withHeads ? keyHead(at, n) : 0, at, n};
      at += n;
    }
    if (withHeads) {
      radixSortKeys(keys.data(), spare.data(), keys.size(), 0);
    } else {
      std::sort(keys.begin(), keys.end(), keyBytesLess);
    }
    benchmark::DoNotOptimize(keys.data());
  }
  // Both ways must give the keys in byte order.
  if (!std::is_sorted(keys.begin(), keys.end(), keyBytesLess)) state.SkipWithError("the keys are not in order");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.words.size()));
}

std::size_t talvexKey(const WString &w, unsigned char *key, int size) {
  int unused = 0;
  const int n = lxGetSortKeyW(fixture().handle, key, size, w.data(), static_cast<unsigned>(w.size()), &unused);
  return static_cast<std::size_t>(n > 0 ? n : 0);
}

std::size_t icuKey(const WString &w, unsigned char *key, int size) {
  const int32_t n = ucol_getSortKey(fixture().collator, reinterpret_cast<const UChar *>(w.data()),
                                    static_cast<int32_t>(w.size()), key, size);
  return static_cast<std::size_t>(n > 0 ? n : 0);
}

void BM_TalvexSortByKeys(benchmark::State &state) {
  if (checkOutputs(state)) sortByKeys(state, true, talvexKey);
}
void BM_IcuSortByKeys(benchmark::State &state) {
  if (checkOutputs(state)) sortByKeys(state, true, icuKey);
}
void BM_TalvexSortByKeysMemcmp(benchmark::State &state) {
  if (checkOutputs(state)) sortByKeys(state, false, talvexKey);
}
void BM_IcuSortByKeysMemcmp(benchmark::State &state) {
  if (checkOutputs(state)) sortByKeys(state, false, icuKey);
}

BENCHMARK(BM_TalvexCompare);
BENCHMARK(BM_IcuStrcollSecondary);
BENCHMARK(BM_TalvexSortKey);
BENCHMARK(BM_IcuGetSortKey);
BENCHMARK(BM_TalvexCompareNeighbours);
BENCHMARK(BM_IcuStrcollNeighbours);
BENCHMARK(BM_TalvexSortByCompare);
BENCHMARK(BM_IcuSortByStrcoll);
BENCHMARK(BM_TalvexSortByKeys);
BENCHMARK(BM_IcuSortByKeys);
BENCHMARK(BM_TalvexSortByKeysMemcmp);
BENCHMARK(BM_IcuSortByKeysMemcmp);

}  // namespace

BENCHMARK_MAIN();
