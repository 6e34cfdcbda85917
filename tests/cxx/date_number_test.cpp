// date_number_test.cpp: dates, strftime, numbers, integers and pictures of the C++ interface,
// each against the C call it wraps and against texts worked out by hand (en-US: group separator
// ",", decimal ".").
#include "cxx/cxx_fixture.h"

#include <cstring>

namespace talvex::test {
namespace {

// Weekday comes fourth, ahead of the time, and is taken as given, neither worked out from the date
// nor checked. Nothing is range-checked, so the failure tests can build month 13 or weekday 7.
// Fields without a parameter stay zero.
SYSTEMTIME st(int y, int mo, int d, int dow, int h = 0, int mi = 0, int s = 0) {
  SYSTEMTIME t{};
  t.wYear = static_cast<std::uint16_t>(y);
  t.wMonth = static_cast<std::uint16_t>(mo);
  t.wDay = static_cast<std::uint16_t>(d);
  t.wDayOfWeek = static_cast<std::uint16_t>(dow);
  t.wHour = static_cast<std::uint16_t>(h);
  t.wMinute = static_cast<std::uint16_t>(mi);
  t.wSecond = static_cast<std::uint16_t>(s);
  return t;
}

// Compares every byte, so the weekday and fields that no test names must agree as well.
bool same(const SYSTEMTIME &a, const SYSTEMTIME &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Widens each char to one UTF-16 unit without decoding, which is right for ASCII only.
std::u16string u16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The C call's text with a buffer far bigger than the text.
std::u16string cDate(const SYSTEMTIME &t, const std::u16string &model) {
  // EXPECT is used below because a function that returns a value cannot use ASSERT. A negative
  // status therefore carries on to the resize, which turns it into an empty text instead of a huge
  // size.
  std::u16string out(1024, u'\0');
  int n = lxDateToStringW(enUS, lx(out), 1024, lx(model), &t);
  EXPECT_GE(n, 0);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

TEST(CxxDate, FormatIsTheCCall) {
  struct Row {
    SYSTEMTIME time;
    std::string model;
    std::string want;
  };
  // FM drops the padding, so day 05 and month 03 print as 5 and 3. TH adds the ordinal suffix, and
  // text in quotes is copied as it is. The last row yields 150 + 4 = 154 characters.
  const Row rows[] = {
      {st(1999, 12, 31, 5, 23, 59, 58), "YYYY-MM-DD HH24:MI:SS", "1999-12-31 23:59:58"},
      {st(1999, 3, 5, 5), "FMDD.MM.YYYY", "5.3.1999"},
      {st(2000, 1, 1, 6), "DDTH \"of\" MM", "01ST of 01"},
      {st(2000, 1, 1, 6), "", ""},
      // Longer than the first buffer: the wrapper grows it.
      {st(2000, 1, 1, 6), std::string("\"").append(150, 'x').append("\"YYYY"), std::string(150, 'x').append("2000")},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.model);
    std::u16string model = u16(r.model);
    // Two checks for each row: the first ties the wrapper to the C call, the second catches a
    // result that both get wrong alike.
    EXPECT_EQ(formatDate(enUS, r.time, model), cDate(r.time, model));
    EXPECT_EQ(formatDate(enUS, r.time, model), u16(r.want));
    // An empty wide model gives an empty text, but an empty ANSI model means the default one, so
    // the empty row would not give its wanted text here.
    if (!r.model.empty()) {
      EXPECT_EQ(formatDateAnsi(enUS, r.time, std::string_view(r.model)), r.want);
    }
  }
  // No model is "mm/dd/yy", and so is an empty ANSI model.
  EXPECT_EQ(formatDate(enUS, st(2000, 1, 1, 6)), u"01/01/00");
  EXPECT_EQ(formatDateAnsi(enUS, st(2000, 1, 1, 6), std::string_view("")), "01/01/00");
  const KeldanDate kd{1999, 3, 5, 13, 5, 0};
  // FM is a toggle: the first turns padding off for the date, the second turns it on again, so
  // hour 13 prints as 01 on the 12-hour clock and minute 5 as 05.
  EXPECT_EQ(formatDate(enUS, kd, u"FMDD.MM.YYYY FMHH:MI"), u"5.3.1999 01:05");
  EXPECT_EQ(formatDateAnsi(enUS, kd, std::string_view("YYYY")), "1999");
}

TEST(CxxDate, FormatFailuresThrow) {
  // The same bad month has two codes: LXERR_LOCALE when it comes in a SYSTEMTIME, LXERR_INVALID in
  // a KeldanDate. A weekday of 7 is refused although the model prints only the year.
  expectError(LXERR_LOCALE, "LXERR_LOCALE", [] { formatDate(enUS, st(2000, 13, 1, 6), u"YYYY"); });
  expectError(LXERR_LOCALE, "LXERR_LOCALE", [] { formatDateAnsi(enUS, st(2000, 1, 1, 7), std::string_view("YYYY")); });
  const KeldanDate bad{2000, 13, 1, 0, 0, 0};
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { formatDate(enUS, bad, u"YYYY"); });
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { formatDateAnsi(enUS, bad, std::string_view("YYYY")); });
}

TEST(CxxDate, ParseIsTheCCall) {
  // The reference date supplies what a model leaves open, such as the century of RR: seen from
  // 1995, the text 07 becomes 2007.
  const SYSTEMTIME ref = st(1995, 6, 1, 4);
  struct Row {
    std::string text, model;
    SYSTEMTIME want;  // from a start of all zeros
  };
  // 5 March 1999 was a Friday, yet the wanted weekday is 0, because this model leaves the weekday
  // at its starting value. The Julian day model J does set it, hence the 6 for 1 January 2000.
  SYSTEMTIME march5 = st(1999, 3, 5, 0);
  SYSTEMTIME j2000 = st(2000, 1, 1, 6);
  SYSTEMTIME rr = st(2007, 0, 0, 0);
  const Row rows[] = {
      {"05-Mar-1999", "DD-MON-YYYY", march5},
      {"2451545", "J", j2000},
      {"07", "RR", rr},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.text);
    std::u16string text = u16(r.text), model = u16(r.model);
    // Zeroed to match the start that parseDate uses when the caller gives none; otherwise the
    // fields that the model skips would differ.
    SYSTEMTIME c{};
    ASSERT_EQ(lxStringToDateW(enUS, &c, &ref, lx(text), static_cast<int>(text.size()), lx(model)), 0);
    EXPECT_TRUE(same(parseDate(enUS, text, model, ref), c));
    EXPECT_TRUE(same(parseDate(enUS, text, model, ref), r.want));
    EXPECT_TRUE(same(parseDateAnsi(enUS, std::string_view(r.text), std::string_view(r.model), ref), r.want));
  }
  // Fields the model does not set keep the start's values.
  SYSTEMTIME start = st(1, 2, 3, 4, 5, 6, 7);
  // The model sets the year alone: 1 becomes 1999, while month 2 and second 7 survive from the
  // start.
  SYSTEMTIME got = parseDate(enUS, u"1999", u"YYYY", ref, start);
  EXPECT_EQ(got.wYear, 1999);
  EXPECT_EQ(got.wMonth, 2);
  EXPECT_EQ(got.wSecond, 7);

  // The type of the reference date picks the overload, so passing a KeldanDate makes parseDate
  // return one too.
  const KeldanDate kref{1995, 6, 1, 0, 0, 0};
  KeldanDate kc{};
  std::u16string text = u"2000-01-02", model = u"YYYY-MM-DD";
  ASSERT_EQ(lxStrToKeldanDateW(enUS, &kc, &kref, lx(text), 10, lx(model)), 0);
  KeldanDate kd = parseDate(enUS, text, model, kref);
  EXPECT_EQ(std::memcmp(&kd, &kc, sizeof kd), 0);
  EXPECT_EQ(kd.year, 2000);
  EXPECT_EQ(kd.day, 2);
  KeldanDate ka = parseDateAnsi(enUS, std::string_view("2000-01-02"), std::string_view("YYYY-MM-DD"), kref);
  EXPECT_EQ(ka.year, 2000);
  EXPECT_EQ(ka.month, 1);
}

TEST(CxxDate, ParseFailuresThrow) {
  const SYSTEMTIME ref = st(1995, 6, 1, 4);
  // A model that cannot be used for reading gives LXERR_FORMAT; a text that does not fit a usable
  // model gives LXERR_INVALID.
  expectError(LXERR_FORMAT, "LXERR_FORMAT", [&] { parseDate(enUS, u"1", u"Q", ref); });
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { parseDate(enUS, u"5/3/1999", u"DD/MM/YYYY", ref); });
  expectError(LXERR_INVALID, "LXERR_INVALID",
              [&] { parseDateAnsi(enUS, std::string_view("5/3/1999"), std::string_view("DD/MM/YYYY"), ref); });
  const KeldanDate kref{1995, 6, 1, 0, 0, 0};
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { parseDate(enUS, u"12:00 AM", u"HH:MI am", kref); });
  // The length parameter is 16 bits: a longer text is refused before the call.
  std::u16string huge(40000, u'1');
  // The largest signed 16-bit length is 32767; cut to that type, 40000 would turn into -25536.
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { parseDate(enUS, huge, u"J", ref); });
}

TEST(CxxDate, ConvertPictureIsTheCCall) {
  struct Row {
    std::string picture, want;
  };
  // Windows pictures choose padding by letter count, the result by toggling FM. In "h:mm tt" the
  // single h needs FM to stop padding, and mm needs a second FM to resume it.
  const Row rows[] = {
      {"dd/MM/yyyy", "dd/mm/FMyyyy"},
      {"h:mm tt", "FMhh:FMmi am"},
      {"", ""},
      // Each letter that is no picture element becomes three characters: more than the first buffer.
      {std::string(40, 'x'), [] {
         // 40 letters of three characters each make 120.
         std::string s;
         for (int i = 0; i < 40; ++i) s += "\"x\"";
         return s;
       }()},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.picture);
    std::u16string picture = u16(r.picture);
    std::u16string c(512, u'\0');
    int n = lxConvertDateFormatW(enUS, lx(c), 512, lx(picture));
    ASSERT_GE(n, 0);
    c.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(convertDateFormat(enUS, picture), c);
    EXPECT_EQ(convertDateFormat(enUS, picture), u16(r.want));
    EXPECT_EQ(convertDateFormatAnsi(enUS, std::string_view(r.picture)), r.want);
  }
}

TEST(CxxStrftime, IsTheCCall) {
  const SYSTEMTIME t = st(1996, 3, 5, 2, 13, 4, 5);
  for (const std::string &format : {std::string("%d/%m/%y"), std::string("%H:%M:%S %j"), std::string("%Y%%"),
                                    std::string(100, '-') + "%d"}) {
    SCOPED_TRACE(format);
    std::u16string f = u16(format);
    std::u16string c(512, u'\0');
    // The count leaves out the terminator, so resizing to it keeps exactly the text.
    int n = lxstrftimeW(enUS, lx(c), 512, lx(f), &t);
    ASSERT_GE(n, 0);
    c.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(talvex::strftime(enUS, f, t), c);
    std::string a(512, '\0');
    n = lxstrftimeA(enUS, a.data(), 512, format.c_str(), &t);
    ASSERT_GE(n, 0);
    a.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(talvex::strftimeAnsi(enUS, std::string_view(format), t), a);
  }
  EXPECT_EQ(talvex::strftime(enUS, u"%d/%m/%y", t), u"05/03/96");
  EXPECT_EQ(talvex::strftimeAnsi(enUS, std::string_view("%m/%d/%y"), t), "03/05/96");
  expectError(LXERR_FORMAT, "LXERR_FORMAT", [&] { talvex::strftime(enUS, u"%q", t); });
  // The whole date is checked, not just the day that the format prints. Here month 13 gives
  // LXERR_INVALID, where formatDate reports LXERR_LOCALE for a SYSTEMTIME.
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { talvex::strftimeAnsi(enUS, std::string_view("%d"), st(1996, 13, 1, 0)); });
}

// Numbers in bare form.
const Number n1234_5 = {0xC2, 0x0D, 0x23, 0x33};
// These are the bytes of n1234_5 without the last one. The bare form has no length byte, so the
// vector's size alone tells where a number ends.
const Number n1234 = {0xC2, 0x0D, 0x23};
const Number n12345 = {0xC3, 0x02, 0x18, 0x2E};
const Number n1994 = {0xC2, 0x14, 0x5F};
const Number nMinus1 = {0x3E, 0x64, 0x66};

TEST(CxxNumber, FormatIsTheCCall) {
  struct Row {
    Number number;
    std::string model, want;
  };
  // A model without MI or FM keeps a column in front for the sign: "9,999.99" is 8 characters but
  // its text has 9. With MI the sign goes behind instead, and FM removes the padding, as the two
  // Roman rows show.
  const Row rows[] = {
      {n1234_5, "9,999.99", " 1,234.50"},
      {n1234, "9,999,999", "     1,234"},
      {nMinus1, "999MI", "  1-"},
      {n1994, "RN", "        MCMXCIV"},
      {n1994, "FMrn", "mcmxciv"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.model);
    std::u16string model = u16(r.model);
    std::u16string c(256, u'\0');
    int n = lxKeldanNumberToStrW(enUS, lx(c), 256, r.number.data(), static_cast<int>(r.number.size()), lx(model));
    ASSERT_GE(n, 0);
    c.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(formatNumber(enUS, r.number, model), c);
    EXPECT_EQ(formatNumber(enUS, r.number, model), u16(r.want));
    EXPECT_EQ(formatNumberAnsi(enUS, r.number, std::string_view(r.model)), r.want);
  }
  EXPECT_EQ(formatNumber(enUS, 1234.5, u"9,999.99"), u" 1,234.50");
  EXPECT_EQ(formatNumberAnsi(enUS, -1234.5, std::string_view("9,999.99")), "-1,234.50");
}

TEST(CxxNumber, FormatFailuresThrow) {
  // The comma is a literal separator and D the locale's decimal mark; one model may not mix the
  // two styles. The number itself fits, as "9,999.99" shows.
  expectError(LXERR_FORMAT, "LXERR_FORMAT", [] { formatNumber(enUS, n1234_5, u"9,999D99"); });
  // Too wide for the model: a bigger buffer does not help, and the status is passed on.
  expectError(LXERR_NOROOM, "LXERR_NOROOM", [] { formatNumber(enUS, n12345, u"999"); });
  expectError(LXERR_NOROOM, "LXERR_NOROOM", [] { formatNumberAnsi(enUS, 12345.0, std::string_view("999")); });
  expectError(LXERR_INVALID, "LXERR_INVALID", [] { formatNumber(enUS, Number{0x80}, u"RN"); });
  // A number of no bytes is an error, not zero.
  expectError(LXERR_INVALID, "LXERR_INVALID", [] { formatNumber(enUS, Number{}, u"999"); });
}

TEST(CxxNumber, ParseIsTheCCall) {
  // The C call stores a length byte followed by that many number bytes, which is why the
  // comparison below starts at counted + 1. Its return value is the count of characters read.
  unsigned char counted[22] = {0};
  ASSERT_EQ(lxStrToKeldanNumberA(enUS, "1,234.50", 8, "9,999.99", counted), 8);
  ParsedNumber a = parseNumberAnsi(enUS, std::string_view("1,234.50"), std::string_view("9,999.99"));
  EXPECT_EQ(a.number, Number(counted + 1, counted + 1 + counted[0]));
  EXPECT_EQ(a.number, n1234_5);
  EXPECT_EQ(a.used, 8u);
  ParsedNumber w = parseNumber(enUS, u"-5", u"999");
  EXPECT_EQ(w.number, (Number{0x3E, 0x60, 0x66}));
  EXPECT_EQ(w.used, 2u);
  // The wide form reports every failure of the reader as LXERR_LOCALE, the ANSI form its own code.
  expectError(LXERR_LOCALE, "LXERR_LOCALE", [] { parseNumber(enUS, u"12,34.5", u"9,999.99"); });
  expectError(LXERR_INVALID, "LXERR_INVALID",
              [] { parseNumberAnsi(enUS, std::string_view("12,34.5"), std::string_view("9,999.99")); });
  // RN works for formatting only; it cannot be read back.
  expectError(LXERR_FORMAT, "LXERR_FORMAT", [] { parseNumberAnsi(enUS, std::string_view("1"), std::string_view("RN")); });

  EXPECT_EQ(parseFloat(enUS, u"1,234.50", u"9,999.99"), 1234.5);
  EXPECT_EQ(parseFloatAnsi(enUS, std::string_view("1,234.50"), std::string_view("9,999.99")),
            lxStringToFloatA(enUS, "1,234.50", 8, "9,999.99"));
  // Unreadable text gives 0.0 without throwing, so a caller cannot tell it from a real zero;
  // parseNumberAnsi reports such failures.
  EXPECT_EQ(parseFloatAnsi(enUS, std::string_view("abc"), std::string_view("999")), 0.0);
}

TEST(CxxInt, TextIsTheCCall) {
  struct Row {
    int value;
    unsigned width;
    bool group;
    std::string want;
  };
  // A width counts sign and separators and is filled with zeros: -1234 at width 8 is "-001,234".
  // Width 0 means no padding. The smallest int is written as a subtraction because 2147483648 does
  // not fit an int.
  const Row rows[] = {
      {0, 0, false, "0"},           {-5, 0, false, "-5"},       {1234567, 0, true, "1,234,567"},
      {-1234, 8, true, "-001,234"}, {-2147483647 - 1, 0, false, "-2147483648"},
      {7, 40, false, std::string(39, '0') + "7"},  // wider than the first buffer
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.want);
    std::u16string c(64, u'\0');
    int n = lxIntToStringW(enUS, lx(c), 64, r.value, r.width, r.group);
    ASSERT_GE(n, 0);
    c.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(intToString(enUS, r.value, r.width, r.group), c);
    EXPECT_EQ(intToString(enUS, r.value, r.width, r.group), u16(r.want));
    EXPECT_EQ(intToStringAnsi(enUS, r.value, r.width, r.group), r.want);
  }
  // A width other than 0 is also a limit: five digits do not fit in 2.
  expectError(LXERR_NOROOM, "LXERR_NOROOM", [] { intToString(enUS, 12345, 2); });
  expectError(LXERR_NOROOM, "LXERR_NOROOM", [] { intToStringAnsi(enUS, 12345, 2); });

  struct ReadRow {
    std::string text;
    bool group;
    int value;
    std::size_t used;
  };
  // Reading stops at the first unit that does not belong to the number, which is no error. Thus
  // "1,234" gives 1234 with 5 units used when grouping is on, but 1 with 1 unit used when it is
  // off.
  const ReadRow reads[] = {
      {"42abc", false, 42, 2}, {"-42", false, -42, 3}, {"+42", false, 42, 3},
      {"1,234", true, 1234, 5}, {"1,234", false, 1, 1}, {"2147483647", false, 2147483647, 10},
  };
  for (const ReadRow &r : reads) {
    SCOPED_TRACE(r.text);
    std::u16string text = u16(r.text);
    const LXWCHAR *end = nullptr;
    // Starts nonzero, so the check for 0 proves that the call wrote a status.
    int status = 1;
    int v = lxStringToIntW(enUS, lx(text), static_cast<int>(text.size()), r.group, &end, &status);
    ASSERT_EQ(status, 0);
    ParsedInt w = stringToInt(enUS, text, r.group);
    EXPECT_EQ(w.value, v);
    EXPECT_EQ(w.used, static_cast<std::size_t>(end - lx(text)));
    EXPECT_EQ(w.value, r.value);
    EXPECT_EQ(w.used, r.used);
    ParsedInt a = stringToIntAnsi(enUS, std::string_view(r.text), r.group);
    EXPECT_EQ(a.value, r.value);
    EXPECT_EQ(a.used, r.used);
  }
  // Leading blanks are not skipped, so the text counts as having no digits.
  expectError(LXERR_NODIGITS, "LXERR_NODIGITS", [] { stringToInt(enUS, u" 42"); });
  expectError(LXERR_NODIGITS, "LXERR_NODIGITS", [] { stringToIntAnsi(enUS, std::string_view("+")); });
  expectError(LXERR_NOROOM, "LXERR_NOROOM", [] { stringToInt(enUS, u"2147483648"); });
}

TEST(CxxPicture, NumberAndCurrencyModelsAreTheCCall) {
  // Writable arrays, since the format structures hold non-const pointers; they must outlive the
  // structures.
  char16_t dot[] = u".", comma[] = u",", usd[] = u"USD";
  NUMBERFMTW nf{2, 1, 3, reinterpret_cast<LXWCHAR *>(dot), reinterpret_cast<LXWCHAR *>(comma), 1};
  // The size includes the terminator, so 20 leaves 19 characters, and the model is filled with
  // digit places up to that limit.
  EXPECT_EQ(convertNumberFormat(enUS, nf, 20), u"FM09G999G999G999D99");
  // Order 3 puts the minus behind the number. The S for it takes one of the 19 characters, so the
  // leading "09" shrinks to "0".
  nf.NegativeOrder = 3;
  EXPECT_EQ(convertNumberFormat(enUS, nf, 20), u"FM0G999G999G999D99S");
  std::u16string longest = convertNumberFormat(enUS, nf);
  EXPECT_EQ(longest.size(), 64u);
  std::u16string c(65, u'\0');
  ASSERT_EQ(lxConvertNumberFormatW(enUS, lx(c), 65, &nf), 64);
  EXPECT_EQ(longest, c.substr(0, 64));
  char adot[] = ".", acomma[] = ",", ausd[] = "USD";
  NUMBERFMTA na{2, 1, 3, adot, acomma, 1};
  EXPECT_EQ(convertNumberFormatAnsi(enUS, na, 20), "FM09G999G999G999D99");
  nf.NegativeOrder = 0;
  expectError(LXERR_NOROOM, "LXERR_NOROOM", [&] { convertNumberFormat(enUS, nf, 6); });

  CURRENCYFMTW cf{2, 1, 3, reinterpret_cast<LXWCHAR *>(dot), reinterpret_cast<LXWCHAR *>(comma), 0, 0,
                  reinterpret_cast<LXWCHAR *>(usd)};
  std::u16string cc(20, u'\0');
  ASSERT_EQ(lxConvertCurrencyFormatW(enUS, lx(cc), 20, &cf), 19);
  std::u16string model = convertCurrencyFormat(enUS, cf, 20);
  EXPECT_EQ(model, cc.substr(0, 19));
  EXPECT_EQ(model.substr(0, 3), u"FMC");  // the locale's international symbol
  // Characters 14 to 18, the end of the 19: two decimals, then PT for negative amounts in
  // parentheses, as negative order 0 asks.
  EXPECT_EQ(model.substr(14), u"D99PT");
  CURRENCYFMTA ca{2, 1, 3, adot, acomma, 0, 0, ausd};
  EXPECT_EQ(convertCurrencyFormatAnsi(enUS, ca, 20), narrow(std::basic_string<wchar>(model.begin(), model.end())));
  expectError(LXERR_NOROOM, "LXERR_NOROOM", [&] { convertCurrencyFormatAnsi(enUS, ca, 2); });
}

}  // namespace
}  // namespace talvex::test
