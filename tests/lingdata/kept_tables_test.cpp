// Kept sort tables: a sort's table outlives its last handle and serves the next one without a
// read, unless its file changed on disk. The loader's reads and looks at files are counted
// through the file layer's hooks; the clock is moved on by the tests instead of waited for.
#include "lingdata/lingdata.h"
#include "platform/data_file.h"
#include "scratch.h"
#include "support/lingfixture.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <thread>

namespace talvex::test {
namespace {

namespace fs = std::filesystem;

// The tests read the library's block counts: counting starts before the program's first
// allocation.
const bool blockCountingOn = (faults::enableBlockCounting(), true);

SortFile sortWithInfo(std::uint16_t id, std::uint8_t info0, std::size_t extraPages = 0) {
  SortFile sort;
  sort.sortId = id;
  sort.infoBytes = {info0, 1, 2, 3};
  sort.primary = std::vector<Page>{makePage(0x00)};
  for (std::size_t i = 0; i < extraPages; ++i) sort.primary->push_back(makePage(static_cast<std::uint8_t>(i + 1)));
  return sort;
}

void oneSecondLater() { faults::advanceClock(1001); }
long readsSoFar() { return faults::fileOperations().reads; }
long looksSoFar() { return faults::fileOperations().stamps; }

// Makes a file look as if it was written an hour ago (a file just written may be rewritten within
// its time stamp's grain, and is read again on the next look for that reason).
void writtenLongAgo(const std::string &path) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

class KeptTables : public testing::Test {
 public:
  void SetUp() override {
    BootFile boot;
    boot.sorts = {{"ONE", 1}, {"TWO", 2}};
    boot.languages = {{0x0409, 1}};
    boot.charsets = {{1, 1252}};
    dir.writeBoot(boot);
    writtenLongAgo(dir.writeSort(sortWithInfo(1, 10)));
    writtenLongAgo(dir.writeSort(sortWithInfo(2, 20)));
  }
  // Info byte 0 of a new handle of ONE, and whether it has the table `table`.
  int infoOfNewHandle(const SortTable **table = nullptr) {
    LXHANDLE h = lxlgetA(0x0409, "ONE");
    if (h == nullptr) return -1;
    if (table) *table = h->sortTable;
    const int info = lxlinfo(h, 0);
    EXPECT_EQ(lxldestroy(h), 1);
    return info;
  }
  std::string sortPath() const { return dir.path() + "/" + sortFileName(1); }
  LingDataDir dir;
};

TEST_F(KeptTables, UnchangedFileIsNotReadAgain) {
  const SortTable *first = nullptr, *later = nullptr;
  ASSERT_EQ(infoOfNewHandle(&first), 10);
  const long reads = readsSoFar(), looks = looksSoFar();
  // Within the second: no look at the file at all.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(infoOfNewHandle(), 10);
  EXPECT_EQ(looksSoFar(), looks);
  // Each later second: one look, and no read.
  for (int i = 0; i < 3; ++i) {
    oneSecondLater();
    for (int k = 0; k < 10; ++k) ASSERT_EQ(infoOfNewHandle(&later), 10);
    EXPECT_EQ(later, first);
  }
  EXPECT_EQ(looksSoFar(), looks + 3);
  EXPECT_EQ(readsSoFar(), reads);
}

TEST_F(KeptTables, ChangedFileIsReadAgainAfterItsLastHandle) {
  struct Change {
    const char *what;
    std::function<void(KeptTables &)> make;
  };
  const Change changes[] = {
      {"rewritten in place, same size",
       [](KeptTables &t) {
         std::vector<std::uint8_t> image = sortWithInfo(1, 11).image();
         std::ofstream(t.sortPath(), std::ios::binary | std::ios::in | std::ios::out)
             .write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
       }},
      {"grown", [](KeptTables &t) { t.dir.writeSort(sortWithInfo(1, 11, 2)); }},
      {"replaced by another file",
       [](KeptTables &t) {
         const std::string other = t.dir.writeSort(7, sortWithInfo(1, 11).image());
         fs::rename(other, t.sortPath());
       }},
  };
  for (const Change &change : changes) {
    SCOPED_TRACE(change.what);
    lingdata::resetForTests();
    writtenLongAgo(dir.writeSort(sortWithInfo(1, 10)));
    ASSERT_EQ(infoOfNewHandle(), 10);
    LXHANDLE held = lxlgetA(0x0409, "ONE");
    ASSERT_NE(held, nullptr);
    change.make(*this);
    // While a handle holds the table, new handles share it, however late they come.
    oneSecondLater();
    const long reads = readsSoFar();
    EXPECT_EQ(infoOfNewHandle(), 10);
    EXPECT_EQ(readsSoFar(), reads);
    EXPECT_EQ(lxldestroy(held), 1);
    // The last handle went: the next request a second after the change reads the file again.
    oneSecondLater();
    EXPECT_EQ(infoOfNewHandle(), 11);
    EXPECT_EQ(readsSoFar(), reads + 1);
  }
}

TEST_F(KeptTables, SortFileGoneGivesNoHandleAndFreesTheTable) {
  ASSERT_EQ(infoOfNewHandle(), 10);
  const long withTable = faults::liveBlocks();
  dir.remove(sortFileName(1));
  oneSecondLater();
  EXPECT_EQ(infoOfNewHandle(), -1);
  EXPECT_LT(faults::liveBlocks(), withTable);
  writtenLongAgo(dir.writeSort(sortWithInfo(1, 12)));
  EXPECT_EQ(infoOfNewHandle(), 12);
}

// At most one table per sort is kept, however often its file changes.
TEST_F(KeptTables, KeptTablesAreBoundedBySorts) {
  ASSERT_EQ(infoOfNewHandle(), 10);
  const long blocks = faults::liveBlocks();
  for (std::uint8_t round = 1; round <= 20; ++round) {
    dir.writeSort(sortWithInfo(1, static_cast<std::uint8_t>(10 + round)));
    oneSecondLater();
    ASSERT_EQ(infoOfNewHandle(), 10 + round);
    ASSERT_EQ(faults::liveBlocks(), blocks);
  }
}

// Dates with names borrow the kept table on several threads while another thread has the sort's
// file changed and read again: a replaced table is freed only when no borrow names it, and every
// date comes out whole.
TEST_F(KeptTables, DatesBorrowWhileTheSortIsReplaced) {
  LXHANDLE first = lxldefault(0x0409);  // the language's sort is looked up and loaded
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(lxldestroy(first), 1);
  const SYSTEMTIME date = {2024, 2, 4, 29, 0, 0, 0, 0};
  const std::basic_string<wchar> model = wide("DAY, DD MONTH YYYY");
  LXWCHAR expected[64];
  const int length = lxDateToStringW(0x0409, expected, 64, reinterpret_cast<const LXWCHAR *>(model.c_str()), &date);
  ASSERT_GT(length, 0);

  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0}, made{0};
  std::vector<std::thread> formatters;
  for (int t = 0; t < 4; ++t) {
    formatters.emplace_back([&] {
      LXWCHAR out[64];
      while (!stop.load()) {
        const int n = lxDateToStringW(0x0409, out, 64, reinterpret_cast<const LXWCHAR *>(model.c_str()), &date);
        if (n != length || !std::equal(out, out + n, expected)) ++wrong;
        ++made;
      }
    });
  }
  bool reached = true;
  for (std::uint8_t round = 1; round <= 40 && reached; ++round) {
    // On Windows a file that the loader has open cannot be written meanwhile (it shares its
    // files for reading only): the write is made again until the file holds the new image.
    const std::vector<std::uint8_t> image = sortWithInfo(1, static_cast<std::uint8_t>(10 + round)).image();
    for (int tries = 0; tries < 1000; ++tries) {
      dir.writeSort(1, image);
      std::ifstream in(sortPath(), std::ios::binary);
      if (std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}) == image) break;
      std::this_thread::yield();
    }
    oneSecondLater();
    // A formatter that could not borrow holds a counted handle for a moment, and the table it
    // holds is not read again until that handle goes: the new file shows once it has, and no
    // handle ever gets a table older than the one before the change.
    int info = infoOfNewHandle();
    for (int attempt = 0; info != 10 + round && attempt < 100000; ++attempt) {
      EXPECT_GE(info, 10 + round - 1);
      std::this_thread::yield();
      info = infoOfNewHandle();
    }
    EXPECT_EQ(info, 10 + round);
    reached = info == 10 + round;
  }
  stop = true;
  for (std::thread &f : formatters) f.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(made.load(), 0);
}

// A date with names takes the kept table of its locale's sort without making a handle: no block
// of the heap and no file operation once the sort is loaded.
TEST(KeptTablesDates, DateWithNamesTakesTheKeptSortWithoutAHandle) {
  const std::string data = bundledDataDir();
  if (data.empty()) GTEST_SKIP() << "no bundled data in this build";
  ScopedEnv kdn("KDN_NLS", data);
  lingdata::resetForTests();
  const SYSTEMTIME date = {2024, 2, 4, 29, 0, 0, 0, 0};
  const std::basic_string<wchar> model = wide("FMDay, DD Month YYYY");
  LXWCHAR out[64];
  const int first = lxDateToStringW(0x0407, out, 64, reinterpret_cast<const LXWCHAR *>(model.c_str()), &date);
  ASSERT_GT(first, 0);
  const std::string text = narrow(std::basic_string_view<wchar>(reinterpret_cast<const wchar *>(out),
                                                                static_cast<std::size_t>(first)));
  const long made = faults::allocationsMade(), reads = readsSoFar(), looks = looksSoFar();
  for (int i = 0; i < 20; ++i) {
    const int n = lxDateToStringW(0x0407, out, 64, reinterpret_cast<const LXWCHAR *>(model.c_str()), &date);
    ASSERT_EQ(n, first);
    EXPECT_EQ(narrow(std::basic_string_view<wchar>(reinterpret_cast<const wchar *>(out), static_cast<std::size_t>(n))),
              text);
  }
  EXPECT_EQ(faults::allocationsMade(), made);
  EXPECT_EQ(readsSoFar(), reads);
  EXPECT_EQ(looksSoFar(), looks);
  lingdata::resetForTests();
}

}  // namespace
}  // namespace talvex::test
