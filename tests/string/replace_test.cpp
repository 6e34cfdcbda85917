// Replacing a pattern while copying counted text into a bounded buffer, and padding to a fixed
// width. Output buffers have exactly the room given, so a write past it is seen under the address
// sanitizer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/support.h"
#include "talvex.h"

using namespace talvex;
using namespace std::string_view_literals;

namespace {

constexpr LCID enUS = 0x0409;
// In this locale the bytes 0x82 0xA0 form one character, while under enUS they are two single-byte
// ones. The double-byte cases turn on that difference.
constexpr LCID jaJP = 0x0411;
constexpr LCID noLocale = 0x0BAD;

// One row serves both the wide and the ANSI test. The ANSI test narrows each unit to a char, so
// the texts here must stay within ASCII.
struct ReplaceCase {
  std::u16string_view src;  // counted: a NUL in it is a unit like any other
  std::u16string_view pattern, replacement;
  unsigned room;
  std::u16string_view want;
  // Source units not consumed, counted from the first one that was neither copied nor replaced.
  unsigned left;
};

// The sv suffix keeps a NUL as part of the counted text; without it the view would end before the
// first NUL. Tracing "abcb" plus NUL with room 3: 'a' takes one unit, "XY" would use up the last
// two and is refused, so b, c, b and the NUL are left, 4 units. With room 4, "XY" still has a unit
// to spare, 'c' then fills that unit, and b and the NUL are left. A plain unit may therefore take
// the last place, but a replacement may not.
const ReplaceCase replaceCases[] = {
    {u"abcb\0"sv, u"b", u"XY", 10, u"aXYcXY\0"sv, 0},
    {u"abcb", u"b", u"XY", 10, u"aXYcb", 0},  // a pattern is tried only where more source follows
    {u"abcb\0"sv, u"b", u"XY", 3, u"a", 4},   // the replacement does not fit the 2 units left
    {u"abcb\0"sv, u"b", u"XY", 4, u"aXYc", 2},
    {u"aaa\0"sv, u"a", u"aa", 10, u"aaaaaa\0"sv, 0},  // the replacement is not searched again
    {u"aaaa\0"sv, u"aa", u"b", 10, u"bb\0"sv, 0},     // matches do not overlap
    {u"abcb\0"sv, u"b", u"", 10, u"ac\0"sv, 0},
    {u"ab\0"sv, u"", u"X", 10, u"ab\0"sv, 0},  // an empty pattern matches nowhere
    {u"ab\0"sv, u"", u"", 10, u"ab\0"sv, 0},
    {u"a\0b\0"sv, u"\0b"sv, u"Z", 10, u"aZ\0"sv, 0},  // NULs inside are ordinary units
    {u"ab", u"ab", u"X", 10, u"ab", 0},
    {u"ab\0"sv, u"abc", u"X", 10, u"ab\0"sv, 0},
    {u"abc", u"b", u"XY", 2, u"a", 2},
    {u"abc", u"b", u"XY", 0, u"", 3},
    {u"", u"b", u"XY", 4, u"", 0},
};

TEST(ReplaceSubstring, WideCopiesAndReplaces) {
  for (const auto &c : replaceCases) {
    SCOPED_TRACE(
        testing::Message() << test::narrow(std::basic_string<talvex::wchar>(c.src.begin(), c.src.end()))
                           << " room " << c.room);
    // The copies hold just the counted units with no terminator, so reading past a count leaves
    // the buffer. For an empty text or room 0, data() may be null, and the call must cope with
    // that.
    std::vector<LXWCHAR> src(c.src.begin(), c.src.end());
    std::vector<LXWCHAR> pattern(c.pattern.begin(), c.pattern.end());
    std::vector<LXWCHAR> replacement(c.replacement.begin(), c.replacement.end());
    std::vector<LXWCHAR> out(c.room);
    // No row expects 99, so a call that fails to store the count is noticed.
    unsigned left = 99;
    int n = lxReplaceSubstringW(out.data(), c.room, src.data(), static_cast<unsigned>(src.size()),
                                pattern.data(), static_cast<unsigned>(pattern.size()), replacement.data(),
                                static_cast<unsigned>(replacement.size()), &left);
    // This has to be an ASSERT, because n bounds the range read from `out` below. A mismatch ends
    // the test, and the later rows are not run.
    ASSERT_EQ(n, static_cast<int>(c.want.size()));
    EXPECT_EQ(std::u16string(out.begin(), out.begin() + n), std::u16string(c.want));
    EXPECT_EQ(left, c.left);
  }
}

// A unit is one byte in this code page, so the room, the result length and the count left over
// carry over from the wide rows unchanged.
TEST(ReplaceSubstring, AnsiSameCasesInASingleByteCodePage) {
  for (const auto &c : replaceCases) {
    std::string src(c.src.begin(), c.src.end());
    std::string pattern(c.pattern.begin(), c.pattern.end());
    std::string replacement(c.replacement.begin(), c.replacement.end());
    SCOPED_TRACE(testing::PrintToString(src) + " room " + std::to_string(c.room));
    std::vector<char> out(c.room);
    unsigned left = 99;
    int n = lxReplaceSubstringA(enUS, out.data(), c.room, src.data(), static_cast<unsigned>(src.size()),
                                pattern.data(), static_cast<unsigned>(pattern.size()), replacement.data(),
                                static_cast<unsigned>(replacement.size()), &left);
    ASSERT_EQ(n, static_cast<int>(c.want.size()));
    EXPECT_EQ(std::string(out.begin(), out.begin() + n), std::string(c.want.begin(), c.want.end()));
    EXPECT_EQ(left, c.left);
  }
}

TEST(ReplaceSubstring, AnsiKeepsDoubleByteCharactersWhole) {
  struct Case {
    LCID lcid;
    std::string_view src, pattern, replacement;
    unsigned room;
    std::string_view want;
    unsigned left;
  };
  // Literals are split before 'b' and 'c'-like letters because a hex escape swallows every hex
  // digit after it. In "a", 0x82 0xA0, NUL with room 3, 'a' leaves 2 bytes; the pair would fill
  // both, so it stays behind with the NUL and 3 bytes are left.
  const Case cases[] = {
      {jaJP,
       "\x82\xA0"
       "b\0"sv,
       "\xA0", "X", 10,
       "\x82\xA0"
       "b\0"sv,
       0},  // no match inside a character
      {jaJP, "a\x82\xA0\0"sv, "\xA0", "X", 10, "a\x82\xA0\0"sv, 0},
      {jaJP, "\x82\xA0\x82\xA0\0"sv, "\x82\xA0", "X", 10, "XX\0"sv, 0},
      {jaJP, "a\x82\xA0\0"sv, "b", "X", 3, "a", 3},  // the character needs room behind it
      {jaJP, "a\x82\xA0\0"sv, "b", "X", 4, "a\x82\xA0\0"sv, 0},
      {jaJP, "a\x82\xA0", "b", "X", 10, "a", 2},          // and source behind it
      {jaJP, "a\x82\0"sv, "b", "X", 10, "a\x82\0"sv, 0},  // a lead byte cut by a NUL is one byte
      {enUS, "a\x82\xA0\0"sv, "\xA0", "X", 10, "a\x82X\0"sv, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.src)) + " room " + std::to_string(c.room));
    std::vector<char> out(c.room);
    unsigned left = 99;
    int n = lxReplaceSubstringA(c.lcid, out.data(), c.room, c.src.data(), static_cast<unsigned>(c.src.size()),
                                c.pattern.data(), static_cast<unsigned>(c.pattern.size()),
                                c.replacement.data(), static_cast<unsigned>(c.replacement.size()), &left);
    ASSERT_EQ(n, static_cast<int>(c.want.size()));
    EXPECT_EQ(std::string_view(out.data(), static_cast<std::size_t>(n)), c.want);
    EXPECT_EQ(left, c.left);
  }
}

// The replacement reports an error here, whereas lxstrnchrA and lxstrnstrA treat the text as
// single bytes for the same locale.
TEST(ReplaceSubstring, AnsiWithoutCodePageInformationFails) {
  char out[8];
  unsigned left = 99;
  EXPECT_EQ(lxReplaceSubstringA(noLocale, out, 8, "abc", 3, "b", 1, "X", 1, &left), LXERR_LOCALE);
  EXPECT_EQ(left, 99u);  // nothing stored
}

// The size counts the NUL, so the result is size - 1 however long the source is. With size 6,
// "abc" and limit 2, two units are copied and three are filled. A limit of -1 reads up to the NUL;
// -4 copies nothing, as 0 does.
TEST(PadString, CutsOrFillsToTheWidth) {
  struct Case {
    int size;
    std::u16string_view src;
    int limit;
    std::u16string_view want;  // without the NUL
  };
  const Case cases[] = {
      {6, u"abc", -1, u"abc**"}, {6, u"abcdefgh", -1, u"abcde"}, {1, u"abc", -1, u""},
      {6, u"abc", 2, u"ab***"},  {6, u"abc", 0, u"*****"},       {6, u"abc", -4, u"*****"},
      {4, u"", -1, u"***"},      {6, u"abcde", -1, u"abcde"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " / " << c.limit);
    std::vector<LXWCHAR> src(c.src.begin(), c.src.end());
    src.push_back(0);
    // The whole buffer is compared afterwards, so a '#' that survives reveals a unit that was not
    // written.
    std::vector<LXWCHAR> out(static_cast<std::size_t>(c.size), '#');
    // The fill has bits above the character: the wide form uses the low 16 bits of 0x1002A and the
    // ANSI form the low 8 of 0x12A, both giving 0x2A, '*'.
    EXPECT_EQ(lxPadStringW(out.data(), c.size, src.data(), c.limit, 0x1002A), c.size - 1);  // fill '*'
    EXPECT_EQ(std::u16string(out.begin(), out.end()), std::u16string(c.want) + u'\0');

    std::string srcA(c.src.begin(), c.src.end());
    std::vector<char> outA(static_cast<std::size_t>(c.size), '#');
    EXPECT_EQ(lxPadStringA(outA.data(), c.size, srcA.c_str(), c.limit, 0x12A), c.size - 1);
    EXPECT_EQ(std::string(outA.begin(), outA.end()), std::string(c.want.begin(), c.want.end()) + '\0');
  }
}

// Size 1 also returns 0 but stores a NUL, so the return value alone does not tell whether anything
// was written.
TEST(PadString, NoRoomEvenForTheNulWritesNothing) {
  for (int size : {0, -1, -100}) {
    SCOPED_TRACE(size);
    LXWCHAR wide = '#';
    char narrow = '#';
    EXPECT_EQ(lxPadStringW(&wide, size, LXTEXT("abc"), -1, '*'), 0);
    EXPECT_EQ(lxPadStringA(&narrow, size, "abc", -1, '*'), 0);
    EXPECT_EQ(wide, LXWCHAR('#'));
    EXPECT_EQ(narrow, '#');
  }
}

// lxPadStringA takes no locale and so cannot tell lead bytes: three bytes fit before the NUL, and
// the second character loses its trail byte.
TEST(PadString, AnsiCountsBytesAndMayCutACharacter) {
  char out[4];
  EXPECT_EQ(lxPadStringA(out, 4, "\x82\xA0\x82\xA0", -1, ' '), 3);
  EXPECT_EQ(std::string(out, 4), std::string("\x82\xA0\x82\0", 4));
}

}  // namespace
