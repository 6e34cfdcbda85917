// The character set map of the boot file: ids to code pages and back.
#include "lingdata/lingdata.h"
#include "support/lingfixture.h"

#include <gtest/gtest.h>

namespace talvex::test {
namespace {

TEST(CharsetIds, CodePageOfACharacterSet) {
  LingDataDir dir;
  BootFile boot;
  boot.charsets = {{1, 1252}, {2, 850}, {1, 437}, {871, 932}, {-5, 65001}, {0, 1250}};
  dir.writeBoot(boot);
  struct Case {
    int id, want;
  };
  const Case cases[] = {
      {1, 1252},  // listed twice: the first entry answers
      {2, 850}, {871, 932}, {-5, 65001}, {0, 1250},
      {3, LXERR_NOCHARSET}, {-1, LXERR_NOCHARSET},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(lxgcpid(c.id), c.want);
  }
}

TEST(CharsetIds, CharacterSetOfACodePage) {
  LingDataDir dir;
  const int acp = static_cast<int>(win::GetACP()), oemcp = static_cast<int>(win::GetOEMCP());
  ASSERT_NE(acp, oemcp);
  BootFile boot;
  // 0 and 1 stand for the system's code pages; the entries for code pages 0 and 1 themselves are
  // never reached through them.
  boot.charsets = {{70, 0}, {71, 1}, {100, acp}, {101, oemcp}, {77, 2}, {31, 1252}, {32, 1252}};
  dir.writeBoot(boot);
  struct Case {
    int codePage, want;
  };
  const Case cases[] = {
      {0, 100}, {1, 101}, {2, 77}, {1252, acp == 1252 ? 100 : 31}, {850, oemcp == 850 ? 101 : LXERR_NOENTRY},
      {12345, LXERR_NOENTRY},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(lxgcsid(c.codePage), c.want);
  }
}

TEST(CharsetIds, NoBootTable) {
  LingDataDir dir;  // holds no boot file
  EXPECT_EQ(lxgcpid(1), LXERR_NOBOOT);
  EXPECT_EQ(lxgcsid(1252), LXERR_NOBOOT);
  ScopedEnv unset("KDN_NLS", std::nullopt);
  EXPECT_EQ(lxgcpid(1), LXERR_NOBOOT);
  EXPECT_EQ(lxgcsid(0), LXERR_NOBOOT);
}

// The count is read as a signed 16-bit number: 32768 entries or more are none at all.
TEST(CharsetIds, CountAboveSignedRangeExaminesNothing) {
  LingDataDir dir;
  BootFile boot;
  boot.charsets.assign(0x8000, BootCharset{1, 1252});
  dir.writeBoot(boot);
  EXPECT_EQ(lxgcpid(1), LXERR_NOCHARSET);
  EXPECT_EQ(lxgcsid(1252), LXERR_NOENTRY);
}

}  // namespace
}  // namespace talvex::test
