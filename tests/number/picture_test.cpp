// Windows number and currency pictures to number format models.
#include "support/support.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using talvex::wchar;
using talvex::test::narrow;
using talvex::test::wide;

namespace {

constexpr LCID enUS = 0x0409;

// A null decimal, thousand or symbol is handed to the library as a null pointer, not as an empty
// string.
struct Picture {
  unsigned digits, leadingZero, grouping;
  const char *decimal, *thousand;
  unsigned negativeOrder;
  const char *symbol;  // currency pictures only
};

// Both forms of one conversion; they must agree.
std::pair<int, std::string> convert(const Picture &p, int size, bool currency) {
  // A size of zero or less still gets a one-unit buffer, while the size itself is passed on
  // unchanged so that the library has to refuse it.
  std::unique_ptr<char[]> a(new char[size > 0 ? size : 1]);
  std::unique_ptr<wchar[]> w(new wchar[size > 0 ? size : 1]);
  // A std::string cannot be built from a null pointer, so an empty one stands in here, and the
  // null is restored when the structures are filled.
  std::string dec = p.decimal ? p.decimal : "", th = p.thousand ? p.thousand : "", sym = p.symbol ? p.symbol : "";
  auto wdec = wide(dec), wth = wide(th), wsym = wide(sym);
  int ra, rw;
  if (currency) {
    // The structures hold plain writable pointers into these local strings, which therefore have
    // to outlive the calls below. The 0 before the symbol is the positive order, the same for all
    // currency cases.
    CURRENCYFMTA fa{p.digits, p.leadingZero, p.grouping, p.decimal ? dec.data() : nullptr,
                    p.thousand ? th.data() : nullptr, p.negativeOrder, 0, p.symbol ? sym.data() : nullptr};
    CURRENCYFMTW fw{p.digits, p.leadingZero, p.grouping, p.decimal ? wdec.data() : nullptr,
                    p.thousand ? wth.data() : nullptr, p.negativeOrder, 0, p.symbol ? wsym.data() : nullptr};
    ra = lxConvertCurrencyFormatA(enUS, a.get(), size, &fa);
    rw = lxConvertCurrencyFormatW(enUS, w.get(), size, &fw);
  } else {
    NUMBERFMTA fa{p.digits, p.leadingZero, p.grouping, p.decimal ? dec.data() : nullptr,
                  p.thousand ? th.data() : nullptr, p.negativeOrder};
    NUMBERFMTW fw{p.digits, p.leadingZero, p.grouping, p.decimal ? wdec.data() : nullptr,
                  p.thousand ? wth.data() : nullptr, p.negativeOrder};
    ra = lxConvertNumberFormatA(enUS, a.get(), size, &fa);
    rw = lxConvertNumberFormatW(enUS, w.get(), size, &fw);
  }
  EXPECT_EQ(ra, rw);
  // After a refusal the buffers are not read, as nothing says that they hold a terminated text.
  if (ra < 0) return {ra, ""};
  std::string text(a.get());
  // The result counts the units without the NUL, so it must equal the length found by searching
  // for the NUL.
  EXPECT_EQ(static_cast<int>(text.size()), ra);
  EXPECT_EQ(narrow(std::basic_string_view<wchar>(w.get(), static_cast<std::size_t>(rw))), text);
  return {ra, text};
}

struct Case {
  Picture picture;
  int size;
  int result;
  const char *want;
};

}  // namespace

TEST(Picture, NumberPictures) {
  // Digit positions are added until the buffer, less its NUL, is full. In size 12 with order 0,
  // "FM", "D99" and "PT" take 7 of 11 units and leave 4. A G may not come first, so those become
  // "9999"; size 13 has room for "9G999". G and D are used where the picture's separators match
  // the locale's, and literal characters where they do not.
  const Case cases[] = {
      {{2, 1, 3, ".", ",", 1, nullptr}, 20, 19, "FM09G999G999G999D99"},
      {{2, 1, 3, ".", ",", 3, nullptr}, 20, 19, "FM0G999G999G999D99S"},
      {{2, 0, 3, ".", ",", 0, nullptr}, 12, 11, "FM9999D99PT"},
      {{2, 0, 3, ".", ",", 0, nullptr}, 13, 12, "FM9G999D99PT"},
      {{0, 0, 3, ".", ",", 1, nullptr}, 8, 7, "FM9G999"},
      {{2, 0, 3, ",", ".", 1, nullptr}, 11, 10, "FM9,999.99"},  // not the locale's separators
      {{2, 0, 0, ".", ",", 1, nullptr}, 10, 9, "FM9999D99"},   // no grouping: no G
      {{2, 0, 3, nullptr, nullptr, 1, nullptr}, 11, 10, "FM9,999.99"},
      {{2, 0, 3, ".", ",", 0, nullptr}, 6, LXERR_NOROOM, ""},
      {{0, 0, 0, ".", ",", 1, nullptr}, 4, 3, "FM9"},
      {{0, 1, 0, ".", ",", 1, nullptr}, 3, 2, "FM"},  // no integer position: the zero goes nowhere
      {{1, 0, 0, ".", ",", 1, nullptr}, 3, LXERR_NOROOM, ""},
      {{0, 0, 0, ".", ",", 1, nullptr}, 2, LXERR_NOROOM, ""},
      {{0, 0, 0, ".", ",", 1, nullptr}, -1, LXERR_NOROOM, ""},
      // The counts are 16 bits: one that does not fit is refused, not cut to its low bits.
      {{0xFFFF, 0, 0, ".", ",", 1, nullptr}, 20, LXERR_NOROOM, ""},
      {{0x10000, 0, 0, ".", ",", 1, nullptr}, 20, LXERR_FORMAT, ""},
      {{0, 0, 0x10003, ".", ",", 1, nullptr}, 8, LXERR_FORMAT, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.want) + " size " + std::to_string(c.size));
    EXPECT_EQ(convert(c.picture, c.size, false), std::make_pair(c.result, std::string(c.want)));
  }
  // The model is 64 units at most.
  Picture wide64{0, 0, 0, ".", ",", 1, nullptr};
  // The cap does not count the NUL: a buffer of 65 is the smallest that holds the full 64 units,
  // and one of 64 gets 63.
  EXPECT_EQ(convert(wide64, 100, false).first, 64);
  EXPECT_EQ(convert(wide64, 65, false).first, 64);
  EXPECT_EQ(convert(wide64, 64, false).first, 63);
}

TEST(Picture, CurrencyPictures) {
  // "USD" becomes C, while "$" and the lower-case "usd" become L. The negative order picks the
  // side of the symbol and the sign element: 0 gives L in front and PT, 6 gives L behind and MI,
  // and 16 gives neither symbol nor sign. Size 4 is enough for "FM9" as a number, but here "FM"
  // and the symbol already fill its 3 units.
  const Case cases[] = {
      {{2, 0, 3, ".", ",", 0, "$"}, 12, 11, "FML999D99PT"},
      {{2, 0, 3, ".", ",", 1, "USD"}, 12, 11, "FMC9G999D99"},
      {{2, 0, 3, ".", ",", 3, "$"}, 12, 11, "FML999D99MI"},
      {{2, 0, 3, ".", ",", 4, "$"}, 12, 11, "FM999D99LPT"},
      {{2, 0, 3, ".", ",", 5, "$"}, 12, 11, "FM9G999D99L"},
      {{2, 0, 3, ".", ",", 6, "usd"}, 12, 11, "FM999D99LMI"},
      {{2, 1, 3, ".", ",", 16, "$"}, 12, 11, "FM09G999D99"},
      {{0, 0, 0, ".", ",", 1, nullptr}, 4, LXERR_NOROOM, ""},  // the symbol leaves no digit
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.want) + " size " + std::to_string(c.size));
    EXPECT_EQ(convert(c.picture, c.size, true), std::make_pair(c.result, std::string(c.want)));
  }
}
