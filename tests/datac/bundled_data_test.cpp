// The bundled linguistic data, compiled by the build: every sort loads through the library,
// each language gets its sort, the sorts order their languages as CLDR does, and damaged copies
// of the files are refused or read safely.

#include "lxdatac/datac.h"
#include "lingdata/lingdata.h"
#include "support/lingfixture.h"
#include "support/support.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;
using namespace talvex::datac;
using talvex::test::wide;

namespace {

// The library reads the bundled data directory for the life of one test.
class BundledData : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(talvex::test::bundledDataDir().empty()) << "the data was not built";
    talvex::lingdata::resetForTests();
    boot_ = parseBoot(readFileText(fs::path(TALVEX_SOURCE_DIR) / "data" / "boot.txt"), "boot.txt");
    checkBoot(boot_);
  }
  void TearDown() override { talvex::lingdata::resetForTests(); }

  std::uint16_t idOf(const std::string &name) const {
    for (const SortRef &s : boot_.sorts)
      if (s.name == name) return s.id;
    ADD_FAILURE() << "no sort " << name;
    return 0xFFFF;
  }

  talvex::test::ScopedEnv env_{"KDN_NLS", talvex::test::bundledDataDir()};
  talvex::test::ScopedEnv noDefault_{"NLS_SORT", std::nullopt};
  BootData boot_;
};

// A handle that is given back at the end of its scope.
struct Handle {
  explicit Handle(LXHANDLE h) : h(h) {}
  ~Handle() {
    if (h) lxldestroy(h);
  }
  LXHANDLE h;
};

TEST_F(BundledData, EverySortLoadsByName) {
  for (const SortRef &s : boot_.sorts) {
    SCOPED_TRACE(s.name);
    LXHANDLE h = lxlgetA(0x0409, s.name.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->sortTable->sortId, s.id);
    EXPECT_EQ(lxlinfo(h, 1), 1);  // the divisor of the linguistic search
    EXPECT_EQ(lxlinfo(h, 0), s.name == "BINARY" ? 0 : 1);
    EXPECT_EQ(lxldestroy(h), 1);
  }
}

TEST_F(BundledData, EachLanguageHasItsDefaultSort) {
  const struct {
    LCID lcid;
    const char *sort;
  } cases[] = {
      {0x0409, "GENERIC"},  {0x0407, "GENERIC"},   {0x040C, "GENERIC"},   {0x0804, "GENERIC"},
      {0x040A, "XSPANISH"}, {0x0C0A, "SPANISH"},   {0x080A, "SPANISH"},   {0x041F, "TURKISH"},
      {0x0419, "CYRILLIC"}, {0x0402, "CYRILLIC"},  {0x0422, "UKRAINIAN"}, {0x0408, "GREEK"},
      {0x040D, "HEBREW"},   {0x1401, "ARABIC"},    {0x041E, "THAI"},      {0x0411, "JAPANESE"},
      {0x0406, "DANISH"},   {0x0414, "NORWEGIAN"}, {0x041D, "SWEDISH"},   {0x040E, "HUNGARIAN"},
      {0x0405, "CZECH"},    {0x041B, "SLOVAK"},    {0x0415, "POLISH"},    {0x040B, "FINNISH"},
      {0x0C07, "GENERIC"},  {0x0427, "LITHUANIAN"}};
  for (auto [lcid, sort] : cases) {
    SCOPED_TRACE(sort);
    Handle h(lxldefault(lcid));
    ASSERT_NE(h.h, nullptr) << std::hex << lcid;
    EXPECT_EQ(h.h->sortTable->sortId, idOf(sort)) << std::hex << lcid;
  }
}

TEST_F(BundledData, CharacterSetIds) {
  const struct {
    int id, codePage;
  } cases[] = {{1, 20127}, {2, 28591}, {12, 1252}, {10, 1250}, {30, 932}, {100, 65001}};
  for (auto [id, codePage] : cases) {
    EXPECT_EQ(lxgcpid(id), codePage);
    EXPECT_EQ(lxgcsid(codePage), id);
  }
  EXPECT_EQ(lxgcpid(9999), LXERR_NOCHARSET);
}

int compare(LXHANDLE h, const std::string &a, const std::string &b, int flags = 0) {
  auto wa = wide(a), wb = wide(b);
  int r = lxCompareStringW(h, flags, wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()));
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Orders that the languages' own rules give (and CLDR with them).
TEST_F(BundledData, SortsOrderTheirLanguages) {
  const struct {
    const char *sort, *a, *b;
    int want;
  } cases[] = {
      {"GENERIC", "Apple", "apple", 0},      // case takes no part
      {"GENERIC", "resume", "résumé", -1},   // accents decide when the letters are equal
      {"GENERIC", "résumé", "resumf", -1},   // ... but only then
      {"GENERIC", "ßa", "ssb", -1},          // ß weighs as ss
      {"GENERIC", "ßb", "ssa", 1},
      {"GENERIC", "aa", "zz", -1},
      {"GENERIC", "a-b", "ab", -1},          // punctuation weighs, below the letters
      {"GENERIC", "9", "a", -1},
      {"GENERIC", "a", "α", -1},             // Latin before Greek before Cyrillic
      {"GENERIC", "ω", "а", -1},
      {"DANISH", "aa", "zz", 1},             // aa is å, after z
      {"DANISH", "zz", "æ", -1},
      {"SWEDISH", "zz", "å", -1},
      {"SWEDISH", "å", "ä", -1},
      {"SWEDISH", "ä", "ö", -1},
      {"SPANISH", "ch", "cz", -1},           // modern Spanish: ch is c then h
      {"SPANISH", "nz", "ñ", -1},
      {"XSPANISH", "ch", "cz", 1},           // traditional Spanish: ch after every other c
      {"XSPANISH", "ch", "d", -1},
      {"XSPANISH", "lz", "ll", -1},
      {"CZECH", "hz", "ch", -1},             // ch after h
      {"CZECH", "cz", "č", -1},
      {"SLOVAK", "hz", "ch", -1},
      {"GERMAN_DIN", "Müller", "Muf", -1},   // ü weighs as ue
      {"GENERIC", "Müller", "Muf", 1},
      {"TURKISH", "ıa", "ia", -1},           // dotless i is a letter before i
      {"TURKISH", "cz", "ça", -1},
      {"POLISH", "lz", "ła", -1},
      {"HUNGARIAN", "cz", "csa", -1},        // cs is a letter after c
      {"ICELANDIC", "az", "á", -1},
      {"CYRILLIC", "а", "б", -1},
      {"CYRILLIC", "z", "а", -1},
      {"UKRAINIAN", "гя", "ґа", -1},         // ґ after г
      {"GREEK", "α", "β", -1},
      {"GREEK", "ά", "β", -1},
      {"THAI", "เก", "ขา", -1},              // a prevowel sorts behind its consonant
      {"THAI", "เกา", "แก", -1},             // ... and the prevowels differ before what follows
      {"THAI", "ก้นหอย", "กนน", 1},          // a tone mark takes no part in the letters
      {"THAI", "ก้น", "กน", 1},              // ... it decides when they are equal
      {"THAI", "น้ำ", "นาง", 1},             // sara am is aa and nikhahit, behind every consonant
      {"THAI", "ก ข", "ก-ข", 0},             // spaces and punctuation are alike
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.sort) + ": " + c.a + " / " + c.b);
    Handle h(lxlgetA(0x0409, c.sort));
    ASSERT_NE(h.h, nullptr);
    EXPECT_EQ(compare(h.h, c.a, c.b), c.want);
    EXPECT_EQ(compare(h.h, c.b, c.a), -c.want);
  }
}

TEST_F(BundledData, CaseAndSpecialMaps) {
  const struct {
    const char *sort;
    int flags;
    const char *in, *want;
  } cases[] = {
      {"TURKISH", LXMAP_UPPERCASE, "i", "\u0130"},  // dotted capital I
      {"TURKISH", LXMAP_LOWERCASE, "I", "\u0131"},  // dotless small i
      {"AZERI", LXMAP_UPPERCASE, "i", "\u0130"},
      {"GENERIC", LXMAP_UPPERCASE, "i", "I"},
      {"GENERIC", LXMAP_SPECIAL, "Élève", "Eleve"},
      {"CYRILLIC", LXMAP_SPECIAL, "ёж", "еж"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.sort) + ": " + c.in);
    Handle h(lxlgetA(0x041F, c.sort));
    ASSERT_NE(h.h, nullptr);
    auto in = wide(c.in);
    talvex::wchar out[16] = {};
    int n = lxMapStringW(h.h, c.flags | LXMAP_LENGTHGIVEN, out, 16, in.c_str(), static_cast<int>(in.size()));
    ASSERT_GT(n, 0);
    EXPECT_EQ(talvex::test::narrow({out, static_cast<std::size_t>(n)}), c.want);
  }
}

// Word lists of each language in ICU's order at secondary strength ('= ' marks a word that ICU
// finds equal to the one before), made by the generator from the distribution's word lists.
// Prints how many adjacent pairs the bundled sort orders alike.
TEST_F(BundledData, AgreesWithCldr) {
  fs::path dir = fs::path(TALVEX_SOURCE_DIR) / "tests" / "datac" / "words";
  std::size_t lists = 0;
  for (const auto &entry : fs::directory_iterator(dir)) {
    std::string file = entry.path().stem().string();
    SCOPED_TRACE(file);
    std::string text = readFileText(entry.path());
    ASSERT_EQ(text.rfind("# ", 0), 0u);
    std::string sortName = text.substr(2, text.find(' ', 2) - 2);
    Handle h(lxlgetA(0x0409, sortName.c_str()));
    ASSERT_NE(h.h, nullptr) << sortName;

    std::vector<std::pair<std::string, bool>> words;
    for (std::size_t at = text.find('\n') + 1; at < text.size();) {
      std::size_t end = text.find('\n', at);
      std::string line = text.substr(at, end - at);
      at = end + 1;
      bool equal = line.rfind("= ", 0) == 0;
      words.push_back({equal ? line.substr(2) : line, equal});
    }
    std::size_t agree = 0;
    for (std::size_t i = 1; i < words.size(); ++i)
      agree += compare(h.h, words[i - 1].first, words[i].first) == (words[i].second ? 0 : -1);
    double share = static_cast<double>(agree) / static_cast<double>(words.size() - 1);
    std::printf("agreement with CLDR: %-10s %-12s %6.2f%% of %zu pairs\n", sortName.c_str(), file.c_str(), 100 * share,
                words.size() - 1);
    EXPECT_GE(share, 0.99);
    ++lists;
  }
  EXPECT_GE(lists, 30u);
}

// A small deterministic generator for the damaged copies.
struct Random {
  std::uint32_t state = 2463534242u;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }
};

// Damaged copies of the bundled files (bytes flipped, cut short, offsets and counts moved): the
// loader refuses them or they are read within their bounds (run under AddressSanitizer).
TEST_F(BundledData, DamagedCopiesAreReadSafely) {
  fs::path dir = talvex::test::bundledDataDir();
  std::vector<std::uint8_t> boot = readFileBytes(dir / bootFileName);
  std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> sorts;
  for (const char *name : {"GENERIC", "GERMAN_DIN", "XSPANISH", "TURKISH", "THAI", "HUNGARIAN"})
    sorts.push_back({idOf(name), readFileBytes(dir / sortFileName(idOf(name)))});

  // Header fields that hold offsets (4 bytes) and counts (2 bytes or 1).
  const std::size_t sortOffsets[] = {0, 4, 24, 28, 32, 44, 48, 56, 60, 64};
  const std::size_t sortCounts16[] = {36, 38, 40};
  const std::size_t sortCounts8[] = {52, 53, 68, 69, 70};
  const std::size_t bootOffsets[] = {0, 8, 16}, bootCounts[] = {4, 12, 20};
  const auto words = {wide("Straße"), wide("chleba"), wide("ıİiI"), wide("เกาะ"), wide("ccs dzs"), wide("")};

  Random rnd;
  std::size_t refused = 0, read = 0;
  for (int round = 0; round < 4000; ++round) {
    bool isBoot = round % 5 == 0;
    auto &[id, original] = sorts[rnd.below(static_cast<std::uint32_t>(sorts.size()))];
    std::vector<std::uint8_t> image = isBoot ? boot : original;
    switch (rnd.below(4)) {
      case 0:
        for (std::uint32_t k = 1 + rnd.below(4); k > 0; --k) image[rnd.below(static_cast<std::uint32_t>(image.size()))] ^= static_cast<std::uint8_t>(1 + rnd.below(255));
        break;
      case 1:
        image.resize(rnd.below(static_cast<std::uint32_t>(image.size())));
        break;
      case 2: {
        std::size_t at = isBoot ? bootOffsets[rnd.below(3)] : sortOffsets[rnd.below(10)];
        std::uint32_t value = rnd.below(2) ? static_cast<std::uint32_t>(image.size()) - rnd.below(64) : rnd.next();
        talvex::test::put32(image, at, value);
        break;
      }
      default:
        if (isBoot) {
          talvex::test::put16(image, bootCounts[rnd.below(3)], static_cast<std::uint16_t>(rnd.next()));
        } else if (rnd.below(2)) {
          talvex::test::put16(image, sortCounts16[rnd.below(3)], static_cast<std::uint16_t>(rnd.next()));
        } else {
          image[sortCounts8[rnd.below(5)]] = static_cast<std::uint8_t>(rnd.next());
        }
    }

    if (isBoot) {
      if (!talvex::validateBootImage(image)) {
        ++refused;
        continue;
      }
      ++read;
      const auto &table = *reinterpret_cast<const talvex::BootTable *>(image.data());
      talvex::findSortByName(table, "GENERIC");
      talvex::findSortByLcid(table, 0x0407);
      for (const auto &entry : table.sortList()) (void)std::strlen(table.name(entry));
      continue;
    }
    talvex::test::LoadedSort sort(image, id);
    if (!sort.handle()) {
      ++refused;
      continue;
    }
    ++read;
    for (const auto &w : words) {
      unsigned char key[256];
      int left = 0;
      lxGetSortKeyW(sort.handle(), key, sizeof key, w.data(), static_cast<unsigned>(w.size()), &left);
      lxCompareStringW(sort.handle(), LXCMP_IGNORECASE, w.data(), static_cast<int>(w.size()), words.begin()->data(),
                       static_cast<int>(words.begin()->size()));
      talvex::wchar out[64];
      for (int flags : {LXMAP_LOWERCASE, LXMAP_UPPERCASE, LXMAP_SPECIAL, LXMAP_INITCAP})
        lxMapStringW(sort.handle(), flags | LXMAP_LENGTHGIVEN, out, 64, w.data(), static_cast<int>(w.size()));
    }
  }
  // Both outcomes occur, so both paths ran.
  EXPECT_GT(refused, 100u);
  EXPECT_GT(read, 100u);
}

}  // namespace
