// compare_string.cpp: linguistic comparison. Each string is weighed one character at a time, only
// when the primary bytes of its last character have all been compared; the first secondary
// difference is kept as the tie-breaker.
#include "sort/compare_string.h"

#include "sort/case_table.h"
#include "sort/map_string.h"
#include "sort/sort_tables.h"

#include "talvex.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace talvex::sort {

namespace {

// Compares the primary bytes the two strings both have; the first difference decides. Then, while
// no secondary difference has been found, the secondary bytes they both have: the first difference
// is kept in `secondaryDifference` (and the secondary bytes are no longer looked at).
int compareStep(CharacterWeights &a, CharacterWeights &b, int &secondaryDifference) {
  const unsigned m = std::min(a.primaryLength, b.primaryLength);
  const unsigned char *pa = a.primary + a.primaryStart;
  const unsigned char *pb = b.primary + b.primaryStart;
  for (unsigned k = 0; k < m; ++k) {
    if (pa[k] != pb[k]) return static_cast<int>(pa[k]) - static_cast<int>(pb[k]);
  }
  a.primaryStart += m;
  a.primaryLength -= m;
  b.primaryStart += m;
  b.primaryLength -= m;
  if (secondaryDifference != 0) return 0;
  const unsigned m2 = std::min(a.secondaryLength, b.secondaryLength);
  const unsigned char *sa = a.secondary + a.secondaryStart;
  const unsigned char *sb = b.secondary + b.secondaryStart;
  for (unsigned k = 0; k < m2; ++k) {
    if (sa[k] != sb[k]) {
      secondaryDifference = static_cast<int>(sa[k]) - static_cast<int>(sb[k]);
      return 0;
    }
  }
  a.secondaryStart += m2;
  a.secondaryLength -= m2;
  b.secondaryStart += m2;
  b.secondaryLength -= m2;
  return 0;
}

// The result when a loop has run out: the string that still has text sorts after the other;
// otherwise the secondary difference decides.
int decide(bool more1, bool more2, int secondaryDifference) {
  if (more1 && !more2) return 1;
  if (more2 && !more1) return -1;
  return secondaryDifference;
}

// The case-exact comparison from a point where neither string has weight bytes left over, with
// the secondary difference found so far.
int compareExactFrom(const SortIndex &index, bool pastNuls, const wchar *s1, int len1, const wchar *s2, int len2,
                     int secondaryDifference) {
  const SortView &view = index.view;
  PageCache cache1;
  PageCache cache2;
  CharacterWeights w1;
  CharacterWeights w2;
  auto weigh = [&view, &index](PageCache &cache, CharacterWeights &w, const wchar *&s, int &len) {
    // A code unit of the common kind weighs its one primary and one secondary byte.
    const std::uint32_t e = index.unit(static_cast<std::uint16_t>(s[0]));
    if (e & SortIndex::fastUnit) {
      w.primary[0] = static_cast<unsigned char>(e >> 8);
      w.secondary[0] = static_cast<unsigned char>(e);
      w.primaryStart = 0;
      w.secondaryStart = 0;
      w.primaryLength = 1;
      w.secondaryLength = 1;
      s += 1;
      len -= 1;
      return;
    }
    const unsigned used = weighCharacter(view, cache, w, s, static_cast<std::size_t>(len));
    s += used;
    len -= static_cast<int>(used);
  };
  // Both lengths are tested before every round, so no code unit beyond either string is read.
  while (len1 > 0 && len2 > 0) {
    // The common rounds, in line: code units that weigh one primary and one secondary byte each,
    // with nothing left over from earlier characters. The weights of such a round are compared
    // whole, so none are left over after it; leftover secondary bytes of an earlier round would
    // be replaced by weighing both strings anyway.
    if (w1.primaryLength == 0 && w2.primaryLength == 0) {
      const int n = len1 < len2 ? len1 : len2;
      int k = 0;
      for (; k < n; ++k) {
        const std::uint32_t e1 = index.unit(static_cast<std::uint16_t>(s1[k]));
        const std::uint32_t e2 = index.unit(static_cast<std::uint16_t>(s2[k]));
        if ((e1 & e2 & SortIndex::fastUnit) == 0) break;
        if (e1 == e2) continue;
        if ((e1 ^ e2) >> 8) return static_cast<int>(e1 >> 8) - static_cast<int>(e2 >> 8);
        if (secondaryDifference == 0) secondaryDifference = static_cast<int>(e1 & 0xFF) - static_cast<int>(e2 & 0xFF);
      }
      if (k > 0) {
        s1 += k;
        s2 += k;
        len1 -= k;
        len2 -= k;
        w1.secondaryLength = 0;
        w2.secondaryLength = 0;
        continue;
      }
    }
    if (w1.primaryLength > 0) {
      if (s2[0] == 0) return 1;
      weigh(cache2, w2, s2, len2);
    } else if (w2.primaryLength > 0) {
      if (s1[0] == 0) return -1;
      weigh(cache1, w1, s1, len1);
    } else {
      if (s1[0] == 0) {
        if (s2[0] != 0) return -1;
        if (!pastNuls) break;
        ++s1;
        ++s2;
        --len1;
        --len2;
        continue;
      }
      if (s2[0] == 0) return 1;
      weigh(cache1, w1, s1, len1);
      weigh(cache2, w2, s2, len2);
    }
    if (int r = compareStep(w1, w2, secondaryDifference)) return r;
  }
  return decide(len1 > 0, len2 > 0, secondaryDifference);
}

// One string of the ignore-case comparison: its source not yet read and the lower-cased code units
// not yet weighed.
struct MappedText {
  MappedText(const wchar *text, int length) : s(text), len(length) {}
  // Resuming at `text` with `mapped` (count code units) already lower-cased from the unit before it.
  MappedText(const wchar *text, int length, const wchar *mapped, unsigned units) : s(text), len(length), count(units) {
    for (unsigned k = 0; k < units; ++k) map[k] = mapped[k];
  }

  const wchar *s;
  int len;
  wchar map[4] = {};
  unsigned count = 0;
  PageCache cache;

  bool hasMore() const { return len > 0 || count > 0; }
  // At its end: a NUL is the next code unit, buffered or still in the source.
  bool atEnd() const { return count > 0 ? map[0] == 0 : (len > 0 && s[0] == 0); }

  void dropFront(unsigned n) {
    for (unsigned k = n; k < count; ++k) map[k - n] = map[k];
    count -= n;
  }
  void dropNul() {
    if (count > 0) {
      dropFront(1);
    } else {
      ++s;
      --len;
    }
  }
};

// How the ignore-case loop lower-cases: through the handle, with the language's case table for
// the code units that need neither the sort's map nor a platform call.
struct Lowering {
  const LocaleHandle &handle;
  const CaseTable *table;  // null: every unit through mapString
  MapRange range;
};

// Lower-cases `k` source code units into `out` and adds the units written to `count`. Should the
// mapping fail, the code units are taken as they are (up to and including a NUL), so that the
// character is still compared, case and all.
void lowerInto(const Lowering &lowering, wchar *out, int capacity, const wchar *src, int k, unsigned &count) {
  if (lowering.table != nullptr) {
    // When every unit maps alone through the table, the result is the table's, one for one.
    std::uint32_t entries[2];
    int i = 0;
    for (; i < k; ++i) {
      const auto u = static_cast<std::uint16_t>(src[i]);
      entries[i] = lowering.table->entry(u);
      if ((entries[i] & caseSlow) || ((entries[i] & caseUpper) && lowering.range.covers(u))) break;
    }
    if (i == k) {
      for (i = 0; i < k; ++i) out[i] = static_cast<wchar>(CaseTable::mapped(static_cast<std::uint16_t>(src[i]), entries[i]));
      count += static_cast<unsigned>(k);
      return;
    }
  }
  int r = mapString(lowering.handle, LXMAP_LOWERCASE, out, capacity, src, k);
  if (r <= 0) {
    r = 0;
    while (r < k) {
      out[r] = src[r];
      if (src[r++] == 0) break;
    }
  }
  count += static_cast<unsigned>(r);
}

void refill(const Lowering &handle, MappedText &t) {
  if (t.len <= 0) return;
  if (t.count == 0) {
    const int k = t.len >= 2 ? 2 : 1;
    lowerInto(handle, t.map, 4, t.s, k, t.count);
    t.s += k;
    t.len -= k;
  } else if (t.count == 1 && t.map[0] != 0) {
    lowerInto(handle, t.map + 1, 3, t.s, 1, t.count);
    t.s += 1;
    t.len -= 1;
  }
}

// The ignore-case loop from where `a` and `b` stand, with neither string's weights left over and
// the secondary difference found before.
int compareIgnoreCase(const Lowering &handle, bool pastNuls, MappedText a, MappedText b, int secondaryDifference) {
  const SortView &view = sortIndexOf(*handle.handle.sortTable).view;
  CharacterWeights w1;
  CharacterWeights w2;
  auto weigh = [&view](CharacterWeights &w, MappedText &t) {
    t.dropFront(weighCharacter(view, t.cache, w, t.map, t.count));
  };
  while (a.hasMore() && b.hasMore()) {
    if (w1.primaryLength > 0) {
      if (b.atEnd()) return 1;
      refill(handle, b);
      weigh(w2, b);
    } else if (w2.primaryLength > 0) {
      if (a.atEnd()) return -1;
      refill(handle, a);
      weigh(w1, a);
    } else {
      if (a.atEnd()) {
        if (!b.atEnd()) return -1;
        if (!pastNuls) break;
        a.dropNul();
        b.dropNul();
        continue;
      }
      if (b.atEnd()) return 1;
      refill(handle, a);
      refill(handle, b);
      weigh(w1, a);
      weigh(w2, b);
    }
    if (int r = compareStep(w1, w2, secondaryDifference)) return r;
  }
  return decide(a.hasMore(), b.hasMore(), secondaryDifference);
}

}  // namespace

// Most comparisons are decided within their first code units, each lower-cased one for one by the
// language's case table and weighing one primary and one secondary byte: those rounds run here,
// and the loop above takes over at the first code unit of another kind. The lower-cased code unit
// of the round it takes over at is in the state the loop would have left it: mapped alone, as the
// loop maps every unit after the first two.
int compareStringsIgnoringCase(const LocaleHandle &handle, int flags, const wchar *s1, int len1, const wchar *s2,
                               int len2) {
  // A terminated string may end before its length: then units are read one by one up to the NUL.
  const bool counted = len1 != -1 && len2 != -1;
  const bool pastNuls = settleLengths(flags, len1, len2);
  const CaseTable *lower = caseTableFor(static_cast<std::uint16_t>(handle.lcid & 0xFFFF), false);
  auto lowering = [&] { return Lowering{handle, lower, MapRange(handle.sortTable->lowerMap())}; };
  if (lower != nullptr) {
    const MapRange range(handle.sortTable->lowerMap());
    const SortIndex &index = sortIndexOf(*handle.sortTable);
    const std::uint32_t *latin = index.latin();
    // ASCII lower-cases as ASCII does: A-Z to a-z.
    const bool plainAscii = lower->plainAscii && range.low >= 0x80;
    // The weight entry of the lower-cased `c`, or 0 when the map or the platform has to be asked
    // for its lower case.
    auto weightOf = [&](wchar c) -> std::uint32_t {
      const auto u = static_cast<std::uint16_t>(c);
      if (u < 0x80 && plainAscii) return latin[u + (static_cast<unsigned>(u - 'A') < 26u ? 0x20 : 0)];
      const std::uint32_t e = lower->entry(u);
      if ((e & caseSlow) || ((e & caseUpper) && range.covers(u))) return 0;
      const std::uint16_t l = CaseTable::mapped(u, e);
      return l < 0x100 ? latin[l] : index.unit(l);
    };
    const int n = len1 < len2 ? len1 : len2;
    int secondaryDifference = 0;
    int k = 0;
    // A beginning that both strings share, four ASCII units at a time: equal units that weigh
    // one primary and one secondary byte each change nothing.
    if (plainAscii && counted && n >= 4 && s1[0] == s2[0]) {
      auto lowered = [latin](std::uint64_t x, unsigned lane) {
        const auto u = static_cast<unsigned>((x >> (16 * lane)) & 0x7F);
        return latin[u + (u - 'A' < 26u ? 0x20 : 0)];
      };
      while (k + 4 <= n) {
        std::uint64_t x1;
        std::uint64_t x2;
        std::memcpy(&x1, s1 + k, sizeof x1);
        std::memcpy(&x2, s2 + k, sizeof x2);
        if (x1 != x2 || (x1 & 0xFF80FF80FF80FF80ull)) break;
        if ((lowered(x1, 0) & lowered(x1, 1) & lowered(x1, 2) & lowered(x1, 3) & SortIndex::fastUnit) == 0) break;
        k += 4;
      }
    }
    for (; k < n; ++k) {
      const std::uint32_t e1 = weightOf(s1[k]);
      if (s1[k] == s2[k]) {
        if ((e1 & SortIndex::fastUnit) == 0) break;
        continue;
      }
      const std::uint32_t e2 = weightOf(s2[k]);
      if ((e1 & e2 & SortIndex::fastUnit) == 0) break;
      if ((e1 ^ e2) >> 8) return static_cast<int>(e1 >> 8) - static_cast<int>(e2 >> 8);
      if (secondaryDifference == 0) secondaryDifference = static_cast<int>(e1 & 0xFF) - static_cast<int>(e2 & 0xFF);
    }
    if (k == n) return len1 > n ? 1 : (len2 > n ? -1 : secondaryDifference);
    // The loop maps its first two units in one call; from the third on, one at a time.
    if (k >= 2) {
      wchar mapped1[4];
      wchar mapped2[4];
      unsigned count1 = 0;
      unsigned count2 = 0;
      const Lowering through = lowering();
      lowerInto(through, mapped1, 3, s1 + k, 1, count1);
      lowerInto(through, mapped2, 3, s2 + k, 1, count2);
      return compareIgnoreCase(through, pastNuls, MappedText{s1 + k + 1, len1 - k - 1, mapped1, count1},
                               MappedText{s2 + k + 1, len2 - k - 1, mapped2, count2}, secondaryDifference);
    }
  }
  return compareIgnoreCase(lowering(), pastNuls, MappedText{s1, len1}, MappedText{s2, len2}, 0);
}

int compareStringsIgnoringCaseStepwise(const LocaleHandle &handle, int flags, const wchar *s1, int len1,
                                       const wchar *s2, int len2) {
  const bool pastNuls = settleLengths(flags, len1, len2);
  return compareIgnoreCase(Lowering{handle, nullptr, MapRange(handle.sortTable->lowerMap())}, pastNuls,
                           MappedText{s1, len1}, MappedText{s2, len2}, 0);
}

int compareExactRest(const SortTable &table, bool pastNuls, const wchar *s1, int len1, const wchar *s2, int len2,
                     int secondaryDifference) noexcept {
  return compareExactFrom(sortIndexOf(table), pastNuls, s1, len1, s2, len2, secondaryDifference);
}

// Most comparisons are decided at the first code unit in which the two texts differ: code units
// they share weigh the same in both, so they are stepped over, four at a time, and the units at
// each difference are weighed. While those are of the common kind (one primary and one secondary
// byte each, see SortIndex), a primary difference decides and a secondary one is kept while the
// search goes on to the next difference; the full loop takes over at a unit of another kind.
int compareStringsExact(const SortIndex &index, int flags, const wchar *s1, int len1, const wchar *s2, int len2,
                        int from, int secondaryDifference) noexcept {
  const std::uint32_t *latin = index.latin();
  auto weight = [latin, &index](std::uint16_t c) {
    if (c < 0x100) [[likely]]
      return latin[c];
    return index.unit(c);
  };
  // Most texts differ in their first code unit: that case is settled before anything else. Both
  // first units may be read (a text of length -1 holds at least its NUL, which is never of the
  // common kind).
  if (from == 0 && len1 != 0 && len2 != 0 && len1 >= -1 && len2 >= -1) {
    const std::uint32_t e1 = weight(static_cast<std::uint16_t>(s1[0]));
    const std::uint32_t e2 = weight(static_cast<std::uint16_t>(s2[0]));
    if ((e1 & e2 & SortIndex::fastUnit) && ((e1 ^ e2) >> 8))
      return static_cast<int>(e1 >> 8) - static_cast<int>(e2 >> 8);
  }
  // Lengths of -1 are settled apart, so that given lengths cost one test.
  const bool counted = (len1 != -1) & (len2 != -1);
  bool pastNuls = (flags & LXCMP_PASTNULS) != 0;
  if (!counted) [[unlikely]]
    pastNuls = settleLengths(flags, len1, len2);
  const int n = len1 < len2 ? len1 : len2;
  int k = from;
  for (;;) {
    const int start = k;
    // Without a difference both stay 0: the NUL, which is never of the common kind.
    std::uint16_t c1 = 0;
    std::uint16_t c2 = 0;
    k = firstDifferenceOrNul(s1, s2, k, n, counted, c1, c2);
    if (index.view.firstContraction <= 0xFFFF) [[unlikely]] {
      const int end = commonCharacterEnd(index.view, s1, start, k);
      if (end != k) {
        k = end;
        break;
      }
    }
    const std::uint32_t e1 = weight(c1);
    const std::uint32_t e2 = weight(c2);
    if (e1 & e2 & SortIndex::fastUnit) {
      if ((e1 ^ e2) >> 8) return static_cast<int>(e1 >> 8) - static_cast<int>(e2 >> 8);
      if (secondaryDifference == 0) secondaryDifference = static_cast<int>(e1 & 0xFF) - static_cast<int>(e2 & 0xFF);
      ++k;
      continue;
    }
    if (k == n || c1 != c2) break;
    // A NUL both texts hold ends the comparison there unless NULs are stepped over.
    if (!pastNuls) return secondaryDifference;
    ++k;
  }
  for (; k < n; ++k) {
    const std::uint32_t e1 = weight(static_cast<std::uint16_t>(s1[k]));
    const std::uint32_t e2 = weight(static_cast<std::uint16_t>(s2[k]));
    if ((e1 & e2 & SortIndex::fastUnit) == 0) {
      // Weighing both would start with these two primary bytes: when they differ, they decide.
      if ((e1 & e2 & SortIndex::leadKnown) && ((e1 ^ e2) & 0xFF00))
        return static_cast<int>(SortIndex::leadByte(e1)) - static_cast<int>(SortIndex::leadByte(e2));
      break;
    }
    // Two equal units of the common kind differ in neither byte and fall through.
    if ((e1 ^ e2) >> 8) return static_cast<int>(e1 >> 8) - static_cast<int>(e2 >> 8);
    const int d = static_cast<int>(e1 & 0xFF) - static_cast<int>(e2 & 0xFF);
    secondaryDifference = secondaryDifference != 0 ? secondaryDifference : d;
  }
  // Out of text: the longer string sorts after, else the secondary difference decides.
  if (k == n) return len1 > n ? 1 : (len2 > n ? -1 : secondaryDifference);
  return compareExactRest(*index.view.table, pastNuls, s1 + k, len1 - k, s2 + k, len2 - k, secondaryDifference);
}

}  // namespace talvex::sort
