// The data compiler: what it refuses (with file and line), the bytes it writes, and that the text
// of the bundled sources survives text -> binary -> text.

#include "lxdatac/datac.h"
#include "lingdata/lingdata.h"
#include "support/lingfixture.h"
#include "support/support.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace talvex::datac;

namespace {

// A page statement and 16 rows of one byte value: 17 lines.
std::string pageText(const std::string &statement, const char *value = "01") {
  // The value goes into each row as raw text, so it must be two hex digits; callers pass a value
  // other than the default to tell one page's weights from another's.
  std::string s = statement + "\n";
  // Rows step by 16, so the labels run from 00: to f0: and together cover the 256 weight bytes
  // that a page of width 1 needs.
  for (int row = 0; row < 256; row += 16) {
    char label[8];
    std::snprintf(label, sizeof label, "%02x:", row);
    s += label;
    for (int i = 0; i < 16; ++i) s += std::string(" ") + value;
    s += "\n";
  }
  return s;
}

// Lines 1-2 header, 3-19 the main page; a case appends from line 20.
const std::string baseSort = "sort 0001 TEST\ninfo 00 01 00 00\n" + pageText("primary 00 width 1");

// Swaps one whole line for another and keeps its newline, so the line numbers after it stay valid.
// The search includes the newline before the row, so the row must exist and cannot be the first
// line; with two pages in the text, the earlier match is the one replaced.
std::string withRow(std::string text, const std::string &row, const std::string &replacement) {
  auto at = text.find("\n" + row);
  text.replace(at + 1, text.find('\n', at + 1) - at - 1, replacement);
  return text;
}

// Turns a refusal into its message text and an acceptance into a fixed marker, so both outcomes
// can be compared as strings. Only DataError is caught; another exception type escapes and fails
// the test.
std::string errorOf(const std::function<void()> &f) {
  try {
    f();
  } catch (const DataError &e) {
    return e.what();
  }
  return "(accepted)";
}

// Parsing and checking run as one step, so a case passes whichever of the two raises its message.
std::string sortError(const std::string &text) {
  return errorOf([&] {
    SortData s = parseSort(text, "t.txt");
    checkSort(s);
  });
}

std::string bootError(const std::string &text) {
  return errorOf([&] {
    BootData b = parseBoot(text, "b.txt");
    checkBoot(b);
  });
}

std::string manyExpansions() {
  std::string s;
  for (int u = 0x100; u < 0x200; ++u) {
    char line[64];
    std::snprintf(line, sizeof line, "expand U+%04X 10 10 01 01\n", u);
    s += line;
  }
  return s;
}

// The first member only labels a failure in the trace; the message is compared as a prefix, so a
// case may leave out the tail of a long message.
struct ErrorCase {
  const char *what;
  std::string source;
  std::string message;  // the start of the message, file and line first
};

TEST(DataCompiler, RefusesBadSortSources) {
  const ErrorCase cases[] = {
      {"weight byte 0", withRow(baseSort, "40:", "40: 01 00 01 01 01 01 01 01 01 01 01 01 01 01 01 01"),
       "t.txt:3: primary page 00: weight byte 41 is 0"},
      {"prefix plus width over 4", baseSort + pageText("primary 03 width 4 prefix f0") + "100: 01 01 01\n",
       "t.txt:20: primary page 03: the prefix byte plus width 4 makes 5 bytes"},
      {"width 5", baseSort + "primary 03 width 5\n", "t.txt:20: primary page 03: weight bytes 00..103 are not given"},
      {"bytes missing", baseSort.substr(0, baseSort.find("f0:")), "t.txt:3: primary page 00: weight bytes f0..ff are not given"},
      {"row past the page", withRow(baseSort, "f0:", "f8: 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01"),
       "t.txt:19: row f8 runs past the 256 weight bytes"},
      {"byte given twice", baseSort + "40: 05\n", "t.txt:20: weight byte 40 is given twice"},
      {"row outside a page", "sort 0001\n00: 01\n", "t.txt:2: a row of weights outside"},
      {"expansion without a main page",
       "sort 0001\ninfo 00 01 00 00\n" + pageText("primary 00 width 1 prefix f0") + "expand U+00DF 10 10 01 01\n",
       "t.txt:20: an expansion needs a primary page of width 1 without prefix"},
      {"expansion byte is a prefix", baseSort + pageText("primary 03 width 1 prefix f0") + "expand U+00DF f0 10 01 01\n",
       "t.txt:37: expansion of U+00DF: primary byte f0 is the prefix byte of page 03"},
      {"contraction byte is a prefix",
       baseSort + pageText("primary 03 width 1 prefix f0") + "contract U+0063 U+0068 f0 01\n",
       "t.txt:37: contraction U+0063 U+0068: primary byte f0 is the prefix byte of page 03"},
      {"letter weighs as a prefix", baseSort + pageText("primary 03 width 1 prefix 01"),
       "t.txt:3: the weight 01 of U+0000 is also the prefix byte of page 03"},
      {"contraction behind an expansion", baseSort + "expand U+0063 10 10 01 01\ncontract U+0063 U+0068 10 01\n",
       "t.txt:21: contraction U+0063 U+0068 is never used"},
      {"expansion weight 0", baseSort + "expand U+00DF 10 10 00 01\n", "t.txt:20: expansion of U+00DF: secondary byte is 0"},
      {"secondary page without primary", baseSort + pageText("secondary 03"),
       "t.txt:20: secondary page 03 has no primary page"},
      {"page twice", baseSort + pageText("primary 00 width 1"), "t.txt:20: primary page 00 is given twice"},
      {"divisor 0", withRow(baseSort, "info", "info 00 00 00 00"), "t.txt:1: info byte 1 is 0"},
      {"256 expansions", baseSort + manyExpansions(), "t.txt:275: more than 255 expansions"},
      {"expansion twice", baseSort + "expand U+00DF 10 10 01 01\nexpand U+00DF 11 11 01 01\n",
       "t.txt:21: expansion of U+00DF is given twice"},
      {"map pair never used", baseSort + "lower U+0049 -> U+0131\nlower U+0049 U+0307 -> U+0069\n",
       "t.txt:21: lower pair entry U+0049 U+0307 is never used"},
      {"map entry twice", baseSort + "upper U+0069 -> U+0130\nupper U+0069 -> U+0049\n",
       "t.txt:21: upper entry for U+0069 is given twice"},
      {"map with three outputs", baseSort + "upper U+00DF -> U+0053 U+0053 U+0053\n", "t.txt:20: upper needs one or two"},
      {"bad code unit", baseSort + "expand U+00G1 10 10 01 01\n", "t.txt:20: bad code unit \"U+00G1\""},
      {"byte out of range", baseSort + "expand U+00DF 100 10 01 01\n", "t.txt:20: primary byte 100 is out of range"},
      {"unknown statement", baseSort + "frob 1\n", "t.txt:20: unknown statement \"frob\""},
      {"no header", "info 00 01 00 00\n", "t.txt:1: the file must begin with"},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::string got = sortError(c.source);
    // substr clamps to the length of the text, so a message shorter than expected compares unequal
    // instead of throwing. The full message is printed on failure.
    EXPECT_EQ(got.substr(0, c.message.size()), c.message) << got;
  }
  // The counterpart to the table: an expansion and a contraction with no prefix page or duplicate
  // must pass, which shows that the refusals come from the faults and not from the statements
  // themselves.
  EXPECT_EQ(sortError(baseSort + "expand U+00DF 10 10 01 01\ncontract U+0063 U+0068 11 01\n"), "(accepted)");
}

TEST(DataCompiler, RefusesBadBootSources) {
  // Sort names are compared without regard to case, while ids are hexadecimal and limited to 16
  // bits, so 10000 is the first value out of range. The long name has 20 letters, one over the
  // limit. An error about something absent from the whole file carries no line number.
  const ErrorCase cases[] = {
      {"name twice, other case", "sort GENERIC 0001\nsort generic 0002\nlang 0409 GENERIC\n",
       "b.txt:2: duplicate sort name generic"},
      {"id twice", "sort A 0001\nsort B 0001\nlang 0409 A\n", "b.txt:2: duplicate sort id 0001 (first at line 1)"},
      {"language to a missing sort", "sort A 0001\nlang 0409 B\n", "b.txt:2: language 0409: no sort named B"},
      {"language twice", "sort A 0001\nlang 0409 A\nlang 0409 A\n", "b.txt:3: language 0409 is mapped twice"},
      {"no language", "sort A 0001\n", "b.txt: the language map needs at least one lang statement"},
      {"name too long", "sort ABCDEFGHIJKLMNOPQRST 0001\nlang 0409 ABCDEFGHIJKLMNOPQRST\n",
       "b.txt:1: sort name ABCDEFGHIJKLMNOPQRST is longer than 19 characters"},
      {"charset id twice", "sort A 0001\nlang 0409 A\ncharset 1 1252\ncharset 1 1250\n",
       "b.txt:4: character set id 1 is given twice"},
      {"id out of range", "sort A 10000\n", "b.txt:1: sort id 10000 is out of range"},
      {"bad name", "sort 9A 0001\n", "b.txt:1: bad sort name \"9A\""},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::string got = bootError(c.source);
    EXPECT_EQ(got.substr(0, c.message.size()), c.message) << got;
  }
}

TEST(DataCompiler, RefusesABootSourceWithoutSorts) {
  // The lang line also names a sort that does not exist, so this fixes which error wins: the empty
  // sort list is reported before the language is looked up. The whole message is compared here,
  // not just its start.
  EXPECT_EQ(bootError("lang 0409 A\n"), "b.txt: no sort statement: the sort list needs at least one sort");
}

TEST(DataCompiler, RefusesADataSetThatDoesNotMatch) {
  BootData boot = parseBoot("sort A 0001\nsort B 0002\nlang 0409 A\n", "b.txt");
  checkBoot(boot);
  // Parses each text under the name s0.txt, s1.txt and so on, then checks the set against the
  // shared boot data. checkSort is not called, so a header line is all that each source needs.
  auto setError = [&](std::vector<std::string> texts) {
    return errorOf([&] {
      std::vector<SortData> sorts;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string file = "s";  // built in steps: GCC 12 misreads "s" + std::to_string(i) (-Wrestrict)
        file += std::to_string(i);
        file += ".txt";
        sorts.push_back(parseSort(texts[i], file));
      }
      checkDataSet(boot, sorts);
    });
  };
  EXPECT_EQ(setError({"sort 0001\n"}), "b.txt:2: sort B (0002) has no sort source");
  EXPECT_EQ(setError({"sort 0001\n", "sort 0002\n", "sort 0003\n"}), "s2.txt:1: sort id 0003 is not in the sort list of b.txt");
  EXPECT_EQ(setError({"sort 0001 B\n", "sort 0002\n"}), "s0.txt:1: sort 0001 is named B here but A in b.txt");
  // Sort 0002 has no source here either, so the repeated id must be reported before the missing
  // one.
  EXPECT_EQ(setError({"sort 0001\n", "sort 0001\n"}), "s1.txt:1: sort id 0001 is also the id of s0.txt");
  // Sources are matched by id, not by position, so the reverse order is accepted.
  EXPECT_EQ(setError({"sort 0002\n", "sort 0001\n"}), "(accepted)");
}

// The top byte is cast before its shift because a byte promotes to int, and a value of 80 or more
// shifted by 24 would not fit there. Nothing checks the bounds, so callers assert the image size
// first.
std::uint32_t le32(const std::vector<std::uint8_t> &b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t> &b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

TEST(DataCompiler, WritesTheSortFileLayout) {
  // Each value can be traced to one place: the primary page is 05 except for 20 at byte 61, and
  // the secondary page is 01. A weight read from the wrong page or offset therefore shows up.
  std::string text = "sort 0001\ninfo 07 01 02 03\n" + withRow(pageText("primary 00 width 1", "05"), "60:",
                                                                       "60: 05 20 05 05 05 05 05 05 05 05 05 05 05 05 05 05") +
                     pageText("secondary 00") +
                     "expand U+00E6 20 30 02 03\ncontract U+0063 U+0068 25 04\n"
                     "special U+00E9 -> U+0065\nupper U+00DF -> U+0053 U+0053\n";
  SortData sort = parseSort(text, "t.txt");
  checkSort(sort);
  std::vector<std::uint8_t> img = buildSortImage(sort);
  // Header (71), primary and secondary page entries (8 each), expansion (6), contraction (6),
  // upper and special map entries (10 each), then the two pages of weights (256 each).
  ASSERT_EQ(img.size(), 71u + 8 + 8 + 6 + 6 + 10 + 10 + 256 + 256);
  EXPECT_EQ(le16(img, 8), 0x0001);
  // The four info bytes are stored in the order in which the source gives them.
  EXPECT_EQ((std::vector<std::uint8_t>(img.begin() + 20, img.begin() + 24)), (std::vector<std::uint8_t>{7, 1, 2, 3}));
  // The offsets follow from the sizes summed above: 71 + 8 = 79 for the secondary table, then 87,
  // 93, 99 and 109 for the lists, and 109 + 10 = 119 for the first page of weights. A table that
  // is absent has offset 0.
  EXPECT_EQ(le32(img, 24), 71u);   // primary table
  EXPECT_EQ(le32(img, 28), 79u);   // secondary table
  EXPECT_EQ(le32(img, 32), 0u);    // no third table
  // Number of entries in the primary, secondary and third tables, in that order.
  EXPECT_EQ(le16(img, 36), 1);
  EXPECT_EQ(le16(img, 38), 1);
  EXPECT_EQ(le16(img, 40), 0);
  EXPECT_EQ(le32(img, 44), 87u);   // expansions
  EXPECT_EQ(le32(img, 48), 93u);   // contractions
  // Number of expansions, followed by the number of contractions.
  EXPECT_EQ(img[52], 1);
  EXPECT_EQ(img[53], 1);
  EXPECT_EQ(le32(img, 56), 99u);   // upper map
  EXPECT_EQ(le32(img, 60), 0u);    // no lower map
  EXPECT_EQ(le32(img, 64), 109u);  // special map
  // Entry counts of the upper, lower and special maps, in the same order as their offsets.
  EXPECT_EQ(img[68], 1);
  EXPECT_EQ(img[69], 0);
  EXPECT_EQ(img[70], 1);
  // Page entries: page, flags, prefix, width, weights offset.
  EXPECT_EQ((std::vector<std::uint8_t>(img.begin() + 71, img.begin() + 75)), (std::vector<std::uint8_t>{0, 0, 0, 1}));
  // The weights offset is the last four bytes of an 8-byte page entry: 71 + 4 = 75 for the primary
  // page and 79 + 4 = 83 for the secondary one, whose weights start at 119 + 256 = 375.
  EXPECT_EQ(le32(img, 75), 119u);
  EXPECT_EQ(le32(img, 83), 375u);
  // With width 1 the low byte of the code unit indexes the page directly, so U+0061 is found at
  // 119 + 0x61.
  EXPECT_EQ(img[119 + 0x61], 0x20);
  EXPECT_EQ(img[119 + 0x62], 0x05);
  EXPECT_EQ(img[375 + 0x61], 0x01);
  // Code units are stored low byte first, followed by the weights in source order. Both records
  // take 6 bytes: one unit and four weights for the expansion, two units and two weights for the
  // contraction.
  EXPECT_EQ((std::vector<std::uint8_t>(img.begin() + 87, img.begin() + 99)),
            (std::vector<std::uint8_t>{0xE6, 0x00, 0x20, 0x30, 0x02, 0x03, 0x63, 0x00, 0x68, 0x00, 0x25, 0x04}));
  // Two outputs: marker 1 in a case map, 2 in the special map; one output: marker 0.
  EXPECT_EQ((std::vector<std::uint8_t>(img.begin() + 99, img.begin() + 119)),
            (std::vector<std::uint8_t>{1, 1, 0xDF, 0, 0, 0, 0x53, 0, 0x53, 0, 1, 0, 0xE9, 0, 0, 0, 0x65, 0, 0, 0}));
  EXPECT_TRUE(talvex::validateSortImage(img));
}

TEST(DataCompiler, WritesTheBootFileInLookupOrder) {
  // Sorts and languages are given out of order on purpose, and one language spells its sort in
  // another case, so that both the sorting and the name lookup are put to the test.
  BootData boot = parseBoot("sort b 0002\nsort A 0001\nsort a_x 0003\nlang 0409 b\nlang 0407 A_X\n"
                            "charset 12 1252\ncharset 1 20127\n",
                            "b.txt");
  checkBoot(boot);
  std::vector<std::uint8_t> img = buildBootImage(boot);
  // Header 24, three sorts (24), two languages (8), two character sets (16), names A, a_x, b.
  ASSERT_EQ(img.size(), 24u + 24 + 8 + 16 + 2 + 4 + 2);
  // The header holds an offset and a count for each list: sorts, languages, character sets.
  EXPECT_EQ(le32(img, 0), 24u);
  EXPECT_EQ(le16(img, 4), 3);
  EXPECT_EQ(le32(img, 8), 48u);
  EXPECT_EQ(le16(img, 12), 2);
  EXPECT_EQ(le32(img, 16), 56u);
  EXPECT_EQ(le16(img, 20), 2);
  // Sort list by name, A..Z folded: A, a_x, b.
  EXPECT_EQ(le32(img, 24), 72u);
  EXPECT_EQ(le16(img, 28), 1);
  EXPECT_EQ(le32(img, 32), 74u);
  EXPECT_EQ(le16(img, 36), 3);
  EXPECT_EQ(le32(img, 40), 78u);
  EXPECT_EQ(le16(img, 44), 2);
  // The string constructor reads up to the zero byte, so this also proves that the name is
  // terminated.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(img.data()) + 74), "a_x");
  // Languages by key; a name resolves ignoring case.
  EXPECT_EQ((std::vector<std::uint8_t>(img.begin() + 48, img.begin() + 56)),
            (std::vector<std::uint8_t>{0x07, 0x04, 0x03, 0x00, 0x09, 0x04, 0x02, 0x00}));
  // Character sets in the order given.
  EXPECT_EQ(le32(img, 56), 12u);
  EXPECT_EQ(le32(img, 60), 1252u);
  EXPECT_EQ(le32(img, 64), 1u);
  EXPECT_TRUE(talvex::validateBootImage(img));

  // The library finds every sort by name and each language's default.
  talvex::test::LingDataDir dir;
  dir.writeBoot(img);
  // Every id in the boot list gets its file before the first lookup. The ids stay below 10, so the
  // decimal text from to_string reads the same as hexadecimal.
  for (std::uint16_t id = 1; id <= 3; ++id) {
    SortData s = parseSort("sort " + std::to_string(id) + "\ninfo 00 01 00 00\n" + pageText("primary 00 width 1"), "s.txt");
    checkSort(s);
    dir.writeSort(id, buildSortImage(s));
  }
  // The language passed below is 0409 for each name, and its default is sort 2, so getting 1 or 3
  // shows that the name decided.
  const struct {
    const char *name;
    std::uint16_t id;
  } names[] = {{"A", 1}, {"a", 1}, {"A_X", 3}, {"B", 2}};
  for (auto [name, id] : names) {
    SCOPED_TRACE(name);
    LXHANDLE h = lxlgetA(0x0409, name);
    // Must be an ASSERT, because the next line dereferences the handle.
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->sortTable->sortId, id);
    EXPECT_EQ(lxldestroy(h), 1);
  }
  LXHANDLE h = lxldefault(0x0407);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->sortTable->sortId, 3);
  lxldestroy(h);
  // The two lookups go in opposite directions through the character set list: id 1 gives code page
  // 20127, and code page 1252 gives id 12.
  EXPECT_EQ(lxgcpid(1), 20127);
  EXPECT_EQ(lxgcsid(1252), 12);
}

// Every bundled source is in the canonical form: compiled and dumped again it gives the same
// text, and the library's own checks accept every file.
TEST(DataCompiler, BundledSourcesSurviveTheRoundTrip) {
  fs::path data = fs::path(TALVEX_SOURCE_DIR) / "data";
  std::string bootText = readFileText(data / "boot.txt");
  BootData boot = parseBoot(bootText, "boot.txt");
  checkBoot(boot);
  std::vector<std::uint8_t> bootImage = buildBootImage(boot);
  EXPECT_TRUE(talvex::validateBootImage(bootImage));
  // The comparison is exact, so a change of order or spacing in the source fails here even when
  // the compiled data stays the same.
  EXPECT_EQ(writeBoot(readBootImage(bootImage, "LX1BOOT.D")), bootText);

  std::size_t sorts = 0;
  for (const auto &entry : fs::directory_iterator(data / "sorts")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::string text = readFileText(entry.path());
    SortData sort = parseSort(text, entry.path().string());
    checkSort(sort);
    std::vector<std::uint8_t> image = buildSortImage(sort);
    EXPECT_TRUE(talvex::validateSortImage(image));
    SortData back = readSortImage(image, "image");
    // The name is carried over from the parsed source, so the comparison below covers what the
    // image gives back, but not the name.
    back.name = sort.name;
    EXPECT_EQ(writeSort(back), text);
    EXPECT_EQ(entry.path().filename().string(), sortSourceName(sort.name));
    ++sorts;
  }
  // Without this count an empty directory would pass, since the loop would have nothing to check.
  EXPECT_EQ(sorts, boot.sorts.size());
}

// The command line: a refused source gives "file:line: message" on standard error, a non-zero
// exit, and no files.
TEST(DataCompiler, CommandLineReportsTheFileAndLine) {
  std::string program = TALVEX_DATAC_PROGRAM;
  if (program.ends_with(".exe")) GTEST_SKIP() << "the compiler runs as a program of this system only";
  talvex::test::TempDir dir;
  fs::create_directories(fs::path(dir.path()) / "src" / "sorts");
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the program runs.
  std::ofstream(fs::path(dir.path()) / "src" / "boot.txt") << "sort A 0001\nlang 0409 B\n";
  std::ofstream(fs::path(dir.path()) / "src" / "sorts" / "a.txt") << "sort 0001\n";
  fs::path out = fs::path(dir.path()) / "out", errors = fs::path(dir.path()) / "errors.txt";
  std::string command = program + " build -o " + out.string() + " " + (fs::path(dir.path()) / "src").string() + " 2> " +
                        errors.string();
  // Only zero or non-zero is tested, because the way std::system encodes an exit status depends on
  // the platform.
  EXPECT_NE(std::system(command.c_str()), 0);
  std::string message = readFileText(errors);
  EXPECT_NE(message.find("boot.txt:2: language 0409: no sort named B"), std::string::npos) << message;
  // The sort source is fine here and only the boot source is refused, so a missing boot file shows
  // that nothing is written for a set that fails.
  EXPECT_FALSE(fs::exists(out / "LX1BOOT.D"));

  // Opening the file again truncates it, and only the sort name changes. The same command must now
  // succeed, which ties the earlier failure to that name.
  std::ofstream(fs::path(dir.path()) / "src" / "boot.txt") << "sort A 0001\nlang 0409 A\n";
  EXPECT_EQ(std::system(command.c_str()), 0) << readFileText(errors);
  EXPECT_TRUE(fs::exists(out / "LX1BOOT.D"));
  EXPECT_TRUE(fs::exists(out / "lx0001.d"));
}

}  // namespace
