// The system locale of the ICU-backed platform layer, taken from the POSIX locale variables.
#if !defined(_WIN32)
#include "platform/posix/locale_data.h"

#include <gtest/gtest.h>

using talvex::win::LCID;
using talvex::win::posix::lcidForPosixLocale;

TEST(PosixLocale, NamesMapToLcids) {
  struct Case {
    const char *name;
    LCID want;
  };
  constexpr Case cases[] = {
      {nullptr, 0x0409},
      {"", 0x0409},
      {"C", 0x0409},
      {"POSIX", 0x0409},
      {"C.UTF-8", 0x0409},
      {"de_DE.UTF-8", 0x0407},
      {"de_AT", 0x0C07},
      {"fr_FR@euro", 0x040C},
      {"ja_JP.eucJP", 0x0411},
      {"en_GB.ISO-8859-1", 0x0809},
      {"pt_BR", 0x0416},
      {"zh_TW.UTF-8", 0x0404},
      {"zh_CN.GB18030", 0x0804},
      {"de", 0x0407},       // a bare language stands for its main territory
      {"xx_YY", 0x0409},    // unknown
      {".UTF-8", 0x0409},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(lcidForPosixLocale(c.name), c.want);
  }
}
#endif
