// Locale handles and the sort cache: sharing, reference counts, the default sort, attributes.
#include "lingdata/lingdata.h"
#include "platform/data_file.h"
#include "scratch.h"
#include "support/lingfixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace talvex::test {
namespace {

// A kept table without handles is taken as it is for a second after its file was last looked at;
// after that the next request looks at the file again.
void oneSecondLater() { faults::advanceClock(1001); }

SortFile sortWithInfo(std::uint16_t id, std::array<std::uint8_t, 4> info) {
  SortFile sort;
  sort.sortId = id;
  sort.infoBytes = info;
  sort.primary = std::vector<Page>{makePage(0x00)};
  return sort;
}

// Three sorts, each file present; German is the default sort of 0x0407, Binary of 0x0409.
class Handles : public testing::Test {
 protected:
  void SetUp() override {
    BootFile boot;
    boot.sorts = {{"BINARY", 1}, {"GERMAN", 2}, {"NINETEEN_CHARACTERS", 3}, {"TWENTY_CHARACTERS_XY", 4}};
    boot.languages = {{0x0407, 2}, {0x0409, 1}, {0x040C, 3}};
    boot.charsets = {{1, 1252}};
    dir.writeBoot(boot);
    dir.writeSort(sortWithInfo(1, {10, 11, 12, 13}));
    dir.writeSort(sortWithInfo(2, {20, 0x80, 0xFE, 0xFF}));
    dir.writeSort(sortWithInfo(3, {30, 31, 32, 33}));
    dir.writeSort(sortWithInfo(4, {40, 41, 42, 43}));
  }
  void removeSortFiles() {
    for (std::uint16_t id = 1; id <= 4; ++id) dir.remove(sortFileName(id));
  }
  LingDataDir dir;
};

TEST_F(Handles, SameSortSharesOneTableReadOnce) {
  LXHANDLE a = lxlgetA(0x0409, "GERMAN");
  ASSERT_NE(a, nullptr);
  removeSortFiles();  // from now on only the cache can give the sort
  LXHANDLE b = lxlgetA(0x040C, "german");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->sortTable, b->sortTable);
  const SortTable *shared = a->sortTable;
  EXPECT_EQ(a->lcid, 0x0409u);
  EXPECT_EQ(b->lcid, 0x040Cu);

  EXPECT_EQ(lxldestroy(a), 1);
  EXPECT_EQ(lxlinfo(b, 0), 20);  // the other handle still works
  EXPECT_EQ(lxldestroy(b), 1);
  // The table outlives its last handle: within the second the next request takes it again.
  LXHANDLE kept = lxlgetA(0x0409, "GERMAN");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->sortTable, shared);
  EXPECT_EQ(lxldestroy(kept), 1);
  // A second later the request looks at the file: it is gone, and so is the sort.
  oneSecondLater();
  EXPECT_EQ(lxlgetA(0x0409, "GERMAN"), nullptr);
  dir.writeSort(sortWithInfo(2, {21, 0, 0, 0}));
  LXHANDLE c = lxlgetA(0x0409, "GERMAN");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(lxlinfo(c, 0), 21);
  EXPECT_EQ(lxldestroy(c), 1);
}

TEST_F(Handles, ByNameAndByLanguageShareOneCount) {
  LXHANDLE byName = lxlgetA(0x0409, "GERMAN");
  LXHANDLE byLanguage = lxldefault(0x0407);
  ASSERT_NE(byName, nullptr);
  ASSERT_NE(byLanguage, nullptr);
  EXPECT_EQ(byName->sortTable, byLanguage->sortTable);
  EXPECT_EQ(byLanguage->lcid, 0x0407u);
  removeSortFiles();
  EXPECT_EQ(lxldestroy(byName), 1);
  LXHANDLE again = lxldefault(0x0407);  // still cached: byLanguage holds it
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(lxldestroy(again), 1);
  EXPECT_EQ(lxldestroy(byLanguage), 1);
  oneSecondLater();
  EXPECT_EQ(lxldefault(0x0407), nullptr);
}

TEST_F(Handles, DefaultSortOfALanguage) {
  struct Case {
    LCID lcid;
    int wantInfo;  // info byte 0 of the expected sort; 0 for no handle
  };
  const Case cases[] = {
      {0x0407, 20}, {0x0409, 10}, {0x040C, 30},
      {0x0410, 0},  // a valid locale whose language the boot file does not map
      {0x04FF, 0},  // a language Windows does not support
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid);
    LXHANDLE h = lxldefault(c.lcid);
    EXPECT_EQ(h != nullptr, c.wantInfo != 0);
    if (h) {
      EXPECT_EQ(lxlinfo(h, 0), c.wantInfo);
      EXPECT_EQ(lxldestroy(h), 1);
    }
  }
}

TEST_F(Handles, UnsupportedLocaleIsRefusedEvenWhenMapped) {
  BootFile boot;
  boot.sorts = {{"BINARY", 1}};
  boot.languages = {{0x04FF, 1}};
  dir.writeBoot(boot);
  lingdata::resetForTests();
  EXPECT_EQ(findSortByLcid(*getBootTable(), 0x04FF), 0);
  EXPECT_EQ(lxldefault(0x04FF), nullptr);
}

TEST_F(Handles, InfoSelectors) {
  LXHANDLE h = lxlgetA(0x0409, "GERMAN");
  ASSERT_NE(h, nullptr);
  struct Case {
    int selector, want;
  };
  const Case cases[] = {{0, 20}, {1, 0x80}, {2, 0xFE}, {3, 0xFF}, {4, -1}, {-1, -1}, {256, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.selector);
    EXPECT_EQ(lxlinfo(h, c.selector), c.want);
  }
  EXPECT_EQ(lxlinfo(nullptr, 0), -1);
  EXPECT_EQ(lxldestroy(h), 1);
}

TEST_F(Handles, SortNameFromNlsSort) {
  struct Case {
    std::optional<std::string> value;
    int wantInfo;  // 0 for no handle
  };
  const Case cases[] = {
      {std::nullopt, 0},
      {"", 0},
      {"binary", 10},
      {"NINETEEN_CHARACTERS", 30},   // 19 characters and the NUL fill the buffer
      {"TWENTY_CHARACTERS_XY", 0},   // does not fit 20 bytes: as if unset
      {"NOSUCHSORT", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    dir.setDefaultSort(c.value);
    for (int wide = 0; wide < 2; ++wide) {
      LXHANDLE h = wide ? lxlgetW(0x0409, nullptr) : lxlgetA(0x0409, nullptr);
      EXPECT_EQ(h != nullptr, c.wantInfo != 0);
      if (h) {
        EXPECT_EQ(lxlinfo(h, 0), c.wantInfo);
        EXPECT_EQ(lxldestroy(h), 1);
      }
    }
  }
}

TEST_F(Handles, WideNamesMustFitTwentyBytes) {
  struct Case {
    const char *name;
    int wantWide, wantAnsi;  // info byte 0 from lxlgetW and lxlgetA; 0 for no handle
  };
  const Case cases[] = {
      {"Binary", 10, 10},
      {"NINETEEN_CHARACTERS", 30, 30},
      {"TWENTY_CHARACTERS_XY", 0, 40},  // the ANSI form has no length limit
      {"GERMANY", 0, 0},
      {"", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LXHANDLE w = lxlgetW(0x0409, wide(c.name).c_str());
    EXPECT_EQ(w ? lxlinfo(w, 0) : 0, c.wantWide);
    if (w) {
      EXPECT_EQ(lxldestroy(w), 1);
    }
    LXHANDLE a = lxlgetA(0x0409, c.name);
    EXPECT_EQ(a ? lxlinfo(a, 0) : 0, c.wantAnsi);
    if (a) {
      EXPECT_EQ(lxldestroy(a), 1);
    }
  }
}

TEST_F(Handles, DestroyRefusesWhatTheCacheDoesNotHold) {
  EXPECT_EQ(lxldestroy(nullptr), 0);
  LXHANDLE real = lxlgetA(0x0409, "BINARY");  // slot 0 holds the Binary table
  ASSERT_NE(real, nullptr);
  // A record on a table of the same sort index that the cache never handed out.
  LoadedSort stray(sortWithInfo(1, {99, 0, 0, 0}));
  ASSERT_NE(stray.handle(), nullptr);
  EXPECT_EQ(stray.table()->cacheIndex, 0);
  EXPECT_EQ(lxldestroy(stray.handle()), 0);
  EXPECT_EQ(lxlinfo(real, 0), 10);
  EXPECT_EQ(lxldestroy(real), 1);
  // Now the slot is empty: the stray record is refused again and nothing is freed.
  EXPECT_EQ(lxldestroy(stray.handle()), 0);
  EXPECT_EQ(lxlinfo(stray.handle(), 0), 99);
  EXPECT_EQ(releaseSortTable(nullptr), 0);
}

TEST_F(Handles, FailedHandleAllocationGivesTheReferenceBack) {
  LXHANDLE first = lxlgetA(0x0409, "GERMAN");  // loads boot, cache and sort
  ASSERT_NE(first, nullptr);
  faults::failAllocationsAfter(0);
  EXPECT_EQ(lxlgetA(0x0409, "GERMAN"), nullptr);
  EXPECT_EQ(lxldefault(0x0407), nullptr);
  faults::failAllocationsAfter(-1);
  removeSortFiles();
  EXPECT_EQ(lxldestroy(first), 1);
  // Had a failed call kept its reference, the table would be taken without a look at the file.
  oneSecondLater();
  EXPECT_EQ(lxlgetA(0x0409, "GERMAN"), nullptr);
}

// References are taken straight from the cache here: Windows itself runs out of movable blocks
// before 65535 handles exist.
TEST_F(Handles, ReferenceCountDoesNotWrap) {
  const SortTable *table = acquireSortByName("BINARY");
  ASSERT_NE(table, nullptr);
  int taken = 1;
  while (taken < 65535 && acquireSortByName("BINARY") == table) ++taken;
  ASSERT_EQ(taken, 65535);
  EXPECT_EQ(acquireSortByName("BINARY"), nullptr);
  EXPECT_EQ(lxlgetA(0x0409, "BINARY"), nullptr);
  EXPECT_EQ(lxldefault(0x0409), nullptr);
  LXHANDLE other = lxlgetA(0x0409, "GERMAN");  // other sorts are not affected
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(lxldestroy(other), 1);

  EXPECT_EQ(releaseSortTable(table), 1);
  LXHANDLE h = lxlgetA(0x0409, "BINARY");  // one below the limit again
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->sortTable, table);
  EXPECT_EQ(lxldestroy(h), 1);
  int released = 0;
  for (int i = 0; i < 65534; ++i) released += releaseSortTable(table);
  EXPECT_EQ(released, 65534);
  removeSortFiles();
  oneSecondLater();
  EXPECT_EQ(lxlgetA(0x0409, "BINARY"), nullptr);  // every reference was given back
}

TEST_F(Handles, MadeAndDestroyedOnSeveralThreads) {
  constexpr int threads = 8, rounds = 2000;
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([t, &failures] {
      for (int i = 0; i < rounds; ++i) {
        LXHANDLE a = (i + t) % 2 ? lxlgetA(0x0409, "GERMAN") : lxldefault(0x0407);
        LXHANDLE b = lxlgetA(0x0409, "BINARY");
        if (a == nullptr || b == nullptr || lxlinfo(a, 0) != 20 || lxlinfo(b, 0) != 10) ++failures;
        if (lxldestroy(b) != 1) ++failures;
        if (lxldestroy(a) != 1) ++failures;
      }
    });
  }
  for (std::thread &w : workers) w.join();
  EXPECT_EQ(failures.load(), 0);
  removeSortFiles();
  oneSecondLater();
  EXPECT_EQ(lxlgetA(0x0409, "GERMAN"), nullptr);
  EXPECT_EQ(lxlgetA(0x0409, "BINARY"), nullptr);
}

TEST_F(Handles, FirstLoadOnSeveralThreads) {
  lingdata::resetForTests();
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&failures] {
      LXHANDLE h = lxlgetA(0x0409, "GERMAN");
      if (h == nullptr || lxgcpid(1) != 1252 || lxldestroy(h) != 1) ++failures;
    });
  }
  for (std::thread &w : workers) w.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace talvex::test
