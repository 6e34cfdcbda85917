// case_bench.cpp: case mapping and the ignore-case comparison beside ICU in the same run, on the
// German and Russian words of the bundled word lists: lxMapStringW upper and lower case per word
// against u_strToUpper and u_strToLower, and lxCompareStringW with LXCMP_IGNORECASE against
// ucol_strcoll at secondary strength, on random pairs and on neighbours in sorted order. Needs the
// bundled data: KDN_NLS names its directory. Before timing, each mapped word is checked against
// ICU's.
#include "talvex.h"

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using WString = std::basic_string<LXWCHAR>;

// The word list of this file's folder's ../tests/datac/words, as UTF-16.
std::vector<WString> readWords(const char *name) {
  // __FILE__ is the path the compiler was given, so the lists are found relative to the source
  // file and not to the program. Without a separator in it, find_last_of gives npos, npos + 1
  // wraps to 0 and the path starts at the working directory. A file that can't be opened ends in
  // an empty list, which checkOutputs turns into a skip.
  std::string path = __FILE__;
  path = path.substr(0, path.find_last_of("/\\") + 1) + "../tests/datac/words/" + name;
  std::ifstream in(path);
  std::vector<WString> words;
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    // rfind with position 0 tests the start of the line only: "= Haus" becomes "Haus", while "a =
    // b" stays whole.
    if (line.rfind("= ", 0) == 0) line = line.substr(2);
    UChar buffer[256];
    int32_t n = 0;
    // ICU calls return at once when the status already holds an error, so each line needs a fresh
    // one. A line of more than 256 UTF-16 units overflows the buffer, fails and is left out.
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(buffer, 256, &n, line.data(), static_cast<int32_t>(line.size()), &status);
    if (U_SUCCESS(status) && n > 0) words.emplace_back(reinterpret_cast<const LXWCHAR *>(buffer), static_cast<std::size_t>(n));
  }
  return words;
}

// A word list with the two names of its locale: ICU's string and the LCID for lxldefault.
struct Language {
  const char *file;
  const char *icu;
  LCID lcid;
};
// The position in this array is the `language` argument of the benchmarks, 0 for German and 1 for
// Russian. The registrations at the end pass it as a bare number, so a new order here would put
// their names on the wrong words.
const Language languages[] = {{"generic-de.txt", "de", 0x0407}, {"cyrillic-ru.txt", "ru", 0x0419}};

// What the benchmarks of one language share. The handle and the collator stay open until the
// process ends, so no timed loop pays for opening them.
struct Fixture {
  std::vector<WString> words;
  LXHANDLE handle = nullptr;
  UCollator *collator = nullptr;
  const char *icu;
  std::vector<std::size_t> partner;  // a random partner of each word

  explicit Fixture(const Language &l) : words(readWords(l.file)), icu(l.icu) {
    const char *dir = std::getenv("KDN_NLS");
    // Without KDN_NLS the handle stays null, and checkOutputs then skips the ICU benchmarks of the
    // language too.
    if (dir && *dir) handle = lxldefault(l.lcid);
    UErrorCode status = U_ZERO_ERROR;
    collator = ucol_open(l.icu, &status);
    // Secondary strength leaves out case, a tertiary difference, but still tells accents apart.
    if (U_SUCCESS(status)) ucol_setStrength(collator, UCOL_SECONDARY);
    // A fixed seed gives the same pairs in every run, so timings of different runs can be
    // compared. The unsigned arithmetic wraps at 32 bits by design of such a generator.
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < words.size(); ++i) {
      state = state * 1103515245u + 12345u;
      // The low bits of this kind of generator repeat after short periods, so the lowest eight are
      // dropped before the modulo. A word can draw itself as its partner.
      partner.push_back((state >> 8) % words.size());
    }
  }
};

Fixture &fixture(int language) {
  static std::map<int, Fixture *> fixtures;
  // A new key starts as a null pointer, and `f` refers to the map's own slot, so the assignment
  // below is what later calls find.
  Fixture *&f = fixtures[language];
  if (!f) f = new Fixture(languages[language]);
  return *f;
}

// Each word through both libraries: the results must be the same.
bool checkOutputs(benchmark::State &state, int language) {
  static std::map<int, int> verdicts;
  // `fresh` is true on the first call for a language only. The library may enter a benchmark
  // function several times, and the words are still checked and reported once.
  auto [it, fresh] = verdicts.emplace(language, 1);
  if (fresh) {
    Fixture &f = fixture(language);
    if (!f.handle || !f.collator || f.words.empty()) {
      it->second = 0;
    } else {
      std::size_t differ = 0;
      for (const WString &w : f.words) {
        for (bool upper : {true, false}) {
          LXWCHAR ours[256];
          UChar theirs[256];
          UErrorCode status = U_ZERO_ERROR;
          int n = lxMapStringW(f.handle, (upper ? LXMAP_UPPERCASE : LXMAP_LOWERCASE) | LXMAP_LENGTHGIVEN, ours, 256,
                               w.data(), static_cast<int>(w.size()));
          // ICU gets the locale name because case mapping depends on the language.
          int32_t m = (upper ? u_strToUpper : u_strToLower)(theirs, 256, reinterpret_cast<const UChar *>(w.data()),
                                                            static_cast<int32_t>(w.size()), f.icu, &status);
          // Lengths are compared first, since a mapping can change them: ICU turns the 6 units of
          // "Straße" into the 7 of "STRASSE". A result of zero or less counts as an empty string,
          // which keeps a negative length out of the constructor.
          if (n != m || WString(ours, static_cast<std::size_t>(n > 0 ? n : 0)) !=
                            WString(reinterpret_cast<const LXWCHAR *>(theirs), static_cast<std::size_t>(m > 0 ? m : 0)))
            ++differ;
        }
      }
      std::fprintf(stderr, "%s: %zu words, %zu mappings differ from ICU\n", languages[language].file, f.words.size(),
                   differ);
      if (differ) it->second = 0;
    }
  }
  // Outside the `fresh` block, because each run has its own state and must be told of the stored
  // verdict.
  if (!it->second) state.SkipWithError("no bundled data (KDN_NLS), or the outputs do not check out");
  return it->second == 1;
}

void BM_TalvexMap(benchmark::State &state, int language, int flags) {
  if (!checkOutputs(state, language)) return;
  Fixture &f = fixture(language);
  LXWCHAR out[256];
  // Adding up the results and handing over the sum after the loop keeps the compiler from dropping
  // the calls.
  int sink = 0;
  for (auto _ : state) {
    for (const WString &w : f.words) {
      sink += lxMapStringW(f.handle, flags | LXMAP_LENGTHGIVEN, out, 256, w.data(), static_cast<int>(w.size()));
      benchmark::DoNotOptimize(out);
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.words.size()));
}

void BM_IcuMap(benchmark::State &state, int language, bool upper) {
  if (!checkOutputs(state, language)) return;
  Fixture &f = fixture(language);
  UChar out[256];
  int sink = 0;
  for (auto _ : state) {
    for (const WString &w : f.words) {
      // Reset for each word: an error left from one word would make ICU return at once for the
      // rest and look fast.
      UErrorCode status = U_ZERO_ERROR;
      sink += (upper ? u_strToUpper : u_strToLower)(out, 256, reinterpret_cast<const UChar *>(w.data()),
                                                    static_cast<int32_t>(w.size()), f.icu, &status);
      benchmark::DoNotOptimize(out);
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.words.size()));
}

// Pairs: each word with a random partner, or with the word after it (the lists are in ICU's
// order, so neighbours share their first letters).
void BM_TalvexCompareIgnoreCase(benchmark::State &state, int language, bool neighbours) {
  if (!checkOutputs(state, language)) return;
  Fixture &f = fixture(language);
  const std::size_t n = f.words.size();
  int sink = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      const WString &a = f.words[i];
      // The last word is paired with the first: with 10 words, i = 9 gives index 0. checkOutputs
      // has already turned away an empty list, so n is not zero here.
      const WString &b = f.words[neighbours ? (i + 1) % n : f.partner[i]];
      sink += lxCompareStringW(f.handle, LXCMP_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                               static_cast<int>(b.size()));
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_IcuStrcollSecondary(benchmark::State &state, int language, bool neighbours) {
  if (!checkOutputs(state, language)) return;
  Fixture &f = fixture(language);
  const std::size_t n = f.words.size();
  int sink = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      const WString &a = f.words[i];
      const WString &b = f.words[neighbours ? (i + 1) % n : f.partner[i]];
      sink += ucol_strcoll(f.collator, reinterpret_cast<const UChar *>(a.data()), static_cast<int32_t>(a.size()),
                           reinterpret_cast<const UChar *>(b.data()), static_cast<int32_t>(b.size()));
    }
  }
  benchmark::DoNotOptimize(sink);
  // One item is one comparison, n of them in a pass, as in the benchmark above.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

// Each pair of lines runs the same words through both libraries, so the rows to compare stand next
// to each other in the report.
BENCHMARK_CAPTURE(BM_TalvexMap, german_upper, 0, LXMAP_UPPERCASE);
BENCHMARK_CAPTURE(BM_IcuMap, german_upper, 0, true);
BENCHMARK_CAPTURE(BM_TalvexMap, german_lower, 0, LXMAP_LOWERCASE);
BENCHMARK_CAPTURE(BM_IcuMap, german_lower, 0, false);
BENCHMARK_CAPTURE(BM_TalvexMap, russian_upper, 1, LXMAP_UPPERCASE);
BENCHMARK_CAPTURE(BM_IcuMap, russian_upper, 1, true);
BENCHMARK_CAPTURE(BM_TalvexMap, russian_lower, 1, LXMAP_LOWERCASE);
BENCHMARK_CAPTURE(BM_IcuMap, russian_lower, 1, false);
BENCHMARK_CAPTURE(BM_TalvexCompareIgnoreCase, german_random, 0, false);
BENCHMARK_CAPTURE(BM_IcuStrcollSecondary, german_random, 0, false);
BENCHMARK_CAPTURE(BM_TalvexCompareIgnoreCase, german_neighbours, 0, true);
BENCHMARK_CAPTURE(BM_IcuStrcollSecondary, german_neighbours, 0, true);

}  // namespace

BENCHMARK_MAIN();
