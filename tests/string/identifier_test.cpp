// Identifier validation: a letter first, then letters, digits, '_', '$' and '#'; both forms.
#include <gtest/gtest.h>

#include <string>

#include "scratch.h"
#include "support/support.h"
#include "talvex.h"

using namespace talvex;

namespace {

constexpr LCID enUS = 0x0409;
constexpr LCID noLocale = 0x0BAD;

TEST(ValidateId, LettersFirstThenLettersDigitsAndThreeMarks) {
  struct Case {
    const char *name;
    int want;
  };
  const Case cases[] = {
      {"EMP", 1},  {"emp_no", 1}, {"X1", 1},      {"A$B", 1},  {"A#1", 1}, {"a9_$#", 1},
      {"1ABC", 0}, {"_ABC", 0},   {"$X", 0},      {"#X", 0},   {"A-B", 0}, {"A B", 0},
      {"A.B", 0},  {"", 0},       {"\"EMP\"", 0}, {"EMP ", 0}, {"A@", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lxValidateKeldanIdA(enUS, c.name), c.want);
    EXPECT_EQ(lxValidateKeldanIdW(test::wide(c.name).c_str()), c.want);
  }
}

TEST(ValidateId, LongNamesHaveNoLimit) {
  // Beyond 32767 bytes the name is still judged whole: valid, or invalid by its last character.
  std::string name(100000, 'a');
  EXPECT_EQ(lxValidateKeldanIdW(test::wide(name).c_str()), 1);
  EXPECT_EQ(lxValidateKeldanIdA(enUS, name.c_str()), 1);
  name.back() = '-';
  EXPECT_EQ(lxValidateKeldanIdA(enUS, name.c_str()), 0);
  name = std::string(65536, 'b');  // a length that is 0 in 16 bits
  EXPECT_EQ(lxValidateKeldanIdA(enUS, name.c_str()), 1);
}

TEST(ValidateId, AnsiFailuresAreInvalid) {
  EXPECT_EQ(lxValidateKeldanIdA(noLocale, "EMP"), 0);
  faults::failAllocationsAfter(0);
  int noMemory = lxValidateKeldanIdA(enUS, "EMP");
  faults::failAllocationsAfter(-1);
  EXPECT_EQ(noMemory, 0);
}

TEST(ValidateId, AnsiLettersOfTheUsersLanguage) {
  // The letter test follows the user's default language, not the locale argument.
  if (win::GetACP() != 1252) GTEST_SKIP() << "the user's code page is not 1252";
  EXPECT_EQ(lxValidateKeldanIdA(enUS, "caf\xE9"), 1);
  EXPECT_EQ(lxValidateKeldanIdW(test::wide("caf\xC3\xA9").c_str()), 1);
}

}  // namespace
