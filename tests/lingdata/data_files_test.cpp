// Loading and checking the boot and sort files, and the finders over the boot file.
#include "lingdata/lingdata.h"
#include "scratch.h"
#include "support/lingfixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>

namespace talvex::test {
namespace {

BootFile sampleBoot() {
  BootFile boot;
  boot.sorts = {{"BINARY", 1}, {"GERMAN", 2}, {"XFRENCH", 3}};
  boot.languages = {{0x0407, 2}, {0x0409, 1}, {0x040C, 3}};
  boot.charsets = {{1, 1252}, {2, 850}};
  return boot;
}

// A sort with every table present, so that every offset and count has something to point at.
SortFile fullSort(std::uint16_t id) {
  SortFile sort;
  sort.sortId = id;
  sort.infoBytes = {1, 2, 3, 4};
  sort.primary = std::vector<Page>{makePage(0x00, 1), makePage(0x01, 3)};
  sort.secondary = std::vector<Page>{makePage(0x00)};
  sort.third = std::vector<Page>{makePage(0x00)};
  sort.expansions = std::vector<Expansion>{{0x00C6, 10, 11, 1, 2}};
  sort.contractions = std::vector<Contraction>{{'c', 'h', 20, 3}};
  sort.upperMap = std::vector<Mapping>{{1, 0, 'a', 0, 'A', 0}};
  sort.lowerMap = std::vector<Mapping>{{1, 0, 'A', 0, 'a', 0}};
  sort.specialMap = std::vector<Mapping>{{1, 2, 0x00DF, 0, 's', 's'}};
  sort.aux1 = std::vector<std::uint8_t>{9, 9};
  return sort;
}

TEST(BootFile, LoadsFromTheDirectoryOfKdnNls) {
  LingDataDir dir;
  dir.writeBoot(sampleBoot());
  const BootTable *boot = getBootTable();
  ASSERT_NE(boot, nullptr);
  ASSERT_EQ(boot->sortList().size(), 3u);
  EXPECT_STREQ(boot->name(boot->sortList()[1]), "GERMAN");
  EXPECT_EQ(boot->sortList()[2].sortId, 3);
  ASSERT_EQ(boot->lcidMap().size(), 3u);
  EXPECT_EQ(boot->lcidMap()[1].langKey, 0x0409);
  ASSERT_EQ(boot->charsetMap().size(), 2u);
  EXPECT_EQ(boot->charsetMap()[1].codePage, 850);
  EXPECT_EQ(getBootTable(), boot);  // loaded once, kept
}

TEST(BootFile, MissingOrEmptyKdnNlsGivesNoBootTable) {
  LingDataDir dir;
  dir.writeBoot(sampleBoot());
  {
    ScopedEnv unset("KDN_NLS", std::nullopt);
    EXPECT_EQ(getBootTable(), nullptr);
    EXPECT_EQ(lxgcpid(1), LXERR_NOBOOT);
  }
  {
    ScopedEnv empty("KDN_NLS", "");
    EXPECT_EQ(getBootTable(), nullptr);
  }
  // Failures are not remembered: with the variable back the file loads.
  EXPECT_NE(getBootTable(), nullptr);
}

TEST(BootFile, FailureIsRetriedOnTheNextCall) {
  LingDataDir dir;
  EXPECT_EQ(lxgcpid(1), LXERR_NOBOOT);
  dir.writeBoot(sampleBoot());
  EXPECT_EQ(lxgcpid(1), 1252);
}

TEST(BootFile, FallsBackToLx0AndPrefersLx1) {
  BootFile one = sampleBoot(), zero = sampleBoot();
  one.charsets = {{1, 1111}};
  zero.charsets = {{1, 2222}};
  {
    LingDataDir dir;
    dir.writeBoot(zero, "LX0BOOT.D");
    EXPECT_EQ(lxgcpid(1), 2222);
  }
  {
    LingDataDir dir;
    dir.writeBoot(zero, "LX0BOOT.D");
    dir.writeBoot(one, "LX1BOOT.D");
    EXPECT_EQ(lxgcpid(1), 1111);
  }
}

TEST(BootFile, AllocationFailureLeavesItUnloaded) {
  LingDataDir dir;
  dir.writeBoot(sampleBoot());
  faults::failAllocationsAfter(0);
  EXPECT_EQ(getBootTable(), nullptr);
  faults::failAllocationsAfter(-1);
  EXPECT_NE(getBootTable(), nullptr);
}

// KDN_NLS values of an exact length: the directory `sub` inside the test directory, named so that
// the value is `length` bytes long and ends in `last` (a separator, or the name itself when 0).
std::string valueOfLength(const LingDataDir &dir, std::size_t length, char last, std::string &sub) {
  std::size_t base = dir.path().size() + 1 + (last ? 1 : 0);
  sub.assign(length - base, 's');
  std::filesystem::create_directory(std::filesystem::path(dir.path()) / sub);
  std::string value = dir.path() + "/" + sub;
  if (last) value += last;
  return value;
}

// The path buffer holds 256 bytes: the value, a separator when the value has none at its end, and
// "LX1BOOT.D" with its NUL. A value that ends in a slash or backslash gets no second one.
TEST(BootFile, KdnNlsMustLeaveRoomForTheLongestFileName) {
  struct Case {
    std::size_t length;
    char last;
    bool loads;
  };
  const Case cases[] = {
      {246, '/', true}, {247, '/', false}, {246, '\\', true}, {247, '\\', false},
      {245, 0, true},   {246, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " " << (c.last ? c.last : '-'));
    LingDataDir dir;
    std::string sub;
    std::string value = valueOfLength(dir, c.length, c.last, sub);
    ASSERT_EQ(value.size(), c.length);
    // With a backslash at the end, the file name follows it directly: on Windows that is a file
    // of the directory, elsewhere a file whose name contains the backslash.
    std::string name = c.last == '\\' ? sub + "\\LX1BOOT.D" : sub + "/LX1BOOT.D";
    dir.writeBoot(sampleBoot(), name);
    ScopedEnv env("KDN_NLS", value);
    EXPECT_EQ(getBootTable() != nullptr, c.loads);
  }
}

TEST(BootFile, ValueLongerThanTheBufferCountsAsUnset) {
  LingDataDir dir;
  dir.writeBoot(sampleBoot());
  ScopedEnv env("KDN_NLS", dir.path() + "/" + std::string(300, '.'));
  EXPECT_EQ(getBootTable(), nullptr);
}

// The three tables alone must fit the file: here they overlap the header (the character set map
// is the header itself) so that a file of exactly their size holds everything it points at.
std::vector<std::uint8_t> overlappingBoot(std::uint32_t lcidMapOffset, std::size_t size) {
  std::vector<std::uint8_t> image(size, 0);
  put32(image, 0, 24);  // sort list: 24..31
  put16(image, 4, 1);
  put32(image, 8, lcidMapOffset);
  put16(image, 12, 1);
  put32(image, 16, 0);  // character set map: 3 entries over the header
  put16(image, 20, 3);
  put32(image, 24, 30);  // the name "" in the entry's padding
  put16(image, 28, 5);
  put16(image, lcidMapOffset, 0x0409);
  put16(image, lcidMapOffset + 2, 5);
  return image;
}

TEST(BootFile, SizeCheckCountsTheThreeTables) {
  {
    LingDataDir dir;
    dir.writeBoot(overlappingBoot(32, 36));  // 8 * 1 + 4 * 1 + 8 * 3 = 36 bytes
    // Character set entries read from the header: (24, 1), (32, 1), (0, 3).
    EXPECT_EQ(lxgcpid(24), 1);
    EXPECT_EQ(lxgcpid(0), 3);
  }
  {
    LingDataDir dir;
    dir.writeBoot(overlappingBoot(31, 35));  // every table inside, but one byte short of 36
    EXPECT_EQ(lxgcpid(24), LXERR_NOBOOT);
  }
}

// Each row breaks one offset or count of a good boot file; every one of them is refused.
TEST(BootFile, FileThatPointsOutsideItselfIsRefused) {
  using Edit = std::function<void(std::vector<std::uint8_t> &, const BootLayout &)>;
  struct Case {
    const char *what;
    Edit edit;
  };
  const Case cases[] = {
      {"header cut", [](auto &im, auto &) { im.resize(23); }},
      {"last name without its NUL", [](auto &im, auto &) { im.pop_back(); }},
      {"names cut off", [](auto &im, auto &l) { im.resize(l.names); }},
      {"sort list past the end", [](auto &im, auto &) { put32(im, 0, static_cast<std::uint32_t>(im.size())); }},
      {"sort list runs over the end", [](auto &im, auto &) { put32(im, 0, static_cast<std::uint32_t>(im.size() - 8)); }},
      {"language map offset wraps", [](auto &im, auto &) { put32(im, 8, 0xFFFFFFF0u); }},
      {"character set map past the end", [](auto &im, auto &) { put32(im, 16, static_cast<std::uint32_t>(im.size() - 4)); }},
      {"name offset at the end", [](auto &im, auto &l) { put32(im, l.sortList + 8, static_cast<std::uint32_t>(im.size())); }},
      {"name offset huge", [](auto &im, auto &l) { put32(im, l.sortList, 0xFFFFFFFFu); }},
      {"language count too big", [](auto &im, auto &) { put16(im, 12, 40); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    BootFile boot = sampleBoot();
    std::vector<std::uint8_t> image = boot.image();
    c.edit(image, boot.layout());
    EXPECT_FALSE(validateBootImage(image));
    LingDataDir dir;
    dir.writeBoot(image);
    dir.writeSort(fullSort(1));
    EXPECT_EQ(getBootTable(), nullptr);
    EXPECT_EQ(lxlgetA(0x0409, "BINARY"), nullptr);
    EXPECT_EQ(lxgcpid(1), LXERR_NOBOOT);
  }
}

TEST(BootFile, SortCountMustFitFifteenBits) {
  BootFile boot;
  boot.sorts.assign(0x8000, BootSort{"S", 1});
  boot.languages = {{0x0409, 1}};
  EXPECT_FALSE(validateBootImage(boot.image()));
  boot.sorts.pop_back();
  EXPECT_TRUE(validateBootImage(boot.image()));
}

TEST(BootFile, EmptyListsFindNothing) {
  LingDataDir dir;
  BootFile boot;
  boot.charsets = {{1, 1252}};
  dir.writeBoot(boot);
  dir.writeSort(fullSort(1));
  ASSERT_NE(getBootTable(), nullptr);
  EXPECT_EQ(findSortByName(*getBootTable(), "BINARY"), sortNotFound);
  EXPECT_EQ(findSortByLcid(*getBootTable(), 0x0409), sortNotFound);
  EXPECT_EQ(lxgcpid(1), 1252);
}

// ---------------------------------------------------------------------------------------------

TEST(SortFile, IsNamedAfterItsIdInLowerCaseHex) {
  LingDataDir dir;
  BootFile boot;
  boot.sorts = {{"HEX", 0x00AB}};
  boot.languages = {{0x0409, 0x00AB}};
  dir.writeBoot(boot);
  dir.writeSort(fullSort(0x00AB));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.path()) / "lx00ab.d"));
  LXHANDLE h = lxlgetA(0x0409, "HEX");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->sortTable->sortId, 0x00AB);
  EXPECT_EQ(lxldestroy(h), 1);
}

TEST(SortFile, StoredIdMustMatchTheFileName) {
  LingDataDir dir;
  BootFile boot;
  boot.sorts = {{"HEX", 0x00AB}};
  boot.languages = {{0x0409, 0x00AB}};
  dir.writeBoot(boot);
  dir.writeSort(0x00AB, fullSort(0x00AC).image());
  EXPECT_EQ(lxlgetA(0x0409, "HEX"), nullptr);
}

TEST(SortFile, MissingFileGivesNoHandle) {
  LingDataDir dir;
  dir.writeBoot(sampleBoot());
  EXPECT_EQ(lxlgetA(0x0409, "BINARY"), nullptr);
}

TEST(SortFile, TablesReadInPlace) {
  LoadedSort loaded(fullSort(7));
  const SortTable *t = loaded.table();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->primaryPages().size(), 2u);
  EXPECT_EQ(t->primaryPages()[1].page, 0x01);
  EXPECT_EQ(t->primaryPages()[1].weightWidth, 3);
  ASSERT_EQ(t->expansions().size(), 1u);
  EXPECT_EQ(t->expansions()[0].codeUnit, 0x00C6);
  EXPECT_EQ(t->expansions()[0].primaryPair[1], 11);
  ASSERT_EQ(t->contractions().size(), 1u);
  EXPECT_EQ(t->contractions()[0].second, 'h');
  ASSERT_EQ(t->specialMap().size(), 1u);
  EXPECT_EQ(t->specialMap()[0].output2, 's');
  EXPECT_EQ(t->lowerMap()[0].output1, 'a');
  EXPECT_EQ(t->auxTable1()[1], 9);
  EXPECT_EQ(t->auxTable2(), nullptr);
}

TEST(SortFile, WeightsAreReadFromTheirOffsets) {
  SortFile sort;
  sort.sortId = 3;
  Page wide = makePage(0x00, 2);
  wide.set('a', {0x41, 0x42}).set('b', {0x43, 0x44});
  sort.primary = std::vector<Page>{wide};
  LoadedSort loaded(sort);
  ASSERT_NE(loaded.table(), nullptr);
  const PageEntry &page = loaded.table()->primaryPages()[0];
  const unsigned char *w = loaded.table()->weights(page);
  // Weights of neighbouring code units overlap: the weight of L starts at byte L.
  EXPECT_EQ(w['a'], 0x41);
  EXPECT_EQ(w['a' + 1], 0x43);
  EXPECT_EQ(w['b' + 1], 0x44);
}

TEST(SortFile, AbsentAndEmptyTables) {
  SortFile sort;
  sort.sortId = 4;
  sort.secondary = std::vector<Page>{};  // present, no entries
  LoadedSort loaded(sort);
  const SortTable *t = loaded.table();
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->hasPrimaryTable());
  EXPECT_TRUE(t->hasSecondaryTable());
  EXPECT_TRUE(t->secondaryPages().empty());
  EXPECT_TRUE(t->primaryPages().empty());
  EXPECT_FALSE(t->hasExpansionList());
  EXPECT_TRUE(t->upperMap().empty());
}

// Each row edits one field of a good sort file; `loads` says whether the file is still accepted
// (the boundary rows are exactly inside the file).
TEST(SortFile, FileThatPointsOutsideItselfIsRefused) {
  using Edit = std::function<void(std::vector<std::uint8_t> &, const SortLayout &)>;
  struct Case {
    const char *what;
    Edit edit;
    bool loads;
  };
  auto size = [](const std::vector<std::uint8_t> &im) { return static_cast<std::uint32_t>(im.size()); };
  const Case cases[] = {
      {"unchanged", [](auto &, auto &) {}, true},
      {"header cut", [](auto &im, auto &) { im.resize(70); }, false},
      {"last weight cut", [](auto &im, auto &) { im.pop_back(); }, false},
      {"primary table past the end", [&](auto &im, auto &) { put32(im, 24, size(im)); }, false},
      {"primary count too big", [](auto &im, auto &) { put16(im, 36, 0x7FFF); }, false},
      {"negative count reads nothing", [](auto &im, auto &) { put16(im, 36, 0xFFFF); }, true},
      {"width-1 weights of 256 bytes", [&](auto &im, auto &l) { put32(im, l.primary + 4, size(im) - 256); }, true},
      {"width-1 weights of 255 bytes", [&](auto &im, auto &l) { put32(im, l.primary + 4, size(im) - 255); }, false},
      {"width-3 weights of 258 bytes", [&](auto &im, auto &l) { put32(im, l.primary + 12, size(im) - 258); }, true},
      {"width-3 weights of 257 bytes", [&](auto &im, auto &l) { put32(im, l.primary + 12, size(im) - 257); }, false},
      {"secondary weights of 256 bytes", [&](auto &im, auto &l) { put32(im, l.secondary + 4, size(im) - 256); }, true},
      {"secondary weights of 255 bytes", [&](auto &im, auto &l) { put32(im, l.secondary + 4, size(im) - 255); }, false},
      {"third weights past the end", [&](auto &im, auto &l) { put32(im, l.third + 4, size(im)); }, false},
      {"secondary offset wraps", [](auto &im, auto &) { put32(im, 28, 0xFFFFFFF8u); }, false},
      {"expansion count too big", [](auto &im, auto &) { put8(im, 52, 255); }, false},
      {"contraction list offset wraps", [](auto &im, auto &) { put32(im, 48, 0xFFFFFFFAu); }, false},
      {"upper map runs over the end", [&](auto &im, auto &) { put32(im, 56, size(im) - 9); }, false},
      {"upper map ends at the end", [&](auto &im, auto &) { put32(im, 56, size(im) - 10); }, true},
      {"lower map count too big", [](auto &im, auto &) { put8(im, 69, 200); }, false},
      {"special map past the end", [&](auto &im, auto &) { put32(im, 64, size(im)); }, false},
      {"auxiliary table at the last byte", [&](auto &im, auto &) { put32(im, 0, size(im) - 1); }, true},
      {"auxiliary table past the end", [&](auto &im, auto &) { put32(im, 4, size(im)); }, false},
      {"absent table with a count", [](auto &im, auto &) { put32(im, 44, 0); put8(im, 52, 255); }, true},
      // The loader writes the cache index (bytes 10 and 11) after its checks: a page table over
      // those bytes would change its own weight offsets afterwards.
      {"secondary table over the cache index", [](auto &im, auto &) { put32(im, 28, 3); }, false},
      {"primary table over the cache index", [](auto &im, auto &) { put32(im, 24, 10); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SortFile sort = fullSort(1);
    std::vector<std::uint8_t> image = sort.image();
    c.edit(image, sort.layout());
    EXPECT_EQ(validateSortImage(image), c.loads);
    LingDataDir dir;
    dir.writeBoot(sampleBoot());
    dir.writeSort(1, image);
    LXHANDLE h = lxlgetA(0x0409, "BINARY");
    EXPECT_EQ(h != nullptr, c.loads);
    if (h) {
      EXPECT_EQ(lxlinfo(h, 3), 4);
      EXPECT_EQ(lxldestroy(h), 1);
    }
  }
}

// ---------------------------------------------------------------------------------------------

TEST(FindSortByName, BinarySearchWithAsciiCaseFolding) {
  BootFile boot;
  // Ordered with A..Z folded to a..z: '_' (0x5F) sorts before 'b' (0x62), though after 'B'.
  boot.sorts = {{"A_B", 1}, {"AB", 2}, {"BINARY", 3}, {"GERMAN", 4}, {"GERMAN2", 5}, {"\xC9TUDE", 6}};
  std::vector<std::uint8_t> image = boot.image();
  ASSERT_TRUE(validateBootImage(image));
  const auto &table = *reinterpret_cast<const BootTable *>(image.data());
  struct Case {
    const char *name;
    std::uint16_t want;
  };
  const Case cases[] = {
      {"A_B", 0},       {"a_b", 0},      {"ab", 1},      {"binary", 2},     {"GeRmAn", 3},
      {"german2", 4},   {"\xC9TUDE", 5}, {"\xE9TUDE", sortNotFound},  // only A..Z fold
      {"A", sortNotFound},  {"ZZZ", sortNotFound}, {"GERMAN1", sortNotFound}, {"", sortNotFound},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(findSortByName(table, c.name), c.want);
  }
}

TEST(FindSortByName, ShortLists) {
  for (std::size_t n = 1; n <= 4; ++n) {
    BootFile boot;
    const char *names[] = {"A", "B", "C", "D"};
    for (std::size_t i = 0; i < n; ++i) boot.sorts.push_back({names[i], static_cast<std::uint16_t>(i)});
    std::vector<std::uint8_t> image = boot.image();
    const auto &table = *reinterpret_cast<const BootTable *>(image.data());
    for (std::size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(testing::Message() << n << " " << names[i]);
      EXPECT_EQ(findSortByName(table, names[i]), i);
    }
    EXPECT_EQ(findSortByName(table, "BB"), sortNotFound);
  }
}

TEST(FindSortByLcid, LanguageMapThenSortList) {
  BootFile boot;
  boot.sorts = {{"BINARY", 1}, {"FRENCH", 3}, {"GERMAN", 2}};
  boot.languages = {{0x0407, 2}, {0x0409, 1}, {0x040C, 3}, {0x0410, 3}, {0x0411, 9}};
  std::vector<std::uint8_t> image = boot.image();
  const auto &table = *reinterpret_cast<const BootTable *>(image.data());
  struct Case {
    LCID lcid;
    std::uint16_t want;
  };
  const Case cases[] = {
      {0x0407, 2},     {0x0409, 0},      {0x040C, 1}, {0x0410, 1},
      {0x00010407, 2},                   // sort-order bits take no part
      {0x0411, sortNotFound},            // its sort id is not in the sort list
      {0x0408, sortNotFound}, {0x0400, sortNotFound}, {0x0412, sortNotFound},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid);
    EXPECT_EQ(findSortByLcid(table, c.lcid), c.want);
  }
}

}  // namespace
}  // namespace talvex::test
