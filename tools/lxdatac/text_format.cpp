// text_format.cpp: the readable text form of the boot data and of one sort, read and written.
// Reading checks only the syntax and the range of each value; checks.cpp checks the whole.

#include "datac.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace talvex::datac {
namespace {

// One statement: its words, with the comment and the surrounding space removed.
struct Line {
  // Counts from 1 over all physical lines, blank and comment lines included, so it matches what an
  // editor shows.
  int number = 0;
  std::vector<std::string> words;
};

// Only lines with at least one word are returned, so callers can read word 0 without a test.
// Splitting on white space also drops the carriage return of a CRLF file. A '#' cuts the line
// wherever it stands, even inside a word.
std::vector<Line> splitLines(const std::string &text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  int number = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++number;
    std::string body = text.substr(start, end - start);
    if (auto hash = body.find('#'); hash != std::string::npos) body.resize(hash);
    Line line{number, {}};
    std::istringstream words(body);
    for (std::string w; words >> w;) line.words.push_back(w);
    if (!line.words.empty()) lines.push_back(std::move(line));
    // The last line may lack a newline. When the text does end in one, a final empty line is
    // visited and dropped, and the loop stops here on the next round.
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

// Gives typed access to the words of one statement; each accessor either returns a value in range
// or throws with the line number. It holds references, so the file name and the Line must outlive
// it. The accessors do not check the index, so the word count has to be known first.
class Reader {
 public:
  Reader(const std::string &file, const Line &line) : file_(file), line_(line) {}

  [[noreturn]] void fail(const std::string &message) const { throw DataError(file_, line_.number, message); }

  std::size_t size() const { return line_.words.size(); }
  const std::string &word(std::size_t i) const { return line_.words[i]; }

  void expectWords(std::size_t least, std::size_t most, const char *form) const {
    if (size() < least || size() > most) fail(std::string("expected \"") + form + "\"");
  }

  // A hexadecimal number (an optional 0x, then 1 to 8 hex digits) of at most `maximum`.
  std::uint32_t hex(std::size_t i, std::uint32_t maximum, const char *what) const {
    std::string w = word(i);
    // The prefix is removed only when something follows it, so a bare "0x" keeps its 'x' and is
    // refused as a bad digit.
    if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) w = w.substr(2);
    // Eight digits are the most that fit 32 bits, so the sum below cannot wrap around before it is
    // compared with the maximum.
    if (w.empty() || w.size() > 8) fail(std::string("bad ") + what + " \"" + word(i) + "\": expected hexadecimal digits");
    std::uint32_t value = 0;
    for (char c : w) {
      if (!std::isxdigit(static_cast<unsigned char>(c)))
        fail(std::string("bad ") + what + " \"" + word(i) + "\": expected hexadecimal digits");
      value = value * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                                               : std::tolower(c) - 'a' + 10);
    }
    // The callers narrow the result to 8 or 16 bits; this limit is what keeps that cast from
    // dropping bits. "1ff" read as a byte fails here instead of becoming ff.
    if (value > maximum) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s %s is out of range (at most 0x%X)", what, word(i).c_str(), maximum);
      fail(buf);
    }
    return value;
  }
  std::uint8_t byte(std::size_t i, const char *what) const { return static_cast<std::uint8_t>(hex(i, 0xFF, what)); }

  // A signed decimal number that fits 32 bits.
  std::int32_t decimal(std::size_t i, const char *what) const {
    const std::string &w = word(i);
    std::size_t p = (w[0] == '-') ? 1 : 0;
    // Eleven characters are just enough for "-2147483648". The cap also keeps the 64-bit sum from
    // overflowing, so the 32-bit range can be tested afterwards. A lone "-" is refused because no
    // digit follows it.
    if (p == w.size() || w.size() > 11) fail(std::string("bad ") + what + " \"" + w + "\": expected a decimal number");
    long long value = 0;
    for (; p < w.size(); ++p) {
      if (!std::isdigit(static_cast<unsigned char>(w[p])))
        fail(std::string("bad ") + what + " \"" + w + "\": expected a decimal number");
      value = value * 10 + (w[p] - '0');
    }
    if (w[0] == '-') value = -value;
    if (value < INT32_MIN || value > INT32_MAX) fail(std::string(what) + " " + w + " does not fit 32 bits");
    return static_cast<std::int32_t>(value);
  }

  // A code unit written U+XXXX.
  std::uint16_t unit(std::size_t i) const {
    const std::string &w = word(i);
    if (w.size() < 3 || (w[0] != 'U' && w[0] != 'u') || w[1] != '+')
      fail("bad code unit \"" + w + "\": expected U+ and four hexadecimal digits");
    std::string digits = w.substr(2);
    // Exactly four digits are required, so "U+41" and "U+10400" both fail; a character beyond
    // U+FFFF has no form here. With the digits verified, the stoul call below cannot throw or
    // exceed 16 bits.
    bool ok = digits.size() == 4;
    for (char c : digits) ok = ok && std::isxdigit(static_cast<unsigned char>(c));
    if (!ok) fail("bad code unit \"" + w + "\": expected U+ and four hexadecimal digits");
    return static_cast<std::uint16_t>(std::stoul(digits, nullptr, 16));
  }

  // A name of the sort list: ASCII letters, digits and '_', starting with a letter.
  std::string name(std::size_t i) const {
    const std::string &w = word(i);
    bool ok = std::isalpha(static_cast<unsigned char>(w[0])) != 0;
    for (char c : w) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!ok || static_cast<unsigned char>(w[0]) > 0x7F)
      fail("bad sort name \"" + w + "\": use ASCII letters, digits and '_', starting with a letter");
    return w;
  }

 private:
  const std::string &file_;
  const Line &line_;
};

}  // namespace

// Statements may come in any order. A lang line can name a sort that appears later, because only
// the name is stored here and sortId stays 0 until checkBoot resolves it. Charsets keep their
// source order, since the first match answers.
BootData parseBoot(const std::string &text, const std::string &file) {
  BootData boot;
  boot.file = file;
  for (const Line &line : splitLines(text)) {
    Reader r(file, line);
    const std::string &keyword = r.word(0);
    if (keyword == "sort") {
      r.expectWords(3, 3, "sort NAME ID");
      boot.sorts.push_back({r.name(1), static_cast<std::uint16_t>(r.hex(2, 0xFFFF, "sort id")), line.number});
    } else if (keyword == "lang") {
      r.expectWords(3, 3, "lang LANGID SORTNAME");
      LanguageRef lang;
      lang.langKey = static_cast<std::uint16_t>(r.hex(1, 0xFFFF, "language id"));
      lang.sortName = r.name(2);
      lang.line = line.number;
      boot.languages.push_back(lang);
    } else if (keyword == "charset") {
      r.expectWords(3, 3, "charset ID CODEPAGE");
      boot.charsets.push_back({r.decimal(1, "character set id"), r.decimal(2, "code page"), line.number});
    } else {
      r.fail("unknown statement \"" + keyword + "\" (expected sort, lang or charset)");
    }
  }
  if (boot.sorts.empty()) throw DataError(file, 0, "no sort statement: the sort list needs at least one sort");
  return boot;
}

// Works as a small state machine. A page statement opens a table, the grid rows after it fill that
// table, and the next statement of another kind, or the end of the text, closes it and demands
// that it is complete. Flags and info may be left out, and then keep the defaults of SortData.
SortData parseSort(const std::string &text, const std::string &file) {
  SortData sort;
  sort.file = file;
  bool haveHeader = false, haveFlags = false, haveInfo = false;

  // The table that grid rows fill, and which of its bytes were given.
  Page *table = nullptr;
  const char *tableName = "";
  // One mark per weight byte of the open page. It is needed because the weights start out as 0, so
  // a value alone could not tell a missing byte from a given 0.
  std::vector<bool> given;
  // Closes the open page, if there is one, and throws at the page's own line for the first gap.
  // With only row 00 given in a page of 256 bytes, i is 10 and j runs on to ff, so the message
  // names bytes 10..ff.
  auto finishTable = [&] {
    if (!table) return;
    for (std::size_t i = 0; i < given.size(); ++i) {
      if (given[i]) continue;
      std::size_t j = i;
      while (j + 1 < given.size() && !given[j + 1]) ++j;
      char buf[128];
      if (i == j)
        std::snprintf(buf, sizeof buf, "%s page %02x: weight byte %02zx is not given", tableName, table->page, i);
      else
        std::snprintf(buf, sizeof buf, "%s page %02x: weight bytes %02zx..%02zx are not given", tableName,
                      table->page, i, j);
      throw DataError(file, table->line, buf);
    }
    // Clearing the pointer means that a row which follows some other statement is refused rather
    // than added to the page before it.
    table = nullptr;
  };

  for (const Line &line : splitLines(text)) {
    Reader r(file, line);
    const std::string &keyword = r.word(0);

    // A grid row: "XX:" and up to 16 bytes, filling the current table from offset XX.
    if (keyword.back() == ':') {
      if (!table) r.fail("a row of weights outside a primary, secondary or third page");
      // The offset without its colon is wrapped in a one-word Line so that Reader's hex parsing
      // and its error text, with the same line number, can be reused. A lone ":" becomes an empty
      // word, which hex refuses.
      Line offsetWord{line.number, {keyword.substr(0, keyword.size() - 1)}};
      std::uint32_t offset = Reader(file, offsetWord).hex(0, 0xFFFF, "row offset");
      // The offset word counts too, so 2 to 17 words mean 1 to 16 bytes.
      if (r.size() < 2 || r.size() > 17) r.fail("a row gives 1 to 16 weight bytes");
      // A row may end exactly at the page's end: in a page of 256 bytes, row f0 with 16 bytes
      // reaches 100 hex and passes, while row f8 with 16 bytes is refused.
      if (offset + (r.size() - 1) > given.size()) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "row %02x runs past the %zu weight bytes of the page", offset, given.size());
        r.fail(buf);
      }
      for (std::size_t i = 1; i < r.size(); ++i) {
        std::size_t at = offset + i - 1;
        // Rows may come in any order and be of any length up to 16 bytes, but they may not
        // overlap; a second value for a byte is an error even when it equals the first.
        if (given[at]) {
          char buf[64];
          std::snprintf(buf, sizeof buf, "weight byte %02zx is given twice", at);
          r.fail(buf);
        }
        given[at] = true;
        table->weights[at] = r.byte(i, "weight byte");
      }
      continue;
    }
    // Every statement that is not a row ends the page. This has to happen before the branches
    // below, because one of them may add to a page list and move the Page that table points at.
    finishTable();

    if (keyword == "sort") {
      r.expectWords(2, 3, "sort ID [NAME]");
      if (haveHeader) r.fail("a second sort statement: one sort a file");
      haveHeader = true;
      sort.id = static_cast<std::uint16_t>(r.hex(1, 0xFFFF, "sort id"));
      if (r.size() == 3) sort.name = r.name(2);
      sort.line = line.number;
      continue;
    }
    // The sort statement has to come first; only comments and blank lines may precede it. The test
    // stands after the sort branch, so that statement itself can get through.
    if (!haveHeader) r.fail("the file must begin with \"sort ID [NAME]\"");

    if (keyword == "flags") {
      r.expectWords(2, 2, "flags BYTE");
      if (haveFlags) r.fail("flags given twice");
      haveFlags = true;
      sort.flags = r.byte(1, "flags");
    } else if (keyword == "info") {
      r.expectWords(5, 5, "info BYTE BYTE BYTE BYTE");
      if (haveInfo) r.fail("info given twice");
      haveInfo = true;
      for (int i = 0; i < 4; ++i) sort.info[i] = r.byte(1 + i, "info byte");
    } else if (keyword == "primary" || keyword == "third" || keyword == "secondary") {
      bool secondary = keyword == "secondary";
      Page page;
      page.line = line.number;
      page.page = r.byte(1, "page");
      // A secondary page takes no width or prefix and keeps the defaults of Page: one byte per
      // weight, not prefixed, hence 256 bytes.
      if (secondary) {
        r.expectWords(2, 2, "secondary PAGE");
      } else {
        r.expectWords(4, 6, "primary|third PAGE width N [prefix BYTE]");
        if (r.word(2) != "width") r.fail("expected \"width N\" after the page");
        page.width = static_cast<std::uint8_t>(r.hex(3, 0xFF, "width"));
        if (r.size() > 4) {
          // The word count check lets five words through, which would be "prefix" without its
          // byte; the exact count of six is enforced here.
          if (r.size() != 6 || r.word(4) != "prefix") r.fail("expected \"prefix BYTE\" after the width");
          page.flags = 1;
          page.prefix = r.byte(5, "prefix byte");
        }
      }
      // A page of width w holds 255 + w weight bytes (256 for width 0).
      std::size_t bytes = page.width == 0 ? 256 : 255 + static_cast<std::size_t>(page.width);
      // The weight of low byte L starts at offset L, so neighbouring weights overlap when they are
      // wider than one byte. At width 2 the weight of 10 is bytes 10 and 11, and that of ff is
      // bytes ff and 100, which makes 257 bytes.
      page.weights.assign(bytes, 0);
      auto &list = secondary ? sort.secondary : keyword == "primary" ? sort.primary : sort.third;
      list.push_back(std::move(page));
      // Points into the vector, so it holds only until that list grows. The finishTable call
      // before each statement clears it in time.
      table = &list.back();
      tableName = keyword == "primary" ? "primary" : secondary ? "secondary" : "third";
      given.assign(bytes, false);
    } else if (keyword == "expand") {
      r.expectWords(6, 6, "expand U+XXXX P1 P2 S1 S2");
      Expansion e;
      e.unit = r.unit(1);
      e.primary = {r.byte(2, "primary byte"), r.byte(3, "primary byte")};
      e.secondary = {r.byte(4, "secondary byte"), r.byte(5, "secondary byte")};
      e.line = line.number;
      sort.expansions.push_back(e);
    } else if (keyword == "contract") {
      r.expectWords(5, 5, "contract U+XXXX U+XXXX P S");
      Contraction c;
      c.first = r.unit(1);
      c.second = r.unit(2);
      c.primary = r.byte(3, "primary byte");
      c.secondary = r.byte(4, "secondary byte");
      c.line = line.number;
      sort.contractions.push_back(c);
    } else if (keyword == "upper" || keyword == "lower" || keyword == "special") {
      // Position of the last arrow, 0 when there is none. At 2 or 3 it leaves one or two source
      // units before it, and two or three words from the arrow on mean one or two output units.
      // With two arrows in a row the first is then read as a source unit and refused by unit().
      std::size_t arrow = 0;
      for (std::size_t i = 1; i < r.size(); ++i)
        if (r.word(i) == "->") arrow = i;
      if (arrow < 2 || arrow > 3 || r.size() - arrow < 2 || r.size() - arrow > 3)
        r.fail(keyword + " needs one or two source units, \"->\" and one or two output units");
      Mapping m;
      for (std::size_t i = 1; i < arrow; ++i) m.source.push_back(r.unit(i));
      for (std::size_t i = arrow + 1; i < r.size(); ++i) m.output.push_back(r.unit(i));
      m.line = line.number;
      (keyword == "upper" ? sort.upper : keyword == "lower" ? sort.lower : sort.special).push_back(m);
    } else {
      r.fail("unknown statement \"" + keyword +
             "\" (expected flags, info, primary, secondary, third, expand, contract, upper, lower or special)");
    }
  }
  // The last page has no statement after it to close it, so its completeness is checked here.
  finishTable();
  if (!haveHeader) throw DataError(file, 0, "empty source: the file must begin with \"sort ID [NAME]\"");
  return sort;
}

// ---------------------------------------------------------------------------------------------
// Writing.

namespace {

std::string hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02x", v);
  return buf;
}
std::string hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04x", v);
  return buf;
}
std::string unitText(std::uint16_t u) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "U+%04X", u);
  return buf;
}

// Writes one page in the form parseSort reads: the page statement, then rows of 16 bytes that
// cover every weight byte, so no gap is left for finishTable to reject.
void writePage(std::string &out, const char *keyword, const Page &p) {
  out += "\n";
  out += keyword;
  out += ' ';
  out += hex2(p.page);
  // The keyword is turned into a string because comparing two char pointers would compare
  // addresses, not text. Secondary pages leave out the width, which the parser does not accept for
  // them.
  if (std::string(keyword) != "secondary") {
    out += " width ";
    out += std::to_string(p.width);
    if (p.prefixed()) {
      out += " prefix ";
      out += hex2(p.prefix);
    }
  }
  out += "\n";
  for (std::size_t row = 0; row < p.weights.size(); row += 16) {
    // Offsets have two digits up to f0 and three from 100 on: hex4 gives "0100" and the leading 0
    // is dropped. Only a page with weights wider than one byte has such a row, and it is a short
    // one.
    out += (row < 0x100 ? hex2(static_cast<unsigned>(row)) : hex4(static_cast<unsigned>(row)).substr(1)) + ":";
    std::string shown;
    for (std::size_t i = row; i < row + 16 && i < p.weights.size(); ++i) {
      out += ' ';
      out += hex2(p.weights[i]);
      // Offsets from 100 on hold only the tail of the last weights and match no character of the
      // page, so they are not shown. For the others the page is the high byte: page 04, offset 10
      // shows U+0410.
      if (i < 0x100) shown += showUnit(static_cast<std::uint16_t>(p.page << 8 | i));
    }
    if (!shown.empty()) out += "  # " + shown;
    out += "\n";
  }
}

// Builds the statement and its comment side by side: a mapping of U+0061 to U+0041 gives "U+0061
// -> U+0041  # a -> A" after the keyword. An empty list writes nothing, not even the blank line.
void writeMaps(std::string &out, const char *keyword, const std::vector<Mapping> &maps) {
  if (maps.empty()) return;
  out += "\n";
  for (const Mapping &m : maps) {
    std::string line = keyword;
    std::string shown;
    auto add = [&](auto unit) {
      line += ' ';
      line += unitText(unit);
      shown += showUnit(unit);
    };
    for (auto u : m.source) add(u);
    line += " ->";
    shown += " -> ";
    for (auto u : m.output) add(u);
    out += line + "  # " + shown + "\n";
  }
}

}  // namespace

std::string writeBoot(const BootData &boot) {
  std::string out = "# Sort list: name and id of each sort (the id names its file, lx<id>.d).\n";
  for (const SortRef &s : boot.sorts) out += "sort " + s.name + " " + hex4(s.id) + "\n";
  out += "\n# Language map: language id and the name of its default sort.\n";
  // Languages are written by sort name, not by sortId, so sortName must be filled in before this
  // is called.
  for (const LanguageRef &l : boot.languages) out += "lang " + hex4(l.langKey) + " " + l.sortName + "\n";
  out += "\n# Character set map: character set id and its code page, searched in this order.\n";
  for (const CharsetRef &c : boot.charsets)
    out += "charset " + std::to_string(c.charsetId) + " " + std::to_string(c.codePage) + "\n";
  return out;
}

// The sort statement goes first because parseSort insists on it. Flags and info are written even
// when they equal the defaults.
std::string writeSort(const SortData &sort) {
  std::string out = "sort ";
  out += hex4(sort.id);
  if (!sort.name.empty()) out += " " + sort.name;
  out += "\nflags " + hex2(sort.flags) + "\ninfo";
  for (auto b : sort.info) {
    out += ' ';
    out += hex2(b);
  }
  out += "\n";

  // Page by page: the primary weights, then the secondary ones, then the third table's.
  for (unsigned page = 0; page < 256; ++page) {
    for (const Page &p : sort.primary)
      if (p.page == page) writePage(out, "primary", p);
    for (const Page &p : sort.secondary)
      if (p.page == page) writePage(out, "secondary", p);
    for (const Page &p : sort.third)
      if (p.page == page) writePage(out, "third", p);
  }
  if (!sort.expansions.empty()) out += "\n";
  for (const Expansion &e : sort.expansions)
    out += "expand " + unitText(e.unit) + " " + hex2(e.primary[0]) + " " + hex2(e.primary[1]) + " " +
           hex2(e.secondary[0]) + " " + hex2(e.secondary[1]) + "  # " + showUnit(e.unit) + "\n";
  if (!sort.contractions.empty()) out += "\n";
  for (const Contraction &c : sort.contractions)
    out += "contract " + unitText(c.first) + " " + unitText(c.second) + " " + hex2(c.primary) + " " +
           hex2(c.secondary) + "  # " + showUnit(c.first) + showUnit(c.second) + "\n";
  writeMaps(out, "upper", sort.upper);
  writeMaps(out, "lower", sort.lower);
  writeMaps(out, "special", sort.special);
  return out;
}

// ---------------------------------------------------------------------------------------------

int compareNames(const std::string &a, const std::string &b) {
  // The common length is compared first; if it is equal the shorter name sorts first, so "ab"
  // comes before "ABC".
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto fold = [](char c) {
      auto u = static_cast<unsigned char>(c);
      // Folding to lower case also decides where '_' (95) sorts: before the letters, which start
      // at 97. Folding to upper case would put it after them. Both results are widened to int, so
      // the difference below can be negative.
      return u >= 'A' && u <= 'Z' ? u + 32 : u;
    };
    int d = fold(a[i]) - fold(b[i]);
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string showUnit(std::uint16_t u) {
  struct Range {
    std::uint16_t lo, hi;
  };
  // Code units that print nothing useful on their own in a comment.
  static constexpr Range hidden[] = {
      {0x0000, 0x0020}, {0x007F, 0x00A0}, {0x00AD, 0x00AD}, {0x0300, 0x036F}, {0x0483, 0x0489},
      {0x0591, 0x05C7}, {0x0600, 0x0605}, {0x0610, 0x061C}, {0x064B, 0x065F}, {0x0670, 0x0670},
      {0x06D6, 0x06ED}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF},
      {0x1DC0, 0x1DFF}, {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x206F}, {0x20D0, 0x20FF},
      {0x3000, 0x3000}, {0x3099, 0x309A}, {0xD800, 0xDFFF}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
      {0xFFF0, 0xFFFF}};
  // The bounds are inclusive. Hiding the controls keeps a line break out of a comment, where it
  // would split the line and break parsing; hiding the surrogates keeps the output valid UTF-8, as
  // they have no encoding of their own.
  for (const Range &r : hidden)
    if (u >= r.lo && u <= r.hi) return ".";
  std::string s;
  // One, two or three bytes depending on the value: U+0041 stays 41, U+00E9 becomes C3 A9 and
  // U+20AC becomes E2 82 AC. A 16-bit unit needs no four-byte form.
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

// The cast to unsigned char is required, because tolower is undefined for negative values other
// than EOF.
std::string sortSourceName(const std::string &sortName) {
  std::string s = sortName;
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s + ".txt";
}

// The id is padded to four lower case digits, so 0x409 gives "lx0409.d". Build and dump both take
// the name from here, so they agree on the file.
std::string sortFileName(std::uint16_t id) { return "lx" + hex4(id) + ".d"; }

}  // namespace talvex::datac
