// cmd_sort.cpp: the linguistic sorting commands: `talvex sort` (lines of text in linguistic order),
// `talvex key`, `talvex compare` and `talvex case` (one string at a time).
#include "command.h"
#include "text.h"
#include "platform/locales.h"
#include "platform/win32.h"

#include "talvex.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace talvex;
using tool::fromUtf8;
using tool::toUtf8;
using tool::WString;

const char *sortUsage = "[--data DIR] [--sort NAME | --locale NAME] [--ignore-case] [--reverse] [--unique] [FILE...]";
const char *keyUsage = "[--data DIR] [--sort NAME | --locale NAME] [--ignore-case] TEXT...";
const char *compareUsage = "[--data DIR] [--sort NAME | --locale NAME] [--ignore-case] TEXT1 TEXT2";
const char *caseUsage = "upper|lower|initcap|special [--data DIR] [--sort NAME | --locale NAME] TEXT...";

// The options that every command of this file takes, and its other arguments.
struct Options {
  const char *sortName = nullptr;
  const char *localeName = nullptr;
  bool ignoreCase = false;
  bool reverse = false;
  bool unique = false;
  std::vector<const char *> operands;
};

// Reads the options; false (after a usage message) when the command line is wrong. `lineFlags`
// allows --reverse and --unique.
bool parseOptions(const tool::Command &self, int argc, char **argv, bool lineFlags, Options &o) {
  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    auto value = [&](const char *option) -> const char * {
      if (i + 1 < argc) return argv[++i];
      tool::usageError(self, "%s needs a value", option);
      return nullptr;
    };
    if (std::strcmp(a, "--data") == 0) {
      const char *dir = value(a);
      if (!dir) return false;
      win::SetEnvironmentVariableA("KDN_NLS", dir);
    } else if (std::strcmp(a, "--sort") == 0) {
      if (!(o.sortName = value(a))) return false;
    } else if (std::strcmp(a, "--locale") == 0) {
      if (!(o.localeName = value(a))) return false;
    } else if (std::strcmp(a, "--ignore-case") == 0 || std::strcmp(a, "-f") == 0) {
      o.ignoreCase = true;
    } else if (lineFlags && (std::strcmp(a, "--reverse") == 0 || std::strcmp(a, "-r") == 0)) {
      o.reverse = true;
    } else if (lineFlags && (std::strcmp(a, "--unique") == 0 || std::strcmp(a, "-u") == 0)) {
      o.unique = true;
    } else if (std::strcmp(a, "--") == 0) {
      for (++i; i < argc; ++i) o.operands.push_back(argv[i]);
    } else if (a[0] == '-' && a[1] != 0) {
      tool::usageError(self, "unknown option '%s'", a);
      return false;
    } else {
      o.operands.push_back(a);
    }
  }
  if (o.sortName && o.localeName) {
    tool::usageError(self, "give --sort or --locale, not both");
    return false;
  }
  return true;
}

// The handle the options ask for: --sort by name, --locale the locale's default sort; without
// either the sort that NLS_SORT names, else the default sort of en-US. Null after a message.
LXHANDLE openHandle(const Options &o) {
  LCID lcid = 0x0409;
  if (o.localeName) {
    lcid = tool::parseLocale(o.localeName);
    if (lcid == 0) {
      tool::fail("unknown locale '%s'", o.localeName);
      return nullptr;
    }
  }
  LXHANDLE h = nullptr;
  if (o.sortName) {
    h = lxlgetA(lcid, o.sortName);
  } else if (o.localeName) {
    h = lxldefault(lcid);
  } else {
    h = lxlgetA(lcid, nullptr);
    if (h == nullptr) h = lxldefault(lcid);
  }
  if (h == nullptr) {
    tool::fail("no such linguistic sort (is KDN_NLS, or --data, set to the data directory?)");
  }
  return h;
}

// Destroys the handle when the command ends.
struct HandleOwner {
  LXHANDLE h;
  ~HandleOwner() {
    if (h) lxldestroy(h);
  }
};

// `text` through lxMapStringW with `flags`; false when the mapping fails.
bool mapText(LXHANDLE h, int flags, const WString &text, WString &out) {
  if (text.empty()) {
    out.clear();
    return true;
  }
  // A character maps to at most two code units.
  out.assign(text.size() * 2, 0);
  int n = lxMapStringW(h, flags | LXMAP_LENGTHGIVEN, out.data(), static_cast<int>(out.size()), text.data(),
                       static_cast<int>(text.size()));
  if (n < 0) return false;
  out.resize(static_cast<std::size_t>(n));
  return true;
}

// Appends the sort key of `text` to `arena`; returns its length. A first try with a buffer that
// fits ordinary keys; only a text whose key does not fit is weighed again with the largest size.
std::size_t appendKey(LXHANDLE h, const WString &text, std::vector<unsigned char> &arena) {
  const std::size_t at = arena.size();
  std::size_t size = text.size() * 4 + 16;
  for (;;) {
    arena.resize(at + size);
    int unused = 0;
    int n = lxGetSortKeyW(h, arena.data() + at, static_cast<int>(size), text.data(),
                          static_cast<unsigned>(text.size()), &unused);
    if (n < 0) n = 0;
    if (unused == 0 || size >= text.size() * 257 + 1) {
      arena.resize(at + static_cast<std::size_t>(n));
      return static_cast<std::size_t>(n);
    }
    size = text.size() * 257 + 1;
  }
}

void printHex(const unsigned char *bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) std::printf("%s%02x", i ? " " : "", bytes[i]);
  std::printf("\n");
}

bool readAll(std::FILE *in, std::string &out) {
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) out.append(buffer, n);
  return !std::ferror(in);
}

int runSort(int argc, char **argv) {
  static const tool::Command self{"sort", sortUsage, "", nullptr};
  Options o;
  if (!parseOptions(self, argc, argv, true, o)) return tool::exitUsage;
  HandleOwner owner{openHandle(o)};
  if (!owner.h) return tool::exitFailure;

  std::string input;
  if (o.operands.empty()) {
    if (!readAll(stdin, input)) return tool::fail("cannot read standard input");
  } else {
    for (const char *name : o.operands) {
      // Text mode, like standard input and output: line ends round-trip on every system.
      std::FILE *f = std::strcmp(name, "-") == 0 ? stdin : std::fopen(name, "r");
      if (!f) return tool::fail("cannot open '%s'", name);
      bool ok = readAll(f, input);
      if (f != stdin) std::fclose(f);
      if (!ok) return tool::fail("cannot read '%s'", name);
      if (!input.empty() && input.back() != '\n') input.push_back('\n');
    }
  }

  struct Line {
    std::uint64_t head;  // the key's first 8 bytes, big-endian, zero-padded: most comparisons end here
    std::string_view text;
    std::size_t key;
    std::size_t keyLength;
  };
  std::vector<Line> lines;
  std::vector<unsigned char> arena;
  arena.reserve(input.size() * 3);
  WString wide;
  WString folded;
  for (std::size_t start = 0; start < input.size();) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string_view text(input.data() + start, end - start);
    fromUtf8(text, wide);
    if (o.ignoreCase) {
      if (!mapText(owner.h, LXMAP_LOWERCASE, wide, folded)) return tool::fail("cannot lower-case a line");
      wide.swap(folded);
    }
    const std::size_t at = arena.size();
    const std::size_t n = appendKey(owner.h, wide, arena);
    std::uint64_t head = 0;
    for (std::size_t k = 0; k < 8; ++k) head = (head << 8) | (k < n ? arena[at + k] : 0);
    lines.push_back({head, text, at, n});
    start = end + 1;
  }

  const unsigned char *keys = arena.data();
  auto keyOrder = [keys](const Line &a, const Line &b) {
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    int r = std::memcmp(keys + a.key, keys + b.key, std::min(a.keyLength, b.keyLength));
    if (r == 0) r = (a.keyLength > b.keyLength) - (a.keyLength < b.keyLength);
    return r;
  };
  // Equal keys fall back on the bytes of the lines, as sort(1) does, so that the order is total.
  std::sort(lines.begin(), lines.end(), [&](const Line &a, const Line &b) {
    int r = keyOrder(a, b);
    if (r == 0) r = a.text.compare(b.text);
    return o.reverse ? r > 0 : r < 0;
  });

  std::string out;
  out.reserve(input.size() + 1);
  const Line *previous = nullptr;
  for (const Line &line : lines) {
    if (o.unique && previous && keyOrder(*previous, line) == 0) continue;
    out.append(line.text);
    out.push_back('\n');
    previous = &line;
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return tool::fail("cannot write the output");
  return tool::exitOk;
}

int runKey(int argc, char **argv) {
  static const tool::Command self{"key", keyUsage, "", nullptr};
  Options o;
  if (!parseOptions(self, argc, argv, false, o)) return tool::exitUsage;
  if (o.operands.empty()) return tool::usageError(self, "no text given");
  HandleOwner owner{openHandle(o)};
  if (!owner.h) return tool::exitFailure;
  for (const char *text : o.operands) {
    WString wide = fromUtf8(text);
    WString folded;
    if (o.ignoreCase) {
      if (!mapText(owner.h, LXMAP_LOWERCASE, wide, folded)) return tool::fail("cannot lower-case '%s'", text);
      wide.swap(folded);
    }
    std::vector<unsigned char> key;
    std::size_t n = appendKey(owner.h, wide, key);
    printHex(key.data(), n);
  }
  return tool::exitOk;
}

int runCompare(int argc, char **argv) {
  static const tool::Command self{"compare", compareUsage, "", nullptr};
  Options o;
  if (!parseOptions(self, argc, argv, false, o)) return tool::exitUsage;
  if (o.operands.size() != 2) return tool::usageError(self, "give two texts");
  HandleOwner owner{openHandle(o)};
  if (!owner.h) return tool::exitFailure;
  WString a = fromUtf8(o.operands[0]);
  WString b = fromUtf8(o.operands[1]);
  int r = lxCompareStringW(owner.h, o.ignoreCase ? LXCMP_IGNORECASE : 0, a.data(), static_cast<int>(a.size()),
                           b.data(), static_cast<int>(b.size()));
  std::printf("%d %s\n", r, r < 0 ? "<" : r > 0 ? ">" : "=");
  return tool::exitOk;
}

int runCase(int argc, char **argv) {
  static const tool::Command self{"case", caseUsage, "", nullptr};
  if (argc < 2) return tool::usageError(self, "give upper, lower, initcap or special");
  const char *mode = argv[1];
  int flags = std::strcmp(mode, "upper") == 0     ? LXMAP_UPPERCASE
              : std::strcmp(mode, "lower") == 0   ? LXMAP_LOWERCASE
              : std::strcmp(mode, "initcap") == 0 ? LXMAP_INITCAP
              : std::strcmp(mode, "special") == 0 ? LXMAP_SPECIAL
                                                  : 0;
  if (flags == 0) return tool::usageError(self, "unknown mapping '%s'", mode);
  Options o;
  if (!parseOptions(self, argc - 1, argv + 1, false, o)) return tool::exitUsage;
  if (o.operands.empty()) return tool::usageError(self, "no text given");
  HandleOwner owner{openHandle(o)};
  if (!owner.h) return tool::exitFailure;
  for (const char *text : o.operands) {
    WString out;
    if (!mapText(owner.h, flags, fromUtf8(text), out)) return tool::fail("cannot map '%s'", text);
    std::printf("%s\n", toUtf8(out).c_str());
  }
  return tool::exitOk;
}

}  // namespace

TALVEX_COMMAND("sort", sortUsage, "sort UTF-8 lines linguistically (each line's sort key made once)", runSort);
TALVEX_COMMAND("key", keyUsage, "print the linguistic sort key of each text in hex", runKey);
TALVEX_COMMAND("compare", compareUsage, "compare two texts linguistically: the result and <, = or >", runCompare);
TALVEX_COMMAND("case", caseUsage, "map texts to upper or lower case, initial capitals or the sort's own map",
               runCase);
