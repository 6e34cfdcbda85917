// agreement_test.cpp: comparison and sort keys agree in sign over a word sample, for the hand-made
// sorts and for every bundled sort; and comparison under one handle on many threads at once.
#include "sort/sort_fixtures.h"
#include "sort/sort_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace talvex::test {
namespace {

// Words of several languages, with accents, expansions and contractions, in three cases each.
std::vector<WString> wordSample() {
  const char *const base[] = {
      "a", "ab", "abc", "abbey", "able", "about", "above", "absent", "Aachen", "aardvark", "Zürich", "zebra", "zoo",
      "cab", "cable", "ch", "chair", "cheese", "child", "church", "czar", "cz", "cacao", "coche", "Chile", "Czech",
      "straße", "strasse", "strassen", "straßen", "Maß", "Masse", "Masse", "mass", "muß", "muss",
      "Æble", "aeble", "Aeble", "æther", "aether", "encyclopædia", "encyclopaedia",
      "élan", "elan", "éclair", "eclair", "école", "ecole", "été", "ete", "côte", "cote", "côté", "coté",
      "naïve", "naive", "façade", "facade", "crème", "creme", "résumé", "resume", "déjà", "deja",
      "Ölkanne", "Olkanne", "Äpfel", "Apfel", "Übermut", "Ubermut", "mañana", "manana", "niño", "nino",
      "Øre", "Ore", "Åse", "Ase", "þorn", "thorn", "ðe", "de",
      "ābols", "abols", "ēdiens", "ediens", "Łódź", "Lodz", "čaj", "caj", "šum", "sum", "žena", "zena",
      "日本", "日本語", "中文", "東京", "a日本", "日本a",
      "x1", "x2", "x10", "1x", "2x", "10x", "0", "00", "007", "a-b", "a b", "ab-", "-ab", "a.b", "a,b", "a'b",
      "i", "ij", "ijs", "IJs", "ĳs", "ijzer", "Ĳzer", "ijzer", "jij", "yes",
      "hello", "Hello", "help", "hell", "shell", "she", "sea", "seal", "zz", "zzz", "zy", "",
  };
  std::vector<WString> words;
  for (const char *w : base) {
    WString text = wide(w);
    words.push_back(text);
    WString upper = text;
    WString title = text;
    for (wchar &c : upper) {
      if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<wchar>(c - 0x20);
    }
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<wchar>(title[0] - 0x20);
    words.push_back(upper);
    words.push_back(title);
  }
  return words;
}

// The primary bytes of a whole string, character by character, as the comparison weighs them.
Bytes primaryBytes(const SortTable &table, const WString &s) {
  Bytes out;
  sort::CharacterWeights w;
  for (std::size_t i = 0; i < s.size();) {
    i += sort::weighCharacter(table, w, s.data() + i, s.size() - i);
    out.insert(out.end(), w.primary, w.primary + w.primaryLength);
  }
  return out;
}

// The rules of the comparison make it disagree with the keys only where both strings have the
// same primary bytes (the comparison then drops secondary bytes that the keys keep), or where the
// primary bytes of one continue those of the other with a 0 byte (which meets the key's separator).
bool disagreementAllowed(const SortTable &table, const WString &a, const WString &b) {
  Bytes pa = primaryBytes(table, a);
  Bytes pb = primaryBytes(table, b);
  if (pa == pb) return true;
  const Bytes &shorter = pa.size() < pb.size() ? pa : pb;
  const Bytes &longer = pa.size() < pb.size() ? pb : pa;
  return std::equal(shorter.begin(), shorter.end(), longer.begin()) && longer[shorter.size()] == 0;
}

struct Disagreement {
  WString a, b;
  int compare, keys;
};

// Every pair of the sample: the sign of lxCompareStringW against the order of the two keys.
std::vector<Disagreement> disagreements(LXHANDLE h, const std::vector<WString> &words) {
  std::vector<Bytes> keys;
  for (const WString &w : words) keys.push_back(fullKey(h, w));
  std::vector<Disagreement> out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (std::size_t j = 0; j < words.size(); ++j) {
      int c = sign(lxCompareStringW(h, 0, words[i].c_str(), -1, words[j].c_str(), -1));
      int k = keyOrder(keys[i], keys[j]);
      if (c != k) out.push_back({words[i], words[j], c, k});
    }
  }
  return out;
}

TEST(Agreement, FixtureSortsAgreeOnEveryPair) {
  const std::vector<WString> words = wordSample();
  const SortFile sorts[] = {miniSort(), plainSort(), codeUnitSort(0)};
  for (const SortFile &file : sorts) {
    SCOPED_TRACE(file.sortId);
    LoadedSort sort(file);
    ASSERT_NE(sort.handle(), nullptr);
    for (const Disagreement &d : disagreements(sort.handle(), words)) {
      ADD_FAILURE() << narrow(d.a) << " / " << narrow(d.b) << ": compare " << d.compare << ", keys " << d.keys;
    }
  }
}

TEST(Agreement, BundledSortsDisagreeOnlyWhereTheRulesSaySo) {
  const std::string dir = bundledDataDir();
  if (dir.empty()) {
    GTEST_SKIP() << "no bundled sort data in this build";
  }
  lingdata::resetForTests();
  ScopedEnv nls("KDN_NLS", dir);
  const BootTable *boot = getBootTable();
  ASSERT_NE(boot, nullptr);
  const std::vector<WString> words = wordSample();
  for (const SortListEntry &entry : boot->sortList()) {
    const char *name = boot->name(entry);
    SCOPED_TRACE(name);
    LXHANDLE h = lxlgetA(0x0409, name);
    ASSERT_NE(h, nullptr);
    std::size_t explained = 0;
    for (const Disagreement &d : disagreements(h, words)) {
      if (disagreementAllowed(*h->sortTable, d.a, d.b)) {
        ++explained;
      } else {
        ADD_FAILURE() << narrow(d.a) << " / " << narrow(d.b) << ": compare " << d.compare << ", keys " << d.keys;
      }
    }
    if (explained) std::printf("sort %s: %zu ordered pairs differ at the secondary level only\n", name, explained);
    EXPECT_EQ(lxldestroy(h), 1);
  }
  lingdata::resetForTests();
}

// One handle, eight threads comparing at once: each must get the results of a single thread.
TEST(Concurrency, CompareOnEightThreadsWithOneHandle) {
  LoadedSort sort(miniSort());
  LXHANDLE h = sort.handle();
  const std::vector<WString> words = wordSample();
  std::vector<int> expected;
  for (const WString &a : words) {
    for (const WString &b : words) {
      expected.push_back(sign(lxCompareStringW(h, LXCMP_IGNORECASE, a.c_str(), -1, b.c_str(), -1)));
    }
  }
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      std::size_t k = 0;
      for (std::size_t i = 0; i < words.size(); ++i) {
        for (std::size_t j = 0; j < words.size(); ++j, ++k) {
          // Half the threads compare case-exactly as well, so both loops run side by side.
          if (t % 2) lxCompareStringW(h, 0, words[i].c_str(), -1, words[j].c_str(), -1);
          int r = sign(lxCompareStringW(h, LXCMP_IGNORECASE, words[i].c_str(), -1, words[j].c_str(), -1));
          if (r != expected[k]) ++mismatches;
        }
      }
    });
  }
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace talvex::test
