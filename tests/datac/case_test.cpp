// The case of words and of locale names in every language of the bundled data, against ICU's case
// mapping of each letter for the language: the reference icu_case.txt, written from ICU by
// `lxcldr --case`, so that both builds check against the same answers.

#include "lxdatac/datac.h"
#include "lingdata/lingdata.h"
#include "platform/win32.h"
#include "support/lingfixture.h"
#include "support/support.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>

namespace fs = std::filesystem;
using namespace talvex::datac;
using talvex::wchar;
using WString = std::basic_string<wchar>;

namespace {

using namespace talvex::win;

struct CaseReference {
  std::vector<std::pair<LCID, std::string>> lcids;  // every language id and its ICU language
  std::map<std::string, std::uint64_t> languages;   // the languages that have entries; root is 0
  std::unordered_map<std::uint64_t, WString> maps;  // by language, operation and code unit

  static std::uint64_t key(std::uint64_t language, wchar c, bool upper) {
    return language << 17 | (upper ? 1u << 16 : 0u) | static_cast<std::uint16_t>(c);
  }
  std::uint64_t languageOf(const std::string &name) const {
    auto it = languages.find(name);
    return it == languages.end() ? 0 : it->second;
  }
  // ICU's mapping of one code unit for a language: its own entry, else root's, else the unit.
  WString map(std::uint64_t language, wchar c, bool upper) const {
    if (language != 0)
      if (auto it = maps.find(key(language, c, upper)); it != maps.end()) return it->second;
    if (auto it = maps.find(key(0, c, upper)); it != maps.end()) return it->second;
    return WString(1, c);
  }
  // A specific language id of `language` (a country's, sublanguage 1 first), for the word lists.
  LCID lcidOf(const std::string &language) const {
    LCID best = 0;
    for (const auto &[lcid, name] : lcids) {
      if (name != language) continue;
      if ((lcid & 0xFC00) == 0x0400) return lcid;
      if (best == 0 || (best < 0x0400 && lcid >= 0x0400)) best = lcid;
    }
    return best;
  }
};

const CaseReference &reference() {
  static const CaseReference ref = [] {
    CaseReference r;
    std::istringstream in(readFileText(fs::path(TALVEX_SOURCE_DIR) / "tests" / "datac" / "icu_case.txt"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream words(line);
      std::string first, second, third;
      words >> first >> second;
      if (first == "lcid") {
        words >> third;
        r.lcids.push_back({static_cast<LCID>(std::stoul(second, nullptr, 16)), third});
        continue;
      }
      words >> third;
      WString out;
      std::string unit;
      while (words >> unit) out.push_back(static_cast<wchar>(std::stoul(unit, nullptr, 16)));
      const std::uint64_t language =
          first == "root" ? 0 : r.languages.emplace(first, r.languages.size() + 1).first->second;
      r.maps[CaseReference::key(language, static_cast<wchar>(std::stoul(second, nullptr, 16)), third == "upper")] = out;
    }
    return r;
  }();
  return ref;
}

// Whether the output of a mapping is one a sort's map can write: one or two code units, none of
// them a combining mark.
bool writable(const WString &out) {
  if (out.size() > 2) return false;
  for (wchar c : out)
    if (c >= 0x0300 && c <= 0x036F) return false;
  return true;
}

enum class Case { upper, lower, initcap };

// The text as ICU maps it letter by letter; `exact` is cleared when a letter's mapping is one that
// no map entry can write (ICU expands it further than the sort does).
WString expected(const std::string &language, const WString &text, Case op, bool &exact) {
  const std::uint64_t id = reference().languageOf(language);
  WString out;
  bool wordStart = true;
  for (wchar c : text) {
    bool upper = op == Case::upper;
    if (op == Case::initcap) {
      WORD type = 0;
      GetStringTypeW(CT_CTYPE1, &c, 1, &type);
      if ((type & (C1_ALPHA | C1_DIGIT)) == 0) {
        out.push_back(c);
        wordStart = true;
        continue;
      }
      upper = wordStart;
      wordStart = false;
    }
    WString piece = reference().map(id, c, upper);
    // ICU's Greek keeps the tonos of a lone ή (the disjunctive eta), which no word is.
    if (language == "el" && piece.size() == 2 && piece[1] == 0x0301) piece.resize(1);
    if (piece != WString(1, c) && !writable(piece)) exact = false;
    out += piece;
  }
  return out;
}

// Greek capitals may keep their accents: the platform's simple mapping keeps them, while ICU's
// Greek upper case drops them.
WString withoutCapitalAccents(const std::string &language, WString s) {
  if (language != "el") return s;
  static const std::map<wchar, wchar> bare = {{0x0386, 0x0391}, {0x0388, 0x0395}, {0x0389, 0x0397},
                                               {0x038A, 0x0399}, {0x038C, 0x039F}, {0x038E, 0x03A5},
                                               {0x038F, 0x03A9}};
  for (wchar &c : s)
    if (auto it = bare.find(c); it != bare.end()) c = it->second;
  return s;
}

class CaseOfEveryLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(talvex::test::bundledDataDir().empty()) << "the data was not built";
    talvex::lingdata::resetForTests();
  }
  void TearDown() override { talvex::lingdata::resetForTests(); }

  talvex::test::ScopedEnv env_{"KDN_NLS", talvex::test::bundledDataDir()};
  talvex::test::ScopedEnv noDefault_{"NLS_SORT", std::nullopt};
};

std::string utf8(const WString &s) { return talvex::test::narrow(s); }

// What differs from ICU letter by letter: the letters whose ICU mapping expands beyond what a map
// entry can write (İ to i and a combining dot outside Turkish and Azeri, Lithuanian Ì Í Ĩ, J with
// caron, the Greek letters with dialytika and tonos outside Greek, the three-letter ligatures).
// The library gives the platform's mapping of such a letter alone; the words and names that hold
// one are listed in the output rather than compared.
void report(const std::set<std::string> &skipped) {
  for (const std::string &s : skipped) std::printf("ICU expands a letter here: %s\n", s.c_str());
}

TEST_F(CaseOfEveryLanguage, WordsOfTheWordLists) {
  const fs::path dir = fs::path(TALVEX_SOURCE_DIR) / "tests" / "datac" / "words";
  std::set<std::string> skipped;
  for (const auto &entry : fs::directory_iterator(dir)) {
    const std::string text = readFileText(entry.path());
    // "# SORT language: ..."
    const std::size_t space = text.find(' ', 2);
    const std::string sortName = text.substr(2, space - 2);
    std::string language = text.substr(space + 1, text.find(':', space) - space - 1);
    language = language.substr(0, language.find('-'));  // without the collation keywords
    SCOPED_TRACE(entry.path().filename().string() + " " + sortName + " " + language);
    const LCID lcid = reference().lcidOf(language);
    ASSERT_NE(lcid, 0u);
    LXHANDLE h = lxlgetA(lcid, sortName.c_str());
    ASSERT_NE(h, nullptr);
    std::istringstream lines(text.substr(text.find('\n') + 1));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("= ", 0) == 0) line = line.substr(2);
      const WString word = talvex::test::wide(line);
      for (auto [op, flags] : {std::pair{Case::upper, LXMAP_UPPERCASE}, std::pair{Case::lower, LXMAP_LOWERCASE},
                               std::pair{Case::initcap, LXMAP_INITCAP}}) {
        bool exact = true;
        const WString want = expected(language, word, op, exact);
        wchar out[256];
        const int n = lxMapStringW(h, flags | LXMAP_LENGTHGIVEN, out, 256, word.data(), static_cast<int>(word.size()));
        ASSERT_GT(n, 0) << line;
        const WString got(out, static_cast<std::size_t>(n));
        if (!exact) {
          skipped.insert(language + " " + line);
          continue;
        }
        EXPECT_EQ(utf8(withoutCapitalAccents(language, got)), utf8(withoutCapitalAccents(language, want)))
            << line << " flags " << flags;
      }
    }
    lxldestroy(h);
  }
  report(skipped);
}

// Every language id of the bundled data: the day and month names through each name element of
// the date formatter.
TEST_F(CaseOfEveryLanguage, DayAndMonthNames) {
  struct Element {
    const char *model;
    bool month;
    bool abbreviated;
    Case op;
  };
  const Element elements[] = {
      {"FMDAY", false, false, Case::upper},  {"FMDay", false, false, Case::initcap},
      {"FMday", false, false, Case::lower},  {"FMMONTH", true, false, Case::upper},
      {"FMMonth", true, false, Case::initcap}, {"FMmonth", true, false, Case::lower},
      {"FMDY", false, true, Case::upper},    {"FMDy", false, true, Case::initcap},
      {"FMMON", true, true, Case::upper},    {"FMMon", true, true, Case::initcap},
  };
  std::set<std::string> skipped;
  std::size_t locales = 0;
  for (const auto &[lcid, language] : reference().lcids) {
    // A handle of the language's own keeps its sort loaded while the formatter makes and
    // destroys its handles.
    LXHANDLE keep = lxldefault(lcid);
    WCHAR probe[20];
    // A language id the platform has no names for: the formatter refuses it (checked below).
    const bool known = GetLocaleInfoW(lcid, LOCALE_SDAYNAME1, probe, 20) > 0;
    for (int i = 0; i < 12; ++i) {
      SYSTEMTIME st{};
      st.wYear = 2026;
      st.wMonth = static_cast<WORD>(i + 1);
      st.wDay = 1;
      st.wDayOfWeek = static_cast<WORD>(i % 7);
      for (const Element &e : elements) {
        if (!e.month && i >= 7) continue;
        const LCTYPE type = e.month ? (e.abbreviated ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + i
                                    : (e.abbreviated ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + (i + 6) % 7;
        wchar out[128];
        const WString model = talvex::test::wide(e.model);
        const int n = lxDateToStringW(lcid, out, 128, model.c_str(), &st);
        if (!known) {
          EXPECT_EQ(n, LXERR_LOCALE) << std::hex << lcid;
          break;
        }
        WCHAR name[64];
        const int length = GetLocaleInfoW(lcid, type, name, 64) - 1;
        // The formatter reads a name into 20 characters; longer ones are not settled.
        if (length <= 0 || length >= 20) continue;
        SCOPED_TRACE(language + " " + e.model);
        ASSERT_GE(n, 0) << std::hex << lcid;
        bool exact = true;
        const WString want = expected(language, WString(name, static_cast<std::size_t>(length)), e.op, exact);
        const WString got(out, static_cast<std::size_t>(n));
        if (!exact) {
          skipped.insert(language + " " + utf8(WString(name, static_cast<std::size_t>(length))));
          continue;
        }
        EXPECT_EQ(utf8(withoutCapitalAccents(language, got)), utf8(withoutCapitalAccents(language, want)))
            << std::hex << lcid;
      }
      if (!known) break;
    }
    if (keep) lxldestroy(keep);
    locales += known;
  }
  report(skipped);
  // The languages of the word lists have names on every platform.
  EXPECT_GE(locales, 30u);
}

}  // namespace
