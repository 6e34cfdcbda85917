// cmd_text.cpp: the linguistic commands over one text at a time: `talvex key`, `talvex compare`
// and `talvex case`. Without TEXT operands, key and case read one text a line from standard input.
#include "command.h"
#include "keys.h"
#include "options.h"
#include "system.h"
#include "text.h"

#include "talvex.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace talvex;
using tool::WString;

enum Id { optData = 1, optSort, optLocale, optIgnoreCase };

const std::vector<tool::OptionRule> commonRules = {
    {"data", 0, true, optData},
    {"sort", 0, true, optSort},
    {"locale", 0, true, optLocale},
    {"ignore-case", 'f', false, optIgnoreCase},
};

#define TALVEX_COMMON_OPTIONS                                                        \
  "  --data DIR        read the linguistic data from DIR (in place of KDN_NLS)\n"     \
  "  --sort NAME       the linguistic sort NAME (talvex sorts lists them)\n"          \
  "  --locale NAME     the default sort of locale NAME (de_DE, de-DE, de, 0x0407)\n"

const char *keyUsage = "[OPTION]... [TEXT]...";
const char *keyOptions = TALVEX_COMMON_OPTIONS
    "  -f, --ignore-case key the lower-case forms\n"
    "Without TEXT, keys each line of the standard input.\n";
const char *compareUsage = "[OPTION]... TEXT1 TEXT2";
const char *compareOptions = TALVEX_COMMON_OPTIONS "  -f, --ignore-case compare the lower-case forms\n";
const char *caseUsage = "upper|lower|initcap|special [OPTION]... [TEXT]...";
const char *caseOptions = TALVEX_COMMON_OPTIONS "Without TEXT, maps each line of the standard input.\n";

struct Options {
  const char *sortName = nullptr;
  const char *localeName = nullptr;
  bool ignoreCase = false;
  std::vector<const char *> operands;
};

// Reads the command line; -1 when the command goes on, else its exit code.
int parse(int argc, char **argv, bool ignoreCase, Options &o) {
  std::vector<tool::OptionRule> rules = commonRules;
  if (!ignoreCase) rules.pop_back();
  tool::OptionReader reader(argc, argv, rules);
  const int rc = tool::readOptions(reader, [&](int id, tool::OptionReader &r) {
    switch (id) {
      case optData: tool::setDataDirectory(r.value()); break;
      case optSort: o.sortName = r.value(); break;
      case optLocale: o.localeName = r.value(); break;
      case optIgnoreCase: o.ignoreCase = true; break;
    }
    return true;
  });
  o.operands = reader.operands();
  return rc;
}

// Calls `each` with every text: the operands from `first` on, else each line of standard input.
template <typename Each>
int forEachText(const Options &o, std::size_t first, Each &&each) {
  if (o.operands.size() > first) {
    for (std::size_t i = first; i < o.operands.size(); ++i)
      if (int rc = each(std::string(o.operands[i])); rc != tool::exitOk) return rc;
    return tool::exitOk;
  }
  std::string line;
  while (tool::readLine(stdin, line))
    if (int rc = each(line); rc != tool::exitOk) return rc;
  if (std::ferror(stdin)) return tool::fail("cannot read the standard input: %s", tool::systemErrorText().c_str());
  return tool::exitOk;
}

struct HandleOwner {
  LXHANDLE h;
  ~HandleOwner() {
    if (h) lxldestroy(h);
  }
};

int runKey(int argc, char **argv) {
  Options o;
  if (int rc = parse(argc, argv, true, o); rc >= 0) return rc;
  int status = 0;
  HandleOwner owner{tool::openSort(o.sortName, o.localeName, status)};
  if (!owner.h) return status;
  WString wide, folded;
  std::vector<unsigned char> key;
  return forEachText(o, 0, [&](const std::string &text) {
    tool::fromUtf8(text, wide);
    if (o.ignoreCase) {
      if (!tool::mapText(owner.h, LXMAP_LOWERCASE, wide, folded)) return tool::fail("cannot lower-case '%s'", text.c_str());
      wide.swap(folded);
    }
    key.clear();
    const std::size_t n = tool::appendKey(owner.h, wide, key);
    for (std::size_t i = 0; i < n; ++i) std::printf("%s%02x", i ? " " : "", key[i]);
    std::printf("\n");
    return tool::exitOk;
  });
}

int runCompare(int argc, char **argv) {
  Options o;
  if (int rc = parse(argc, argv, true, o); rc >= 0) return rc;
  if (o.operands.size() != 2)
    return tool::usageError(o.operands.size() < 2 ? "two texts are needed" : "unexpected operand '%s'",
                            o.operands.size() < 2 ? "" : o.operands[2]);
  int status = 0;
  HandleOwner owner{tool::openSort(o.sortName, o.localeName, status)};
  if (!owner.h) return status;
  const WString a = tool::fromUtf8(o.operands[0]);
  const WString b = tool::fromUtf8(o.operands[1]);
  const int r = lxCompareStringW(owner.h, o.ignoreCase ? LXCMP_IGNORECASE : 0, a.data(), static_cast<int>(a.size()),
                                 b.data(), static_cast<int>(b.size()));
  std::printf("%d %s\n", r, r < 0 ? "<" : r > 0 ? ">" : "=");
  return tool::exitOk;
}

int runCase(int argc, char **argv) {
  Options o;
  if (int rc = parse(argc, argv, false, o); rc >= 0) return rc;
  if (o.operands.empty()) return tool::usageError("give the mapping: upper, lower, initcap or special");
  const char *mode = o.operands[0];
  const int flags = std::strcmp(mode, "upper") == 0     ? LXMAP_UPPERCASE
                    : std::strcmp(mode, "lower") == 0   ? LXMAP_LOWERCASE
                    : std::strcmp(mode, "initcap") == 0 ? LXMAP_INITCAP
                    : std::strcmp(mode, "special") == 0 ? LXMAP_SPECIAL
                                                        : 0;
  if (flags == 0) return tool::usageError("unknown mapping '%s': give upper, lower, initcap or special", mode);
  int status = 0;
  HandleOwner owner{tool::openSort(o.sortName, o.localeName, status)};
  if (!owner.h) return status;
  WString out;
  std::string bytes;
  return forEachText(o, 1, [&](const std::string &text) {
    if (!tool::mapText(owner.h, flags, tool::fromUtf8(text), out)) return tool::fail("cannot map '%s'", text.c_str());
    tool::toUtf8(out, bytes);
    bytes.push_back('\n');
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return tool::exitOk;
  });
}

}  // namespace

TALVEX_COMMAND("key", keyUsage, "print the linguistic sort key of each text in hex", keyOptions, runKey);
TALVEX_COMMAND("compare", compareUsage, "compare two texts linguistically: the result and <, = or >",
               compareOptions, runCompare);
TALVEX_COMMAND("case", caseUsage, "map texts to upper or lower case, initial capitals or the sort's own map",
               caseOptions, runCase);
