// string_charset_test.cpp: the string helpers, code page and UTF-8 conversion and the thread
// locale of the C++ interface, each against the C call it wraps.
#include "cxx/cxx_fixture.h"

#include <stdexcept>
#include <vector>

namespace talvex::test {
namespace {

// Most tests walk a table of rows: the C function writes into an oversized buffer, the buffer is
// cut to the returned count, and the C++ result must equal both that and a literal, so an error
// common to both sides still shows. Rows are mostly kept as narrow strings; u16 widens them byte
// by byte, which is right for ASCII only. Text that cannot be converted or used up must raise an
// error with the expected LXERR code. The last test changes the locale of the running thread and
// so has to set it again at its end.
std::u16string u16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(CxxString, LengthConcatAndSearchAreTheCCall) {
  // The blank, empty and tab rows have no literal result here; for them only agreement with the C
  // call is checked.
  for (std::string s : {"ab  ", "a b", "   ", "", "ab\t\n"}) {
    SCOPED_TRACE(s);
    std::u16string w = u16(s);
    EXPECT_EQ(trimmedLength(w), static_cast<std::size_t>(lxSymStringLengthW(lx(w), static_cast<int>(w.size()))));
    EXPECT_EQ(trimmedLengthAnsi(enUS, s), static_cast<std::size_t>(lxSymStringLengthA(enUS, s.c_str(), -1)));
  }
  EXPECT_EQ(trimmedLength(u"ab  "), 2u);
  EXPECT_EQ(trimmedLengthAnsi(enUS, "a b "), 3u);

  struct Cat {
    int maximum;
    std::string want;
  };
  // The maximum limits what is taken from the second text, not the total: 2 takes "cd" of "cde", 0
  // takes nothing, and both -1 and 9 take all of it.
  for (const Cat &c : {Cat{2, "abcd"}, Cat{-1, "abcde"}, Cat{0, "ab"}, Cat{9, "abcde"}}) {
    SCOPED_TRACE(c.maximum);
    // The C call appends in place, so the buffer starts as a terminated "ab" with room to spare;
    // the zero fill supplies the terminator.
    std::u16string dest(16, u'\0');
    dest.replace(0, 2, u"ab");
    int n = lxstrncatW(lx(dest), reinterpret_cast<const LXWCHAR *>(u"cde"), c.maximum);
    // The count n includes the two units already in dest, so the cut gives the whole joined text.
    EXPECT_EQ(concatenate(u"ab", u"cde", c.maximum), dest.substr(0, static_cast<std::size_t>(n)));
    EXPECT_EQ(concatenate(u"ab", u"cde", c.maximum), u16(c.want));
    EXPECT_EQ(concatenateAnsi(std::string_view("ab"), std::string_view("cde"), c.maximum), c.want);
  }

  const std::size_t none = std::u16string_view::npos;
  EXPECT_EQ(findChar(u"abcb", u'b'), 1u);
  EXPECT_EQ(findChar(u"abcb", u'\0'), none);  // a NUL is never found
  EXPECT_EQ(findCharAnsi(enUS, "abcb", 'c'), 2u);
  std::u16string hay = u"abcbc";
  // The C call returns a pointer into the text, and subtracting the start turns it into the index
  // that the C++ form returns.
  EXPECT_EQ(findString(hay, u"cb"), static_cast<std::size_t>(lxstrnstrW(lx(hay), 5, reinterpret_cast<const LXWCHAR *>(u"cb"), 2) - lx(hay)));
  EXPECT_EQ(findString(hay, u"cb"), 2u);
  EXPECT_EQ(findString(hay, u""), 0u);
  EXPECT_EQ(findString(u"ab", u"abc"), none);
  EXPECT_EQ(findStringAnsi(enUS, "abcbc", "bc"), 1u);
  // Only the view is searched, though the text goes on behind it.
  EXPECT_EQ(findString(std::u16string_view(hay).substr(0, 3), u"cb"), none);
}

TEST(CxxString, ReplaceIsTheCCall) {
  struct Row {
    std::string text, pattern, replacement, want;
  };
  // The trailing NUL in some rows is counted as text, so the last real character has something
  // after it. In the third row each of three a's becomes "aa", giving six and the NUL: what was
  // put in is not searched again.
  const Row rows[] = {
      {std::string("abcb\0", 5), "b", "XY", std::string("aXYcXY\0", 7)},
      {"abcb", "b", "XY", "aXYcb"},  // a pattern is replaced only where more text follows it
      {std::string("aaa\0", 4), "a", "aa", std::string("aaaaaa\0", 7)},
      // Ten times longer than the text: more than the first buffer.
      {std::string(100, 'a') + '\0', "a", "xxxxxxxxxx", std::string(1000, 'x') + '\0'},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.want.size());
    std::u16string t = u16(r.text), p = u16(r.pattern), x = u16(r.replacement);
    std::u16string c(4096, u'\0');
    // Starting at 1 makes the zero check below prove that the call stored a count.
    unsigned left = 1;
    int n = lxReplaceSubstringW(lx(c), 4096, lx(t), static_cast<unsigned>(t.size()), lx(p),
                                static_cast<unsigned>(p.size()), lx(x), static_cast<unsigned>(x.size()), &left);
    ASSERT_EQ(left, 0u);
    c.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(replace(t, p, x), c);
    EXPECT_EQ(replace(t, p, x), u16(r.want));
    EXPECT_EQ(replaceAnsi(enUS, r.text, r.pattern, r.replacement), r.want);
  }
}

TEST(CxxString, ReplaceThatCannotUseUpItsTextThrows) {
  // In a double-byte code page a character is copied only when more text follows it.
  const LCID jaJP = 0x0411;
  // The two-byte character ends the text with nothing after it, so it cannot be copied. The next
  // call adds a NUL behind it and succeeds.
  expectError(LXERR_NOROOM, "LXERR_NOROOM", [&] { replaceAnsi(jaJP, "a\x82\xa0", "b", "c"); });
  EXPECT_EQ(replaceAnsi(jaJP, std::string("a\x82\xa0\0", 4), "a", "b"), std::string("b\x82\xa0\0", 4));
}

TEST(CxxString, PadAndIdentifiersAreTheCCall) {
  struct Row {
    std::string text;
    std::size_t width;
    std::string want;
  };
  // The width is exact: shorter text is filled, longer text is cut, and zero gives an empty
  // result.
  for (const Row &r : {Row{"abc", 5, "abc**"}, Row{"abcdefgh", 5, "abcde"}, Row{"abc", 0, ""}}) {
    SCOPED_TRACE(r.want);
    std::u16string t = u16(r.text);
    // The extra unit is for the terminator, so even width 0 passes a buffer of one unit.
    std::u16string c(r.width + 1, u'\0');
    int n = lxPadStringW(lx(c), static_cast<int>(r.width + 1), lx(t), -1, '*');
    c.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(pad(t, r.width, u'*'), c);
    EXPECT_EQ(pad(t, r.width, u'*'), u16(r.want));
    EXPECT_EQ(padAnsi(std::string_view(r.text), r.width, '*'), r.want);
  }
  EXPECT_EQ(pad(u"ab", 4), u"ab  ");

  struct Id {
    const char *name;
    bool valid;
  };
  // Digits, "$", "#" and "_" are accepted after a leading letter, while a leading digit or
  // underscore, a hyphen, quotes and the empty name are refused.
  for (const Id &id : {Id{"EMP", true}, Id{"emp_no", true}, Id{"A$B", true}, Id{"A#1", true}, Id{"1ABC", false},
                       Id{"_ABC", false}, Id{"A-B", false}, Id{"", false}, Id{"\"A\"", false}}) {
    SCOPED_TRACE(id.name);
    std::u16string w = u16(id.name);
    EXPECT_EQ(isValidIdentifier(w), lxValidateKeldanIdW(lx(w)) == 1);
    EXPECT_EQ(isValidIdentifier(w), id.valid);
    EXPECT_EQ(isValidIdentifierAnsi(enUS, id.name), id.valid);
  }
}

TEST(CxxCharset, ConvertIsTheCCall) {
  struct Row {
    std::string text;
    int from, to;
    std::string want;
  };
  // The row with an inner NUL shows that the length decides where the text ends. The last row
  // grows from 200 bytes to 400.
  const Row rows[] = {
      {"caf\xe9", 1252, 65001, "caf\xc3\xa9"},
      {"caf\xc3\xa9", 65001, 1252, "caf\xe9"},
      {"\xe3\x81\x82", 65001, 932, "\x82\xa0"},
      {std::string("a\0b", 3), 1252, 850, std::string("a\0b", 3)},
      {std::string(200, '\xe9'), 1252, 65001, [] {
         std::string s;
         for (int i = 0; i < 200; ++i) s += "\xc3\xa9";
         return s;
       }()},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.want.size());
    std::string c(1024, '\0');
    // The C call takes the target code page before the source text and the source page last;
    // convert takes from, then to.
    int n = lxgcnv(c.data(), 1024, r.to, r.text.data(), static_cast<int>(r.text.size()), r.from);
    ASSERT_GT(n, 0);
    c.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(convert(r.text, r.from, r.to), c);
    EXPECT_EQ(convert(r.text, r.from, r.to), r.want);
  }
  // Empty text is an error here, unlike in toUtf8, which returns an empty string for it.
  expectError(LXERR_INVALID, "LXERR_INVALID", [] { convert("", 1252, 65001); });

  EXPECT_EQ(sizeRatio(932, 1252), lxgratio(932, 1252));
  // The order of the pages matters: 932 first gives 2, 1252 first gives 1.
  EXPECT_EQ(sizeRatio(932, 1252), 2);
  EXPECT_EQ(sizeRatio(1252, 932), 1);
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [] { sizeRatio(1252, 12345); });
}

struct Bytes {
  std::vector<unsigned char> data;
  std::size_t at = 0;
  // Past the end it returns 0xFF and leaves the position alone, so the position never exceeds the
  // size.
  int next() { return at < data.size() ? data[at++] : 0xFF; }
};
int LXAPI cSource(void *context) { return static_cast<Bytes *>(context)->next(); }
int LXAPI cSink(void *context, int byte) {
  static_cast<Bytes *>(context)->data.push_back(static_cast<unsigned char>(byte));
  return 0;
}

TEST(CxxCharset, CharacterSourceAndSinkAreTheCCall) {
  const std::vector<unsigned char> text = {0x41, 0x82, 0xA0, 0x82};  // A, U+3042, a cut character
  // Each side reads its own copy, so the positions can be compared after every call: both must
  // consume the same number of bytes, also at the cut character.
  Bytes c{text}, w{text};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Only 0 means that a character was read, so -1 cannot pass for success if the call leaves it
    // untouched.
    int end = -1;
    unsigned short unit = lxwget(932, cSource, &c, &end);
    std::optional<char16_t> got = readChar(932, [&] { return w.next(); });
    EXPECT_EQ(got.has_value(), end == 0);
    if (got) {
      EXPECT_EQ(*got, unit);
    }
    EXPECT_EQ(w.at, c.at);
  }
  Bytes again{{0x41, 0x82, 0xA0}};
  EXPECT_EQ(readChar(932, [&] { return again.next(); }), std::optional<char16_t>(u'A'));
  EXPECT_EQ(readChar(932, [&] { return again.next(); }), std::optional<char16_t>(u'\u3042'));
  EXPECT_EQ(readChar(932, [&] { return again.next(); }), std::nullopt);

  Bytes cOut;
  std::vector<unsigned char> wOut;
  EXPECT_EQ(writeChar(932, u'\u3042', [&](unsigned char b) { wOut.push_back(b); }),
            lxwput(932, 0x3042, cSink, &cOut));
  EXPECT_EQ(wOut, cOut.data);
  EXPECT_EQ(wOut, (std::vector<unsigned char>{0x82, 0xA0}));

  // An exception of the callable ends the call and comes out of it.
  EXPECT_THROW(readChar(932, []() -> int { throw std::logic_error("source"); }), std::logic_error);
  int calls = 0;
  EXPECT_THROW(writeChar(932, u'\u3042',
                         [&](unsigned char) {
                           ++calls;
                           throw std::logic_error("sink");
                         }),
               std::logic_error);
  // The character has two bytes, so a count of 1 shows that the sink is not called again after it
  // throws.
  EXPECT_EQ(calls, 1);
}

TEST(CxxCharset, Utf8IsTheCCall) {
  struct Row {
    std::u16string ucs2;
    std::string utf8;
  };
  // An unpaired surrogate is written as three bytes and read back unchanged, so the round trip
  // holds for it too.
  const Row rows[] = {
      {u"A\u00e9\u20ac", "A\xc3\xa9\xe2\x82\xac"},
      {std::u16string(1, char16_t(0xD800)), "\xed\xa0\x80"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},  // a pair is one four-byte sequence
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {u"", ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.utf8.size());
    std::string c(64, '\0');
    unsigned left = 1;
    unsigned n = lxUCS2ToUTF8(reinterpret_cast<unsigned char *>(c.data()), 64, lx(r.ucs2),
                              static_cast<unsigned>(r.ucs2.size()), &left);
    c.resize(n);
    EXPECT_EQ(toUtf8(r.ucs2), c);
    EXPECT_EQ(toUtf8(r.ucs2), r.utf8);
    EXPECT_EQ(fromUtf8(r.utf8), r.ucs2);
  }
  // First a lead byte followed by a plain letter, then a three-byte sequence that stops after two.
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [] { fromUtf8("\xc3\x41"); });
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [] { fromUtf8("A\xe2\x82"); });
}

TEST(CxxThreadLocale, IsTheCCall) {
  EXPECT_EQ(setThreadLocale(u"GERMAN_GERMANY"), 0x0407u);
  // Letter case does not matter, and the suffix after the dot does not keep the name from
  // resolving.
  EXPECT_EQ(setThreadLocaleAnsi(std::string_view("german_switzerland.XYZ")), 0x0807u);
  EXPECT_EQ(setThreadLocale(u"AMERICAN_AMERICA"), lxsetlocaleA("AMERICAN_AMERICA"));
  EXPECT_EQ(setThreadLocale(std::string_view("american_america")), 0x0409u);
  // A name that does not resolve selects the system default, as the C call does.
  EXPECT_EQ(setThreadLocale(u"ZULU"), lxsetlocaleA(nullptr));
  // The unresolved name above left the system default selected, which later tests on this thread
  // would otherwise inherit.
  setThreadLocale(u"AMERICAN_AMERICA");
}

}  // namespace
}  // namespace talvex::test
