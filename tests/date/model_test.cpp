// Compiling date format models into element words.
#include "date/model.h"

#include "support/support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvex {
namespace {

using namespace element;
using Words = std::vector<std::uint16_t>;
constexpr std::uint16_t F = DM_FILL;

Words compile(const wchar *model) {
  CompiledModel m = compileDateModel(model);
  EXPECT_TRUE(m);
  Words out;
  if (!m) return out;
  // Walk element by element: a flag word may be 0 too.
  for (std::size_t k = 0; m[k] != End;) {
    std::size_t words = m[k] == QuotedLiteral ? 2 + m[k + 1] : 2;
    for (std::size_t w = 0; w < words; ++w) out.push_back(m[k + w]);
    k += words;
  }
  return out;
}

Words compile(const char *utf8) { return compile(test::wide(utf8).c_str()); }

struct ModelCase {
  const char *model;
  Words want;
};

TEST(CompileDateModel, Elements) {
  const ModelCase cases[] = {
      {"mm/dd/yy", {Month, F, CharLiteral, u'/', Day, F, CharLiteral, u'/', Year2, F}},
      {"Day, DD Month YYYY",
       {DayName, F | DM_INITCAP, CharLiteral, u',', CharLiteral, u' ', Day, F, CharLiteral, u' ',
        MonthName, F | DM_INITCAP, CharLiteral, u' ', Year4, F}},
      {"DAY", {DayName, F | DM_UPPER}},
      {"Day", {DayName, F | DM_INITCAP}},
      {"day", {DayName, F}},
      {"dAY", {DayName, F}},
      {"DY", {DayAbbrev, F | DM_UPPER}},
      {"Dy", {DayAbbrev, F | DM_INITCAP}},
      {"MON", {MonthAbbrev, F | DM_UPPER}},
      {"Mon", {MonthAbbrev, F | DM_INITCAP}},
      {"MONT", {MonthAbbrev, F | DM_UPPER}},  // a T without H is read again, and dropped
      {"mOnth", {MonthName, F}},
      {"MO", {}},
      {"DA", {}},
      {"FMDD", {Day, 0}},
      {"FMFMDD", {Day, F}},
      {"fmDD", {Day, F}},  // the lower-case fm is dropped
      {"FMDD FMMM", {Day, 0, CharLiteral, u' ', Month, F}},
      {"FxDD", {Day, F}},  // F without M is dropped, x too
      {"DDTH", {Day, F | DM_ORDINAL}},
      {"DDth", {Day, F}},
      {"DDDTH", {YearDay, F | DM_ORDINAL}},
      {"DTH", {WeekDay, F | DM_ORDINAL}},
      {"HH:MI am", {Hour12, F, CharLiteral, u':', Minute, F, CharLiteral, u' ', Designator, F}},
      {"HH:MI AM", {Hour12, F, CharLiteral, u':', Minute, F, CharLiteral, u' '}},
      {"Am", {Designator, F | DM_UPPER}},
      {"p.m.", {Designator, F}},
      {"P.m.x", {Designator, F | DM_UPPER}},
      {"a..m", {Designator, F}},
      {"HH24", {Hour24, F}},
      {"HH12", {Hour12, F}},
      {"H", {}},
      {"SSS", {Second, F}},
      {"SSSS", {Second, F, Second, F}},
      {"SSSSS", {DaySeconds, F}},
      {"SSSSSSS", {DaySeconds, F, Second, F}},
      {"S", {}},
      {"YYYYY", {Year4, F, Year1, F}},
      {"YY|Y", {Year2, F, Year1, F}},
      {"Y", {Year1, F}},
      {"YYY", {Year3, F}},
      {"I", {IsoYear1, F}},
      {"IY", {IsoYear2, F}},
      {"IYY", {IsoYear3, F}},
      {"IYYY", {IsoYear4, F}},
      {"IYYYY", {IsoYear4, F, Year1, F}},
      {"IW", {IsoWeek, F}},
      {"CC", {Century, F}},
      {"C", {}},
      {"Q", {Quarter, F}},
      {"WW", {YearWeek, F}},
      {"W", {MonthWeek, F}},
      {"J", {DayNumber, F}},
      {"RM", {RomanMonth, F}},
      {"RMTH", {RomanMonth, F}},  // no ordinal for RM: the T is dropped, the H too
      {"RR", {RoundYear, F}},
      {"rrTH", {RoundYear, F | DM_ORDINAL}},
      {"R", {}},
      {"\"de\"", {QuotedLiteral, 2, u'd', u'e'}},
      {"x\"\"y", {Year1, F}},
      {"xyz", {Year1, F}},
      {"abc", {}},
      {"\"open", {QuotedLiteral, 4, u'o', u'p', u'e', u'n'}},  // unterminated: runs to the end
      {"DD\"", {Day, F}},
      {"12-", {CharLiteral, u'-'}},
      {"DD\u00e9.", {Day, F, CharLiteral, u'.'}},  // a Latin-1 letter is dropped
      {"\u20ac", {CharLiteral, 0x20AC}},           // a symbol above Latin-1 is literal
      {"", {}},
  };
  for (const ModelCase &c : cases) {
    SCOPED_TRACE(c.model);
    EXPECT_EQ(compile(c.model), c.want);
  }
}

TEST(CompileDateModel, NullIsTheDefaultModel) {
  EXPECT_EQ(compile(static_cast<const wchar *>(nullptr)), compile("mm/dd/yy"));
}

TEST(CompileDateModel, BlockHoldsTwoWordsPerCharacter) {
  const std::basic_string<wchar> text = test::wide("//////");
  CompiledModel m = compileDateModel(text.c_str());
  ASSERT_TRUE(m);
  EXPECT_EQ(m.size(), 2 * text.size() + 1);
  EXPECT_EQ(m[12], End);
}

Words elements(const std::uint16_t *m) {
  Words out;
  for (std::size_t k = 0; m[k] != End;) {
    std::size_t words = m[k] == QuotedLiteral ? 2 + m[k + 1] : 2;
    for (std::size_t w = 0; w < words; ++w) out.push_back(m[k + w]);
    k += words;
  }
  return out;
}

// The formatter and the parser compile through ModelBuffer, which takes the words of the thread's
// previous model again when the text is the same: a text that begins, extends or differs from the
// previous one by a character must still compile afresh.
TEST(ModelBuffer, EachModelAfterAnotherCompilesAsItsText) {
  const std::string sixtyFour(64, '-');
  const std::string sixtyFive(65, '-');
  const char *sequence[] = {
      "YYYY-MM-DD", "YYYY-MM-DD", "YYYY-MM", "YYYY-MM-DD HH24", "YYYY-MM-DD", "", "YYYY-MM-DD",
      "YYYY-MM-DE", "Day", "DAY", "day", "\"ab\"", "\"abc\"", sixtyFour.c_str(), sixtyFour.c_str(),
      sixtyFive.c_str(), sixtyFour.c_str(), "DD", nullptr, "mm/dd/yy", nullptr, "DD"};
  for (const char *text : sequence) {
    SCOPED_TRACE(text ? text : "(null)");
    const std::basic_string<wchar> model = text ? test::wide(text) : std::basic_string<wchar>();
    const wchar *given = text ? model.c_str() : nullptr;
    ModelBuffer buffer(given);
    ASSERT_NE(buffer.get(), nullptr);
    EXPECT_EQ(elements(buffer.get()), compile(given));
  }
  ModelBuffer last(test::wide("DY").c_str());
  EXPECT_EQ(elements(last.get()), (Words{DayAbbrev, static_cast<std::uint16_t>(F | DM_UPPER)}));
}

TEST(ModelBuffer, BuffersAliveAtOnceKeepTheirOwnWords) {
  const std::basic_string<wchar> dd = test::wide("DD"), mm = test::wide("MM"), yy = test::wide("YY");
  {
    ModelBuffer outer(dd.c_str());
    {
      ModelBuffer inner(mm.c_str());
      ModelBuffer third(dd.c_str());
      EXPECT_EQ(elements(inner.get()), (Words{Month, F}));
      EXPECT_EQ(elements(third.get()), (Words{Day, F}));
    }
    EXPECT_EQ(elements(outer.get()), (Words{Day, F}));
    ModelBuffer after(yy.c_str());
    EXPECT_EQ(elements(after.get()), (Words{Year2, F}));
    EXPECT_EQ(elements(outer.get()), (Words{Day, F}));
  }
  // Once the outer buffer is gone, the next model compiles as its own text again.
  ModelBuffer next(yy.c_str());
  EXPECT_EQ(elements(next.get()), (Words{Year2, F}));
  ModelBuffer other(mm.c_str());
  EXPECT_EQ(elements(next.get()), (Words{Year2, F}));
  EXPECT_EQ(elements(other.get()), (Words{Month, F}));
}

TEST(CompileDateModel, NoMemoryGivesEmptyModel) {
  faults::failAllocationsAfter(0);
  CompiledModel m = compileDateModel(nullptr);
  faults::failAllocationsAfter(-1);
  EXPECT_FALSE(m);
}

}  // namespace
}  // namespace talvex
