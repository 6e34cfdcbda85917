// Counts that are kept in 16 bits never wrap: a date model's quoted literal of 65,536 characters
// or more is written whole, and a number model far too long for its width is refused.
#include "support/support.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <string>

namespace talvex {
namespace {

// Each test steps a text length n up to and past the 16-bit limit, through narrow and wide calls.
// The date test compares with a string assembled by hand, the number test with one error code.
// SYSTEMTIME puts the day of week before the day, so 4 is Thursday and DD gives 29.
const SYSTEMTIME sampleTime = {2024, 2, 4, 29, 13, 45, 30, 0};

TEST(SixteenBitCounts, LongDateLiteralIsWrittenWhole) {
  // 65535 is the largest 16-bit count; the others would wrap to 0, 1 and 8928.
  for (std::size_t n : {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, std::size_t{140000}}) {
    SCOPED_TRACE(n);
    const std::string literal(n, 'x');
    const std::string want = "2024" + literal + "29";
    std::basic_string<wchar> model = test::wide("YYYY\"" + literal + "\"DD");
    // The result needs n + 6 characters, so room is never the limit.
    std::basic_string<wchar> out(n + 16, u'\0');
    const int w = lxDateToStringW(0x0409, reinterpret_cast<LXWCHAR *>(out.data()), static_cast<int>(out.size()),
                                  reinterpret_cast<const LXWCHAR *>(model.c_str()), &sampleTime);
    // Stops here on a mismatch, since a negative w would become a huge substr count below.
    ASSERT_EQ(w, static_cast<int>(want.size()));
    EXPECT_EQ(test::narrow(out.substr(0, static_cast<std::size_t>(w))), want);

    std::string ansi(n + 16, '\0');
    const int a = lxDateToStringA(0x0409, ansi.data(), static_cast<int>(ansi.size()),
                                  ("YYYY\"" + literal + "\"DD").c_str(), &sampleTime);
    ASSERT_EQ(a, static_cast<int>(want.size()));
    EXPECT_EQ(ansi.substr(0, static_cast<std::size_t>(a)), want);
  }
}

TEST(SixteenBitCounts, NumberModelsTooLongAreRefused) {
  const unsigned char two[] = {2, 0xC1, 3};  // 2, counted
  // 64 is too long without wrapping; 65537 would wrap to 1 and pass for the model "9".
  for (std::size_t n : {std::size_t{64}, std::size_t{65536}, std::size_t{65537}}) {
    SCOPED_TRACE(n);
    const std::string model(n, '9');
    char out[256];
    EXPECT_EQ(lxKeldanNumberToStrA(0x0409, out, sizeof out, two, 0, model.c_str()), LXERR_FORMAT);
    const std::basic_string<wchar> wideModel = test::wide(model);
    LXWCHAR wideOut[256];
    EXPECT_EQ(lxKeldanNumberToStrW(0x0409, wideOut, 256, two, 0, reinterpret_cast<const LXWCHAR *>(wideModel.c_str())),
              LXERR_FORMAT);
    unsigned char number[24];
    EXPECT_EQ(lxStrToKeldanNumberA(0x0409, "2", -1, model.c_str(), number), LXERR_FORMAT);
  }
}

}  // namespace
}  // namespace talvex
