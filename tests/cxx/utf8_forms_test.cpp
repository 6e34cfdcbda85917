// The UTF-8 forms of the C++ interface: text of every plane reaches the wide functions and comes
// back intact, positions and counts are bytes of the UTF-8 text, and bytes that are not UTF-8
// are refused rather than read in some code page.
#include "cxx/cxx_fixture.h"
#include "support/support.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace talvex::test {
namespace {

// The German default sort of the bundled data: umlauts weigh as their base letters at the first
// level and after them at the second.
class CxxUtf8Bundled : public ::testing::Test {
 protected:
  ScopedEnv env_{"KDN_NLS", bundledDataDir()};
};

TEST_F(CxxUtf8Bundled, ComparatorSortsUtf8Text) {
  Locale german = Locale::forLanguage(deDE);
  std::vector<std::string> words = {"Zebra", "\xC3\x84pfel", "apfel", "\xC3\x96l", "Oase"};
  std::sort(words.begin(), words.end(), Comparator(german));
  EXPECT_EQ(words, (std::vector<std::string>{"apfel", "\xC3\x84pfel", "Oase", "\xC3\x96l", "Zebra"}));

  std::vector<std::u8string> words8 = {u8"Öl", u8"Oase", u8"Äpfel"};
  std::sort(words8.begin(), words8.end(), Comparator(german));
  EXPECT_EQ(words8, (std::vector<std::u8string>{u8"Äpfel", u8"Oase", u8"Öl"}));

  // Transparent over UTF-8 too: a std::string key is found by a view.
  std::map<std::string, int, Comparator> counts{Comparator(german)};
  counts["\xC3\x96l"] = 1;
  EXPECT_NE(counts.find(std::string_view("\xC3\x96l")), counts.end());
  EXPECT_LT(compare(german, u8"Oase", u8"Öl"), 0);
}

TEST(CxxUtf8, DatesAndNumbersAreUtf8) {
  SYSTEMTIME march{};
  march.wYear = 1996;
  march.wMonth = 3;
  march.wDay = 5;
  march.wDayOfWeek = 2;
  // The German month name is UTF-8, not the 1252 byte E4.
  EXPECT_EQ(formatDate(deDE, march, "FMMonth YYYY"), "M\xC3\xA4rz 1996");
  // A quoted literal above U+FFFF passes through whole.
  EXPECT_EQ(formatDate(enUS, march, "YYYY \"\xF0\x9F\x98\x80\""), "1996 \xF0\x9F\x98\x80");
  const std::string text = formatDate(deDE, march, "DD Month YYYY");
  EXPECT_EQ(text.substr(0, 9), "05 M\xC3\xA4rz ");
  SYSTEMTIME back = parseDate(deDE, text, "DD Month YYYY", march);
  EXPECT_EQ(back.wYear, 1996);
  EXPECT_EQ(back.wMonth, 3);
  EXPECT_EQ(back.wDay, 5);

  EXPECT_EQ(formatNumber(enUS, 1234.5, "9,999.99"), " 1,234.50");
  EXPECT_EQ(parseFloat(enUS, "1,234.50", "9,999.99"), 1234.5);
  EXPECT_EQ(parseNumber(enUS, u8"1,234.50", u8"9,999.99").used, 8u);
  EXPECT_EQ(intToString<char>(enUS, -1234, 0, true), "-1,234");
  ParsedInt i = stringToInt(enUS, "42\xE2\x82\xAC");
  EXPECT_EQ(i.value, 42);
  EXPECT_EQ(i.used, 2u);
}

TEST(CxxUtf8, PositionsAreUtf8Bytes) {
  // a, n with tilde (2 bytes), b, a grinning face (4 bytes), c.
  const std::string text = "a\xC3\xB1" "b\xF0\x9F\x98\x80" "c";
  struct Row {
    std::string_view pattern;
    std::size_t want;
  };
  const Row rows[] = {{"c", 8}, {"b", 3}, {"\xC3\xB1", 1}, {"\xF0\x9F\x98\x80", 4}, {"x", std::string_view::npos}};
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.pattern));
    EXPECT_EQ(findString(text, r.pattern), r.want);
  }
  EXPECT_EQ(findChar(text, U'\U0001F600'), 4u);
  EXPECT_EQ(findChar(text, U'c'), 8u);
  EXPECT_EQ(findChar(text, U'\u00F1'), 1u);
  EXPECT_EQ(trimmedLength("\xC3\xA9\xF0\x9F\x98\x80  "), 6u);
}

TEST(CxxUtf8, CutsKeepCharactersWhole) {
  struct Pad {
    std::string_view text;
    std::size_t width;
    std::string_view want;
  };
  // Widths count UCS-2 units: the face takes two, and a cut between them leaves the fill.
  for (const Pad &p : {Pad{"a\xF0\x9F\x98\x80", 2, "a*"}, Pad{"a\xF0\x9F\x98\x80", 3, "a\xF0\x9F\x98\x80"},
                       Pad{"\xC3\xA9", 3, "\xC3\xA9**"}}) {
    SCOPED_TRACE(p.width);
    EXPECT_EQ(pad(p.text, p.width, u'*'), p.want);
  }
  // The limit counts bytes of the source; a character it cuts stays out.
  EXPECT_EQ(concatenate("ab", "c\xC3\xA9", 2), "abc");
  EXPECT_EQ(concatenate("ab", "c\xC3\xA9", 3), "abc\xC3\xA9");
  EXPECT_EQ(concatenate("ab", "c\xF0\x9F\x98\x80"), "abc\xF0\x9F\x98\x80");
  EXPECT_EQ(replace("x\xF0\x9F\x98\x80xy", "x", "\xC3\xA9"), "\xC3\xA9\xF0\x9F\x98\x80\xC3\xA9y");
}

class CxxUtf8Mini : public DataTest {};

TEST_F(CxxUtf8Mini, SupplementaryTextPassesIntact) {
  Locale mini = Locale::named(enUS, "MINI");
  const std::string face = "\xF0\x9F\x98\x80";
  EXPECT_EQ(mapString(mini, LXMAP_UPPERCASE, "ab" + face + "c"), "AB" + face + "C");
  EXPECT_EQ(mapString(mini, LXMAP_LOWERCASE, u8"X😀"), "x" + face);
  // The key and the comparison see the pair, not two letters made of its bytes.
  EXPECT_EQ(sortKey(mini, "a" + face), sortKey(mini, std::u16string_view(u"a\U0001F600")));
  EXPECT_EQ(compare(mini, "a" + face, std::string_view("a\xF0\x9F\x98\x81")),
            compare(mini, u"a\U0001F600", u"a\U0001F601"));
  EXPECT_EQ(search(mini, 0, "xy" + face + "z", face), 2u);
  EXPECT_EQ(search(mini, 1, "xyABC", "abc"), 2u);
}

TEST_F(CxxUtf8Mini, TextThatIsNotUtf8IsRefused) {
  Locale mini = Locale::named(enUS, "MINI");
  SYSTEMTIME t{};
  t.wYear = 2000;
  t.wMonth = 1;
  t.wDay = 1;
  // The 1252 form of "Äpfel", a cut sequence and a stray continuation byte.
  for (std::string_view bad : {std::string_view("\xC4pfel"), std::string_view("ab\xE2\x82"), std::string_view("\x80")}) {
    SCOPED_TRACE(std::string(bad));
    expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [&] { compare(mini, bad, "a"); });
    expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [&] { sortKey(mini, bad); });
    expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [&] { mapString(mini, LXMAP_UPPERCASE, bad); });
    expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [&] { formatDate(enUS, t, bad); });
    expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [&] { Comparator{mini}(bad, "a"); });
    EXPECT_FALSE(isValidIdentifier(bad));
  }
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [] { findChar("a", char32_t(0xD800)); });
}

}  // namespace
}  // namespace talvex::test
