// sort_test.cpp: sort keys, comparison, the comparator, mapping and search of the C++
// interface, each against the C call it wraps and against keys worked out from the weights.
#include "cxx/cxx_fixture.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace talvex::test {
namespace {

using Bytes = std::vector<std::byte>;

Bytes bytes(std::initializer_list<unsigned> values) {
  Bytes out;
  for (unsigned v : values) out.push_back(static_cast<std::byte>(v));
  return out;
}

// The key of the C call with a buffer far bigger than the key.
Bytes cKey(const Locale &l, const std::u16string &text) {
  std::vector<unsigned char> key(16 * text.size() + 16);
  int remaining = -1;
  int r = lxGetSortKeyW(l.get(), key.data(), static_cast<int>(key.size()), lx(text),
                        static_cast<unsigned>(text.size()), &remaining);
  EXPECT_GE(r, 0);
  EXPECT_EQ(remaining, 0);
  Bytes out;
  for (int i = 0; i < r; ++i) out.push_back(static_cast<std::byte>(key[i]));
  return out;
}

using CxxSort = DataTest;

TEST_F(CxxSort, KeysAreThoseOfTheCCall) {
  Locale mini = Locale::named(enUS, u"MINI");
  Locale wide = Locale::named(enUS, u"WIDE");
  struct Row {
    const Locale *locale;
    std::u16string text;
    Bytes want;
  };
  const Row rows[] = {
      {&mini, u"ab", bytes({0x10, 0x11, 0x00, 0x01, 0x01})},
      {&mini, u"Ab", bytes({0x10, 0x11, 0x00, 0x02, 0x01})},
      {&mini, u"", Bytes{}},
      // A NUL is weighed like any other unit.
      {&mini, std::u16string(u"a\0b", 3), bytes({0x10, 0x00, 0x11, 0x00, 0x01, 0x01, 0x01})},
      // Eight bytes a character: more than the first buffer, which the wrapper must grow.
      {&wide, u"ab", bytes({0x61, 0x63, 0x63, 0x65, 0x65, 0x67, 0x67, 0x69,  //
                            0x63, 0x63, 0x65, 0x65, 0x67, 0x67, 0x69, 0x69})},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(narrow(std::basic_string<wchar>(reinterpret_cast<const wchar *>(r.text.data()), r.text.size())));
    EXPECT_EQ(sortKey(*r.locale, std::u16string_view(r.text)), r.want);
    EXPECT_EQ(sortKey(*r.locale, std::u16string_view(r.text)), cKey(*r.locale, r.text));
  }
  // A long text in the wide sort: 8 bytes a character, all of it in the key.
  std::u16string longText(300, u'z');
  Bytes key = sortKey(wide, std::u16string_view(longText));
  EXPECT_EQ(key.size(), 2400u);
  EXPECT_EQ(key, cKey(wide, longText));
  // The ANSI form gives the same keys for ASCII text.
  EXPECT_EQ(sortKeyAnsi(mini, std::string_view("Ab")), bytes({0x10, 0x11, 0x00, 0x02, 0x01}));
  EXPECT_EQ(sortKeyAnsi(wide, std::string_view(std::string(300, 'z'))), key);
}

TEST_F(CxxSort, EmptyKeysOfASortThatMakesThem) {
  Locale empty = Locale::named(enUS, u"EMPTY");
  EXPECT_EQ(sortKey(empty, std::u16string_view(u"abc")), Bytes{});
  EXPECT_EQ(sortKeyAnsi(empty, std::string_view("abc")), Bytes{});
}

TEST_F(CxxSort, KeyFailuresThrow) {
  Locale mini = Locale::named(enUS, u"MINI");
  // The ANSI form refuses a length of 0.
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { sortKeyAnsi(mini, std::string_view("")); });
  Locale none;
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { sortKey(none, std::u16string_view(u"a")); });
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { compare(none, u"a", u"b"); });
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { Comparator{none}; });
}

int sign(int v) { return (v > 0) - (v < 0); }

TEST_F(CxxSort, CompareIsTheCCall) {
  Locale mini = Locale::named(enUS, u"MINI");
  struct Row {
    std::u16string a, b;
    int flags;
    int want;  // sign
  };
  const Row rows[] = {
      {u"ab", u"ab", 0, 0},
      {u"b", u"B", 0, -1},  // secondary weights 1 and 2
      {u"B", u"b", LXCMP_IGNORECASE, 0},
      {u"A", u"ab", 0, -1},  // a prefix sorts first, before the secondary difference counts
      {u"b", u"ab", 0, 1},
      {std::u16string(u"a\0b", 3), std::u16string(u"a\0c", 3), 0, 0},  // ends at the common NUL
      {std::u16string(u"a\0b", 3), std::u16string(u"a\0c", 3), LXCMP_PASTNULS, -1},
  };
  for (const Row &r : rows) {
    int c = lxCompareStringW(mini.get(), r.flags, lx(r.a), static_cast<int>(r.a.size()), lx(r.b),
                             static_cast<int>(r.b.size()));
    EXPECT_EQ(compare(mini, r.a, r.b, r.flags), c);
    EXPECT_EQ(sign(c), r.want);
    std::string a = narrow(std::basic_string<wchar>(reinterpret_cast<const wchar *>(r.a.data()), r.a.size()));
    std::string b = narrow(std::basic_string<wchar>(reinterpret_cast<const wchar *>(r.b.data()), r.b.size()));
    EXPECT_EQ(compareAnsi(mini, std::string_view(a), std::string_view(b), r.flags),
              lxCompareStringA(mini.get(), r.flags, a.data(), static_cast<int>(a.size()), b.data(),
                               static_cast<int>(b.size())));
  }
}

TEST_F(CxxSort, ComparatorSortsAndKeysMaps) {
  Locale mini = Locale::named(enUS, u"MINI");
  std::vector<std::u16string> words = {u"B", u"ab", u"b", u"A", u"a"};
  std::sort(words.begin(), words.end(), Comparator(mini));
  EXPECT_EQ(words, (std::vector<std::u16string>{u"a", u"A", u"ab", u"b", u"B"}));

  std::vector<std::string> ansi = {"B", "ab", "b", "A", "a"};
  std::sort(ansi.begin(), ansi.end(), AnsiComparator(mini));
  EXPECT_EQ(ansi, (std::vector<std::string>{"a", "A", "ab", "b", "B"}));

  // Ignoring case, "a" and "A" are one key.
  std::map<std::u16string, int, Comparator> counts{Comparator(mini, LXCMP_IGNORECASE)};
  for (const char16_t *w : {u"a", u"A", u"b", u"ab"}) ++counts[w];
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts.begin()->second, 2);
  // Transparent: a view finds a key without making a string.
  auto at = counts.find(std::u16string_view(u"AB"));
  ASSERT_NE(at, counts.end());
  EXPECT_EQ(at->first, u"ab");

  std::set<std::string, Comparator> set{Comparator(mini)};
  set.insert({"b", "a", "B"});
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), (std::vector<std::string>{"a", "b", "B"}));
}

TEST_F(CxxSort, MapIsTheCCall) {
  Locale mini = Locale::named(enUS, u"MINI");
  struct Row {
    int flags;
    std::u16string text;
    std::u16string want;
  };
  const Row rows[] = {
      {LXMAP_UPPERCASE, u"hello", u"HELLO"},
      {LXMAP_LOWERCASE, u"HeLLo", u"hello"},
      {LXMAP_INITCAP, u"hello wORLD 2nd", u"Hello World 2nd"},
      {LXMAP_SPECIAL, u"abc", u"abc"},  // no special map: copied
      // Without LXMAP_LENGTHGIVEN the text ends after its first NUL, which is mapped too.
      {LXMAP_UPPERCASE, std::u16string(u"ab\0cd", 5), std::u16string(u"AB\0", 3)},
      {LXMAP_UPPERCASE | LXMAP_LENGTHGIVEN, std::u16string(u"ab\0cd", 5), std::u16string(u"AB\0CD", 5)},
      {LXMAP_UPPERCASE, u"", u""},
  };
  for (const Row &r : rows) {
    std::u16string c(64, u'\0');
    int n = lxMapStringW(mini.get(), r.flags, lx(c), 64, lx(r.text), static_cast<int>(r.text.size()));
    ASSERT_GE(n, 0);
    c.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(mapString(mini, r.flags, r.text), c);
    EXPECT_EQ(mapString(mini, r.flags, r.text), r.want);
  }
  EXPECT_EQ(mapStringAnsi(mini, LXMAP_INITCAP, std::string_view("hello wORLD")), "Hello World");
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { mapString(mini, LXMAP_LOWERCASE | LXMAP_UPPERCASE, u"a"); });
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { mapStringAnsi(mini, 0, std::string_view("a")); });
}

TEST_F(CxxSort, SearchIsTheCCall) {
  Locale mini = Locale::named(enUS, u"MINI");
  struct Row {
    int flags;
    std::u16string text, pattern;
    std::size_t want;
  };
  const std::size_t none = std::u16string_view::npos;
  const Row rows[] = {
      {0, u"abc", u"B", none}, {1, u"abc", u"B", 1}, {0, u"abcbc", u"bc", 1},
      {0, u"abc", u"", 0},     {0, u"", u"a", none}, {1, u"xyzABC", u"abc", 3},
  };
  for (const Row &r : rows) {
    const LXWCHAR *hit = lxStringSearchW(mini.get(), r.flags, lx(r.text), static_cast<int>(r.text.size()),
                                         lx(r.pattern), static_cast<int>(r.pattern.size()));
    std::size_t c = hit ? static_cast<std::size_t>(hit - lx(r.text)) : none;
    EXPECT_EQ(search(mini, r.flags, r.text, r.pattern), c);
    EXPECT_EQ(c, r.want);
  }
  EXPECT_EQ(searchAnsi(mini, 1, std::string_view("xyzABC"), std::string_view("abc")), 3u);
  EXPECT_EQ(searchAnsi(mini, 0, std::string_view("xyzABC"), std::string_view("abc")), std::string_view::npos);
}

}  // namespace
}  // namespace talvex::test
