// String primitives: length without trailing white space, bounded concatenation, character and
// substring search, in both forms. Every text lies in a buffer of exactly its own size (its NUL
// included), so that a walk past the NUL or the limit is seen under the address sanitizer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "charset/charset.h"
#include "support/support.h"
#include "talvex.h"

using namespace talvex;
using namespace talvex::win;
using namespace std::string_view_literals;

namespace {

constexpr LCID enUS = 0x0409;  // code page 1252
constexpr LCID jaJP = 0x0411;  // code page 932
constexpr LCID noLocale = 0x0BAD;

// A NUL-terminated copy of `text` in a buffer of exactly its size.
std::vector<char> terminated(std::string_view text) {
  std::vector<char> v(text.begin(), text.end());
  v.push_back('\0');
  return v;
}
std::vector<LXWCHAR> terminated(std::u16string_view text) {
  std::vector<LXWCHAR> v(text.begin(), text.end());
  v.push_back(0);
  return v;
}

// The offset of a found pointer, or -1 for null.
template <typename T>
long offsetOf(const T *found, const T *base) {
  return found ? static_cast<long>(found - base) : -1;
}

TEST(SymStringLength, WideTrailingWhiteSpace) {
  struct Case {
    std::u16string_view s;
    int maximum;
    int want;
  };
  const Case cases[] = {
      {u"ab  ", -1, 2},          {u"a b", -1, 3},    {u"   ", -1, 0},      {u"", -1, 0},
      {u"ab  cd", 4, 2},     // only the first four units are looked at
      {u"ab\u00A0", -1, 3},  // no-break space is no white space
      {u"ab\u3000", -1, 3},  // nor is the ideographic space
      {u"ab\t\n\v\f\r ", -1, 2}, {u"ab\x1C", -1, 3}, {u"a  b  ", -1, 4},   {u"a  b", 3, 1},
      {u"ab  ", 0, 0},           {u"ab  ", -7, 0},   {u"ab\u0120", -1, 3},  // 0x0120 is not the blank 0x20
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << test::narrow(std::basic_string<wchar>(c.s.begin(), c.s.end())) << " / "
                                    << c.maximum);
    auto s = terminated(c.s);
    EXPECT_EQ(lxSymStringLengthW(s.data(), c.maximum), c.want);
  }
}

TEST(SymStringLength, AnsiCountsDoubleByteCharactersWhole) {
  struct Case {
    LCID lcid;
    std::string_view s;
    int maximum;
    int want;
  };
  const Case cases[] = {
      {jaJP, "\x82\xA0  ", -1, 2},
      {jaJP, "a\x81\x40", -1, 3},   // the double-byte ideographic space is no white space
      {jaJP, "a \x82\x20", -1, 4},  // nor is a pair whose trail byte is 0x20
      {jaJP, "ab\x82\xA0", 3, 4},   // a character that starts inside the limit is taken whole
      {jaJP, "ab\x82", -1, 3},      // a lead byte cut by the NUL is one character
      {jaJP, " \x82", -1, 2},
      {jaJP, "\x82", 1, 2},           // the limit ends inside the character: nothing behind it is read
      {enUS, "ab \xA0", -1, 4},       // 0xA0 is a no-break space in 1252, no white space
      {enUS, "\x82\x20\x20", -1, 1},  // no lead bytes in 1252
      {enUS, "ab  ", -1, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.s)));
    auto s = terminated(c.s);
    EXPECT_EQ(lxSymStringLengthA(c.lcid, s.data(), c.maximum), c.want);
  }
}

TEST(SymStringLength, AnsiWithoutCodePageInformationFails) {
  EXPECT_EQ(lxSymStringLengthA(noLocale, "ab  ", -1), LXERR_LOCALE);
}

TEST(Strncat, AppendsAtMostTheCountAndTerminates) {
  struct Case {
    std::u16string_view dest, src;
    int maximum;
    std::u16string_view want;
  };
  const Case cases[] = {
      {u"ab", u"cde", 2, u"abcd"}, {u"ab", u"cde", -1, u"abcde"}, {u"ab", u"cde", 0, u"ab"},
      {u"ab", u"cde", -3, u"ab"},  {u"", u"cd", 1, u"c"},         {u"ab", u"c", 5, u"abc"},
      {u"", u"", 3, u""},          {u"ab", u"cde", 3, u"abcde"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.maximum);
    // The destination holds its text, its NUL, then junk up to exactly the room the result needs.
    std::vector<LXWCHAR> dest(c.want.size() + 1, u'#');
    std::copy(c.dest.begin(), c.dest.end(), dest.begin());
    dest[c.dest.size()] = 0;
    auto src = terminated(c.src);
    EXPECT_EQ(lxstrncatW(dest.data(), src.data(), c.maximum), static_cast<int>(c.want.size()));
    EXPECT_EQ(std::u16string(dest.begin(), dest.end()), std::u16string(c.want) + u'\0');

    std::vector<char> destA(c.want.size() + 1, '#');
    for (std::size_t i = 0; i < c.dest.size(); ++i) destA[i] = static_cast<char>(c.dest[i]);
    destA[c.dest.size()] = 0;
    std::string srcA(c.src.begin(), c.src.end());
    std::string wantA(c.want.begin(), c.want.end());
    EXPECT_EQ(lxstrncatA(destA.data(), srcA.c_str(), c.maximum), static_cast<int>(wantA.size()));
    EXPECT_EQ(std::string(destA.begin(), destA.end()), wantA + '\0');
  }
}

TEST(Strncat, AnsiCountsPlainBytes) {
  char dest[4] = {'a', 0, '#', '#'};
  EXPECT_EQ(lxstrncatA(dest, "\x82\xA0", 1), 2);  // cuts the double-byte character
  EXPECT_EQ(std::string(dest, 3), std::string("a\x82\0", 3));
}

TEST(Strnchr, WideFindsTheFirstUnit) {
  struct Case {
    std::u16string_view s;
    int maximum;
    int c;
    long want;
  };
  const Case cases[] = {
      {u"abcb", -1, 'b', 1},       {u"abc", -1, 0, -1}, {u"abc", 1, 'b', -1},     {u"abc", 0, 'a', -1},
      {u"abc", -2, 'a', -1},       {u"abc", 2, 'b', 1}, {u"abc", -1, 0x10062, 1},  // low 16 bits only
      {u"a\u3042", -1, 0x3042, 1}, {u"", -1, 'a', -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.c << " / " << c.maximum);
    auto s = terminated(c.s);
    EXPECT_EQ(offsetOf(lxstrnchrW(s.data(), c.maximum, c.c), s.data()), c.want);
  }
}

TEST(Strnchr, AnsiNeverMatchesATrailByte) {
  struct Case {
    LCID lcid;
    std::string_view s;
    int maximum;
    int c;
    long want;
  };
  const Case cases[] = {
      {jaJP, "\x95\x5C", -1, 0x5C, -1},  // 0x5C as the trail byte of a character
      {jaJP, "\x95\x5C\x5C", -1, 0x5C, 2},
      {jaJP, "\x95\x5C\x5C", -1, 0x15C, 2},  // low 8 bits only
      {jaJP, "\x82\xA0x", 1, 'x', -1},       // the character takes both bytes of the limit
      {jaJP, "\x82\xA0x", 2, 'x', -1},
      {jaJP, "\x82\xA0x", 3, 'x', 2},
      {jaJP, "\x82\xA0\x82", -1, 0x82, 2},  // a lead byte cut by the NUL is a character
      {jaJP, "ab", -1, 0, -1},
      {enUS, "\x95\x5C", -1, 0x5C, 1},      // single-byte code page
      {noLocale, "\x95\x5C", -1, 0x5C, 1},  // no code page information: single bytes
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.s)));
    auto s = terminated(c.s);
    EXPECT_EQ(offsetOf(lxstrnchrA(c.lcid, s.data(), c.maximum, c.c), s.data()), c.want);
  }
}

TEST(Strnstr, WideFindsTheFirstOccurrence) {
  struct Case {
    std::u16string_view s;
    int sMaximum;
    std::u16string_view pattern;
    int patternMaximum;
    long want;
  };
  const Case cases[] = {
      {u"abc", -1, u"", -1, 0},
      {u"", -1, u"", -1, 0},
      {u"ab", -1, u"abc", -1, -1},
      {u"abc", -1, u"abc", -1, 0},
      {u"xxabc", -1, u"abc", -1, 2},
      {u"abcabc", -1, u"ca", -1, 2},
      {u"adbc", -1, u"bc", -1, 2},  // "ad" has the sum of "bc": the comparison decides
      {u"abcdef", 3, u"cd", -1, -1},
      {u"abcdef", 4, u"cd", -1, 2},
      {u"abc", -1, u"bcX", 2, 1},
      {u"abc", -1, u"abc", 0, 0},
      {u"\uFFFF\u0001", -1, u"\u0001", -1, 1},
      {u"\u8000\u8000\u0001", -1, u"\u8000\u0001", -1, 1},
      {u"", -1, u"a", -1, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(
        testing::Message() << test::narrow(std::basic_string<wchar>(c.s.begin(), c.s.end())) << " / "
                           << test::narrow(std::basic_string<wchar>(c.pattern.begin(), c.pattern.end())));
    auto s = terminated(c.s);
    auto pattern = terminated(c.pattern);
    EXPECT_EQ(offsetOf(lxstrnstrW(s.data(), c.sMaximum, pattern.data(), c.patternMaximum), s.data()), c.want);
  }
}

TEST(Strnstr, AnsiMatchesOnlyAtCharacterStarts) {
  struct Case {
    LCID lcid;
    std::string_view s;
    int sMaximum;
    std::string_view pattern;
    long want;
  };
  const std::string longRun(300, '\xFF');  // byte sums beyond 16 bits
  const std::string aLongRun = "a" + longRun;
  const Case cases[] = {
      {jaJP, "\x82\xA0\xA0", -1, "\xA0", 2},
      {jaJP, "\x82\xA0", -1, "\xA0", -1},
      {jaJP, "a\x82\xA0", -1, "\xA0", -1},
      {jaJP, "ab\x95\x5Cxy", -1, "\x5Cx", -1},
      {jaJP, "ab\x95\x5C\x5Cxy", -1, "\x5Cx", 4},
      {jaJP, "ab\x82\xA0", -1, "\x82\xA0", 2},
      {jaJP,
       "\x82\xA0\x82\xA0"
       "c",
       -1, "\xA0\x82", -1},
      {jaJP, "xyzab", -1, "ab", 3},  // found after the first position
      {jaJP,
       "\x82\xA0"
       "ab",
       3, "ab", -1},
      {jaJP,
       "\x82\xA0"
       "ab",
       4, "ab", 2},
      {jaJP, "ab\x82", -1, "\x82", 2},  // a lead byte cut by the NUL
      {jaJP, "abc", -1, "", 0},
      {enUS, "\x82\xA0", -1, "\xA0", 1},
      {noLocale, "\x82\xA0", -1, "\xA0", 1},
      {enUS, aLongRun, -1, longRun, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.s)) + " / " +
                 testing::PrintToString(std::string(c.pattern)));
    auto s = terminated(c.s);
    auto pattern = terminated(c.pattern);
    EXPECT_EQ(offsetOf(lxstrnstrA(c.lcid, s.data(), c.sMaximum, pattern.data(), -1), s.data()), c.want);
  }
}

// Over every lead and trail byte pair of code page 932: a single byte that equals the trail byte is
// never found inside the character, while the same byte after it is. (A pattern that is a lone lead
// byte is no single-byte character: the substring search may match it at a character's start.)
TEST(DoubleByteSweep, SearchesNeverMatchInsideACharacter) {
  CPINFO info{};
  ASSERT_TRUE(win::GetCPInfo(932, &info));
  ASSERT_EQ(info.MaxCharSize, 2u);
  int pairs = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    if (!isLeadByte(&info, static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 1; trail <= 0xFF; ++trail) {
      SCOPED_TRACE(testing::Message() << lead << " " << trail);
      const char l = static_cast<char>(lead), t = static_cast<char>(trail);
      const std::vector<char> s = {l, t, 'x', '\0'};
      const char pattern[] = {t, '\0'};
      const char inside[] = {t, 'x', '\0'};
      long want = t == 'x' ? 2 : -1;
      EXPECT_EQ(offsetOf(lxstrnchrA(jaJP, s.data(), -1, trail), s.data()), want);
      if (!isLeadByte(&info, static_cast<unsigned char>(trail))) {
        EXPECT_EQ(offsetOf(lxstrnstrA(jaJP, s.data(), -1, pattern, -1), s.data()), want);
        EXPECT_EQ(offsetOf(lxstrnstrA(jaJP, s.data(), -1, inside, -1), s.data()), -1);
      }
      EXPECT_EQ(offsetOf(lxstrnchrA(jaJP, s.data(), -1, 'x'), s.data()), 2);
      // The character is the pattern itself: found at its start.
      const char whole[] = {l, t, '\0'};
      EXPECT_EQ(offsetOf(lxstrnstrA(jaJP, s.data(), -1, whole, -1), s.data()), 0);
      ++pairs;
    }
  }
  EXPECT_GT(pairs, 10000);
}

}  // namespace
