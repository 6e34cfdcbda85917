// The ANSI form of each function agrees with its wide form wherever the text converts: the same
// call, once with UCS-2 texts and once with the same texts in the locale's ANSI code page, gives
// the same status, and the same text once the ANSI result is read back in that code page.
#include "support/support.h"
#include "lingdata/lingdata.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talvex {
namespace {

using namespace win;
using WString = std::basic_string<wchar>;

// The pointer is borrowed from the string and lasts only as long as it does. A temporary, as in
// w(dateModel(c.text)), lives until the end of the full expression that holds the call, which is
// long enough for an argument. Keeping the pointer any longer needs a named string, such as
// `model` in the rows that read their own text back.
const LXWCHAR *w(const WString &s) { return reinterpret_cast<const LXWCHAR *>(s.c_str()); }
LXWCHAR *w(wchar *s) { return reinterpret_cast<LXWCHAR *>(s); }

// Asks the platform for the code page as decimal text and parses it: for 0x0409 the text is "1252"
// and the result 1252. The zeroed buffer reads as 0 if nothing is written to it.
unsigned ansiCodePageOf(LCID lcid) {
  char text[8] = {};
  win::GetLocaleInfoA(lcid, LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text);
  return static_cast<unsigned>(std::atoi(text));
}

// The text in the code page, when every unit converts exactly.
std::optional<std::string> toAnsi(unsigned cp, const WString &s) {
  // WideCharToMultiByte treats a length of 0 as an error and returns 0, so the empty text is
  // answered here, before the check below could take it for a failed conversion.
  if (s.empty()) return std::string();
  char out[512];
  BOOL usedDefault = 0;
  const int n = win::WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), out, sizeof out, nullptr,
                                         &usedDefault);
  // n is 0 when the call fails, for instance when the text needs more than the 512 bytes of `out`.
  // usedDefault is set when the default character took the place of a unit; such a text would
  // differ from the wide one before any function under test had run.
  if (n <= 0 || usedDefault) return std::nullopt;
  return std::string(out, static_cast<std::size_t>(n));
}

// n is often the result of an ANSI function and can be a negative status. That gives an empty text
// here, and textResult reports the status from n instead. Only the n bytes counted are read, so no
// NUL is needed behind them.
WString fromAnsi(unsigned cp, const char *s, int n) {
  if (n <= 0) return {};
  wchar out[512];
  const int m = win::MultiByteToWideChar(cp, 0, s, n, out, 512);
  return WString(out, static_cast<std::size_t>(m > 0 ? m : 0));
}

// A result boiled down for comparison: the status, or the text written.
std::string textResult(int n, const WString &text) {
  // The prefixes keep a failure apart from a text: n = 0 with an empty text gives "text ''", while
  // a negative n gives "status" with its number and ignores the text.
  return n < 0 ? "status " + std::to_string(n) : "text '" + test::narrow(text) + "'";
}

// `cp` follows from `lcid`, and `ansi` from `text` and `cp`, so the members belong together. The
// handle is the test's, which closes it after the last row; a row must leave it open.
struct Call {
  LCID lcid;
  unsigned cp;
  LXHANDLE handle;
  WString text;      // the row's text, wide
  std::string ansi;  // the same in the locale's code page
};

// Each function makes its whole sequence of calls in one form and writes everything worth
// comparing into a string. The test only checks the two strings for equality, so bytes and units
// have to be brought to one measure inside the row.
struct Row {
  const char *pair;
  // The wide call's result and the ANSI call's result, each boiled down.
  std::function<std::string(const Call &)> wide, narrow;
};

// The third field of a SYSTEMTIME is the day of the week and the fourth the day: Thursday, 29
// February 2024, 13:45:30.
const SYSTEMTIME sampleTime = {2024, 2, 4, 29, 13, 45, 30, 0};
// The same moment in a record that has no weekday field, so the day name the model asks for has to
// be worked out from the date.
const KeldanDate sampleKeldan = {2024, 2, 29, 13, 45, 30};
// The first byte counts the 4 bytes behind it. The row that parses a number back relies on the
// same form to know how much of its buffer to compare.
const unsigned char sampleNumber[] = {4, 0xC2, 13, 35, 51};  // 1234.5, counted

// A date model with the row's text as a quoted literal.
WString dateModel(const WString &text) { return test::wide("FMDay DD Month YYYY \"") + text + test::wide("\" HH:MI am"); }
// Has to spell the same model as dateModel. The fixed part is ASCII, so the two differ only in the
// encoding of the quoted text. A double quote in that text would end the literal early.
std::string dateModelA(const std::string &text) { return "FMDay DD Month YYYY \"" + text + "\" HH:MI am"; }

// The functions capture nothing and work from the Call alone. Where the row's text goes into an
// output buffer, the ANSI buffer has twice the wide one's room, because a character of one unit
// can take two bytes in a double-byte code page.
std::vector<Row> rows() {
  return {
      {"lxMapString upper",
       [](const Call &c) {
         wchar out[128];
         const int n = lxMapStringW(c.handle, LXMAP_UPPERCASE | LXMAP_LENGTHGIVEN, w(out), 128, w(c.text),
                                    static_cast<int>(c.text.size()));
         // The returned count, not a NUL, says where the text ends. A negative status must not
         // reach the length, where it would turn into a huge unsigned value.
         return textResult(n, WString(out, n > 0 ? static_cast<std::size_t>(n) : 0));
       },
       [](const Call &c) {
         char out[256];
         const int n = lxMapStringA(c.handle, LXMAP_UPPERCASE | LXMAP_LENGTHGIVEN, out, 256, c.ansi.data(),
                                    static_cast<int>(c.ansi.size()));
         // n counts bytes here. In code page 932 the 8 characters of "日本語のテキスト" are 16 bytes,
         // which read back as 8 units, so the texts can agree although the counts do not.
         return textResult(n, fromAnsi(c.cp, out, n));
       }},
      {"lxMapString initial capitals",
       [](const Call &c) {
         wchar out[128];
         const int n = lxMapStringW(c.handle, LXMAP_INITCAP | LXMAP_LENGTHGIVEN, w(out), 128, w(c.text),
                                    static_cast<int>(c.text.size()));
         return textResult(n, WString(out, n > 0 ? static_cast<std::size_t>(n) : 0));
       },
       [](const Call &c) {
         char out[256];
         const int n = lxMapStringA(c.handle, LXMAP_INITCAP | LXMAP_LENGTHGIVEN, out, 256, c.ansi.data(),
                                    static_cast<int>(c.ansi.size()));
         return textResult(n, fromAnsi(c.cp, out, n));
       }},
      {"lxCompareString against its upper case, ignoring case",
       [](const Call &c) {
         wchar upper[128];
         const int n = lxMapStringW(c.handle, LXMAP_UPPERCASE | LXMAP_LENGTHGIVEN, w(upper), 128, w(c.text),
                                    static_cast<int>(c.text.size()));
         const int r = lxCompareStringW(c.handle, LXCMP_IGNORECASE, w(c.text), -1, w(upper), n);
         const int s = lxCompareStringW(c.handle, 0, w(c.text), -1, w(upper), n);
         // Only the signs are kept, so the forms may differ in the size of a nonzero result. The
         // two signs stand side by side: equal without case and greater with it gives "01".
         return std::to_string(r < 0 ? -1 : r > 0) + std::to_string(s < 0 ? -1 : s > 0);
       },
       [](const Call &c) {
         char upper[256];
         const int n = lxMapStringA(c.handle, LXMAP_UPPERCASE | LXMAP_LENGTHGIVEN, upper, 256, c.ansi.data(),
                                    static_cast<int>(c.ansi.size()));
         const int r = lxCompareStringA(c.handle, LXCMP_IGNORECASE, c.ansi.c_str(), -1, upper, n);
         const int s = lxCompareStringA(c.handle, 0, c.ansi.c_str(), -1, upper, n);
         return std::to_string(r < 0 ? -1 : r > 0) + std::to_string(s < 0 ? -1 : s > 0);
       }},
      {"lxGetSortKey",
       [](const Call &c) {
         unsigned char key[512];
         // Starts at a value that is no count, so a form that does not store what is left over
         // shows in the result.
         int left = -1;
         const int n = lxGetSortKeyW(c.handle, key, sizeof key, w(c.text), static_cast<unsigned>(c.text.size()), &left);
         // Both forms give the key as bytes, so it is compared as it stands, without a code page.
         // Building the string from n keeps any zero byte inside the key, where a NUL-terminated
         // copy would stop.
         return std::to_string(left) + ":" + std::string(reinterpret_cast<char *>(key), n > 0 ? n : 0);
       },
       [](const Call &c) {
         unsigned char key[512];
         int left = -1;
         const int n = lxGetSortKeyA(c.handle, key, sizeof key, c.ansi.data(), static_cast<int>(c.ansi.size()), &left);
         return std::to_string(left) + ":" + std::string(reinterpret_cast<char *>(key), n > 0 ? n : 0);
       }},
      {"lxDateToString",
       [](const Call &c) {
         wchar out[256];
         const int n = lxDateToStringW(c.lcid, w(out), 256, w(dateModel(c.text)), &sampleTime);
         return textResult(n, WString(out, n > 0 ? static_cast<std::size_t>(n) : 0));
       },
       [](const Call &c) {
         char out[512];
         const int n = lxDateToStringA(c.lcid, out, 512, dateModelA(c.ansi).c_str(), &sampleTime);
         return textResult(n, fromAnsi(c.cp, out, n));
       }},
      {"lxKeldanDateToStr",
       [](const Call &c) {
         wchar out[256];
         const int n = lxKeldanDateToStrW(c.lcid, w(out), 256, w(dateModel(c.text)), &sampleKeldan);
         return textResult(n, WString(out, n > 0 ? static_cast<std::size_t>(n) : 0));
       },
       [](const Call &c) {
         char out[512];
         const int n = lxKeldanDateToStrA(c.lcid, out, 512, dateModelA(c.ansi).c_str(), &sampleKeldan);
         return textResult(n, fromAnsi(c.cp, out, n));
       }},
      {"lxStringToDate of the locale's own date text",
       [](const Call &c) {
         wchar text[256];
         const WString model = test::wide("DD Month YYYY HH24:MI");
         const int n = lxDateToStringW(c.lcid, w(text), 256, w(model), &sampleTime);
         SYSTEMTIME st{}, ref = sampleTime;
         const int r = lxStringToDateW(c.lcid, &st, &ref, w(text), n, w(model));
         // Packs the fields into one decimal number: 29 February 2024, 13:45 gives 202402291345.
         // The LL is needed because the year's part alone, 202400000000, does not fit in 32 bits.
         // Seconds are left out, as the model has none.
         return std::to_string(r) + ":" + std::to_string(st.wYear * 100000000LL + st.wMonth * 1000000 +
                                                          st.wDay * 10000 + st.wHour * 100 + st.wMinute);
       },
       [](const Call &c) {
         char text[512];
         const char model[] = "DD Month YYYY HH24:MI";
         const int n = lxDateToStringA(c.lcid, text, 512, model, &sampleTime);
         SYSTEMTIME st{}, ref = sampleTime;
         const int r = lxStringToDateA(c.lcid, &st, &ref, text, n, model);
         return std::to_string(r) + ":" + std::to_string(st.wYear * 100000000LL + st.wMonth * 1000000 +
                                                          st.wDay * 10000 + st.wHour * 100 + st.wMinute);
       }},
      {"lxConvertDateFormat",
       [](const Call &c) {
         wchar out[256];
         // The row's text sits between single quotes as a literal of the picture, so an apostrophe
         // in it would end the literal.
         const int n = lxConvertDateFormatW(c.lcid, w(out), 256, w(test::wide("dddd, d MMMM yyyy '") + c.text + test::wide("'")));
         return textResult(n, WString(out, n > 0 ? static_cast<std::size_t>(n) : 0));
       },
       [](const Call &c) {
         char out[512];
         const int n = lxConvertDateFormatA(c.lcid, out, 512, ("dddd, d MMMM yyyy '" + c.ansi + "'").c_str());
         return textResult(n, fromAnsi(c.cp, out, n));
       }},
      {"lxstrftime",
       [](const Call &c) {
         wchar out[256];
         // The text becomes part of the format, so a percent sign in it would be read as the start
         // of a directive.
         const int n = lxstrftimeW(c.lcid, w(out), 256, w(test::wide("%A %d %B %Y ") + c.text), &sampleTime);
         return textResult(n, WString(out, n > 0 ? static_cast<std::size_t>(n) : 0));
       },
       [](const Call &c) {
         char out[512];
         const int n = lxstrftimeA(c.lcid, out, 512, ("%A %d %B %Y " + c.ansi).c_str(), &sampleTime);
         return textResult(n, fromAnsi(c.cp, out, n));
       }},
      {"lxIntToString grouped",
       [](const Call &c) {
         wchar out[64];
         const int n = lxIntToStringW(c.lcid, w(out), 64, -1234567, 0, 1);
         return textResult(n, WString(out, n > 0 ? static_cast<std::size_t>(n) : 0));
       },
       [](const Call &c) {
         char out[64];
         const int n = lxIntToStringA(c.lcid, out, 64, -1234567, 0, 1);
         return textResult(n, fromAnsi(c.cp, out, n));
       }},
      {"lxKeldanNumberToStr",
       [](const Call &c) {
         wchar out[64];
         const int n = lxKeldanNumberToStrW(c.lcid, w(out), 64, sampleNumber, 0, w(test::wide("L9G999D99")));
         return textResult(n, WString(out, n > 0 ? static_cast<std::size_t>(n) : 0));
       },
       [](const Call &c) {
         char out[64];
         const int n = lxKeldanNumberToStrA(c.lcid, out, 64, sampleNumber, 0, "L9G999D99");
         return textResult(n, fromAnsi(c.cp, out, n));
       }},
      {"lxStrToKeldanNumber of the locale's own number text",
       [](const Call &c) {
         wchar text[64];
         const WString model = test::wide("9G999D99");
         const int n = lxKeldanNumberToStrW(c.lcid, w(text), 64, sampleNumber, 0, w(model));
         unsigned char number[24] = {};
         const int r = lxStrToKeldanNumberW(c.lcid, w(WString(text, n > 0 ? n : 0)), n, w(model), number);
         // The count byte decides how much is compared: with number[0] = 4 it is 5 bytes. If the
         // parse stores nothing, the zeroed buffer gives a single zero byte, and the status in
         // front tells the failure.
         return std::to_string(r) + ":" + std::string(reinterpret_cast<char *>(number), 1 + number[0]);
       },
       [](const Call &c) {
         char text[64];
         const int n = lxKeldanNumberToStrA(c.lcid, text, 64, sampleNumber, 0, "9G999D99");
         unsigned char number[24] = {};
         const int r = lxStrToKeldanNumberA(c.lcid, std::string(text, n > 0 ? n : 0).c_str(), n, "9G999D99", number);
         return std::to_string(r) + ":" + std::string(reinterpret_cast<char *>(number), 1 + number[0]);
       }},
      {"lxFloatToString",
       [](const Call &c) {
         wchar out[64];
         const int n = lxFloatToStringW(c.lcid, w(out), 64, -9876.25, w(test::wide("FM99G999D999")));
         return textResult(n, WString(out, n > 0 ? static_cast<std::size_t>(n) : 0));
       },
       [](const Call &c) {
         char out[64];
         const int n = lxFloatToStringA(c.lcid, out, 64, -9876.25, "FM99G999D999");
         return textResult(n, fromAnsi(c.cp, out, n));
       }},
      {"lxReplaceSubstring",
       [](const Call &c) {
         wchar out[256];
         unsigned left = 0;
         // The second and third characters: "tr" of "Straße Ärger", which becomes "S<>aße Ärger".
         // substr throws when the text is empty, so each text of the table needs at least one
         // character.
         const WString pattern = c.text.substr(1, 2), replacement = test::wide("<>");
         // The source counts its NUL, as callers that want a terminated result do: a pattern or a
         // double-byte character is taken only where more source follows it.
         const int n = lxReplaceSubstringW(w(out), 256, w(c.text), static_cast<unsigned>(c.text.size() + 1), w(pattern),
                                           static_cast<unsigned>(pattern.size()), w(replacement), 2, &left);
         // What is left over is counted in units here and in bytes in the ANSI form. The two can
         // be compared because the room suffices for the whole source, which leaves 0 in both.
         return textResult(n, WString(out, n > 0 ? static_cast<std::size_t>(n) : 0)) + " left " + std::to_string(left);
       },
       [](const Call &c) {
         char out[512];
         unsigned left = 0;
         // The same two characters, in the code page.
         const std::string pattern = *toAnsi(c.cp, c.text.substr(1, 2));
         const int n = lxReplaceSubstringA(c.lcid, out, 512, c.ansi.c_str(), static_cast<unsigned>(c.ansi.size() + 1),
                                           pattern.data(), static_cast<unsigned>(pattern.size()), "<>", 2, &left);
         return textResult(n, fromAnsi(c.cp, out, n)) + " left " + std::to_string(left);
       }},
      {"lxPadString",
       [](const Call &c) {
         wchar out[64];
         // A size of 40 includes the NUL, so the padded text has 39 units: "EMP_NO" is followed by
         // 33 asterisks.
         const int n = lxPadStringW(w(out), 40, w(c.text), -1, '*');
         return textResult(n, WString(out, n > 0 ? static_cast<std::size_t>(n) : 0));
       },
       [](const Call &c) {
         // As many bytes as the wide text pads to units, so that both fill to the same text.
         char out[128];
         // Adds the bytes that the ANSI text has beyond the wide one. For the Japanese text that
         // is 40 + (16 - 8) = 48: 47 bytes before the NUL, 16 of text and 31 asterisks, just as
         // the wide form has 8 units and 31 asterisks.
         const int size = 40 + static_cast<int>(c.ansi.size() - c.text.size());
         const int n = lxPadStringA(out, size, c.ansi.c_str(), -1, '*');
         return textResult(n < 0 ? n : static_cast<int>(fromAnsi(c.cp, out, n).size()), fromAnsi(c.cp, out, n));
       }},
      {"lxStringSearch, linguistic, for the text's upper-case tail",
       [](const Call &c) {
         wchar upper[128];
         const int n = lxMapStringW(c.handle, LXMAP_UPPERCASE | LXMAP_LENGTHGIVEN, w(upper), 128, w(c.text),
                                    static_cast<int>(c.text.size()));
         // The last three units, or all of them when there are fewer. A failed mapping gives an
         // empty tail, which the search finds at position 0.
         const WString tail(upper + (n > 3 ? n - 3 : 0), upper + (n > 0 ? n : 0));
         const LXWCHAR *at = lxStringSearchW(c.handle, 1, w(c.text), -1, w(tail), -1);
         return at ? std::to_string(at - w(c.text)) : std::string("none");
       },
       [](const Call &c) {
         char upper[256];
         const int n = lxMapStringA(c.handle, LXMAP_UPPERCASE | LXMAP_LENGTHGIVEN, upper, 256, c.ansi.data(),
                                    static_cast<int>(c.ansi.size()));
         // The tail is cut after conversion to units. The last three bytes of a double-byte text
         // would begin in the middle of a character.
         const WString wideUpper = fromAnsi(c.cp, upper, n);
         const std::string tail = *toAnsi(c.cp, wideUpper.substr(wideUpper.size() > 3 ? wideUpper.size() - 3 : 0));
         const char *at = lxStringSearchA(c.handle, 1, c.ansi.c_str(), -1, tail.c_str(), -1);
         // The position in characters: the length of the text before it, read back.
         return at ? std::to_string(fromAnsi(c.cp, c.ansi.c_str(), static_cast<int>(at - c.ansi.c_str())).size())
                   : std::string("none");
       }},
      {"lxValidateKeldanId",
       [](const Call &c) { return std::to_string(lxValidateKeldanIdW(w(c.text))); },
       [](const Call &c) { return std::to_string(lxValidateKeldanIdA(c.lcid, c.ansi.c_str())); }},
  };
}

// A new text must be free of quotes and percent signs, since the rows embed it in models, pictures
// and formats, and must fit their fixed buffers.
struct Locale {
  LCID lcid;
  const char *text;  // UTF-8; its characters convert into the locale's ANSI code page
};

// The texts cover accented Latin, Cyrillic, Greek and double-byte Japanese, and the Turkish dotted
// and dotless i, whose case pairs differ from the English ones. 0x0409 comes a second time with a
// plain ASCII name.
const Locale locales[] = {
    {0x0409, "Straße Ärger"}, {0x0407, "Grüße aus Köln"}, {0x040C, "Élève à côté"},
    {0x0419, "Привет мир"},   {0x0408, "Καλημέρα κόσμε"}, {0x0411, "日本語のテキスト"},
    {0x041F, "İstanbul ılık"}, {0x0409, "EMP_NO"},
};

TEST(AnsiAndWide, EveryPairAgreesWhereTheTextConverts) {
  const std::string data = test::bundledDataDir();
  if (data.empty()) GTEST_SKIP() << "no bundled data in this build";
  // Set before the reset and before the first handle is opened, so that no handle of this test is
  // made under the former setting. The variable is restored when the test's scope ends, after the
  // closing reset.
  test::ScopedEnv kdn("KDN_NLS", data);
  lingdata::resetForTests();
  int compared = 0;
  for (const Locale &locale : locales) {
    Call call{locale.lcid, ansiCodePageOf(locale.lcid), lxldefault(locale.lcid), test::wide(locale.text), {}};
    ASSERT_NE(call.handle, nullptr) << std::hex << locale.lcid;
    const std::optional<std::string> ansi = toAnsi(call.cp, call.text);
    ASSERT_TRUE(ansi.has_value()) << locale.text << " does not convert into code page " << call.cp;
    call.ansi = *ansi;
    for (const Row &row : rows()) {
      SCOPED_TRACE(testing::Message() << row.pair << ", " << std::hex << locale.lcid << ", " << locale.text);
      EXPECT_EQ(row.narrow(call), row.wide(call));
      ++compared;
    }
    EXPECT_EQ(lxldestroy(call.handle), 1);
  }
  // Guards against a pass that compared nothing, as an empty table would give.
  EXPECT_GT(compared, 0);
  lingdata::resetForTests();
}

}  // namespace
}  // namespace talvex
