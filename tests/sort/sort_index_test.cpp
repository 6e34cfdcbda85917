// sort_index_test.cpp: the look-ups a sort derives when it is loaded give the weights that the
// page tables, expansions and contractions give, for every code unit of the hand-made sorts and of
// every bundled sort; and sort keys built through them are the keys that weighing each character
// by the tables makes.
#include "sort/sort_fixtures.h"
#include "sort/sort_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace talvex::test {
namespace {

using sort::CharacterWeights;
using sort::SortIndex;

// The code units that may follow a unit in a string: an ordinary letter, the unit itself and the
// second unit of every contraction of the sort.
std::vector<wchar> followers(const SortTable &table) {
  std::vector<wchar> out = {static_cast<wchar>('a'), static_cast<wchar>(0)};
  for (const ContractionEntry &e : table.contractions()) {
    const auto second = static_cast<wchar>(e.second);
    if (std::find(out.begin(), out.end(), second) == out.end()) out.push_back(second);
  }
  return out;
}

// Every code unit against the weights of the tables, with 1 and with 2 code units available.
// `fast` receives the number of units the derived look-up takes as of the common kind.
void checkEveryUnit(const SortTable &table, std::size_t &fast) {
  const SortIndex &index = sort::sortIndexOf(table);
  const std::vector<wchar> next = followers(table);
  fast = 0;
  for (std::uint32_t u = 0; u <= 0xFFFF; ++u) {
    const std::uint32_t e = index.unit(static_cast<std::uint16_t>(u));
    if (u == 0) {
      EXPECT_EQ(e, 0u) << "the NUL is never of the common kind";
    }
    if (u < 0x100) {
      EXPECT_EQ(index.latin()[u], e) << std::hex << u;
    }
    if (e == 0) continue;
    fast += (e & SortIndex::fastUnit) != 0;
    ASSERT_NE(e & SortIndex::leadKnown, 0u) << std::hex << u;
    for (std::size_t avail = 1; avail <= 2; ++avail) {
      for (wchar after : next) {
        const wchar src[2] = {static_cast<wchar>(u), after};
        CharacterWeights w;
        const unsigned used = sort::weighCharacter(table, w, src, avail);
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << u << " before U+" << static_cast<unsigned>(after)
                                        << ", " << avail << " available");
        ASSERT_GE(w.primaryLength, 1u);
        EXPECT_EQ(w.primary[0], SortIndex::leadByte(e));
        if (e & SortIndex::fastUnit) {
          EXPECT_EQ(used, 1u);
          ASSERT_EQ(w.primaryLength, 1u);
          ASSERT_EQ(w.secondaryLength, 1u);
          EXPECT_EQ(w.secondary[0], e & 0xFF);
        } else {
          // Only an expansion has a known first byte without being of the common kind.
          EXPECT_NE(sort::findExpansion(table, static_cast<wchar>(u)), nullptr);
        }
        if (avail == 1) break;
      }
    }
  }
}

// The key of `text` made by weighing each character through the tables alone.
Bytes tableKey(const SortTable &table, const WString &text) {
  Bytes primary, secondary;
  for (std::size_t i = 0; i < text.size();) {
    CharacterWeights w;
    i += sort::weighCharacter(table, w, text.data() + i, text.size() - i);
    primary.insert(primary.end(), w.primary, w.primary + w.primaryLength);
    secondary.insert(secondary.end(), w.secondary, w.secondary + w.secondaryLength);
  }
  if (!secondary.empty()) {
    primary.push_back(0);
    primary.insert(primary.end(), secondary.begin(), secondary.end());
  }
  return primary;
}

// The code units in the keys of strings that mix them with the common letters: runs of 16
// consecutive units, each run also behind and before "ab". Every code unit, or with `tabledOnly`
// those of the pages that have a table of the derived look-up (where keys take the inline path).
void checkKeysOfEveryUnit(LXHANDLE h, const SortTable &table, bool tabledOnly = false) {
  const SortIndex &index = sort::sortIndexOf(table);
  for (std::uint32_t start = 0; start <= 0xFFFF; start += 16) {
    if (tabledOnly && index.pageSlot[start >> 8] == 0) continue;
    WString run;
    for (std::uint32_t u = start; u < start + 16; ++u) run.push_back(static_cast<wchar>(u));
    const WString ab = wide("ab");
    for (const WString &text : {run, ab + run, run + ab}) {
      ASSERT_EQ(fullKey(h, text), tableKey(table, text)) << std::hex << "run at U+" << start;
    }
  }
}

TEST(SortIndex, FixtureSortsWeighEveryUnitAsTheTablesDo) {
  struct Case {
    const char *name;
    SortFile file;
    bool page0Common;  // page 0 has one-byte weights, no prefix and a secondary page
  };
  const Case cases[] = {
      {"mini", miniSort(), true},
      {"plain", plainSort(), true},
      {"code units", codeUnitSort(0), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoadedSort sort(c.file);
    ASSERT_NE(sort.table(), nullptr);
    std::size_t fast = 0;
    checkEveryUnit(*sort.table(), fast);
    if (c.page0Common) {
      // Page 0 is of the common kind but for the NUL, the expansions and the first units of the
      // contractions.
      std::size_t expected = 255 - c.file.expansions.value_or(std::vector<Expansion>{}).size();
      std::vector<std::uint16_t> firsts;
      for (const Contraction &k : c.file.contractions.value_or(std::vector<Contraction>{})) {
        if (std::find(firsts.begin(), firsts.end(), k.first) == firsts.end()) firsts.push_back(k.first);
      }
      expected -= firsts.size();
      EXPECT_EQ(fast, expected);
    } else {
      EXPECT_EQ(fast, 0u);
    }
    checkKeysOfEveryUnit(sort.handle(), *sort.table());
  }
}

// The mini sort's page 0 by hand: 'a' weighs 10 / 01, 'A' 10 / 02; 'c' and 'C' start the
// contractions "ch" and "Ch", and U+00E6 expands to 10 14 / 01 01.
TEST(SortIndex, MiniSortEntriesByHand) {
  LoadedSort sort(miniSort());
  ASSERT_NE(sort.table(), nullptr);
  const SortIndex &index = sort::sortIndexOf(*sort.table());
  EXPECT_EQ(index.unit('a'), SortIndex::fastUnit | SortIndex::leadKnown | 0x1001u);
  EXPECT_EQ(index.unit('A'), SortIndex::fastUnit | SortIndex::leadKnown | 0x1002u);
  EXPECT_EQ(index.unit('c'), 0u);
  EXPECT_EQ(index.unit('C'), 0u);
  EXPECT_EQ(index.unit(0xE6), SortIndex::leadKnown | 0x1000u);
  // Page 1 has a prefix byte and page 2 no secondary page: neither is of the common kind.
  EXPECT_EQ(index.unit(0x0141), 0u);
  EXPECT_EQ(index.unit(0x0200), 0u);
}

Bytes readFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SortIndex, BundledSortsWeighEveryUnitAsTheTablesDo) {
  const std::string dir = bundledDataDir();
  if (dir.empty()) {
    GTEST_SKIP() << "no bundled sort data in this build";
  }
  std::size_t sorts = 0;
  for (const auto &file : std::filesystem::directory_iterator(dir)) {
    const std::string name = file.path().filename().string();
    if (name.rfind("lx", 0) != 0) continue;
    SCOPED_TRACE(name);
    const Bytes image = readFile(file.path());
    ASSERT_GE(image.size(), sortHeaderSize);
    const auto storedId = static_cast<std::uint16_t>(image[8] | image[9] << 8);
    LoadedSort sort(image, storedId);
    ASSERT_NE(sort.table(), nullptr);
    std::size_t fast = 0;
    checkEveryUnit(*sort.table(), fast);
    checkKeysOfEveryUnit(sort.handle(), *sort.table(), true);
    ++sorts;
  }
  EXPECT_GT(sorts, 0u);
}

}  // namespace
}  // namespace talvex::test
