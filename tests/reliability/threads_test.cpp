// Sixteen threads at once: making and destroying handles of several sorts, comparison and sort
// keys on one shared handle, date formatting (which makes and destroys a handle on every call),
// number formatting, code page conversion and lxsetlocaleW. Every answer must equal the one the
// same call gives on one thread; run under ThreadSanitizer this also shows the calls free of
// data races.
#include "lingdata/lingdata.h"
#include "support/support.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace talvex {
namespace {

using test::wide;
using WString = std::basic_string<wchar>;

constexpr int threadCount = 16;
constexpr int rounds = 40;

const SYSTEMTIME sampleTime = {2024, 2, 4, 29, 13, 45, 30, 0};
const unsigned char sampleNumber[] = {4, 0xC2, 13, 35, 51};  // 1234.5

// The answers of one thread's work, compared as a whole.
struct Answers {
  int info[3] = {};
  int compare = 0, key = 0;
  std::vector<unsigned char> keyBytes;
  WString date, number, integer;
  std::string converted;
  bool operator==(const Answers &) const = default;
};

const char *const sortNames[] = {"GERMAN_DIN", "TURKISH", "JAPANESE"};

Answers work(LXHANDLE shared) {
  Answers a;
  // Handles of several sorts, made and destroyed.
  for (int i = 0; i < 3; ++i) {
    LXHANDLE h = lxlgetA(0x0409, sortNames[i]);
    if (h == nullptr) {
      a.info[i] = -100;
      continue;
    }
    a.info[i] = lxlinfo(h, 1);
    if (lxldestroy(h) != 1) a.info[i] = -101;
  }
  // Comparison and sort keys on the shared handle.
  const WString s1 = wide("Stra\u00dfe"), s2 = wide("strasse");
  a.compare = lxCompareStringW(shared, LXCMP_IGNORECASE, s1.c_str(), -1, s2.c_str(), -1);
  unsigned char key[64];
  int remaining = -1;
  a.key = lxGetSortKeyW(shared, key, sizeof key, s1.c_str(), static_cast<unsigned>(s1.size()), &remaining);
  if (a.key > 0) a.keyBytes.assign(key, key + a.key);
  // Dates, numbers, integers.
  wchar out[80];
  const WString dateModel = wide("FMDay DD Month YYYY HH24:MI:SS");
  int n = lxDateToStringW(0x0407, out, 80, dateModel.c_str(), &sampleTime);
  if (n > 0) a.date.assign(out, static_cast<std::size_t>(n));
  const WString numberModel = wide("9G999D99");
  n = lxKeldanNumberToStrW(0x0407, out, 80, sampleNumber, 0, numberModel.c_str());
  if (n > 0) a.number.assign(out, static_cast<std::size_t>(n));
  n = lxIntToStringW(0x0409, out, 80, -1234567, 0, 1);
  if (n > 0) a.integer.assign(out, static_cast<std::size_t>(n));
  // Code pages.
  char bytes[32];
  n = lxgcnv(bytes, sizeof bytes, 65001, "\x82\xa0\x83\x41", 4, 932);
  if (n > 0) a.converted.assign(bytes, static_cast<std::size_t>(n));
  return a;
}

TEST(Threads, SixteenThreadsGiveTheAnswersOfOne) {
  const std::string data = test::bundledDataDir();
  if (data.empty()) GTEST_SKIP() << "no bundled data in this build";
  test::ScopedEnv nls("KDN_NLS", data);
  test::ScopedEnv sort("NLS_SORT", std::nullopt);
  lingdata::resetForTests();

  LXHANDLE shared = lxlgetA(0x0407, "GERMAN_DIN");
  ASSERT_NE(shared, nullptr);
  const Answers reference = work(shared);
  for (int info : reference.info) ASSERT_GE(info, 0);
  ASSERT_GT(reference.key, 0);
  ASSERT_FALSE(reference.date.empty());
  ASSERT_FALSE(reference.number.empty());
  ASSERT_EQ(test::narrow(reference.integer), "-1,234,567");
  ASSERT_EQ(reference.converted, "\xe3\x81\x82\xe3\x82\xa2");

  // Each thread selects its own locale by name and keeps it, whatever the others select.
  struct Named {
    const char *name;
    LCID lcid;
  };
  const Named names[] = {{"AMERICAN_AMERICA", 0x0409}, {"GERMAN_GERMANY", 0x0407}, {"FRENCH_FRANCE", 0x040C},
                         {"JAPANESE_JAPAN", 0x0411}};

  std::atomic<int> mismatches{0}, wrongLocales{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      const Named &mine = names[t % 4];
      const WString name = wide(mine.name);
      for (int r = 0; r < rounds; ++r) {
        if (lxsetlocaleW(name.c_str()) != mine.lcid) ++wrongLocales;
        if (!(work(shared) == reference)) ++mismatches;
        if (win::GetThreadLocale() != mine.lcid) ++wrongLocales;
      }
    });
  }
  go = true;
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(wrongLocales.load(), 0);

  EXPECT_EQ(lxldestroy(shared), 1);
  lingdata::resetForTests();
}

}  // namespace
}  // namespace talvex
