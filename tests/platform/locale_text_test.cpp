// Case mapping and linguistic comparison of the platform layer, and the list of its locales.
#include "platform/locales.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace talvex;
using namespace talvex::win;
using talvex::test::narrow;
using talvex::test::wide;

namespace {

// Checks case mapping, character types and linguistic comparison, then holds the list of supported
// locales against what the locale functions say. mapW and compareW turn a call into one value that
// a table row can expect; the size and error tests call the functions directly and clear the last
// error first. One test reads locale data from several threads at once. The list tests at the end
// ask each locale for the data that formatting needs.
constexpr LCID enUS = 0x0409;
constexpr LCID deDE = 0x0407;
constexpr LCID trTR = 0x041F;

// The lengths are passed explicitly, so the text needs no NUL and none is added. It must not be
// empty, since a source length of 0 is refused.
std::basic_string<wchar> mapW(LCID lcid, DWORD flags, std::basic_string_view<wchar> text) {
  // Case mapping gives one unit for each unit, so the source size is enough. The question marks
  // would show up in the result if a unit were left unwritten.
  std::basic_string<wchar> out(text.size(), u'?');
  int n = win::LCMapStringW(lcid, flags, text.data(), static_cast<int>(text.size()), out.data(),
                            static_cast<int>(out.size()));
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
  // in a function that has a result.
  EXPECT_EQ(n, static_cast<int>(text.size()));
  return out;
}

// Takes UTF-8 and passes -1 for both lengths, so each text ends at its first NUL. The result is a
// CSTR_ constant, where 0 means failure and not "less" (CSTR_LESS_THAN is 1).
int compareW(LCID lcid, DWORD flags, const char *a, const char *b) {
  std::basic_string<wchar> wa = wide(a);
  std::basic_string<wchar> wb = wide(b);
  return win::CompareStringW(lcid, flags, wa.c_str(), -1, wb.c_str(), -1);
}

}  // namespace

// The length never changes: "straße" has 6 units and keeps its ß, since "STRASSE" would need 7. Of
// the digraphs, U+01C6 and U+01C4 map to each other, while the title-case U+01C5 between them
// stays as it is in both directions.
TEST(CaseMapping, OneUnitForOneUnit) {
  struct Case {
    LCID lcid;
    DWORD flags;
    std::u16string_view in;
    std::u16string_view want;
  };
  const Case cases[] = {
      {enUS, LCMAP_UPPERCASE, u"abc\u00e9xyz", u"ABC\u00c9XYZ"},
      {enUS, LCMAP_LOWERCASE, u"ABC\u00c9XYZ", u"abc\u00e9xyz"},
      {enUS, LCMAP_UPPERCASE, u"stra\u00dfe", u"STRA\u00dfE"},   // ß has no one-unit capital
      {enUS, LCMAP_LOWERCASE, u"\u03a3\u0391\u03a3", u"\u03c3\u03b1\u03c3"},  // no final sigma
      {enUS, LCMAP_UPPERCASE, u"\u0436\u0451", u"\u0416\u0401"},  // Cyrillic
      {enUS, LCMAP_UPPERCASE, u"a1-_ b", u"A1-_ B"},
      // Turkish without linguistic casing keeps the plain mapping of i and I.
      {trTR, LCMAP_UPPERCASE, u"i", u"I"},
      {trTR, LCMAP_LOWERCASE, u"I", u"i"},
      // A letter changes only where the change goes back: title-case digraphs, the dotless i,
      // final sigma and the capital sharp s keep their form; the digraphs of one case map.
      {enUS, LCMAP_UPPERCASE, u"\u01c5\u0131\u03c2\u01c6", u"\u01c5\u0131\u03c2\u01c4"},
      {enUS, LCMAP_LOWERCASE, u"\u01c5\u1e9e\u0130\u01c4", u"\u01c5\u1e9e\u0130\u01c6"},
  };
  for (const auto &c : cases) {
    // The literals are char16_t and are read as wchar through a cast, which relies on wchar being
    // a 16-bit type as well.
    SCOPED_TRACE(narrow(std::basic_string_view<wchar>(reinterpret_cast<const wchar *>(c.in.data()), c.in.size())));
    std::basic_string_view<wchar> in(reinterpret_cast<const wchar *>(c.in.data()), c.in.size());
    std::basic_string_view<wchar> want(reinterpret_cast<const wchar *>(c.want.data()), c.want.size());
    EXPECT_EQ(mapW(c.lcid, c.flags, in), want);
  }
}

// The character types that case mapping classifies letters by, for letters and digits of several
// scripts: a title-case letter is both upper and lower case; marks are no letters.
TEST(CharacterTypes, LettersAndDigitsOfEveryScript) {
  struct Case {
    char16_t c;
    WORD want;  // of C1_UPPER, C1_LOWER, C1_ALPHA, C1_DIGIT
  };
  const Case cases[] = {
      {u'A', C1_UPPER | C1_ALPHA},  {u'z', C1_LOWER | C1_ALPHA},         {0x0141, C1_UPPER | C1_ALPHA},
      {0x01C5, C1_UPPER | C1_LOWER | C1_ALPHA}, {0x01C6, C1_LOWER | C1_ALPHA}, {0x03B1, C1_LOWER | C1_ALPHA},
      {0x0416, C1_UPPER | C1_ALPHA}, {0x05D0, C1_ALPHA},                 {0x0E40, C1_ALPHA},
      {0x4E00, C1_ALPHA},           {u'7', C1_DIGIT},                    {0x0663, C1_DIGIT},
      {0x0301, 0},                  {0x0E31, 0},                         {u' ', 0},
      {u'-', 0},                    {0x00DF, C1_LOWER | C1_ALPHA},       {0x1E9E, C1_UPPER | C1_ALPHA},
  };
  // Other type bits are masked out because they are set too: "A" and "7" are also hexadecimal
  // digits, and a space has its own bits.
  const WORD bits = C1_UPPER | C1_LOWER | C1_ALPHA | C1_DIGIT;
  for (const Case &c : cases) {
    const wchar unit = static_cast<wchar>(c.c);
    // Starts with all bits set. No row expects all four masked bits at once, so a call that wrote
    // nothing would fail the comparison.
    WORD type = 0xFFFF;
    ASSERT_TRUE(GetStringTypeW(CT_CTYPE1, &unit, 1, &type)) << std::hex << unsigned(c.c);
    EXPECT_EQ(type & bits, c.want) << std::hex << unsigned(c.c);
    // Tells a character that is known but is neither letter nor digit, such as the accent U+0301,
    // from one without any type.
    EXPECT_NE(type & C1_DEFINED, 0) << std::hex << unsigned(c.c);
  }
  // A terminated text: every unit, the NUL too.
  const wchar text[] = {u'a', u'1', 0};
  // A length of -1 counts the NUL, so three results are written and the array needs a place for
  // each.
  WORD types[3] = {};
  ASSERT_TRUE(GetStringTypeW(CT_CTYPE1, text, -1, types));
  EXPECT_EQ(types[0] & bits, C1_LOWER | C1_ALPHA);
  EXPECT_EQ(types[1] & bits, C1_DIGIT);
  EXPECT_EQ(types[2] & bits, 0);
}

TEST(CaseMapping, SizeConventions) {
  const wchar text[] = {u'a', u'b', u'c', 0};
  wchar out[8] = {};
  // -1 takes the NUL with the text, and counts it.
  EXPECT_EQ(win::LCMapStringW(enUS, LCMAP_UPPERCASE, text, -1, nullptr, 0), 4);
  EXPECT_EQ(win::LCMapStringW(enUS, LCMAP_UPPERCASE, text, -1, out, 8), 4);
  EXPECT_EQ(narrow(out), "ABC");
  // With an explicit length the NUL is neither taken nor counted, so 2 units in give 2 out.
  EXPECT_EQ(win::LCMapStringW(enUS, LCMAP_UPPERCASE, text, 2, nullptr, 0), 2);

  struct Case {
    const char *what;
    DWORD flags;
    int srcCount;
    int destCount;
    DWORD error;
  };
  // Each row has one thing wrong, while the locale and the text stay good. Asking for both cases
  // at once or for no mapping at all is an error in the flags, not in the parameters.
  constexpr Case cases[] = {
      {"too small", LCMAP_UPPERCASE, 3, 2, ERROR_INSUFFICIENT_BUFFER},
      {"both cases", LCMAP_UPPERCASE | LCMAP_LOWERCASE, 3, 8, ERROR_INVALID_FLAGS},
      {"no operation", 0, 3, 8, ERROR_INVALID_FLAGS},
      {"empty source", LCMAP_UPPERCASE, 0, 8, ERROR_INVALID_PARAMETER},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Two rows in a row expect ERROR_INVALID_FLAGS, so a code left over from the first must not
    // satisfy the second.
    win::SetLastError(0);
    EXPECT_EQ(win::LCMapStringW(enUS, c.flags, text, c.srcCount, out, c.destCount), 0);
    EXPECT_EQ(win::GetLastError(), c.error);
  }
  win::SetLastError(0);
  EXPECT_EQ(win::LCMapStringW(0x7FFF, LCMAP_UPPERCASE, text, 3, out, 8), 0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CaseMapping, MapsInPlace) {
  wchar text[] = {u'x', 0x00e4, u'Y', 0};
  // Source and destination may be the same buffer, which works because each unit is replaced by
  // exactly one. The count of 3 leaves the NUL behind the text alone, and narrow needs it to find
  // the end.
  EXPECT_EQ(win::LCMapStringW(deDE, LCMAP_UPPERCASE, text, 3, text, 3), 3);
  EXPECT_EQ(narrow(text), "X\xC3\x84Y");  // XÄY
}

// The literals are split after the escape because a hex escape takes in all the hex digits that
// follow: "\xE4bc" would be read as one escape, since b and c are hex digits.
TEST(CaseMapping, AnsiFormUsesTheLocaleCodePage) {
  char out[8] = {};
  // "äbc" in 1252, with its NUL.
  EXPECT_EQ(win::LCMapStringA(deDE, LCMAP_UPPERCASE, "\xE4" "bc", -1, out, 8), 4);
  EXPECT_STREQ(out, "\xC4" "BC");
  EXPECT_EQ(win::LCMapStringA(deDE, LCMAP_LOWERCASE, "\xC4" "BC", 3, nullptr, 0), 3);
  // Cyrillic in 1251: Ж (0xC6) to ж (0xE6).
  EXPECT_EQ(win::LCMapStringA(0x0419, LCMAP_LOWERCASE, "\xC6", 1, out, 8), 1);
  EXPECT_EQ(out[0], '\xE6');
  win::SetLastError(0);
  // The three letters need three bytes even without a NUL, and only two are offered.
  EXPECT_EQ(win::LCMapStringA(deDE, LCMAP_UPPERCASE, "abc", 3, out, 2), 0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Compare, LinguisticOrderWithAndWithoutCase) {
  struct Case {
    LCID lcid;
    DWORD flags;
    const char *a;
    const char *b;
    int want;
  };
  // Letters decide first, then accents, then case. NORM_IGNORECASE drops only the last step:
  // "résumé" equals "RÉSUMÉ" but still sorts after "RESUME". Without the flag "abc" comes before
  // "ABC", yet "a" comes before "B" because the letter outweighs the case.
  constexpr Case cases[] = {
      {enUS, NORM_IGNORECASE, "abc", "ABC", CSTR_EQUAL},
      {enUS, NORM_IGNORECASE, "Stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", CSTR_EQUAL},
      {enUS, NORM_IGNORECASE, "r\xC3\xA9sum\xC3\xA9", "R\xC3\x89SUM\xC3\x89", CSTR_EQUAL},
      {enUS, NORM_IGNORECASE, "r\xC3\xA9sum\xC3\xA9", "RESUME", CSTR_GREATER_THAN},  // accents count
      {enUS, NORM_IGNORECASE, "abc", "abd", CSTR_LESS_THAN},
      {enUS, 0, "abc", "ABC", CSTR_LESS_THAN},  // lower case first
      {enUS, 0, "abc", "abc", CSTR_EQUAL},
      {enUS, 0, "a", "B", CSTR_LESS_THAN},  // by letter, not by code point
      {enUS, 0, "b", "a", CSTR_GREATER_THAN},
      {enUS, 0, "", "a", CSTR_LESS_THAN},
      {deDE, NORM_IGNORECASE, "\xC3\xA4pfel", "\xC3\x84PFEL", CSTR_EQUAL},
      {deDE, 0, "\xC3\xA4", "b", CSTR_LESS_THAN},  // ä sorts with a
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b << " flags " << c.flags);
    EXPECT_EQ(compareW(c.lcid, c.flags, c.a, c.b), c.want);
  }
}

TEST(Compare, LengthsAndErrors) {
  const wchar abcdef[] = {u'a', u'b', u'c', u'd', u'e', u'f', 0};
  const wchar abc[] = {u'a', u'b', u'c', 0};
  // The two lengths are independent: the first text is cut to its first 3 units while the second
  // is measured up to its NUL, and both come to "abc".
  EXPECT_EQ(win::CompareStringW(enUS, 0, abcdef, 3, abc, -1), CSTR_EQUAL);
  EXPECT_EQ(win::CompareStringW(enUS, 0, abcdef, -1, abc, -1), CSTR_GREATER_THAN);
  // Length 0 is a valid empty text as long as the pointer is not null; the table below shows that
  // a null pointer is refused even with length 0.
  EXPECT_EQ(win::CompareStringW(enUS, 0, abc, 0, abcdef, 0), CSTR_EQUAL);

  struct Case {
    const char *what;
    LCID lcid;
    const wchar *s1;
    int n1;
    DWORD error;
  };
  const Case cases[] = {
      {"null text with a length", enUS, nullptr, 3, ERROR_INVALID_PARAMETER},
      {"null text", enUS, nullptr, 0, ERROR_INVALID_PARAMETER},
      {"unknown locale", 0x7FFF, abc, 3, ERROR_INVALID_PARAMETER},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    win::SetLastError(0);
    // 0 is none of the three CSTR_ results, so a failure cannot be mistaken for an order.
    EXPECT_EQ(win::CompareStringW(c.lcid, NORM_IGNORECASE, c.s1, c.n1, abc, 3), 0);
    EXPECT_EQ(win::GetLastError(), c.error);
  }
}

TEST(Compare, AnsiFormUsesTheLocaleCodePage) {
  EXPECT_EQ(win::CompareStringA(deDE, NORM_IGNORECASE, "\xE4pfel", -1, "\xC4PFEL", -1), CSTR_EQUAL);
  EXPECT_EQ(win::CompareStringA(deDE, 0, "\xE4", 1, "b", 1), CSTR_LESS_THAN);
  EXPECT_EQ(win::CompareStringA(0x0419, NORM_IGNORECASE, "\xE6", 1, "\xC6", 1), CSTR_EQUAL);  // ж, Ж
  // An empty text sorts before any letter, and a length of 0 is accepted here too.
  EXPECT_EQ(win::CompareStringA(deDE, 0, "", 0, "a", 1), CSTR_LESS_THAN);
  win::SetLastError(0);
  EXPECT_EQ(win::CompareStringA(deDE, 0, nullptr, 1, "a", 1), 0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(LocaleData, FirstUseFromManyThreadsAgrees) {
  // Locales that no other test touches, so that their data is built here, by racing threads.
  constexpr LCID lcids[] = {0x0421, 0x0426, 0x0424};
  // Both vectors get their full size before the threads start, and each thread writes only its own
  // element. So no lock is needed and no element moves while a thread is using it.
  std::vector<std::string> names(8);
  std::vector<int> orders(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // i is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, i] {
      // The eight threads share three locales: threads 0, 3 and 6 take the first, 1, 4 and 7 the
      // second, 2 and 5 the third. So each locale is asked for by at least two threads.
      LCID lcid = lcids[i % 3];
      wchar buffer[64];
      int n = win::GetLocaleInfoW(lcid, LOCALE_SMONTHNAME1, buffer, 64);
      names[static_cast<std::size_t>(i)] = n > 0 ? narrow(buffer) : "<error>";
      orders[static_cast<std::size_t>(i)] = compareW(lcid, NORM_IGNORECASE, "abc", "ABC");
    });
  }
  // The results may be read only after the join, when all writes are done.
  for (auto &t : threads) t.join();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // Compares each thread with the first one that used the same locale, for example thread 7 with
    // thread 1.
    EXPECT_EQ(names[static_cast<std::size_t>(i)], names[static_cast<std::size_t>(i % 3)]);
    EXPECT_NE(names[static_cast<std::size_t>(i)], "<error>");
    EXPECT_EQ(orders[static_cast<std::size_t>(i)], CSTR_EQUAL);
  }
}

TEST(LocaleList, ListsValidLocalesInOrderWithTheirCodePages) {
  auto locales = talvex::platform::supportedLocales();
  ASSERT_FALSE(locales.empty());
  bool sawEnUS = false;
  bool sawDeDE = false;
  for (std::size_t i = 0; i < locales.size(); ++i) {
    const auto &l = locales[i];
    SCOPED_TRACE(testing::Message() << std::hex << l.lcid << " " << l.icuName);
    if (i > 0) {
      // Strictly ascending, so the list is sorted by id and also holds no id twice.
      EXPECT_LT(locales[i - 1].lcid, l.lcid);
    }
    EXPECT_NE(win::IsValidLocale(l.lcid, LCID_SUPPORTED), 0);
    char digits[8];
    // A fatal check, because digits would hold no text for atoi if the call failed.
    ASSERT_GT(win::GetLocaleInfoA(l.lcid, LOCALE_IDEFAULTANSICODEPAGE, digits, 8), 0);
    EXPECT_EQ(static_cast<unsigned>(std::atoi(digits)), l.ansiCodePage);
    ASSERT_GT(win::GetLocaleInfoA(l.lcid, LOCALE_IDEFAULTCODEPAGE, digits, 8), 0);
    EXPECT_EQ(static_cast<unsigned>(std::atoi(digits)), l.oemCodePage);
    // Every listed locale has the data the library reads.
    wchar buffer[128];
    // A count of 1 would be an empty text with just its NUL, so more than 1 is asked for here and
    // in the checks below. The date and time calls pass null and format the current moment.
    EXPECT_GT(win::GetLocaleInfoW(l.lcid, LOCALE_SDAYNAME7, buffer, 128), 1);
    EXPECT_GT(win::GetLocaleInfoW(l.lcid, LOCALE_SABBREVMONTHNAME12, buffer, 128), 1);
    EXPECT_GT(win::GetLocaleInfoW(l.lcid, LOCALE_SDECIMAL, buffer, 128), 1);
    EXPECT_GT(win::GetDateFormatW(l.lcid, DATE_LONGDATE, nullptr, nullptr, buffer, 128), 1);
    EXPECT_GT(win::GetTimeFormatW(l.lcid, 0, nullptr, nullptr, buffer, 128), 1);
    // Remembers across the loop that the entry was met with both the right id and the right ICU
    // name; the checks after the loop then fail if it is absent.
    sawEnUS = sawEnUS || (l.lcid == enUS && std::string(l.icuName) == "en_US");
    sawDeDE = sawDeDE || (l.lcid == deDE && std::string(l.icuName) == "de_DE");
  }
  EXPECT_TRUE(sawEnUS);
  EXPECT_TRUE(sawDeDE);
}

TEST(LocaleList, EveryLocaleOfTheLanguageNameTableIsSupported) {
  constexpr LCID lcids[] = {
      0x0409, 0x1401, 0x3C01, 0x0C01, 0x0801, 0x2C01, 0x3401, 0x3001, 0x1001, 0x1801, 0x2001, 0x4001,
      0x0401, 0x2801, 0x1C01, 0x3801, 0x2401, 0x0402, 0x0416, 0x0C0C, 0x0403, 0x041A, 0x0405, 0x0406,
      0x0413, 0x1009, 0x0809, 0x0425, 0x040B, 0x040C, 0x100C, 0x0C07, 0x0407, 0x0807, 0x0408, 0x040D,
      0x040E, 0x040F, 0x0410, 0x0810, 0x0411, 0x0412, 0x080A, 0x0427, 0x0414, 0x0415, 0x0816, 0x0418,
      0x0419, 0x041B, 0x0424, 0x0804, 0x040A, 0x041D, 0x041E, 0x0404, 0x041F, 0x0422,
  };
  // Being listed as valid is not enough: each locale must also give a day name that is not empty.
  for (LCID lcid : lcids) {
    SCOPED_TRACE(testing::Message() << std::hex << lcid);
    EXPECT_NE(win::IsValidLocale(lcid, LCID_SUPPORTED), 0);
    wchar buffer[64];
    EXPECT_GT(win::GetLocaleInfoW(lcid, LOCALE_SDAYNAME1, buffer, 64), 1);
  }
}
