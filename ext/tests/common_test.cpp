// The extensions' shared layer: decimal text in and out of the number record, Julian days,
// locale names, and the collation's order with its tie-break.
#include "talvex_ext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

// Checks the shared layer directly, without a database, mostly by running tables of inputs through
// the tx functions and comparing status, value and message. The helper t lends its characters to a
// TxText without copying, so the source string must outlive the call, while str makes an owned
// copy that later calls cannot disturb. Message checks come right after the call that failed,
// since txMessage takes no argument and reports the last failure. The sort tests obtain a handle
// by name first and pass it to the key and compare calls.
TxText t(std::string_view s) { return {s.data(), s.size()}; }
std::string str(TxText t) { return std::string(t.data, t.length); }

// One input and the plain form expected back: no plus sign, no exponent, no needless zeros, and no
// sign on zero.
struct DecimalCase {
  const char *in;
  const char *want;  // null: refused
};
// The rounding rows show the base-100 pairing. In 1.23...67895 the leading 1 takes up a whole
// pair, so 39 of the 40 digits fit: the final 5 is dropped, 89 rounds up to 90, and the trailing
// zero disappears, leaving ...679. The row of nines carries through all its digits and gains a
// position. Blanks around a number are refused, not trimmed.
const DecimalCase decimalCases[] = {
    {"123.45", "123.45"},
    {"-0.050", "-0.05"},
    {"+007", "7"},
    {".5", "0.5"},
    {"1e3", "1000"},
    {"-1.5E-3", "-0.0015"},
    {"-0.000", "0"},
    {"0e99999999999", "0"},
    {"Infinity", "Infinity"},
    {"-inf", "-Infinity"},
    // 40 digits fit when the point falls between base-100 digits, 39 when it halves one.
    {"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890"},
    {"0.1234567890123456789012345678901234567890", "0.123456789012345678901234567890123456789"},
    {"1.234567890123456789012345678901234567895", "1.2345678901234567890123456789012345679"},
    {"-1.234567890123456789012345678901234567849", "-1.23456789012345678901234567890123456785"},
    {"99999999999999999999999999999999999999999", "100000000000000000000000000000000000000000"},
    // The largest magnitudes are below 10^126; the smallest 10^-130, below which is zero.
    {"9.9e125", "990000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
    {"1e126", nullptr},
    {"-1e200", nullptr},
    {"1e-131", "0"},
    {"", nullptr},
    {"-", nullptr},
    {"1e", nullptr},
    {"1.2.3", nullptr},
    {" 1", nullptr},
    {"1 ", nullptr},
    {"0x10", nullptr},
    {"NaN", nullptr},
};

TEST(Decimal, FromTextAndBack) {
  for (const DecimalCase &c : decimalCases) {
    SCOPED_TRACE(c.in);
    TxDecimal d;
    const TxStatus s = txDecimalFromText(t(c.in), &d);
    if (!c.want) {
      // Malformed text and too large a magnitude share this status; TX_BAD_NUMBER_TEXT belongs to
      // txParseNumber, which reads under a model.
      EXPECT_EQ(s, TX_BAD_NUMBER_VALUE);
      EXPECT_NE(std::strstr(txMessage(), c.in), nullptr) << txMessage();
      continue;
    }
    ASSERT_EQ(s, TX_OK) << txMessage();
    EXPECT_EQ(str(txDecimalText(&d)), c.want);
  }
}

// 10^-130 has its only digit in the 130th decimal place, hence 129 zeros before the 1.
TEST(Decimal, SmallestMagnitude) {
  TxDecimal d;
  ASSERT_EQ(txDecimalFromText(t("1e-130"), &d), TX_OK);
  EXPECT_EQ(str(txDecimalText(&d)), "0." + std::string(129, '0') + "1");
}

// Through the library's number record and back: the record is built and read by the extension,
// so every value must come back unchanged. 20 integer and 20 fraction positions.
TEST(Decimal, RecordRoundTrip) {
  // FM drops the padding, S writes the sign and D the decimal point. With 20 nines on either side,
  // the longest value below fills all 40 positions.
  const char *model = "FMS99999999999999999999D99999999999999999999";
  // Each value is written in the form txDecimalText gives, so the final comparison can be made
  // with the input itself.
  const char *values[] = {
      "0", "1", "-1", "0.5", "-0.7", "100", "-123.45", "0.01", "99.99",
      "12345678901234567890.1234567890123456789",   // 20 base-100 digits: the most
      "-12345678901234567890.1234567890123456789",  // and negative, without the terminator
      "-1234567890123456789.123456789012345678",
      "0.00000000000000000001", "-99999999999999999999.99999999999999999999",
  };
  for (const char *v : values) {
    SCOPED_TRACE(v);
    TxDecimal d, back;
    ASSERT_EQ(txDecimalFromText(t(v), &d), TX_OK);
    TxText text;
    ASSERT_EQ(txFormatNumber(&d, t(model), TX_DEFAULT_LCID, &text), TX_OK) << txMessage();
    // An owned copy, because the parse reads this text while the layer is at work on another
    // result.
    const std::string written = str(text);
    ASSERT_EQ(txParseNumber(t(written), t(model), TX_DEFAULT_LCID, &back), TX_OK) << txMessage() << " " << written;
    EXPECT_EQ(str(txDecimalText(&back)), v);
  }
}

// Tells the failures apart: a model that is unreadable or too narrow is TX_BAD_NUMBER_MODEL, while
// input that does not fit a good model is TX_BAD_NUMBER_TEXT. Each message must quote the
// offending text.
TEST(Decimal, FormatAndParseFailures) {
  TxDecimal d;
  ASSERT_EQ(txDecimalFromText(t("99999"), &d), TX_OK);
  TxText out;
  EXPECT_EQ(txFormatNumber(&d, t("XYZ"), TX_DEFAULT_LCID, &out), TX_BAD_NUMBER_MODEL);
  EXPECT_NE(std::strstr(txMessage(), "'XYZ'"), nullptr) << txMessage();
  // A readable model that cannot show the value names both.
  EXPECT_EQ(txFormatNumber(&d, t("999"), TX_DEFAULT_LCID, &out), TX_BAD_NUMBER_MODEL);
  EXPECT_NE(std::strstr(txMessage(), "'99999'"), nullptr) << txMessage();
  EXPECT_NE(std::strstr(txMessage(), "'999'"), nullptr) << txMessage();
  EXPECT_EQ(txParseNumber(t("12x"), t("99"), TX_DEFAULT_LCID, &d), TX_BAD_NUMBER_TEXT);
  EXPECT_NE(std::strstr(txMessage(), "'12x'"), nullptr) << txMessage();
  // Empty text is an error, not zero.
  EXPECT_EQ(txParseNumber(t(""), t("99"), TX_DEFAULT_LCID, &d), TX_BAD_NUMBER_TEXT);
}

TEST(JulianDay, KnownDays) {
  struct Row {
    TxDateTime date;
    long long julianMs;
  };
  // Julian days begin at noon, so midnight lies half a day, 43200000 ms, into one: 1970-01-01
  // 00:00 is day 2440587.5. One second before midnight is 43199000 ms past noon, as in the 2024
  // row. Year 0 is a real year here, and the last row is the final whole second of year 9999.
  const Row rows[] = {
      {{2000, 1, 1, 12, 0, 0}, 2451545LL * 86400000},        // J2000.0
      {{1970, 1, 1, 0, 0, 0}, 2440587LL * 86400000 + 43200000},
      {{2024, 2, 29, 23, 59, 59}, 2460370LL * 86400000 + 43199000},
      {{0, 1, 1, 0, 0, 0}, 1721059LL * 86400000 + 43200000},
      {{9999, 12, 31, 23, 59, 59}, 464269060799000LL},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.date.year);
    EXPECT_EQ(txJulianMsFromDate(&r.date), r.julianMs);
    TxDateTime back;
    txDateFromJulianMs(r.julianMs, &back);
    EXPECT_EQ(std::memcmp(&back, &r.date, sizeof back), 0);
  }
}

// Walks through every day from 0000-01-01 and works out the next date by its own calendar rules,
// so that an error at any month or year end shows up. On each round ms is the Julian time of d.
TEST(JulianDay, EveryDayFollowsTheLast) {
  TxDateTime d{0, 1, 1, 0, 0, 0};
  long long ms = txJulianMsFromDate(&d);
  for (;;) {
    TxDateTime next;
    txDateFromJulianMs(ms + 86400000, &next);
    // The Gregorian leap rule: 2000 divides by 400 and has 29 days in February, 1900 divides only
    // by 100 and has 28.
    const int length = d.month == 2 ? ((d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0 ? 29 : 28)
                                    : (d.month == 4 || d.month == 6 || d.month == 9 || d.month == 11 ? 30 : 31);
    TxDateTime want = d;
    if (++want.day > length) {
      want.day = 1;
      if (++want.month > 12) {
        want.month = 1;
        ++want.year;
      }
    }
    ASSERT_EQ(std::memcmp(&next, &want, sizeof next), 0) << d.year << "-" << d.month << "-" << d.day;
    ASSERT_EQ(txJulianMsFromDate(&next), ms + 86400000);
    // Tested after the assertions, so 10000-01-01, the day past the last four-digit year, is
    // checked in both directions too.
    if (want.year == 10000) break;
    d = next;
    ms += 86400000;
  }
}

// A locale may be given by name, with underscore or hyphen, or by number, decimal or hexadecimal:
// 1031 and 0x0407 are the same. A well-formed number is still refused when it is zero, matches no
// locale (0x7fff) or exceeds 32 bits (99999999999).
TEST(Locale, NamesAndNumbers) {
  struct Row {
    const char *name;
    uint32_t want;  // 0: refused
  };
  const Row rows[] = {
      {"de_DE", 0x0407}, {"de-DE", 0x0407}, {"en_US", 0x0409}, {"1031", 0x0407}, {"0x0407", 0x0407},
      {"sv_SE", 0x041D}, {"xx_YY", 0},      {"", 0},           {"0", 0},        {"99999999999", 0},
      {"0x7fff", 0},     {"de_DE'", 0},     {"-1031", 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    uint32_t lcid = 0;
    const TxStatus s = txLocale(t(r.name), &lcid);
    if (r.want == 0) {
      EXPECT_EQ(s, TX_BAD_LOCALE);
      // The quotes are part of the search, so even the empty name must appear, as ''.
      EXPECT_NE(std::strstr(txMessage(), (std::string("'") + r.name + "'").c_str()), nullptr) << txMessage();
    } else {
      ASSERT_EQ(s, TX_OK) << txMessage();
      EXPECT_EQ(lcid, r.want);
    }
  }
}

// Each rejected name must be quoted in full in the message, including the one longer than nineteen
// characters.
TEST(Sort, UnknownNames) {
  void *h = nullptr;
  for (const char *name : {"NO_SUCH_SORT", "", "GERMAN DIN", "A_NAME_LONGER_THAN_NINETEEN"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(txSortHandle(t(name), &h), TX_BAD_SORT);
    EXPECT_NE(std::strstr(txMessage(), (std::string("'") + name + "'").c_str()), nullptr) << txMessage();
  }
  // Names ignore case, and both spellings must yield the very same handle, not just an equivalent
  // one.
  void *upper = nullptr, *lower = nullptr;
  ASSERT_EQ(txSortHandle(t("GERMAN_DIN"), &upper), TX_OK);
  ASSERT_EQ(txSortHandle(t("german_din"), &lower), TX_OK);
  EXPECT_EQ(upper, lower);
}

// The collation orders by the keys; texts with equal keys (case in GENERIC) by their bytes.
TEST(Sort, CompareFollowsKeysThenBytes) {
  void *h = nullptr;
  ASSERT_EQ(txSortHandle(t("GENERIC"), &h), TX_OK);
  TxText k1, k2;
  ASSERT_EQ(txSortKey(h, t("Apfel"), &k1), TX_OK);
  // Copied before the second key is made, so the comparison does not depend on the first key's
  // buffer surviving that call.
  const std::string apfelUpper = str(k1);
  ASSERT_EQ(txSortKey(h, t("apfel"), &k2), TX_OK);
  ASSERT_EQ(apfelUpper, str(k2));  // the fixture: a tie
  // With equal keys the bytes decide: 'A' is 0x41 and 'a' is 0x61, so "Apfel" comes first. Only
  // identical texts compare as 0, which keeps a collation from treating different strings as the
  // same value.
  EXPECT_LT(txCompare(h, t("Apfel"), t("apfel")), 0);
  EXPECT_GT(txCompare(h, t("apfel"), t("Apfel")), 0);
  EXPECT_EQ(txCompare(h, t("apfel"), t("apfel")), 0);
  // Keys decide before bytes: "apfel" < "Birne" though 'a' > 'B'.
  EXPECT_LT(txCompare(h, t("apfel"), t("Birne")), 0);
  // The empty text is valid input and sorts before any letter.
  EXPECT_LT(txCompare(h, t(""), t("a")), 0);
}

}  // namespace
