// The allocation-failure walk: every exported function that takes memory from the global heap is
// run once for each of its allocations with that allocation refused. Each run must fail cleanly
// with the function's "no memory" answer (or, where a function can do without the block, give
// its ordinary answer), hold no block afterwards, leave no half-made handle or cache entry, and
// the same call must then succeed.
#include "scratch.h"
#include "support/support.h"
#include "lingdata/lingdata.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace talvex {
namespace {

using test::wide;

// The walk reads the library's block counts: counting starts before the program's first
// allocation, so that every block taken is also counted when it is given back.
const bool blockCountingOn = (faults::enableBlockCounting(), true);

constexpr LCID enUS = 0x0409;
constexpr LCID deDE = 0x0407;

// A call's answer boiled down to one number: the result, and for text results the text written,
// so that a call which reports success with the wrong text differs from the clean answer.
long digest(long result, const void *bytes, std::size_t size) {
  std::uint64_t h = 14695981039346656037ull;
  const auto *p = static_cast<const unsigned char *>(bytes);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return result < 0 ? result : static_cast<long>((h % 1000003u) * 1000 + static_cast<std::uint64_t>(result % 1000));
}

template <typename C>
long textDigest(int result, const C *out) {
  return digest(result, out, result > 0 ? static_cast<std::size_t>(result) * sizeof(C) : 0);
}

struct Case {
  const char *name;
  // Makes the call (with its own buffers) and returns its digest; `handle` is a locale handle of
  // en-US when the case asks for one.
  std::function<long(LXHANDLE)> call;
  // The answers that count as a clean failure for lack of memory.
  std::vector<long> failures;
  bool needsHandle = false;
  // The call may do without a refused block and still give its clean answer.
  bool mayRecover = false;
};

const SYSTEMTIME sampleTime = {2024, 2, 4, 29, 13, 45, 30, 0};
const KeldanDate sampleKeldan = {2024, 2, 29, 13, 45, 30};

// A counted number 1234.5: exponent 2 (two base-100 digits before the point), digits 12 34 50.
const unsigned char sampleNumber[] = {4, 0xC2, 13, 35, 51};

std::vector<Case> cases() {
  return {
      // Locale handles: the boot file, the sort cache, the sort file and the handle record.
      {"lxldefault", [](LXHANDLE) -> long {
         LXHANDLE h = lxldefault(deDE);
         if (h == nullptr) return -100;
         long info = lxlinfo(h, 1);
         return lxldestroy(h) == 1 ? info : -101;
       }, {-100}},
      {"lxlgetA", [](LXHANDLE) -> long {
         LXHANDLE h = lxlgetA(enUS, "GERMAN_DIN");
         if (h == nullptr) return -100;
         long info = lxlinfo(h, 1);
         return lxldestroy(h) == 1 ? info : -101;
       }, {-100}},
      {"lxlgetW", [](LXHANDLE) -> long {
         auto name = wide("TURKISH");
         LXHANDLE h = lxlgetW(0x041F, name.c_str());
         if (h == nullptr) return -100;
         long info = lxlinfo(h, 1);
         return lxldestroy(h) == 1 ? info : -101;
       }, {-100}},
      {"lxgcpid", [](LXHANDLE) -> long { return lxgcpid(1); }, {-2}},
      {"lxgcsid", [](LXHANDLE) -> long { return lxgcsid(932); }, {-2}},
      // Sorting, ANSI forms.
      {"lxGetSortKeyA", [](LXHANDLE h) -> long {
         unsigned char key[64];
         int remaining = -1;
         int n = lxGetSortKeyA(h, key, sizeof key, "Stra\xdf" "e", 6, &remaining);
         return digest(n, key, n > 0 ? static_cast<std::size_t>(n) : 0) * 10 + remaining;
       }, {-9 * 10 - 1}, true},
      {"lxCompareStringA", [](LXHANDLE h) -> long {
         // The raw bytes order these two as the sort does, so the fallback agrees.
         int r = lxCompareStringA(h, LXCMP_IGNORECASE, "apple", -1, "banana", -1);
         return r < 0 ? -1 : r > 0 ? 1 : 0;
       }, {}, true, true},
      {"lxMapStringA", [](LXHANDLE h) -> long {
         char out[16];
         int n = lxMapStringA(h, LXMAP_UPPERCASE, out, sizeof out, "caf\xe9", -1);
         return textDigest(n, out);
       }, {-9}, true},
      {"lxStringSearchA", [](LXHANDLE h) -> long {
         const char *s = "Hello World";
         const char *p = lxStringSearchA(h, 1, s, 11, "WORLD", 5);
         return p == nullptr ? -100 : p - s;
       }, {-100}, true},
      // Dates: the ANSI scratch block, the compiled model and the formatter's own handle.
      {"lxDateToStringW", [](LXHANDLE) -> long {
         wchar out[64];
         auto model = wide("FMDay DD Month YYYY HH24:MI:SS");
         return textDigest(lxDateToStringW(deDE, out, 64, model.c_str(), &sampleTime), out);
       }, {-4, -9}, false, true},
      {"lxDateToStringA", [](LXHANDLE) -> long {
         char out[64];
         return textDigest(lxDateToStringA(deDE, out, 64, "FMDay DD Month YYYY HH24:MI:SS", &sampleTime), out);
       }, {-4, -9}, false, true},
      {"lxKeldanDateToStrW (a model too long for the fixed buffer)", [](LXHANDLE) -> long {
         wchar out[160];
         auto model = wide("FMDay, DD Month YYYY \"at\" HH24:MI:SS \"-- a model too long for the fixed buffer\"");
         return textDigest(lxKeldanDateToStrW(enUS, out, 160, model.c_str(), &sampleKeldan), out);
       }, {-4, -9}, false, true},
      {"lxKeldanDateToStrA", [](LXHANDLE) -> long {
         char out[64];
         return textDigest(lxKeldanDateToStrA(enUS, out, 64, "Mon DD, YYYY", &sampleKeldan), out);
       }, {-4, -9}, false, true},
      {"lxStringToDateW", [](LXHANDLE) -> long {
         SYSTEMTIME st{}, ref{};
         auto text = wide("29.02.2024                                                          13:45");
         auto model = wide("DD.MM.YYYY                                                          HH24:MI");
         int r = lxStringToDateW(deDE, &st, &ref, text.c_str(), -1, model.c_str());
         return r < 0 ? r : st.wYear * 10000L + st.wMonth * 100 + st.wDay;
       }, {-4, -9}},
      {"lxStringToDateA", [](LXHANDLE) -> long {
         SYSTEMTIME st{}, ref{};
         int r = lxStringToDateA(enUS, &st, &ref, "02/29/24", -1, nullptr);
         return r < 0 ? r : st.wYear * 10000L + st.wMonth * 100 + st.wDay;
       }, {-4, -9}},
      {"lxStrToKeldanDateW", [](LXHANDLE) -> long {
         KeldanDate kd{}, ref{};
         auto text = wide("2024-02-29                                                       x");
         auto model = wide("YYYY-MM-DD                                                       \"x\"");
         int r = lxStrToKeldanDateW(enUS, &kd, &ref, text.c_str(), -1, model.c_str());
         return r < 0 ? r : kd.month * 100L + kd.day;
       }, {-4, -9}},
      {"lxStrToKeldanDateA", [](LXHANDLE) -> long {
         KeldanDate kd{}, ref{};
         int r = lxStrToKeldanDateA(enUS, &kd, &ref, "2024-02-29", -1, "YYYY-MM-DD");
         return r < 0 ? r : kd.month * 100L + kd.day;
       }, {-4, -9}},
      // Numbers: the wide forms convert through a scratch block.
      {"lxKeldanNumberToStrW", [](LXHANDLE) -> long {
         wchar out[32];
         auto model = wide("9G999D99");
         return textDigest(lxKeldanNumberToStrW(deDE, out, 32, sampleNumber, 0, model.c_str()), out);
       }, {-9}},
      {"lxFloatToStringW", [](LXHANDLE) -> long {
         wchar out[32];
         auto model = wide("FM9999.999");
         return textDigest(lxFloatToStringW(enUS, out, 32, 1234.5, model.c_str()), out);
       }, {-9}},
      {"lxStrToKeldanNumberW", [](LXHANDLE) -> long {
         unsigned char n[22] = {};
         auto text = wide("1.234,50"), model = wide("9G999D99");
         int r = lxStrToKeldanNumberW(deDE, text.c_str(), -1, model.c_str(), n);
         return digest(r, n, r > 0 ? 1u + n[0] : 0);
       }, {-9}},
      {"lxStringToFloatW", [](LXHANDLE) -> long {
         auto text = wide("1234.5"), model = wide("9999.9");
         return std::lround(lxStringToFloatW(enUS, text.c_str(), -1, model.c_str()) * 10);
       }, {0}},
      {"lxIntToStringA", [](LXHANDLE) -> long {
         char out[32];
         return textDigest(lxIntToStringA(deDE, out, 32, -1234567, 0, 1), out);
       }, {-9}},
      {"lxStringToIntA", [](LXHANDLE) -> long {
         int status = 1;
         int v = lxStringToIntA(deDE, "-1.234.567", -1, 1, nullptr, &status);
         return status != 0 ? status : v;
       }, {-9}},
      // Strings and code pages.
      {"lxValidateKeldanIdA", [](LXHANDLE) -> long { return lxValidateKeldanIdA(enUS, "EMP_NO") ? 1 : -100; },
       {-100}},
      {"lxgcnv", [](LXHANDLE) -> long {
         char out[16];
         int n = lxgcnv(out, sizeof out, 65001, "caf\xe9", 4, 1252);
         return textDigest(n, out);
       }, {-9}},
  };
}

class AllocationFailure : public testing::Test {
 protected:
  void SetUp() override {
    if (test::bundledDataDir().empty()) GTEST_SKIP() << "no bundled data in this build";
    lingdata::resetForTests();
  }
  void TearDown() override {
    faults::failAllocationsAfter(-1);
    lingdata::resetForTests();
  }

  test::ScopedEnv data_{"KDN_NLS", test::bundledDataDir()};
  test::ScopedEnv sort_{"NLS_SORT", std::nullopt};
};

TEST_F(AllocationFailure, EveryAllocationOfEveryCallFailsCleanly) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    // Each run starts with nothing loaded, so that the loads of the data files are walked too.
    lingdata::resetForTests();
    const long idle = faults::liveBlocks();
    LXHANDLE handle = c.needsHandle ? lxldefault(enUS) : nullptr;
    if (c.needsHandle) {
      ASSERT_NE(handle, nullptr);
    }
    const long before = faults::liveBlocks();
    const long made = faults::allocationsMade();
    const long clean = c.call(handle);
    const long allocations = faults::allocationsMade() - made;
    // What the call keeps for later (a loaded boot table, a sort table and its cache slot).
    const long kept = faults::liveBlocks() - before;
    if (handle) {
      ASSERT_EQ(lxldestroy(handle), 1);
    }
    lingdata::resetForTests();
    ASSERT_EQ(faults::liveBlocks(), idle);
    for (long f : c.failures) ASSERT_NE(clean, f) << "the clean answer looks like a failure";
    EXPECT_GT(allocations, 0) << "the call takes no memory: nothing to walk";

    long walked = 0;
    for (long n = 0;; ++n) {
      SCOPED_TRACE(testing::Message() << "allocation " << n << " refused");
      lingdata::resetForTests();
      handle = c.needsHandle ? lxldefault(enUS) : nullptr;
      const long start = faults::liveBlocks();
      faults::failAllocationsAfter(n);
      const long answer = c.call(handle);
      const long injected = faults::injectedFailures();
      faults::failAllocationsAfter(-1);
      if (injected == 0) {
        // Past the last allocation: the call ran whole.
        EXPECT_EQ(answer, clean);
        if (handle) lxldestroy(handle);
        break;
      }
      ++walked;
      const bool failedCleanly = std::find(c.failures.begin(), c.failures.end(), answer) != c.failures.end();
      EXPECT_TRUE(failedCleanly || (c.mayRecover && answer == clean)) << "answer " << answer;
      // Nothing of the failed call is held but what a whole call would keep, and the same call
      // then works, keeping exactly what it keeps after a clean run.
      EXPECT_LE(faults::liveBlocks() - start, kept);
      EXPECT_EQ(c.call(handle), clean);
      EXPECT_EQ(faults::liveBlocks() - start, kept);
      if (handle) {
        EXPECT_EQ(lxldestroy(handle), 1);
      }
      lingdata::resetForTests();
      EXPECT_EQ(faults::liveBlocks(), idle);
      ASSERT_LT(n, 1000) << "the walk does not end";
    }
    EXPECT_GE(walked, allocations > 0 ? 1 : 0);
  }
}

// A refused block must not leave a sort half loaded: after a failed first handle, handles of the
// same sort share one table again, which stays loaded after the last of them.
TEST_F(AllocationFailure, FailedHandleLeavesNoCacheEntry) {
  const long idle = faults::liveBlocks();
  for (long n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    lingdata::resetForTests();
    faults::failAllocationsAfter(n);
    LXHANDLE failed = lxldefault(deDE);
    const bool refused = faults::injectedFailures() > 0;
    faults::failAllocationsAfter(-1);
    if (!refused) {
      ASSERT_NE(failed, nullptr);
      ASSERT_EQ(lxldestroy(failed), 1);
      break;
    }
    EXPECT_EQ(failed, nullptr);
    const long base = faults::liveBlocks();
    LXHANDLE a = lxldefault(deDE);
    LXHANDLE b = lxldefault(deDE);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(lxlinfo(a, 1), lxlinfo(b, 1));
    const long withBoth = faults::liveBlocks();
    EXPECT_EQ(lxldestroy(a), 1);
    EXPECT_EQ(faults::liveBlocks(), withBoth - 1);  // only a's record: the table is shared
    EXPECT_EQ(lxldestroy(b), 1);
    EXPECT_EQ(faults::liveBlocks(), withBoth - 2);  // b's record: the table is kept for the next handle
    EXPECT_GE(faults::liveBlocks(), base);
  }
  lingdata::resetForTests();
  EXPECT_EQ(faults::liveBlocks(), idle);
}

}  // namespace
}  // namespace talvex
