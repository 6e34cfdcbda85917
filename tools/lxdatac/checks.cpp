// checks.cpp: what makes boot and sort data usable by the library, beyond their syntax. Each
// check names the statement at fault; the lists leave here in the order the library searches.

#include "datac.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace talvex::datac {
namespace {

// printf into a string; pass strings as C strings and numbers as unsigned.
template <typename... Args>
std::string fmt(const char *format, Args... args) {
  // Longer messages are cut to 255 characters; snprintf still ends them with a zero.
  char buf[256];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

// A sort index must fit 15 bits; sort names must fit the 20-byte buffers through which NLS_SORT and
// wide names pass.
constexpr std::size_t maxSorts = 0x7FFF;
// 20 bytes less the terminating zero.
constexpr std::size_t maxNameLength = 19;
constexpr std::size_t maxListEntries = 255;  // one-byte counts of expansions, contractions, maps
constexpr int maxWeightBytes = 4;            // a primary weight, prefix included

}  // namespace

// Changes its argument as well as testing it: sorts and languages are put in search order, and
// each language gets the id and name of its sort. The size limits are tested before sorting, so
// the line they report is that of the first entry too many in source order.
void checkBoot(BootData &boot) {
  const std::string &file = boot.file;
  if (boot.sorts.empty()) throw DataError(file, 0, "the sort list needs at least one sort");
  if (boot.sorts.size() > maxSorts)
    throw DataError(file, boot.sorts[maxSorts].line, fmt("more than %u sorts: a sort index must fit 15 bits", static_cast<unsigned>(maxSorts)));

  // Equal names end up side by side, so the loop below needs to compare only neighbours to find
  // duplicates.
  std::stable_sort(boot.sorts.begin(), boot.sorts.end(),
                   [](const SortRef &a, const SortRef &b) { return compareNames(a.name, b.name) < 0; });
  std::map<std::uint16_t, int> ids;
  for (std::size_t i = 0; i < boot.sorts.size(); ++i) {
    const SortRef &s = boot.sorts[i];
    if (s.name.size() > maxNameLength)
      throw DataError(file, s.line,
                      "sort name " + s.name + " is longer than 19 characters: NLS_SORT and lxlgetW could not name it");
    if (i > 0 && compareNames(boot.sorts[i - 1].name, s.name) == 0) {
      // Sorting may have separated the order of names from the order of lines, so the entry with
      // the lower line counts as first and the other one is blamed.
      const SortRef &first = std::min(boot.sorts[i - 1], s, [](auto &a, auto &b) { return a.line < b.line; });
      const SortRef &second = first.line == s.line ? boot.sorts[i - 1] : s;
      throw DataError(file, second.line,
                      "duplicate sort name " + second.name + " (names are compared ignoring the case of A..Z; first at line " +
                          std::to_string(first.line) + ")");
    }
    if (auto [it, fresh] = ids.emplace(s.id, s.line); !fresh)
      throw DataError(file, std::max(s.line, it->second),
                      fmt("duplicate sort id %04x (first at line %d)", unsigned{s.id}, std::min(s.line, it->second)));
  }

  if (boot.languages.empty()) throw DataError(file, 0, "the language map needs at least one lang statement");
  if (boot.languages.size() > 0xFFFF)
    throw DataError(file, boot.languages[0xFFFF].line, "more than 65535 languages: the count has 16 bits");
  // Brings equal keys together, so the test against the previous entry finds each language mapped
  // twice.
  std::stable_sort(boot.languages.begin(), boot.languages.end(),
                   [](const LanguageRef &a, const LanguageRef &b) { return a.langKey < b.langKey; });
  for (std::size_t i = 0; i < boot.languages.size(); ++i) {
    LanguageRef &l = boot.languages[i];
    if (i > 0 && boot.languages[i - 1].langKey == l.langKey) {
      int first = std::min(boot.languages[i - 1].line, l.line), second = std::max(boot.languages[i - 1].line, l.line);
      throw DataError(file, second, fmt("language %04x is mapped twice (first at line %d)", unsigned{l.langKey}, first));
    }
    auto sort = std::find_if(boot.sorts.begin(), boot.sorts.end(),
                             [&](const SortRef &s) { return compareNames(s.name, l.sortName) == 0; });
    if (sort == boot.sorts.end())
      throw DataError(file, l.line, fmt("language %04x: no sort named %s in the sort list", unsigned{l.langKey}, l.sortName.c_str()));
    // The name is replaced too, so that it has the spelling of the sort list where the lang
    // statement differed in case.
    l.sortId = sort->id;
    l.sortName = sort->name;
  }

  // Read as a signed 16-bit count by the library.
  if (boot.charsets.size() > 0x7FFF)
    throw DataError(file, boot.charsets[0x7FFF].line, "more than 32767 character sets: the count is read as signed 16 bits");
  // The character sets are not sorted: they keep their given order, so the entry at which emplace
  // fails is the later one.
  std::map<std::int32_t, int> charsetIds;
  for (const CharsetRef &c : boot.charsets)
    if (auto [it, fresh] = charsetIds.emplace(c.charsetId, c.line); !fresh)
      throw DataError(file, c.line,
                      "character set id " + std::to_string(c.charsetId) + " is given twice (first at line " +
                          std::to_string(it->second) + "); only the first would ever answer");
}

namespace {

void checkNonZero(const std::string &file, int line, std::uint8_t value, const std::string &what) {
  if (value == 0) throw DataError(file, line, what + " is 0: a weight byte of 0 would read as the separator of a sort key");
}

// Sorts the pages by number and tests them. For the secondary table the width and prefix are
// skipped, because the file format code fixes them at 1 and 0 anyway.
void checkPages(const std::string &file, std::vector<Page> &pages, const char *table, bool secondary) {
  std::stable_sort(pages.begin(), pages.end(), [](const Page &a, const Page &b) { return a.page < b.page; });
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Page &p = pages[i];
    if (i > 0 && pages[i - 1].page == p.page)
      throw DataError(file, std::max(p.line, pages[i - 1].line),
                      fmt("%s page %02x is given twice", table, unsigned{p.page}));
    if (!secondary) {
      if (p.width < 1 || p.width > maxWeightBytes)
        throw DataError(file, p.line, fmt("%s page %02x: width %u, a weight has 1 to 4 bytes", table, unsigned{p.page}, unsigned{p.width}));
      // The prefix counts toward the limit: with one, width 3 makes 4 bytes and passes, while
      // width 4 makes 5 and is refused.
      int bytes = p.width + (p.prefixed() ? 1 : 0);
      if (bytes > maxWeightBytes)
        throw DataError(file, p.line,
                        fmt("%s page %02x: the prefix byte plus width %u makes %d bytes, more than the 4 of a primary weight",
                            table, unsigned{p.page}, unsigned{p.width}, bytes));
      if (p.prefixed()) checkNonZero(file, p.line, p.prefix, fmt("the prefix byte of page %02x", unsigned{p.page}));
    }
    // Covers the whole run of bytes, including those past index 255 that only the last weights of
    // a wide page reach.
    for (std::size_t at = 0; at < p.weights.size(); ++at)
      checkNonZero(file, p.line, p.weights[at], fmt("%s page %02x: weight byte %02x", table, unsigned{p.page}, static_cast<unsigned>(at)));
  }
}

template <typename T>
void checkCount(const std::string &file, const std::vector<T> &list, const char *what) {
  // Index 255 is the 256th entry, the first that does not fit. Call this before sorting, or the
  // line reported would no longer be that of the entry that went over the limit in the source.
  if (list.size() > maxListEntries)
    throw DataError(file, list[maxListEntries].line,
                    std::string("more than 255 ") + what + ": the count of the list has one byte");
}

void checkMaps(const std::string &file, std::vector<Mapping> &maps, const char *what) {
  checkCount(file, maps, what);
  // A single unit gets 0 as its second half, so it sorts before the pairs that begin with the same
  // unit.
  auto key = [](const Mapping &m) { return std::pair(m.source[0], m.source.size() > 1 ? m.source[1] : 0); };
  std::stable_sort(maps.begin(), maps.end(), [&](const Mapping &a, const Mapping &b) {
    if (key(a) != key(b)) return key(a) < key(b);
    // Decides between a single unit and a pair whose second unit is 0, which have equal keys. The
    // order is then 0041, 0041 0000, 0041 0300, and the test below relies on the single unit
    // standing first.
    return a.source.size() < b.source.size();
  });
  // Neighbours are enough for both tests: equal sources are adjacent, and the first pair after a
  // single unit with the same first unit already throws.
  for (std::size_t i = 1; i < maps.size(); ++i) {
    const Mapping &prev = maps[i - 1], &m = maps[i];
    if (prev.source == m.source)
      throw DataError(file, std::max(prev.line, m.line), fmt("%s entry for U+%04X is given twice", what, unsigned{m.source[0]}));
    // The search takes the first entry of a source1 whose length is 1, so a pair behind it is dead.
    if (prev.source[0] == m.source[0] && prev.source.size() == 1)
      throw DataError(file, m.line,
                      fmt("%s pair entry U+%04X U+%04X is never used: the one-unit entry for U+%04X is found first", what,
                          unsigned{m.source[0]}, unsigned{m.source[1]}, unsigned{m.source[0]}));
  }
}

}  // namespace

// Sorts each list in place while testing it. The primary pages come first because the tests of
// expansions and contractions use the prefix bytes and the main page found there.
void checkSort(SortData &sort) {
  const std::string &file = sort.file;
  if (sort.info[1] == 0)
    throw DataError(file, sort.line, "info byte 1 is 0: it divides the pattern length in the linguistic search");

  checkPages(file, sort.primary, "primary", false);
  checkPages(file, sort.secondary, "secondary", true);
  checkPages(file, sort.third, "third", false);
  for (const Page &s : sort.secondary)
    if (std::none_of(sort.primary.begin(), sort.primary.end(), [&](const Page &p) { return p.page == s.page; }))
      throw DataError(file, s.line, fmt("secondary page %02x has no primary page: its weights would never be read", unsigned{s.page}));

  // A prefix byte must not be the whole weight of a one-byte letter, or a letter followed by
  // another would compare as one character of the prefixed page.
  std::map<std::uint8_t, std::uint8_t> prefixes;  // prefix byte -> page
  // Several pages may share a prefix; emplace keeps the first, which is the lowest page number
  // after the sorting in checkPages, and the messages name that one.
  for (const Page &p : sort.primary)
    if (p.prefixed()) prefixes.emplace(p.prefix, p.page);
  // Becomes true with a primary page of width 1 without prefix. It is asked for only inside the
  // loops below, so a sort without expansions and contractions can do without such a page.
  bool haveMainPage = false;
  for (const Page &p : sort.primary) {
    if (p.prefixed() || p.width != 1) continue;
    haveMainPage = true;
    // With width 1, index `low` is the weight of one code unit: page 04 and low 10 (hex) stand for
    // U+0410.
    for (unsigned low = 0; low < 256; ++low)
      if (auto it = prefixes.find(p.weights[low]); it != prefixes.end())
        throw DataError(file, p.line,
                        fmt("the weight %02x of U+%04X is also the prefix byte of page %02x", unsigned{p.weights[low]},
                            unsigned{p.page} << 8 | low, unsigned{it->second}));
  }

  checkCount(file, sort.expansions, "expansions");
  std::stable_sort(sort.expansions.begin(), sort.expansions.end(),
                   [](const Expansion &a, const Expansion &b) { return a.unit < b.unit; });
  // Expansions and contractions weigh as one-byte letters: they need a page of such letters, and
  // a byte of theirs must not start the weights of a prefixed page.
  auto checkLetterByte = [&](int line, std::uint8_t b, const std::string &what) {
    // Zero is refused first, so a zero byte is reported as a separator and not as a clash with a
    // prefix.
    checkNonZero(file, line, b, what);
    if (auto it = prefixes.find(b); it != prefixes.end())
      throw DataError(file, line,
                      what + fmt(" %02x is the prefix byte of page %02x: it would not compare as a letter", unsigned{b}, unsigned{it->second}));
  };
  for (std::size_t i = 0; i < sort.expansions.size(); ++i) {
    const Expansion &e = sort.expansions[i];
    if (i > 0 && sort.expansions[i - 1].unit == e.unit)
      throw DataError(file, std::max(e.line, sort.expansions[i - 1].line), fmt("expansion of U+%04X is given twice", unsigned{e.unit}));
    if (!haveMainPage)
      throw DataError(file, e.line,
                      "an expansion needs a primary page of width 1 without prefix: its two bytes weigh as two such letters");
    checkLetterByte(e.line, e.primary[0], fmt("expansion of U+%04X: primary byte", unsigned{e.unit}));
    checkLetterByte(e.line, e.primary[1], fmt("expansion of U+%04X: primary byte", unsigned{e.unit}));
    // Secondary bytes are tested for 0 only; prefix bytes belong to primary weights, so there is
    // nothing for these to clash with.
    checkNonZero(file, e.line, e.secondary[0], fmt("expansion of U+%04X: secondary byte", unsigned{e.unit}));
    checkNonZero(file, e.line, e.secondary[1], fmt("expansion of U+%04X: secondary byte", unsigned{e.unit}));
  }

  checkCount(file, sort.contractions, "contractions");
  // Ordered by first unit, then second, which makes equal pairs adjacent for the duplicate test.
  std::stable_sort(sort.contractions.begin(), sort.contractions.end(), [](const Contraction &a, const Contraction &b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });
  for (std::size_t i = 0; i < sort.contractions.size(); ++i) {
    const Contraction &c = sort.contractions[i];
    if (i > 0 && sort.contractions[i - 1].first == c.first && sort.contractions[i - 1].second == c.second)
      throw DataError(file, std::max(c.line, sort.contractions[i - 1].line),
                      fmt("contraction U+%04X U+%04X is given twice", unsigned{c.first}, unsigned{c.second}));
    if (!haveMainPage)
      throw DataError(file, c.line,
                      "a contraction needs a primary page of width 1 without prefix: its byte weighs as one such letter");
    // Only the first unit matters: a contraction whose second unit expands is accepted.
    if (std::any_of(sort.expansions.begin(), sort.expansions.end(), [&](const Expansion &e) { return e.unit == c.first; }))
      throw DataError(file, c.line,
                      fmt("contraction U+%04X U+%04X is never used: U+%04X expands, and expansions are looked up first",
                          unsigned{c.first}, unsigned{c.second}, unsigned{c.first}));
    checkLetterByte(c.line, c.primary, fmt("contraction U+%04X U+%04X: primary byte", unsigned{c.first}, unsigned{c.second}));
    checkNonZero(file, c.line, c.secondary, fmt("contraction U+%04X U+%04X: secondary byte", unsigned{c.first}, unsigned{c.second}));
  }

  checkMaps(file, sort.upper, "upper");
  checkMaps(file, sort.lower, "lower");
  checkMaps(file, sort.special, "special");
}

// Makes the sort list and the sort sources match one to one by id: the first loop refuses a source
// that is repeated or not listed, the second a listed sort without a source.
void checkDataSet(const BootData &boot, std::vector<SortData> &sorts) {
  std::map<std::uint16_t, const SortData *> byId;
  for (const SortData &s : sorts) {
    if (auto [it, fresh] = byId.emplace(s.id, &s); !fresh)
      throw DataError(s.file, s.line, fmt("sort id %04x is also the id of %s", unsigned{s.id}, it->second->file.c_str()));
    auto ref = std::find_if(boot.sorts.begin(), boot.sorts.end(), [&](const SortRef &r) { return r.id == s.id; });
    if (ref == boot.sorts.end())
      throw DataError(s.file, s.line, fmt("sort id %04x is not in the sort list of %s", unsigned{s.id}, boot.file.c_str()));
    // A source without a name passes, as one read from a sort file has none. Otherwise the
    // spelling must match exactly, case included, unlike the lookups through compareNames.
    if (!s.name.empty() && s.name != ref->name)
      throw DataError(s.file, s.line,
                      fmt("sort %04x is named %s here but %s in %s", unsigned{s.id}, s.name.c_str(), ref->name.c_str(), boot.file.c_str()));
  }
  for (const SortRef &r : boot.sorts)
    if (!byId.count(r.id)) throw DataError(boot.file, r.line, fmt("sort %s (%04x) has no sort source", r.name.c_str(), unsigned{r.id}));
  // Must stay last: byId points at elements of this vector, and sorting would put other sorts
  // behind those pointers. The ids are unique by now, so the order is fully determined.
  std::sort(sorts.begin(), sorts.end(), [](const SortData &a, const SortData &b) { return a.id < b.id; });
}

}  // namespace talvex::datac
