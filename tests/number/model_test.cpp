// Number format model compilation: accepted and refused models and the fields they give.
#include "number/number_model.h"

#include "talvex.h"

#include <gtest/gtest.h>

#include <string>

using namespace talvex::number;

// The width keeps one column for a sign even when the model names none, so "9G999D99" is 8 columns
// plus 1. In these rows L adds 10 columns, C adds 3, EEEE adds 5 and V none.
TEST(NumberModel, AcceptedModelFields) {
  struct Case {
    std::string model;
    std::uint32_t flags;  // beyond MODEL_PARSED
    int intDigits, fracDigits, width, zeroDigits, minFracDigits;
  };
  // zeroDigits counts integer positions from the first "0" to the decimal point, so "FMS$099"
  // gives 3. Under FM, minFracDigits reaches to the last "0" of the fraction: "FM9.9090" gives 4
  // and "FM9.0999" gives 1. Without FM it equals fracDigits. Under EEEE the integer part counts as
  // one digit, however many positions are written.
  const Case cases[] = {
      {"S9,990.99", MODEL_PAD | MODEL_SIGN_LEAD | MODEL_PERIOD, 4, 2, 9, 1, 2},
      {"FM9.9090", MODEL_PERIOD, 1, 4, 7, 0, 4},
      {"FM9.0999", MODEL_PERIOD, 1, 4, 7, 0, 1},
      {"9G999D99", MODEL_PAD, 4, 2, 9, 0, 2},
      {"9.99EEEE", MODEL_PAD | MODEL_PERIOD | MODEL_EEEE, 1, 2, 10, 0, 2},
      {"0099.9eeee", MODEL_PAD | MODEL_PERIOD | MODEL_EEEE, 1, 1, 9, 1, 1},
      {"L9G999", MODEL_PAD | MODEL_CUR_LEAD | MODEL_NO_DECIMAL, 4, 0, 16, 0, 0},
      {"9G999C99", MODEL_PAD | MODEL_CUR_DECIMAL | MODEL_CUR_ISO, 4, 2, 11, 0, 2},
      {"999C", MODEL_PAD | MODEL_CUR_TRAIL | MODEL_CUR_ISO | MODEL_NO_DECIMAL, 3, 0, 7, 0, 0},
      {"9995", MODEL_PAD | MODEL_FIVE | MODEL_NO_DECIMAL, 4, 0, 5, 0, 0},
      {"99.95S", MODEL_PAD | MODEL_FIVE | MODEL_PERIOD | MODEL_SIGN_TRAIL, 2, 2, 6, 0, 2},
      {"995pr", MODEL_PAD | MODEL_FIVE | MODEL_PR | MODEL_NO_DECIMAL, 3, 0, 5, 0, 0},
      {"999MI", MODEL_PAD | MODEL_MI | MODEL_NO_DECIMAL, 3, 0, 4, 0, 0},
      {"99V99", MODEL_PAD | MODEL_NO_DECIMAL, 2, 2, 5, 0, 2},
      {"FMS$099", MODEL_SIGN_LEAD | MODEL_DOLLAR | MODEL_NO_DECIMAL, 3, 0, 5, 3, 0},
      {"SFMB90.0", MODEL_SIGN_LEAD | MODEL_BLANK | MODEL_PERIOD, 2, 1, 5, 1, 1},
      {"", MODEL_PAD | MODEL_NO_DECIMAL, 0, 0, 1, 0, 0},
      {"9" + std::string(39, ','), MODEL_PAD | MODEL_NO_DECIMAL, 1, 0, 41, 0, 0},
      {std::string(63, '9'), MODEL_PAD | MODEL_NO_DECIMAL, 63, 0, 64, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    NumberModel m;
    // A refused model ends the test here, because the field checks below only make sense for a
    // compiled one.
    ASSERT_EQ(parseNumberModel(c.model.c_str(), m), 0);
    EXPECT_EQ(m.flags, c.flags | MODEL_PARSED);
    EXPECT_EQ(m.intDigits, c.intDigits);
    EXPECT_EQ(m.fracDigits, c.fracDigits);
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.zeroDigits, c.zeroDigits);
    EXPECT_EQ(m.minFracDigits, c.minFracDigits);
  }
}

TEST(NumberModel, GroupList) {
  NumberModel m;
  ASSERT_EQ(parseNumberModel("9,999,999.99", m), 0);
  // Each entry is the number of integer digit positions to the left of a separator: 1 before the
  // first comma, 1 + 3 = 4 before the second.
  EXPECT_EQ(m.groups[0], 1);
  EXPECT_EQ(m.groups[1], 4);
  // Zero ends the list. It cannot be mistaken for a separator, since a model that starts with one,
  // such as ",999", is refused.
  EXPECT_EQ(m.groups[2], 0);
  ASSERT_EQ(parseNumberModel("99G999", m), 0);
  // The added bit tells a G, written with the locale's separator, from a literal comma at the same
  // position.
  EXPECT_EQ(m.groups[0], 2 | groupLocale);
  EXPECT_EQ(m.groups[1], 0);
}

TEST(NumberModel, KeywordsAndRoman) {
  struct Case {
    const char *model;
    std::uint32_t flags;
    int width;
  };
  // Keywords match in any letter case, but for RN the case is kept as a flag because it picks the
  // case of the numerals. The Roman width stays 15 with FM or S in front.
  const Case cases[] = {
      {"date", MODEL_PAD | MODEL_DATE | MODEL_PARSED, 8},
      {"DATE", MODEL_PAD | MODEL_DATE | MODEL_PARSED, 8},
      {"Date", MODEL_PAD | MODEL_DATE | MODEL_PARSED, 8},
      {"edate", MODEL_PAD | MODEL_DATE | MODEL_EDATE | MODEL_PARSED, 8},
      {"RN", MODEL_PAD | MODEL_ROMAN | MODEL_PARSED, 15},
      {"rn", MODEL_PAD | MODEL_ROMAN | MODEL_ROMAN_LOWER | MODEL_PARSED, 15},
      {"FMRN", MODEL_ROMAN | MODEL_PARSED, 15},
      {"SRN", MODEL_PAD | MODEL_SIGN_LEAD | MODEL_ROMAN | MODEL_PARSED, 15},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    NumberModel m;
    ASSERT_EQ(parseNumberModel(c.model, m), 0);
    EXPECT_EQ(m.flags, c.flags);
    EXPECT_EQ(m.width, c.width);
  }
}

TEST(NumberModel, RefusedModels) {
  // Several rows sit one step past a limit that AcceptedModelFields accepts: 40 separators against
  // 39, and 64 digits against 63. Others mix things that must agree, such as a literal comma with
  // D, G with a literal point, or the letter cases within EEEE.
  const std::string refused[] = {
      "date9", " date", "9,999D99", "9G999.99", ",999", "9.9,9", "99.99.9", "9.9V9", "9D9.9",
      "9599", "55", "EEEE", "9.99EeEe", "9.99EEEE9", "99EEEEEEEE", "9RN", "RNX", "9,999C99",
      "$L999", "S999S", "999MIPR", "S999MI", "9" + std::string(40, ','), std::string(64, '9'),
      "9X", "FMFM9", "9FM", "BB9", "9S9", "9PRX", "9.EEEE5", std::string(300, '9'),
  };
  for (const std::string &model : refused) {
    SCOPED_TRACE(model);
    NumberModel m;
    EXPECT_EQ(parseNumberModel(model.c_str(), m), LXERR_FORMAT);
    // A refusal must leave this width and no MODEL_PARSED flag, so the flag alone shows whether
    // the model was compiled.
    EXPECT_EQ(m.width, 10);
    EXPECT_FALSE(m.has(MODEL_PARSED));
  }
}
