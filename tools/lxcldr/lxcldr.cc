// lxcldr.cc: derives the text sources of the bundled linguistic data (data/boot.txt and
// data/sorts/*.txt) from the CLDR collation and case rules that ICU carries.
//
// Run when the data is regenerated, not by a build: its output is committed, so a build does not
// depend on the ICU version. Usage: lxcldr OUTDIR (writes OUTDIR/boot.txt, OUTDIR/sorts/*.txt).
//
// How a sort is made from a collator: every code unit of the covered pages is broken into ICU's
// collation elements, grouped into units of one primary weight with the secondary weights that
// follow it. Units of one primary become one-byte letters of the sort's main pages (in ICU's
// order), characters of two primaries become expansions, two-unit contractions of the tailoring
// become contractions, and each further page becomes a prefixed block at the place its script
// takes in ICU's order. Secondary weights are ranked once for the whole sort, so that accents
// compare alike on every letter. Case is a third-level difference in ICU and takes no part here.
// When the one-byte space is too small, rarely used primaries share the byte of the primary
// before them and are told apart by a secondary byte above every accent. A recipe may name a
// word list: then the pairs that ICU reorders (Thai prevowel and consonant) or in which a mark
// weighs nothing at the primary level (Thai tone marks) become contractions, the most frequent
// pairs of the list first.

#include "../lxdatac/datac.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace talvex::datac;

namespace {

struct SortRecipe {
  const char *name;
  std::uint16_t id;
  const char *locale;               // ICU locale of the collator and of the case rules
  std::vector<std::uint8_t> main;   // pages of one-byte letters, without prefix
  const char *languages;            // ICU language codes whose default this sort is
  // A word list of the language (one word a line, or a hunspell .dic) whose letter pairs rank
  // the reordered and mark pairs that become contractions; null: none are made.
  const char *pairWords = nullptr;
  // Characters of two primaries that weigh as one letter placed right behind their first part,
  // so that a mark before them can contract with them.
  std::u16string singleLetters = {};
};

const std::vector<std::uint8_t> latinMain = {0x00, 0x01, 0x02, 0x1E};
const std::vector<std::uint8_t> coveredPages = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0E, 0x1E, 0x20};

// Script sorts come first: a language sort that comes out the same as one before it is dropped,
// and its languages go to that one.
const std::vector<SortRecipe> recipes = {
    {"GENERIC", 0x0001, "root", latinMain, ""},
    {"CYRILLIC", 0x0002, "root", {0x04, 0x00}, ""},
    {"GREEK", 0x0003, "el", {0x03, 0x00}, "el"},
    {"HEBREW", 0x0004, "he", {0x05, 0x00}, "he yi"},
    {"ARABIC", 0x0005, "ar", {0x06, 0x00}, "ar"},
    // Thai prevowels sort behind the consonant they precede, and tone marks weigh nothing at the
    // primary level: both become contractions, as many as the list holds, the pairs most frequent
    // in Thai words first. Sara am weighs as one letter behind sara aa so that tone marks can
    // contract with it.
    {"THAI", 0x0006, "th", {0x0E, 0x00}, "th", "/usr/share/hunspell/th_TH.dic", u"\u0E33"},
    {"JAPANESE", 0x0007, "ja", {0x30, 0x00}, "ja"},
    {"AZERI", 0x0010, "az", latinMain, "az"},
    {"BULGARIAN", 0x0011, "bg", {0x04, 0x00}, "bg"},
    {"CATALAN", 0x0012, "ca", latinMain, "ca"},
    {"CROATIAN", 0x0013, "hr", latinMain, "hr bs"},
    {"CZECH", 0x0014, "cs", latinMain, "cs"},
    {"DANISH", 0x0015, "da", latinMain, "da"},
    {"DUTCH", 0x0016, "nl", latinMain, "nl"},
    {"ENGLISH", 0x0017, "en", latinMain, "en"},
    {"ESTONIAN", 0x0018, "et", latinMain, "et"},
    {"FINNISH", 0x0019, "fi", latinMain, "fi"},
    {"FRENCH", 0x001A, "fr", latinMain, "fr"},
    {"GERMAN", 0x001B, "de", latinMain, "de"},
    {"GERMAN_DIN", 0x001C, "de-u-co-phonebk", latinMain, "de-u-co-phonebk"},
    {"HUNGARIAN", 0x001D, "hu", latinMain, "hu"},
    {"ICELANDIC", 0x001E, "is", latinMain, "is"},
    {"ITALIAN", 0x001F, "it", latinMain, "it"},
    {"LATVIAN", 0x0020, "lv", latinMain, "lv"},
    {"LITHUANIAN", 0x0021, "lt", latinMain, "lt"},
    {"NORWEGIAN", 0x0022, "nb", latinMain, "nb no nn"},
    {"POLISH", 0x0023, "pl", latinMain, "pl"},
    {"PORTUGUESE", 0x0024, "pt", latinMain, "pt"},
    {"ROMANIAN", 0x0025, "ro", latinMain, "ro"},
    {"RUSSIAN", 0x0026, "ru", {0x04, 0x00}, "ru"},
    {"SLOVAK", 0x0027, "sk", latinMain, "sk"},
    {"SLOVENIAN", 0x0028, "sl", latinMain, "sl"},
    {"SPANISH", 0x0029, "es", latinMain, "es"},
    {"XSPANISH", 0x002A, "es-u-co-trad", latinMain, "es-u-co-trad"},
    {"SWEDISH", 0x002B, "sv", latinMain, "sv"},
    {"TURKISH", 0x002C, "tr", latinMain, "tr"},
    {"UKRAINIAN", 0x002D, "uk", {0x04, 0x00}, "uk"},
};

// The default sort of a language without a sort of its own, by the script it is written in.
const std::map<std::string, std::string> scriptSorts = {
    {"Cyrl", "CYRILLIC"}, {"Grek", "GREEK"}, {"Hebr", "HEBREW"}, {"Arab", "ARABIC"}, {"Thai", "THAI"}};

void check(UErrorCode status, const char *what) {
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "lxcldr: %s: %s\n", what, u_errorName(status));
    std::exit(1);
  }
}

// One primary weight of ICU and the secondary weights that follow it (a primary of 0 stands for
// the secondary weights of a character without a primary).
struct Unit {
  std::uint32_t primary = 0;
  std::vector<std::uint16_t> secondaries;
};

std::string printed(const char *format, unsigned value) {
  char text[80];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

bool sameUnit(const Unit &a, const Unit &b) { return a.primary == b.primary && a.secondaries == b.secondaries; }

// The units of a text. A collator that shifts variable characters (spaces, punctuation) ignores
// them at secondary strength, and the marks behind them too: with variableTop nonzero, every
// element up to that primary is left out.
std::vector<Unit> collationUnits(UCollator *coll, const UChar *text, int length, std::uint32_t variableTop = 0) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationElements *it = ucol_openElements(coll, text, length, &status);
  check(status, "ucol_openElements");
  std::vector<std::uint32_t> raw;
  for (;;) {
    int32_t ce = ucol_next(it, &status);
    check(status, "ucol_next");
    if (ce == UCOL_NULLORDER) break;
    raw.push_back(static_cast<std::uint32_t>(ce));
  }
  ucol_closeElements(it);
  std::vector<Unit> units;
  bool shifted = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // A 64-bit element comes as two 32-bit halves; the second carries the low bits and is marked
    // by 0xC0 in its low byte.
    std::uint32_t first = raw[i], second = 0;
    if (i + 1 < raw.size() && (raw[i + 1] & 0xC0) == 0xC0) second = raw[++i];
    std::uint32_t primary = (first & 0xFFFF0000u) | (second >> 16);
    auto secondary = static_cast<std::uint16_t>(((first >> 8) & 0xFF) << 8 | ((second >> 8) & 0xFF));
    if (primary != 0) shifted = primary <= variableTop;
    if (shifted) continue;
    if (primary != 0) {
      units.push_back({primary, {}});
      if (secondary) units.back().secondaries.push_back(secondary);
    } else if (secondary) {
      if (units.empty()) units.push_back({0, {}});
      units.back().secondaries.push_back(secondary);
    }
  }
  return units;
}

bool onPages(std::uint16_t u, const std::vector<std::uint8_t> &pages) {
  return std::find(pages.begin(), pages.end(), u >> 8) != pages.end();
}

std::set<std::uint16_t> exemplars(const char *locale, ULocaleDataExemplarSetType type) {
  std::set<std::uint16_t> out;
  UErrorCode status = U_ZERO_ERROR;
  std::string base = locale;
  if (auto at = base.find("-u-"); at != std::string::npos) base.resize(at);
  ULocaleData *data = ulocdata_open(base.c_str(), &status);
  if (U_FAILURE(status)) return out;
  USet *set = ulocdata_getExemplarSet(data, nullptr, USET_ADD_CASE_MAPPINGS, type, &status);
  ulocdata_close(data);
  if (U_FAILURE(status) || !set) return out;
  for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
    UChar32 start, end;
    UChar str[8];
    UErrorCode st = U_ZERO_ERROR;
    int32_t len = uset_getItem(set, i, &start, &end, str, 8, &st);
    if (len == 0)
      for (UChar32 c = start; c <= end; ++c)
        if (c < 0x10000) out.insert(static_cast<std::uint16_t>(c));
  }
  uset_close(set);
  return out;
}

std::vector<std::u16string> readWordList(const char *path);

// How one code unit of the sort weighs.
struct Weighed {
  std::vector<Unit> units;
};

class SortMaker {
 public:
  explicit SortMaker(const SortRecipe &recipe) : recipe_(recipe) {
    UErrorCode status = U_ZERO_ERROR;
    coll_ = ucol_open(recipe.locale, &status);
    check(status, recipe.locale);
    if (ucol_getAttribute(coll_, UCOL_ALTERNATE_HANDLING, &status) == UCOL_SHIFTED) {
      variableTop_ = ucol_getVariableTop(coll_, &status);
      check(status, "ucol_getVariableTop");
    }
  }
  ~SortMaker() { ucol_close(coll_); }

  SortData make();

 private:
  void makeSingleLetters();
  void makePairContractions();
  std::uint32_t primaryAfter(std::uint32_t primary, unsigned step);
  void allocatePrimaries();
  std::uint8_t secondaryOf(const Unit &u) const;
  std::uint8_t mainByteOf(std::uint32_t primary) const { return mainByte_.at(primary); }
  void makeMaps(SortData &sort);

  const SortRecipe &recipe_;
  UCollator *coll_ = nullptr;
  std::uint32_t variableTop_ = 0;                    // nonzero: variable characters are ignored
  std::map<std::uint16_t, Weighed> weighed_;
  std::vector<Contraction> pendingContractions_;
  std::map<std::pair<std::uint16_t, std::uint16_t>, Unit> contractionUnits_;
  std::set<std::pair<std::uint16_t, std::uint16_t>> wordPairs_;  // contractions ranked by the word list
  std::vector<std::uint32_t> pairPrimaries_;         // the new primaries of reordered pairs, by rank
  std::set<std::uint32_t> madePrimaries_;            // primaries made here, between ICU's
  std::set<std::uint32_t> mainPrimaries_;            // every primary weighed on the main pages
  std::map<std::uint32_t, std::uint8_t> mainByte_;   // its byte
  std::map<std::uint32_t, int> mergeRank_;           // >0: shares the byte of a primary before it
  std::map<std::uint8_t, std::uint8_t> prefix_;      // page -> prefix byte
  std::map<std::uint8_t, std::map<std::uint32_t, std::uint8_t>> pageByte_;  // prefixed page weights
  std::map<std::vector<std::uint16_t>, std::uint8_t> secondaryRank_;
};

std::vector<std::uint8_t> prefixedPages(const SortRecipe &recipe) {
  std::vector<std::uint8_t> out;
  for (auto p : coveredPages)
    if (!onPages(static_cast<std::uint16_t>(p << 8), recipe.main)) out.push_back(p);
  return out;
}

// A primary between ICU's: `step` above `primary`, with no primary of ICU in between.
std::uint32_t SortMaker::primaryAfter(std::uint32_t primary, unsigned step) {
  std::uint32_t made = primary + step;
  auto taken = [&](std::uint32_t p) { return p > primary && p <= made && !madePrimaries_.count(p); };
  for (auto &[u, w] : weighed_)
    for (const Unit &unit : w.units)
      if (taken(unit.primary)) throw std::runtime_error(printed("no room for a primary behind %08X", primary));
  for (auto &[pair, unit] : contractionUnits_)
    if (taken(unit.primary)) throw std::runtime_error(printed("no room for a primary behind %08X", primary));
  madePrimaries_.insert(made);
  return made;
}

// A character of two primaries named by the recipe weighs as one letter right behind its first
// part: it sorts as its two parts against every text in which the first part is followed by a
// letter below the second (Thai sara am, aa + nikhahit, against aa and a consonant).
void SortMaker::makeSingleLetters() {
  for (char16_t c : recipe_.singleLetters) {
    std::vector<Unit> &units = weighed_.at(c).units;
    if (units.size() != 2 || units[0].primary == 0)
      throw std::runtime_error(printed("U+%04X does not weigh as two letters", c));
    Unit one = units[0];
    one.primary = primaryAfter(units[0].primary, 1);
    units = {one};
  }
}

// Contractions for the pairs that a table of one weight per character would order otherwise,
// ranked by how often the word list has them, as many as the list holds:
// - a character written before the letter that it follows in ICU's order (a Thai prevowel
//   before its consonant) and that letter weigh as one new primary placed behind the letter,
//   the pairs of one letter in the order of their first characters;
// - a mark without a primary (a Thai tone mark) and the letter behind it weigh as that letter,
//   with the mark's secondary weight before the letter's, so that the mark takes no part in the
//   primary order.
void SortMaker::makePairContractions() {
  std::map<std::pair<std::uint16_t, std::uint16_t>, long> count;
  for (const std::u16string &w : readWordList(recipe_.pairWords))
    for (std::size_t i = 0; i + 1 < w.size(); ++i) ++count[{w[i], w[i + 1]}];

  auto reordering = [&](std::uint16_t u) {
    const std::vector<Unit> &units = weighed_[u].units;
    return onPages(u, recipe_.main) && u_hasBinaryProperty(u, UCHAR_LOGICAL_ORDER_EXCEPTION) && units.size() == 1 &&
           units[0].primary != 0;
  };
  // A letter of one primary on the main pages that a pair may end with.
  auto letter = [&](std::uint16_t u) -> const Unit * {
    if (!onPages(u, recipe_.main) || reordering(u)) return nullptr;
    const std::vector<Unit> &units = weighed_[u].units;
    return units.size() == 1 && units[0].primary != 0 ? &units[0] : nullptr;
  };
  std::vector<std::uint16_t> firsts;  // the reordering characters in their order
  for (auto &[u, w] : weighed_)
    if (reordering(u)) firsts.push_back(u);
  std::stable_sort(firsts.begin(), firsts.end(),
                   [&](auto a, auto b) { return weighed_[a].units[0].primary < weighed_[b].units[0].primary; });

  struct Candidate {
    long count;
    std::pair<std::uint16_t, std::uint16_t> pair;
  };
  std::vector<Candidate> candidates;
  for (auto &[pair, n] : count) {
    auto [a, b] = pair;
    const Unit *second = letter(b);
    if (!second || contractionUnits_.count(pair) || weighed_[a].units.size() != 1) continue;
    const Unit &first = weighed_[a].units[0];
    bool mark = first.primary == 0 && !first.secondaries.empty() && u_charType(a) == U_NON_SPACING_MARK;
    if (!mark && !reordering(a)) continue;
    if (!mark) {
      UChar text[2] = {a, b};
      std::vector<Unit> units = collationUnits(coll_, text, 2, variableTop_);
      if (units.size() != 2 || !sameUnit(units[0], *second) || !sameUnit(units[1], first)) continue;
    }
    candidates.push_back({n, pair});
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](auto &x, auto &y) { return x.count > y.count; });
  std::size_t room = 255 - std::min<std::size_t>(255, contractionUnits_.size());
  if (candidates.size() > room) candidates.resize(room);

  // The new primaries, made in the order of their letters and first characters, ranked by count.
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t> made;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> reordered;
  for (const Candidate &c : candidates)
    if (reordering(c.pair.first)) reordered.push_back(c.pair);
  std::vector<std::pair<std::uint16_t, std::uint16_t>> byOrder = reordered;
  std::sort(byOrder.begin(), byOrder.end(), [&](auto &x, auto &y) {
    auto key = [&](auto &p) {
      return std::make_pair(letter(p.second)->primary, std::find(firsts.begin(), firsts.end(), p.first) - firsts.begin());
    };
    return key(x) < key(y);
  });
  for (auto &p : byOrder) {
    auto rank = static_cast<unsigned>(std::find(firsts.begin(), firsts.end(), p.first) - firsts.begin());
    made[p] = primaryAfter(letter(p.second)->primary, 1 + rank);
  }
  for (auto &p : reordered) pairPrimaries_.push_back(made.at(p));

  for (const Candidate &c : candidates) {
    auto [a, b] = c.pair;
    Unit unit = *letter(b);
    if (reordering(a)) {
      unit.primary = made.at(c.pair);
    } else {
      const std::vector<std::uint16_t> &marks = weighed_[a].units[0].secondaries;
      unit.secondaries.insert(unit.secondaries.begin(), marks.begin(), marks.end());
    }
    contractionUnits_[c.pair] = unit;
    wordPairs_.insert(c.pair);
  }
}

void SortMaker::allocatePrimaries() {
  // Which primaries must keep a byte of their own: those of the language's letters, of ASCII,
  // of the contractions and of the parts of expansions; then the rest as room allows.
  std::set<std::uint16_t> standard = exemplars(recipe_.locale, ULOCDATA_ES_STANDARD);
  std::set<std::uint16_t> auxiliary = exemplars(recipe_.locale, ULOCDATA_ES_AUXILIARY);
  std::vector<std::uint32_t> order;  // primaries by priority
  std::set<std::uint32_t> seen;
  auto want = [&](std::uint32_t p) {
    if (p != 0 && mainPrimaries_.count(p) && seen.insert(p).second) order.push_back(p);
  };
  for (auto &[pair, unit] : contractionUnits_)
    if (!wordPairs_.count(pair)) want(unit.primary);
  for (int pass = 0; pass < 4; ++pass) {
    // The reordered pairs come behind the letters of the language, the most frequent first.
    if (pass == 1)
      for (auto p : pairPrimaries_) want(p);
    for (auto &[u, w] : weighed_) {
      if (!onPages(u, recipe_.main)) continue;
      bool take = pass == 0 ? (u >= 0x20 && u < 0x7F) || standard.count(u) || w.units.size() == 2
                : pass == 1 ? auxiliary.count(u) || (u >= 0xA0 && u <= 0x17F)
                : pass == 2 ? u_isalpha(u) != 0
                            : true;
      if (!take) continue;
      for (const Unit &unit : w.units) want(unit.primary);
    }
  }

  std::vector<std::uint8_t> prefixed = prefixedPages(recipe_);
  // Byte 01 is for characters without a primary weight; the prefixes take one byte each.
  std::size_t room = 255 - 1 - prefixed.size();
  std::set<std::uint32_t> kept(order.begin(), order.begin() + std::min(room, order.size()));

  // Each prefixed page takes its place in ICU's order at the middle of its primaries.
  std::vector<std::pair<std::uint32_t, int>> slots;  // (primary, -1 for a kept primary or page)
  for (auto p : kept) slots.push_back({p, -1});
  for (auto page : prefixed) {
    std::vector<std::uint32_t> ps;
    for (auto &[u, w] : weighed_)
      if (u >> 8 == page && !w.units.empty() && w.units[0].primary) ps.push_back(w.units[0].primary);
    std::sort(ps.begin(), ps.end());
    slots.push_back({ps.empty() ? 0xFFFFFFFFu : ps[ps.size() / 2], page});
  }
  std::stable_sort(slots.begin(), slots.end());
  unsigned next = 0x02;
  for (auto &[p, page] : slots) {
    if (page < 0)
      mainByte_[p] = static_cast<std::uint8_t>(next++);
    else
      prefix_[static_cast<std::uint8_t>(page)] = static_cast<std::uint8_t>(next++);
  }
  // A primary without a byte shares the byte of the kept primary before it.
  std::map<std::uint32_t, int> merged;
  std::uint32_t last = kept.empty() ? 0 : *kept.begin();
  for (auto p : mainPrimaries_) {
    if (kept.count(p)) {
      last = p;
      continue;
    }
    mainByte_[p] = mainByte_[last];
    mergeRank_[p] = ++merged[last];
  }

  // The second byte of each prefixed page: its primaries in order, 255 at most.
  for (auto page : prefixed) {
    std::set<std::uint32_t> ps;
    for (auto &[u, w] : weighed_)
      if (u >> 8 == page)
        for (const Unit &unit : w.units) ps.insert(unit.primary);
    ps.erase(0);
    std::vector<std::uint32_t> list(ps.begin(), ps.end());
    auto &bytes = pageByte_[page];
    for (std::size_t i = 0; i < list.size(); ++i)
      bytes[list[i]] = static_cast<std::uint8_t>(1 + i * std::min<std::size_t>(list.size(), 254) / list.size());
  }
}

std::uint8_t SortMaker::secondaryOf(const Unit &u) const {
  auto ranked = secondaryRank_.find(u.secondaries);
  unsigned s = ranked == secondaryRank_.end() ? 1 : ranked->second;
  if (auto it = mergeRank_.find(u.primary); it != mergeRank_.end())
    s = static_cast<unsigned>(secondaryRank_.size()) + static_cast<unsigned>(it->second);
  return static_cast<std::uint8_t>(std::min(s, 255u));
}

SortData SortMaker::make() {
  std::vector<std::uint8_t> prefixed = prefixedPages(recipe_);
  for (auto page : coveredPages)
    for (unsigned low = 0; low < 256; ++low) {
      auto u = static_cast<std::uint16_t>(page << 8 | low);
      UChar c = u;
      weighed_[u].units = collationUnits(coll_, &c, 1, variableTop_);
    }
  for (auto page : recipe_.main)
    if (std::find(coveredPages.begin(), coveredPages.end(), page) == coveredPages.end())
      for (unsigned low = 0; low < 256; ++low) {
        auto u = static_cast<std::uint16_t>(page << 8 | low);
        UChar c = u;
        weighed_[u].units = collationUnits(coll_, &c, 1, variableTop_);
      }

  // Contractions of two code units that the tailoring defines and that weigh as one letter.
  UErrorCode status = U_ZERO_ERROR;
  USet *tailored = ucol_getTailoredSet(coll_, &status);
  check(status, "ucol_getTailoredSet");
  for (int32_t i = 0; i < uset_getItemCount(tailored); ++i) {
    UChar32 start, end;
    UChar str[8];
    UErrorCode st = U_ZERO_ERROR;
    if (uset_getItem(tailored, i, &start, &end, str, 8, &st) != 2) continue;
    if (!onPages(str[0], recipe_.main) || !onPages(str[1], coveredPages)) continue;
    std::vector<Unit> units = collationUnits(coll_, str, 2, variableTop_);
    if (units.size() != 1 || units[0].primary == 0) continue;
    if (weighed_[str[0]].units.size() == 2) continue;  // the first unit expands; expansions win
    contractionUnits_[{str[0], str[1]}] = units[0];
  }
  uset_close(tailored);
  makeSingleLetters();
  if (recipe_.pairWords) makePairContractions();

  for (auto &[u, w] : weighed_)
    if (onPages(u, recipe_.main))
      for (const Unit &unit : w.units) mainPrimaries_.insert(unit.primary);
  for (auto &[pair, unit] : contractionUnits_) mainPrimaries_.insert(unit.primary);
  mainPrimaries_.erase(0);
  allocatePrimaries();

  // Secondary weights: every sequence of ICU secondaries, ranked once for the sort.
  std::set<std::vector<std::uint16_t>> seqs;
  for (auto &[u, w] : weighed_)
    for (const Unit &unit : w.units) seqs.insert(unit.secondaries);
  for (auto &[pair, unit] : contractionUnits_) seqs.insert(unit.secondaries);
  unsigned rank = 1;
  for (const auto &s : seqs) secondaryRank_[s] = static_cast<std::uint8_t>(std::min(rank++, 255u));

  SortData sort;
  sort.id = recipe_.id;
  sort.name = recipe_.name;
  sort.info = {1, 1, 1, 0};
  std::vector<std::uint8_t> allPages = coveredPages;
  for (auto p : recipe_.main)
    if (std::find(allPages.begin(), allPages.end(), p) == allPages.end()) allPages.push_back(p);
  std::sort(allPages.begin(), allPages.end());
  for (auto page : allPages) {
    bool isMain = onPages(static_cast<std::uint16_t>(page << 8), recipe_.main);
    Page prim, sec;
    prim.page = sec.page = page;
    prim.weights.assign(256, 1);
    sec.weights.assign(256, 1);
    if (!isMain) {
      prim.flags = 1;
      prim.prefix = prefix_.at(page);
    }
    for (unsigned low = 0; low < 256; ++low) {
      auto u = static_cast<std::uint16_t>(page << 8 | low);
      const std::vector<Unit> &units = weighed_[u].units;
      if (units.empty()) continue;  // ignorable: the lowest weight
      const Unit &first = units[0];
      sec.weights[low] = secondaryOf(first);
      if (first.primary == 0) continue;
      if (isMain) {
        prim.weights[low] = mainByteOf(first.primary);
        if (units.size() == 2 && units[1].primary && mainByte_.count(units[1].primary)) {
          Expansion e;
          e.unit = u;
          e.primary = {mainByteOf(first.primary), mainByteOf(units[1].primary)};
          e.secondary = {secondaryOf(first), secondaryOf(units[1])};
          sort.expansions.push_back(e);
        }
      } else {
        prim.weights[low] = pageByte_.at(page).at(first.primary);
      }
    }
    sort.primary.push_back(std::move(prim));
    sort.secondary.push_back(std::move(sec));
  }
  std::vector<std::pair<std::pair<std::uint16_t, std::uint16_t>, Unit>> contractions(contractionUnits_.begin(),
                                                                                    contractionUnits_.end());
  // With more than the list holds, the pairs of two ASCII letters go first.
  std::stable_sort(contractions.begin(), contractions.end(),
                   [](auto &a, auto &b) { return (a.first.second < 0x80) > (b.first.second < 0x80); });
  if (contractions.size() > 255) contractions.resize(255);
  for (auto &[pair, unit] : contractions) {
    Contraction c;
    c.first = pair.first;
    c.second = pair.second;
    c.primary = mainByteOf(unit.primary);
    c.secondary = secondaryOf(unit);
    sort.contractions.push_back(c);
  }
  if (sort.expansions.size() > 255) sort.expansions.resize(255);
  sort.info[2] = sort.expansions.empty() ? 1 : 2;
  makeMaps(sort);
  return sort;
}

bool hasMark(const std::u16string &s) {
  for (char16_t c : s)
    if (u_charType(c) == U_NON_SPACING_MARK) return true;
  return false;
}

void SortMaker::makeMaps(SortData &sort) {
  std::string base = recipe_.locale;
  if (auto at = base.find("-u-"); at != std::string::npos) base.resize(at);
  if (base == "root") base = "";
  // Case maps: what the platform's mapping of one code unit cannot give. The library asks the map
  // only for the letters of the case that changes (upper or title case when lowering, lower or
  // title case when upper-casing, by their Unicode category) and otherwise maps a letter alone
  // through the platform, which changes it only where the simple mapping goes both ways. So each
  // map has an entry for such a letter wherever the language's full case mapping of it differs
  // from that: ß to SS, the title-case digraphs, the Turkish i, final sigma, the Greek letters
  // whose capitals lose their accents, and the like. An output of more than two units or with a
  // combining mark cannot be written. Only the sort's main pages, the letters of its languages,
  // have entries: the maps stay short, since every case mapping looks its map up.
  auto platformCase = [](UChar c, bool upper) -> UChar {
    UChar32 mapped = upper ? u_toupper(c) : u_tolower(c);
    if (mapped == c || mapped > 0xFFFF) return c;
    if ((upper ? u_tolower(mapped) : u_toupper(mapped)) != c) return c;
    return static_cast<UChar>(mapped);
  };
  auto changes = [](UChar c, bool upper) {
    const int8_t category = u_charType(c);
    if (category == U_TITLECASE_LETTER) return true;
    return category == (upper ? U_LOWERCASE_LETTER : U_UPPERCASE_LETTER);
  };
  const std::vector<std::uint8_t> &pages = recipe_.main;
  for (int upper = 0; upper < 2; ++upper) {
    std::vector<Mapping> &map = upper ? sort.upper : sort.lower;
    for (auto page : pages)
      for (unsigned low = 0; low < 256 && map.size() < 255; ++low) {
        UChar c = static_cast<UChar>(page << 8 | low);
        if (U16_IS_SURROGATE(c) || !changes(c, upper)) continue;
        UChar out[8];
        UErrorCode st = U_ZERO_ERROR;
        int32_t n = upper ? u_strToUpper(out, 8, &c, 1, base.c_str(), &st) : u_strToLower(out, 8, &c, 1, base.c_str(), &st);
        if (U_FAILURE(st) || n < 1) continue;
        std::u16string full(reinterpret_cast<char16_t *>(out), static_cast<std::size_t>(n));
        if (n > 2 || hasMark(full)) {
          // A letter alone may be a word of its own, which some languages map otherwise (Greek
          // keeps the accent of a lone ή): take its mapping behind another letter.
          const UChar pair[2] = {static_cast<UChar>(upper ? u'a' : u'A'), c};
          UErrorCode st2 = U_ZERO_ERROR;
          int32_t m = upper ? u_strToUpper(out, 8, pair, 2, base.c_str(), &st2)
                            : u_strToLower(out, 8, pair, 2, base.c_str(), &st2);
          if (U_FAILURE(st2) || m < 2 || out[0] != (upper ? u'A' : u'a')) continue;
          full.assign(reinterpret_cast<char16_t *>(out) + 1, static_cast<std::size_t>(m - 1));
          n = m - 1;
        }
        if (n > 2 || hasMark(full)) continue;
        if (n == 1 && full[0] == platformCase(c, upper)) continue;
        Mapping m;
        m.source = {c};
        m.output.assign(full.begin(), full.end());
        map.push_back(m);
      }
    std::sort(map.begin(), map.end(), [](const Mapping &a, const Mapping &b) { return a.source < b.source; });
  }
  // The special map folds accented letters to their base letters: the main pages first.
  UErrorCode st = U_ZERO_ERROR;
  const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(st);
  check(st, "NFD");
  std::vector<std::uint8_t> order = recipe_.main;
  for (auto p : coveredPages)
    if (std::find(order.begin(), order.end(), p) == order.end()) order.push_back(p);
  for (auto page : order)
    for (unsigned low = 0; low < 256 && sort.special.size() < 255; ++low) {
      UChar32 c = page << 8 | low;
      icu::UnicodeString d;
      if (!nfd->getDecomposition(c, d) || d.length() < 2 || d.char32At(0) > 0xFFFF || !u_isalpha(d.char32At(0)))
        continue;
      bool marks = true;
      for (int32_t i = 1; i < d.length(); ++i) marks = marks && u_charType(d.charAt(i)) == U_NON_SPACING_MARK;
      if (!marks) continue;
      Mapping m;
      m.source = {static_cast<std::uint16_t>(c)};
      m.output = {static_cast<std::uint16_t>(d.charAt(0))};
      sort.special.push_back(m);
    }
}

bool sameTables(const SortData &a, const SortData &b) {
  auto pages = [](const std::vector<Page> &v) {
    std::vector<std::tuple<int, int, int, int, std::vector<std::uint8_t>>> out;
    for (const Page &p : v) out.emplace_back(p.page, p.flags, p.prefix, p.width, p.weights);
    return out;
  };
  auto exps = [](const SortData &s) {
    std::vector<std::tuple<int, int, int, int, int>> out;
    for (const auto &e : s.expansions) out.emplace_back(e.unit, e.primary[0], e.primary[1], e.secondary[0], e.secondary[1]);
    return out;
  };
  auto cons = [](const SortData &s) {
    std::vector<std::tuple<int, int, int, int>> out;
    for (const auto &c : s.contractions) out.emplace_back(c.first, c.second, c.primary, c.secondary);
    return out;
  };
  auto maps = [](const std::vector<Mapping> &v) {
    std::vector<std::pair<std::vector<std::uint16_t>, std::vector<std::uint16_t>>> out;
    for (const auto &m : v) out.emplace_back(m.source, m.output);
    return out;
  };
  return pages(a.primary) == pages(b.primary) && pages(a.secondary) == pages(b.secondary) && exps(a) == exps(b) &&
         cons(a) == cons(b) && maps(a.upper) == maps(b.upper) && maps(a.lower) == maps(b.lower) &&
         maps(a.special) == maps(b.special);
}


// ---------------------------------------------------------------------------------------------
// Word lists for the agreement of the bundled sorts with ICU: samples of the distribution's word
// lists (or generated words where it has none), written in ICU's order at secondary strength.

struct WordSource {
  const char *file;    // output: OUTDIR/<file>.txt
  const char *sort;    // the bundled sort that orders them
  const char *locale;  // the ICU collator that they are compared with
  const char *path;    // a word list, one word a line (a hunspell .dic when it ends so); null: generate
};

const WordSource wordSources[] = {
    {"generic-en", "GENERIC", "en", "/usr/share/dict/american-english"},
    {"generic-de", "GENERIC", "de", "/usr/share/dict/ngerman"},
    {"generic-fr", "GENERIC", "fr", "/usr/share/dict/french"},
    {"generic-it", "GENERIC", "it", "/usr/share/dict/italian"},
    {"generic-nl", "GENERIC", "nl", "/usr/share/dict/dutch"},
    {"generic-pt", "GENERIC", "pt", "/usr/share/dict/portuguese"},
    {"generic-ca", "GENERIC", "ca", "/usr/share/dict/catalan"},
    {"cyrillic-ru", "CYRILLIC", "ru", "/usr/share/hunspell/ru_RU.dic"},
    {"cyrillic-bg", "CYRILLIC", "bg", "/usr/share/dict/bulgarian"},
    {"greek", "GREEK", "el", "/usr/share/hunspell/el_GR.dic"},
    {"hebrew", "HEBREW", "he", "/usr/share/hunspell/he_IL.dic"},
    {"arabic", "ARABIC", "ar", "/usr/share/hunspell/ar.dic"},
    {"thai", "THAI", "th", "/usr/share/hunspell/th_TH.dic"},
    {"japanese", "JAPANESE", "ja", nullptr},
    {"azeri", "AZERI", "az", nullptr},
    {"croatian", "CROATIAN", "hr", "/usr/share/hunspell/hr_HR.dic"},
    {"czech", "CZECH", "cs", "/usr/share/hunspell/cs_CZ.dic"},
    {"danish", "DANISH", "da", "/usr/share/dict/danish"},
    {"estonian", "ESTONIAN", "et", "/usr/share/hunspell/et_EE.dic"},
    {"finnish", "FINNISH", "fi", nullptr},
    {"german-din", "GERMAN_DIN", "de-u-co-phonebk", "/usr/share/dict/ngerman"},
    {"hungarian", "HUNGARIAN", "hu", "/usr/share/hunspell/hu_HU.dic"},
    {"icelandic", "ICELANDIC", "is", "/usr/share/hunspell/is_IS.dic"},
    {"latvian", "LATVIAN", "lv", "/usr/share/hunspell/lv_LV.dic"},
    {"lithuanian", "LITHUANIAN", "lt", "/usr/share/hunspell/lt_LT.dic"},
    {"norwegian", "NORWEGIAN", "nb", "/usr/share/dict/bokmaal"},
    {"polish", "POLISH", "pl", "/usr/share/dict/polish"},
    {"romanian", "ROMANIAN", "ro", "/usr/share/hunspell/ro_RO.dic"},
    {"slovak", "SLOVAK", "sk", "/usr/share/hunspell/sk_SK.dic"},
    {"slovenian", "SLOVENIAN", "sl", "/usr/share/hunspell/sl_SI.dic"},
    {"spanish", "SPANISH", "es", "/usr/share/dict/spanish"},
    {"xspanish", "XSPANISH", "es-u-co-trad", "/usr/share/dict/spanish"},
    {"swedish", "SWEDISH", "sv", "/usr/share/dict/swedish"},
    {"turkish", "TURKISH", "tr", "/usr/share/hunspell/tr_TR.dic"},
    {"ukrainian", "UKRAINIAN", "uk", "/usr/share/dict/ukrainian"},
};

constexpr std::size_t sampleSize = 1000;

std::u16string fromUtf8(const std::string &s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  return std::u16string(reinterpret_cast<const char16_t *>(u.getBuffer()), static_cast<std::size_t>(u.length()));
}
std::string toUtf8(const std::u16string &s) {
  std::string out;
  icu::UnicodeString(reinterpret_cast<const UChar *>(s.data()), static_cast<int32_t>(s.size())).toUTF8String(out);
  return out;
}

std::vector<std::u16string> readWords(const WordSource &src) {
  std::vector<std::u16string> words;
  std::string text = readFileText(src.path);
  bool dic = std::string(src.path).ends_with(".dic");
  if (dic) {
    // A hunspell dictionary names its character set in the SET line of its .aff file.
    std::string aff = readFileText(fs::path(src.path).replace_extension(".aff"));
    std::size_t set = aff.find("SET ");
    std::string charset = set == std::string::npos ? "UTF-8" : aff.substr(set + 4, aff.find_first_of("\r\n", set) - set - 4);
    icu::UnicodeString u(text.data(), static_cast<int32_t>(text.size()), charset.c_str());
    text.clear();
    u.toUTF8String(text);
  }
  std::size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (dic) {
      if (first) {  // the count of entries
        first = false;
        continue;
      }
      line = line.substr(0, line.find_first_of("/\t "));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == '=') continue;
    std::u16string w = fromUtf8(line);
    bool ok = !w.empty() && w.size() <= 40;
    for (char16_t c : w) ok = ok && (c < 0xD800 || c > 0xDFFF) && c >= 0x20;
    if (ok) words.push_back(w);
  }
  return words;
}

std::vector<std::u16string> readWordList(const char *path) { return readWords({"", "", "", path}); }

// Deterministic words from the letters of a language, for languages without a word list.
std::vector<std::u16string> generateWords(const char *locale) {
  std::vector<char16_t> letters;
  if (std::string(locale) == "ja") {
    for (char16_t c = 0x3042; c <= 0x3093; ++c) letters.push_back(c);  // hiragana
    for (char16_t c = 0x30A2; c <= 0x30F3; ++c) letters.push_back(c);  // katakana
    letters.push_back(0x30FC);                                          // the long vowel mark
  } else {
    for (auto c : exemplars(locale, ULOCDATA_ES_STANDARD))
      if (u_islower(c)) letters.push_back(c);
  }
  std::vector<std::u16string> words;
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  while (words.size() < sampleSize) {
    std::u16string w;
    std::size_t length = 2 + next() % 8;
    for (std::size_t i = 0; i < length; ++i) w += letters[next() % letters.size()];
    if (next() % 3 == 0) w[0] = static_cast<char16_t>(u_toupper(w[0]));
    words.push_back(w);
  }
  return words;
}

// Half of the sample are words with a letter outside ASCII, so that accents are well tried.
std::vector<std::u16string> sampleWords(std::vector<std::u16string> all) {
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  std::vector<std::u16string> plain, accented;
  for (auto &w : all)
    (std::any_of(w.begin(), w.end(), [](char16_t c) { return c >= 0x80; }) ? accented : plain).push_back(w);
  std::vector<std::u16string> out;
  auto take = [&](const std::vector<std::u16string> &from, std::size_t n) {
    if (from.empty()) return;
    n = std::min(n, from.size());
    for (std::size_t i = 0; i < n; ++i) out.push_back(from[i * from.size() / n]);
  };
  std::size_t half = sampleSize / 2;
  take(accented, plain.size() >= half ? half : sampleSize - plain.size());
  take(plain, sampleSize - out.size());
  return out;
}

UCollator *secondaryCollator(const char *locale) {
  UErrorCode st = U_ZERO_ERROR;
  UCollator *coll = ucol_open(locale, &st);
  check(st, locale);
  ucol_setStrength(coll, UCOL_SECONDARY);
  return coll;
}

int icuCompare(UCollator *coll, const std::u16string &a, const std::u16string &b) {
  return ucol_strcoll(coll, reinterpret_cast<const UChar *>(a.data()), static_cast<int32_t>(a.size()),
                      reinterpret_cast<const UChar *>(b.data()), static_cast<int32_t>(b.size()));
}

int writeWordLists(const fs::path &out) {
  fs::create_directories(out);
  for (const WordSource &src : wordSources) {
    std::vector<std::u16string> words = src.path ? sampleWords(readWords(src)) : generateWords(src.locale);
    UCollator *coll = secondaryCollator(src.locale);
    std::stable_sort(words.begin(), words.end(), [&](auto &a, auto &b) { return icuCompare(coll, a, b) < 0; });
    std::string text = std::string("# ") + src.sort + " " + src.locale + ": " +
                       (src.path ? std::string("a sample of ") + fs::path(src.path).filename().string()
                                 : std::string("generated words")) +
                       ", in ICU's order at secondary strength; '= ' marks a word equal to the one before\n";
    for (std::size_t i = 0; i < words.size(); ++i)
      text += (i > 0 && icuCompare(coll, words[i - 1], words[i]) == 0 ? "= " : "") + toUtf8(words[i]) + "\n";
    ucol_close(coll);
    writeFileBytes(out / (std::string(src.file) + ".txt"), std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  return 0;
}

// The sort key of a word under a sort, built as the library builds it with room enough.
std::vector<std::uint8_t> sortKey(const SortData &s, const std::u16string &w) {
  std::vector<std::uint8_t> prim, sec;
  auto page = [](const std::vector<Page> &v, unsigned p) -> const Page * {
    for (const Page &x : v)
      if (x.page == p) return &x;
    return nullptr;
  };
  for (std::size_t i = 0; i < w.size();) {
    char16_t c = w[i];
    auto e = std::find_if(s.expansions.begin(), s.expansions.end(), [&](auto &x) { return x.unit == c; });
    if (e != s.expansions.end()) {
      prim.insert(prim.end(), e->primary.begin(), e->primary.end());
      sec.insert(sec.end(), e->secondary.begin(), e->secondary.end());
      ++i;
      continue;
    }
    if (i + 1 < w.size()) {
      auto k = std::find_if(s.contractions.begin(), s.contractions.end(),
                            [&](auto &x) { return x.first == c && x.second == w[i + 1]; });
      if (k != s.contractions.end()) {
        prim.push_back(k->primary);
        sec.push_back(k->secondary);
        i += 2;
        continue;
      }
    }
    if (const Page *p = page(s.primary, c >> 8)) {
      if (p->prefixed()) prim.push_back(p->prefix);
      for (int b = 0; b < p->width; ++b) prim.push_back(p->weights[(c & 0xFF) + b]);
      if (const Page *q = page(s.secondary, c >> 8)) sec.push_back(q->weights[c & 0xFF]);
    } else {
      prim.push_back(static_cast<std::uint8_t>(c >> 8));
      prim.push_back(static_cast<std::uint8_t>(c));
    }
    ++i;
  }
  if (!sec.empty()) {
    prim.push_back(0);
    prim.insert(prim.end(), sec.begin(), sec.end());
  }
  return prim;
}

// Prints, for each word list, how many adjacent pairs of ICU's order the bundled sort orders alike
// (the sort keys compared), and the first pairs that it orders otherwise.
int printAgreement(const fs::path &data, const fs::path &wordDir, bool verbose) {
  std::map<std::string, SortData> sorts;
  for (const auto &entry : fs::directory_iterator(data / "sorts")) {
    SortData s = parseSort(readFileText(entry.path()), entry.path().string());
    checkSort(s);
    sorts[s.name] = s;
  }
  for (const WordSource &src : wordSources) {
    std::string text = readFileText(wordDir / (std::string(src.file) + ".txt"));
    std::vector<std::pair<std::u16string, bool>> words;  // word, equal to the one before
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      std::string line = text.substr(at, end - at);
      at = end + 1;
      if (line.empty() || line[0] == '#') continue;
      bool equal = line.rfind("= ", 0) == 0;
      words.push_back({fromUtf8(equal ? line.substr(2) : line), equal});
    }
    const SortData &s = sorts.at(src.sort);
    std::size_t agree = 0, shown = 0;
    for (std::size_t i = 1; i < words.size(); ++i) {
      auto a = sortKey(s, words[i - 1].first), b = sortKey(s, words[i].first);
      int c = a < b ? -1 : a > b ? 1 : 0;
      if (c == (words[i].second ? 0 : -1)) {
        ++agree;
      } else if (verbose && shown++ < 12) {
        std::fprintf(stderr, "   %s | %s\n", toUtf8(words[i - 1].first).c_str(), toUtf8(words[i].first).c_str());
      }
    }
    std::fprintf(stderr, "%-12s %-16s %6.2f%% of %zu pairs\n", src.sort, src.file, 100.0 * agree / (words.size() - 1),
                 words.size() - 1);
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The case reference of the tests: ICU's full case mapping of each code unit alone, for the root
// and, where a language maps a unit otherwise, for that language; and the ICU language of every
// language id of the boot list. The tests check the library's case mapping of words and locale
// names against it on every platform, ICU or not.

std::u16string caseOf(UChar c, bool upper, const char *language) {
  UChar out[8];
  UErrorCode st = U_ZERO_ERROR;
  int32_t n = upper ? u_strToUpper(out, 8, &c, 1, language, &st) : u_strToLower(out, 8, &c, 1, language, &st);
  check(st, "case mapping");
  return std::u16string(reinterpret_cast<char16_t *>(out), static_cast<std::size_t>(n));
}

void writeCaseLine(std::FILE *f, const char *language, UChar c, bool upper, const std::u16string &out) {
  std::fprintf(f, "%s %04X %s", language, static_cast<unsigned>(c), upper ? "upper" : "lower");
  for (char16_t u : out) std::fprintf(f, " %04X", static_cast<unsigned>(u));
  std::fprintf(f, "\n");
}

int writeCaseReference(const fs::path &file) {
  std::FILE *f = std::fopen(file.string().c_str(), "w");
  if (f == nullptr) {
    std::fprintf(stderr, "lxcldr: cannot write %s\n", file.string().c_str());
    return 1;
  }
  std::fprintf(f, "# ICU's full case mapping of single code units (written by lxcldr --case, ICU %s).\n", U_ICU_VERSION);
  std::fprintf(f, "# lcid ID LANGUAGE: the ICU language of a language id. LANGUAGE UNIT upper|lower OUTPUT...: the\n");
  std::fprintf(f, "# mapping of UNIT, for root (every language) or, where it differs, for LANGUAGE.\n");
  std::set<std::string> languages;
  for (unsigned key = 1; key <= 0xFFFF; ++key) {
    char locale[ULOC_FULLNAME_CAPACITY];
    UErrorCode st = U_ZERO_ERROR;
    int32_t n = uloc_getLocaleForLCID(key, locale, sizeof locale, &st);
    if (U_FAILURE(st) || n <= 0 || st == U_USING_DEFAULT_WARNING) continue;
    if ((uloc_getLCID(locale) & 0xFFFF) != key) continue;
    char language[ULOC_LANG_CAPACITY];
    uloc_getLanguage(locale, language, sizeof language, &st);
    if (U_FAILURE(st) || !*language) continue;
    std::fprintf(f, "lcid %04X %s\n", key, language);
    languages.insert(language);
  }
  std::vector<UChar> cased;
  for (unsigned u = 1; u <= 0xFFFF; ++u)
    if (!U16_IS_SURROGATE(u) && u_hasBinaryProperty(static_cast<UChar32>(u), UCHAR_CHANGES_WHEN_CASEMAPPED))
      cased.push_back(static_cast<UChar>(u));
  for (UChar c : cased)
    for (int upper = 1; upper >= 0; --upper) {
      std::u16string out = caseOf(c, upper, "");
      if (out != std::u16string(1, c)) writeCaseLine(f, "root", c, upper, out);
    }
  for (const std::string &language : languages)
    for (UChar c : cased)
      for (int upper = 1; upper >= 0; --upper) {
        std::u16string out = caseOf(c, upper, language.c_str());
        if (out != caseOf(c, upper, "")) writeCaseLine(f, language.c_str(), c, upper, out);
      }
  std::fclose(f);
  return 0;
}

int main(int argc, char **argv) {
  if (argc == 3 && std::string(argv[1]) == "--words") return writeWordLists(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--case") return writeCaseReference(argv[2]);
  if (argc >= 4 && std::string(argv[1]) == "--agree") return printAgreement(argv[2], argv[3], argc > 4);
  if (argc != 2) {
    std::fprintf(stderr, "usage: lxcldr OUTDIR | lxcldr --words OUTDIR | lxcldr --case FILE | lxcldr --agree DATADIR WORDDIR [-v]\n");
    return 2;
  }
  fs::path out = argv[1];
  fs::create_directories(out / "sorts");
  try {
    std::vector<SortData> sorts;
    std::map<std::string, std::string> sortOfLanguage;  // ICU language -> sort name
    for (const SortRecipe &recipe : recipes) {
      SortData sort = SortMaker(recipe).make();
      checkSort(sort);
      std::string target = recipe.name;
      for (const SortData &earlier : sorts)
        if (sameTables(earlier, sort)) {
          target = earlier.name;
          break;
        }
      if (target == recipe.name) sorts.push_back(std::move(sort));
      std::fprintf(stderr, "%-12s %s\n", recipe.name, target == recipe.name ? "" : ("same as " + target).c_str());
      std::string langs = recipe.languages;
      for (std::size_t at = 0; at < langs.size();) {
        std::size_t end = langs.find(' ', at);
        if (end == std::string::npos) end = langs.size();
        if (end > at) sortOfLanguage[langs.substr(at, end - at)] = target;
        at = end + 1;
      }
    }

    BootData boot;
    boot.file = (out / "boot.txt").string();
    boot.sorts.push_back({"BINARY", 0x0000, 0});
    for (const SortData &s : sorts) boot.sorts.push_back({s.name, s.id, 0});
    // The language map: every language id that ICU knows a locale for.
    for (unsigned key = 1; key <= 0xFFFF; ++key) {
      char locale[ULOC_FULLNAME_CAPACITY];
      UErrorCode st = U_ZERO_ERROR;
      int32_t n = uloc_getLocaleForLCID(key, locale, sizeof locale, &st);
      if (U_FAILURE(st) || n <= 0 || st == U_USING_DEFAULT_WARNING) continue;
      // Only the language ids that name their locale themselves, not the ones that fall back.
      if ((uloc_getLCID(locale) & 0xFFFF) != key) continue;
      char language[ULOC_LANG_CAPACITY], likely[ULOC_FULLNAME_CAPACITY], script[ULOC_SCRIPT_CAPACITY];
      uloc_getLanguage(locale, language, sizeof language, &st);
      uloc_addLikelySubtags(locale, likely, sizeof likely, &st);
      uloc_getScript(likely, script, sizeof script, &st);
      if (U_FAILURE(st) || !*language) continue;
      std::string sortName = "GENERIC";
      // A language id that Windows gives a sort order of its own (Spanish 040a sorts the
      // traditional way) takes the sort of that collation.
      char collation[32] = "";
      uloc_getKeywordValue(locale, "collation", collation, sizeof collation, &st);
      std::string variant = std::string(language) + "-u-co-" + (std::strcmp(collation, "traditional") == 0 ? "trad"
                                                               : std::strcmp(collation, "phonebook") == 0 ? "phonebk"
                                                                                                        : collation);
      if (auto it = sortOfLanguage.find(variant); *collation && it != sortOfLanguage.end())
        sortName = it->second;
      else if (auto it = sortOfLanguage.find(language); it != sortOfLanguage.end())
        sortName = it->second;
      else if (auto sc = scriptSorts.find(script); sc != scriptSorts.end())
        sortName = sc->second;
      LanguageRef l;
      l.langKey = static_cast<std::uint16_t>(key);
      l.sortName = sortName;
      boot.languages.push_back(l);
    }
    // The character set map: one id for each code page that the platform converts.
    const std::pair<int, int> charsets[] = {{1, 20127},  {2, 28591},  {3, 437},    {4, 850},    {10, 1250},
                                            {11, 1251},  {12, 1252},  {13, 1253},  {14, 1254},  {15, 1255},
                                            {16, 1256},  {17, 1257},  {18, 1258},  {20, 874},   {30, 932},
                                            {31, 936},   {32, 949},   {33, 950},   {100, 65001}};
    for (auto [id, cp] : charsets) boot.charsets.push_back({id, cp, 0});
    checkBoot(boot);
    writeFileBytes(out / "boot.txt", [&] {
      std::string t = writeBoot(boot);
      return std::vector<std::uint8_t>(t.begin(), t.end());
    }());

    SortData binary;
    binary.id = 0;
    binary.name = "BINARY";
    binary.info = {0, 1, 1, 0};
    std::vector<SortData> all = {binary};
    all.insert(all.end(), sorts.begin(), sorts.end());
    for (SortData &s : all) {
      checkSort(s);
      std::string t = writeSort(s);
      writeFileBytes(out / "sorts" / sortSourceName(s.name), std::vector<std::uint8_t>(t.begin(), t.end()));
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "lxcldr: %s\n", e.what());
    return 1;
  }
  return 0;
}
