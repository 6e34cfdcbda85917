// Locale data and case mapping where the platform layer was brought to what Windows gives: the
// expectations hold for both builds (the Linux layer and Win32).
#include "support/support.h"

#include <gtest/gtest.h>

#include <string>

using namespace talvex;
using namespace talvex::win;
using talvex::test::narrow;

namespace {

// The number and currency picture types by their Win32 values, so that this file compiles the
// same against the SDK and against the platform header.
constexpr LCTYPE typeIDigits = 0x11, typeILZero = 0x12, typeSMonDecimalSep = 0x16,
                 typeSMonThousandSep = 0x17, typeICurrDigits = 0x19, typeINegCurr = 0x1C,
                 typeINegNumber = 0x1010, typeSList = 0x0C, typeSCurrency = 0x14,
                 typeSThousand = 0x0F;

std::string infoW(LCID lcid, LCTYPE type) {
  wchar buffer[128];
  int n = win::GetLocaleInfoW(lcid, type, buffer, 128);
  if (n == 0) return "<error " + std::to_string(win::GetLastError()) + ">";
  return narrow(std::basic_string_view<wchar>(buffer, static_cast<std::size_t>(n - 1)));
}

struct InfoCase {
  LCID lcid;
  LCTYPE type;
  const char *expected;  // UTF-8
};

}  // namespace

TEST(LocaleConformance, ListSeparatorIsTheSemicolonOutsideTheCommaLanguages) {
  const InfoCase cases[] = {
      {0x0409, typeSList, ","},  // English, decimal point
      {0x0411, typeSList, ","},  // Japanese
      {0x0407, typeSList, ";"},  // German, decimal comma
      {0x0807, typeSList, ";"},  // German (Switzerland), decimal point
      {0x0401, typeSList, ";"},  // Arabic (Saudi Arabia), decimal point
  };
  for (const InfoCase &c : cases) EXPECT_EQ(infoW(c.lcid, c.type), c.expected) << std::hex << c.lcid;
}

TEST(LocaleConformance, NumberAndCurrencyPictureFieldsAreThere) {
  const InfoCase cases[] = {
      {0x0409, typeIDigits, "2"},
      {0x0409, typeILZero, "1"},
      {0x0409, typeINegNumber, "1"},        // -1.1
      {0x0409, typeICurrDigits, "2"},
      {0x0411, typeICurrDigits, "0"},       // the yen has no minor unit
      {0x0409, typeINegCurr, "0"},          // ($1.1)
      {0x0407, typeINegCurr, "8"},          // -1.1 $
      {0x040C, typeINegCurr, "15"},         // (1.1 $)
      {0x0413, typeINegCurr, "14"},         // ($ 1.1)
      {0x0416, typeINegCurr, "9"},          // -$ 1.1
      {0x080A, typeINegCurr, "1"},          // -$1.1
      // Austria groups amounts of money with a period and other numbers with a no-break space.
      {0x0C07, typeSThousand, "\u00A0"},
      {0x0C07, typeSMonThousandSep, "."},
      {0x100C, typeSMonDecimalSep, "."},    // French (Switzerland)
  };
  for (const InfoCase &c : cases)
    EXPECT_EQ(infoW(c.lcid, c.type), c.expected) << std::hex << c.lcid << " type " << c.type;
}

TEST(LocaleConformance, CurrencySymbolIsTheLocalSign) {
  EXPECT_EQ(infoW(0x0418, typeSCurrency), "lei");  // not the ISO code RON
  EXPECT_EQ(infoW(0x0409, typeSCurrency), "$");
  EXPECT_EQ(infoW(0x0407, typeSCurrency), "\u20AC");
}

TEST(LocaleConformance, CaseMapsOnlyWhereTheMappingGoesBothWays) {
  struct CaseCase {
    DWORD flag;
    char16_t from, to;
  };
  const CaseCase cases[] = {
      {LCMAP_UPPERCASE, u'a', u'A'},
      {LCMAP_UPPERCASE, 0x00E9, 0x00C9},  // é
      {LCMAP_UPPERCASE, 0x03C3, 0x03A3},  // σ
      {LCMAP_UPPERCASE, 0x00B5, 0x00B5},  // micro sign: its capital lower-cases to μ
      {LCMAP_UPPERCASE, 0x0131, 0x0131},  // dotless i
      {LCMAP_UPPERCASE, 0x017F, 0x017F},  // long s
      {LCMAP_UPPERCASE, 0x03C2, 0x03C2},  // final sigma
      {LCMAP_UPPERCASE, 0x01C5, 0x01C5},  // title-case Dž
      {LCMAP_LOWERCASE, u'A', u'a'},
      {LCMAP_LOWERCASE, 0x03A3, 0x03C3},
      {LCMAP_LOWERCASE, 0x0130, 0x0130},  // capital I with dot
      {LCMAP_LOWERCASE, 0x212A, 0x212A},  // Kelvin sign
      {LCMAP_LOWERCASE, 0x2126, 0x2126},  // Ohm sign
      {LCMAP_LOWERCASE, 0x01C5, 0x01C5},
  };
  for (const CaseCase &c : cases) {
    wchar src[1] = {static_cast<wchar>(c.from)};
    wchar dest[2] = {};
    ASSERT_EQ(win::LCMapStringW(0x0409, c.flag, src, 1, dest, 2), 1) << std::hex << unsigned(c.from);
    EXPECT_EQ(static_cast<unsigned>(dest[0]), static_cast<unsigned>(c.to)) << std::hex << unsigned(c.from);
  }
}
