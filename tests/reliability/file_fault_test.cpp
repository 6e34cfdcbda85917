// The file-fault walk: every exported call that reads the data files is run once for each open,
// size query and read of the loader with that operation failing. Each run must give the call's
// clean failure, hold no block beyond what a whole call keeps (no half-loaded boot table, no sort
// cache entry for a sort that did not load), and the same call must give its whole answer again
// as soon as the files read.
#include "lingdata/lingdata.h"
#include "platform/data_file.h"
#include "scratch.h"
#include "support/support.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace talvex {
namespace {

using test::wide;

const bool blockCountingOn = (faults::enableBlockCounting(), true);

struct Case {
  const char *name;
  std::function<long()> call;
  std::vector<long> failures;  // the answers that count as a clean failure
};

long handleInfo(LXHANDLE h) {
  if (h == nullptr) return -100;
  const long info = lxlinfo(h, 1) * 1000 + lxlinfo(h, 0);
  return lxldestroy(h) == 1 ? info : -101;
}

std::vector<Case> cases() {
  return {
      {"lxldefault", [] { return handleInfo(lxldefault(0x0407)); }, {-100}},
      {"lxlgetA", [] { return handleInfo(lxlgetA(0x0409, "GERMAN_DIN")); }, {-100}},
      {"lxlgetW", [] {
         auto name = wide("TURKISH");
         return handleInfo(lxlgetW(0x041F, reinterpret_cast<const LXWCHAR *>(name.c_str())));
       }, {-100}},
      {"lxgcpid", [] { return long{lxgcpid(1)}; }, {LXERR_NOBOOT}},
      {"lxgcsid", [] { return long{lxgcsid(932)}; }, {LXERR_NOBOOT}},
      // Two handles of one sort and one of another: the second sort's faults come after the first
      // sort loaded.
      {"two sorts", [] {
         LXHANDLE a = lxldefault(0x0409);
         LXHANDLE b = lxlgetA(0x0409, "GERMAN_DIN");
         const long r = (a ? 1 : 0) + (b ? 2 : 0);
         if (a) lxldestroy(a);
         if (b) lxldestroy(b);
         return r == 3 ? 3 : -100 - r;
       }, {-100, -101, -102}},
      // The date formatter takes the sort of the locale for the case of its names; without it the
      // names keep the locale's own case.
      {"lxDateToStringW with names", [] {
         LXWCHAR out[64];
         auto model = wide("DAY, DD MONTH YYYY");
         const SYSTEMTIME date = {2024, 2, 4, 29, 0, 0, 0, 0};
         const int n = lxDateToStringW(0x0407, out, 64, reinterpret_cast<const LXWCHAR *>(model.c_str()), &date);
         if (n < 0) return long{n};
         unsigned long h = static_cast<unsigned long>(n);
         for (int i = 0; i < n; ++i) h = (h * 31 + out[i]) % 1000000007u;
         return static_cast<long>(h);
       }, {}},
  };
}

class FileFaults : public testing::Test {
 protected:
  void SetUp() override {
    if (test::bundledDataDir().empty()) GTEST_SKIP() << "no bundled data in this build";
    lingdata::resetForTests();
  }
  void TearDown() override {
    faults::failFileOperationsAfter(-1);
    lingdata::resetForTests();
  }
  test::ScopedEnv data_{"KDN_NLS", test::bundledDataDir()};
  test::ScopedEnv sort_{"NLS_SORT", std::nullopt};
};

long operationsSoFar() {
  const faults::FileOperations ops = faults::fileOperations();
  return ops.opens + ops.sizeQueries + ops.reads;
}

TEST_F(FileFaults, EveryFileOperationOfEveryCallFailsCleanly) {
  long callsWalked = 0, faultsInjected = 0, blocksLeft = 0;
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    lingdata::resetForTests();
    const long idle = faults::liveBlocks();
    const long before = operationsSoFar();
    const long clean = c.call();
    const long operations = operationsSoFar() - before;
    const long kept = faults::liveBlocks() - idle;  // the boot table, the cache and its sorts
    for (long f : c.failures) ASSERT_NE(clean, f) << "the clean answer looks like a failure";
    ASSERT_GT(operations, 0) << "the call reads no file: nothing to walk";
    ++callsWalked;

    for (long n = 0;; ++n) {
      SCOPED_TRACE(testing::Message() << "file operation " << n << " fails");
      lingdata::resetForTests();
      faults::failFileOperationsAfter(n);
      const long answer = c.call();
      const long injected = faults::injectedFileFaults();
      faults::failFileOperationsAfter(-1);
      if (injected == 0) {
        EXPECT_EQ(answer, clean);  // past the last operation: the call ran whole
        EXPECT_EQ(n, operations);
        break;
      }
      faultsInjected += injected;
      if (!c.failures.empty()) {
        EXPECT_NE(std::find(c.failures.begin(), c.failures.end(), answer), c.failures.end()) << "answer " << answer;
      }
      // Whatever the failed call left loaded is part of what a whole call keeps; the same call
      // then gives its whole answer and keeps exactly that.
      EXPECT_LE(faults::liveBlocks() - idle, kept);
      EXPECT_EQ(c.call(), clean);
      EXPECT_EQ(faults::liveBlocks() - idle, kept);
      lingdata::resetForTests();
      blocksLeft += faults::liveBlocks() - idle;
      EXPECT_EQ(faults::liveBlocks(), idle);
      ASSERT_LT(n, 100) << "the walk does not end";
    }
  }
  std::printf("file-fault walk: %ld calls walked, %ld faults injected, %ld blocks left\n", callsWalked,
              faultsInjected, blocksLeft);
  EXPECT_GT(faultsInjected, callsWalked);
  EXPECT_EQ(blocksLeft, 0);
}

}  // namespace
}  // namespace talvex
