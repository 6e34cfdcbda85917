// thread_bench.cpp: how the read paths on one shared locale handle scale over 1, 2, 4 and 8
// threads: linguistic comparison, sort keys, dates to text (numeric, and with day and month names)
// and numbers to text, all under the one handle of en-US (or its LCID) that the run holds open;
// then dates with names and numbers with threads of en-US and de-DE by turns, which share
// nothing but the library's own state.
// Beside them, in the same run, the floor: a plain comparison loop over a weight table of its
// own, which calls no library function and writes nothing shared, so its speed-up is what the
// machine gives. An operation scales as well as the floor when its items per second at N threads,
// over its own at 1 thread, is as large as the floor's ratio. Needs the linguistic data (KDN_NLS).
#include "number/number_record.h"

#include "talvex.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using WString = std::basic_string<LXWCHAR>;
constexpr LCID enUS = 0x0409;
constexpr LCID deDE = 0x0407;

// An ASCII text as UCS-2, kept for the run.
const LXWCHAR *wide(const char *text) {
  static thread_local std::vector<WString> kept;
  WString w;
  while (*text) w.push_back(static_cast<LXWCHAR>(*text++));
  kept.push_back(w);
  return kept.back().c_str();
}

// 4096 words of two to four syllables, some with accents or a capital.
std::vector<WString> makeWords() {
  static const char16_t *const syllables[] = {u"an", u"ber", u"cha", u"de", u"\u00E9l", u"fa", u"gr\u00FC",
                                              u"han", u"is", u"jo", u"ka", u"l\u00E4", u"ma", u"n\u00F6",
                                              u"or", u"pe", u"qu", u"ri", u"st", u"ta", u"ve", u"wa"};
  std::mt19937 rng(7);
  std::vector<WString> words;
  while (words.size() < 4096) {
    WString w;
    const unsigned n = 2 + rng() % 3;
    for (unsigned k = 0; k < n; ++k) {
      for (const char16_t *s = syllables[rng() % (sizeof syllables / sizeof syllables[0])]; *s; ++s) {
        w.push_back(static_cast<LXWCHAR>(*s));
      }
    }
    if (rng() % 4 == 0) w[0] = static_cast<LXWCHAR>(w[0] - 32);
    words.push_back(w);
  }
  return words;
}

struct Shared {
  std::vector<WString> words = makeWords();
  LXHANDLE handle = nullptr;
  LXHANDLE german = nullptr;  // held so that de-DE's sort stays current, as en-US's does
  // The floor's weights: a byte per code unit of page 0, case folded as the sort does.
  unsigned char weights[256] = {};
  std::vector<std::vector<unsigned char>> numbers;

  Shared() {
    const char *dir = std::getenv("KDN_NLS");
    if (dir && *dir) {
      handle = lxldefault(enUS);
      german = lxldefault(deDE);
    }
    for (unsigned c = 0; c < 256; ++c) {
      weights[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    std::mt19937 rng(42);
    for (int i = 0; i < 1024; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "%s%u.%02u", rng() % 4 == 0 ? "-" : "", 1 + static_cast<unsigned>(rng() % 9999999),
                    static_cast<unsigned>(rng() % 100));
      unsigned char n[talvex::number::maxCounted];
      talvex::number::digitsToNumber(text, static_cast<int>(std::strlen(text)), n, nullptr);
      numbers.emplace_back(n, n + 1 + n[0]);
    }
  }
};

Shared &shared() {
  static Shared s;
  return s;
}

bool ready(benchmark::State &state) {
  if (shared().handle && shared().german) return true;
  state.SkipWithError("no locale handle for 0x0409: point KDN_NLS at the linguistic data");
  return false;
}

// Each thread starts at its own place in the word list.
std::size_t startOf(const benchmark::State &state) { return static_cast<std::size_t>(state.thread_index()) * 509; }

// The floor: word against next word by a table of weights of its own, no library call.
int floorCompare(const unsigned char *weights, const WString &a, const WString &b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned c1 = a[k] < 0x100 ? weights[a[k]] : 0xFF;
    const unsigned c2 = b[k] < 0x100 ? weights[b[k]] : 0xFF;
    if (c1 != c2) return static_cast<int>(c1) - static_cast<int>(c2);
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

void BM_Floor_TableCompare(benchmark::State &state) {
  Shared &s = shared();
  const std::size_t n = s.words.size();
  std::size_t i = startOf(state);
  int sink = 0;
  for (auto _ : state) {
    const WString &a = s.words[i % n];
    const WString &b = s.words[(i + 1) % n];
    sink += floorCompare(s.weights, a, b);
    ++i;
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
}

void BM_Talvex_Compare(benchmark::State &state) {
  if (!ready(state)) return;
  Shared &s = shared();
  const std::size_t n = s.words.size();
  std::size_t i = startOf(state);
  int sink = 0;
  for (auto _ : state) {
    const WString &a = s.words[i % n];
    const WString &b = s.words[(i + 1) % n];
    sink += lxCompareStringW(s.handle, 0, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
    ++i;
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
}

void BM_Talvex_SortKey(benchmark::State &state) {
  if (!ready(state)) return;
  Shared &s = shared();
  const std::size_t n = s.words.size();
  std::size_t i = startOf(state);
  unsigned char key[256];
  int sink = 0;
  for (auto _ : state) {
    const WString &w = s.words[i++ % n];
    int unused = 0;
    sink += lxGetSortKeyW(s.handle, key, sizeof key, w.data(), static_cast<unsigned>(w.size()), &unused);
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
}

// The locale of a thread in the runs of two locales: en-US and de-DE by turns of thread index, so
// that any state the calls share across locales is written by threads of both.
LCID localeOfThread(const benchmark::State &state) { return state.thread_index() % 2 == 0 ? enUS : deDE; }

// Dates of one year, day by day.
void formatDates(benchmark::State &state, const LXWCHAR *model, LCID lcid = enUS) {
  if (!ready(state)) return;
  static const unsigned days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  SYSTEMTIME st{};
  st.wYear = 2024;
  st.wMonth = 1;
  st.wDay = 1;
  st.wDayOfWeek = 1;  // Monday 1 January 2024
  st.wHour = 17;
  st.wMinute = 4;
  st.wSecond = 5;
  LXWCHAR out[64];
  int sink = 0;
  for (auto _ : state) {
    sink += lxDateToStringW(lcid, out, 64, model, &st);
    st.wDayOfWeek = static_cast<std::uint16_t>((st.wDayOfWeek + 1) % 7);
    if (++st.wDay > days[st.wMonth - 1]) {
      st.wDay = 1;
      st.wMonth = static_cast<std::uint16_t>(st.wMonth % 12 + 1);
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
  if (sink <= 0) state.SkipWithError("lxDateToStringW failed");
}

void BM_Talvex_DateNumeric(benchmark::State &state) { formatDates(state, wide("YYYY-MM-DD HH24:MI:SS")); }
void BM_Talvex_DateNames(benchmark::State &state) { formatDates(state, wide("Day, DD Month YYYY")); }
void BM_Talvex_DateNamesTwoLocales(benchmark::State &state) {
  formatDates(state, wide("Day, DD Month YYYY"), localeOfThread(state));
}

void formatNumbers(benchmark::State &state, LCID lcid) {
  if (!ready(state)) return;
  Shared &s = shared();
  std::size_t i = startOf(state);
  const LXWCHAR *model = wide("9G999G999D99");
  LXWCHAR out[64];
  int sink = 0;
  for (auto _ : state) {
    const std::vector<unsigned char> &r = s.numbers[i++ & 1023];
    sink += lxKeldanNumberToStrW(lcid, out, 64, r.data(), 0, model);
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
  if (sink <= 0) state.SkipWithError("lxKeldanNumberToStrW failed");
}

void BM_Talvex_NumberGrouped(benchmark::State &state) { formatNumbers(state, enUS); }
void BM_Talvex_NumberTwoLocales(benchmark::State &state) { formatNumbers(state, localeOfThread(state)); }

void BM_Talvex_FloatGrouped(benchmark::State &state) {
  if (!ready(state)) return;
  std::size_t i = startOf(state);
  const LXWCHAR *model = wide("9G999G999D99");
  LXWCHAR out[64];
  int sink = 0;
  for (auto _ : state) {
    sink += lxFloatToStringW(enUS, out, 64, 1234.5 + static_cast<double>(i++ & 1023), model);
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
  if (sink <= 0) state.SkipWithError("lxFloatToStringW failed");
}

#define THREADED(fn) BENCHMARK(fn)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime()

THREADED(BM_Floor_TableCompare);
THREADED(BM_Talvex_Compare);
THREADED(BM_Talvex_SortKey);
THREADED(BM_Talvex_DateNumeric);
THREADED(BM_Talvex_DateNames);
THREADED(BM_Talvex_NumberGrouped);
THREADED(BM_Talvex_FloatGrouped);
THREADED(BM_Talvex_DateNamesTwoLocales);
THREADED(BM_Talvex_NumberTwoLocales);

}  // namespace

BENCHMARK_MAIN();
