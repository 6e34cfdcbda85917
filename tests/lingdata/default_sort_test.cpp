// The default sort of a language through the sort cache: acquireSortByLcid remembers what it looked
// up, and must keep giving what the language map's search and the sort list's first match give,
// in any order of requests, for maps that are out of order, keys that appear twice, and sort ids
// that several sorts share.
#include "lingdata/lingdata.h"
#include "support/lingfixture.h"

#include <gtest/gtest.h>

namespace talvex::test {
namespace {

SortFile plainSortFile(std::uint16_t id) {
  SortFile sort;
  sort.sortId = id;
  sort.primary = std::vector<Page>{makePage(0x00)};
  return sort;
}

// The sort index that the handle's table came from; sortNotFound when there is none.
std::uint16_t acquiredIndex(LCID lcid) {
  const SortTable *table = acquireSortByLcid(lcid);
  if (table == nullptr) return sortNotFound;
  const std::uint16_t index = table->cacheIndex;
  EXPECT_EQ(releaseSortTable(table), 1);
  return index;
}

TEST(DefaultSortLookup, RepeatedRequestsKeepTheSearchsAnswer) {
  LingDataDir dir;
  BootFile boot;
  // Sort id 5 is shared: its first entry (BETA, index 1) is the one a language gets.
  boot.sorts = {{"ALPHA", 7}, {"BETA", 5}, {"DELTA", 6}, {"GAMMA", 5}};
  // Out of order, with 0x0410 twice. The binary search over these 7 entries finds 0x0407 (entry
  // 0), 0x0420 (the last), 0x0410 (entry 3, at the first midpoint) and 0x041D (whose id 9 no sort
  // has); it misses 0x0409 and 0x0416, which are in the map but on the wrong side of a midpoint.
  boot.languages = {{0x0407, 5}, {0x0416, 6}, {0x0409, 7}, {0x0410, 6}, {0x0410, 7}, {0x041D, 9}, {0x0420, 6}};
  boot.charsets = {{1, 1252}};
  dir.writeBoot(boot);
  for (std::uint16_t id : {5, 6, 7}) dir.writeSort(plainSortFile(id));

  struct Case {
    LCID lcid;
    std::uint16_t want;
  };
  // Each language more than once, after others, so that a remembered answer is used and replaced.
  const Case cases[] = {
      {0x0407, 1},        {0x0407, 1},        {0x0409, sortNotFound}, {0x0407, 1},
      {0x0410, 2},        {0x0420, 2},        {0x0410, 2},            {0x00010407, 1},
      {0x0416, sortNotFound}, {0x041D, sortNotFound}, {0x0407, 1},    {0x0409, sortNotFound},
      {0x040C, sortNotFound}, {0x0420, 2},    {0x00020420, 2},        {0x0407, 1},
  };
  const BootTable *table = getBootTable();
  ASSERT_NE(table, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid);
    EXPECT_EQ(findSortByLcid(*table, c.lcid), c.want);
    EXPECT_EQ(acquiredIndex(c.lcid), c.want);
  }
}

TEST(DefaultSortLookup, ANewBootFileIsSearchedAfresh) {
  {
    LingDataDir dir;
    BootFile boot;
    boot.sorts = {{"ALPHA", 1}, {"BETA", 2}};
    boot.languages = {{0x0407, 2}};
    dir.writeBoot(boot);
    dir.writeSort(plainSortFile(1));
    dir.writeSort(plainSortFile(2));
    EXPECT_EQ(acquiredIndex(0x0407), 1);
  }
  // The same language now leads to another sort: what was remembered for the first file is gone.
  LingDataDir dir;
  BootFile boot;
  boot.sorts = {{"ALPHA", 1}, {"BETA", 2}};
  boot.languages = {{0x0407, 1}};
  dir.writeBoot(boot);
  dir.writeSort(plainSortFile(1));
  dir.writeSort(plainSortFile(2));
  EXPECT_EQ(acquiredIndex(0x0407), 0);
  EXPECT_EQ(acquiredIndex(0x0409), sortNotFound);
}

}  // namespace
}  // namespace talvex::test
