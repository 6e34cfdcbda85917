// The C view of the header agrees with the values of the binary interface.
#include "talvex.h"

#include <gtest/gtest.h>

extern "C" int talvexHeaderValue(int which);

TEST(Header, CFlagsAndStatusCodesHaveTheInterfaceValues) {
  EXPECT_EQ(talvexHeaderValue(0), 0x3);
  EXPECT_EQ(talvexHeaderValue(1), 0x1F);
  EXPECT_EQ(talvexHeaderValue(2), -1 - 2 - 4 - 5 - 6);
  EXPECT_EQ(talvexHeaderValue(3), -7 - 8 - 9 - 10);
}

TEST(Header, RecordsHaveTheInterfaceLayout) {
  KeldanDate date{};
  auto *bytes = reinterpret_cast<unsigned char *>(&date);
  date.year = -4712;  // little-endian, signed
  date.second = 59;
  EXPECT_EQ(bytes[0], 0x98);
  EXPECT_EQ(bytes[1], 0xED);
  EXPECT_EQ(bytes[6], 59);
  EXPECT_EQ(sizeof(CURRENCYFMTW), sizeof(void *) == 4 ? 32u : 48u);
}
