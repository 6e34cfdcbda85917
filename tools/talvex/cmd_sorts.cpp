// cmd_sorts.cpp: `talvex sorts`, the linguistic sorts of the boot file and the languages whose
// default sort each one is.
#include "command.h"
#include "lingdata/lingdata.h"
#include "options.h"
#include "text.h"
#include "platform/locales.h"

#include <cstdio>
#include <cstring>

namespace {

using namespace talvex;

const char *usage = "[--data DIR]";

// The ICU name of the locale whose LCID is the bare language identifier `langKey`, or null.
const char *localeName(std::uint16_t langKey) {
  for (const platform::LocaleInfo &l : platform::supportedLocales())
    if (l.lcid == langKey) return l.icuName;
  return nullptr;
}

int runSorts(int argc, char **argv) {
  tool::OptionReader reader(argc, argv, {{"data", 0, true, 1}});
  const int rc = tool::readOptions(reader, [](int, tool::OptionReader &r) {
    tool::setDataDirectory(r.value());
    return true;
  });
  if (rc >= 0) return rc;
  if (!reader.operands().empty()) return tool::usageError("unexpected operand '%s'", reader.operands()[0]);
  const BootTable *boot = getBootTable();
  if (boot == nullptr) {
    tool::reportNoBoot();
    return tool::exitFailure;
  }

  std::span<const SortListEntry> sorts = boot->sortList();
  std::printf("%-24s  %-6s  %s\n", "NAME", "ID", "LANGUAGES");
  for (std::size_t index = 0; index < sorts.size(); ++index) {
    std::printf("%-24s  0x%04x ", boot->name(sorts[index]), static_cast<unsigned>(sorts[index].sortId));
    bool any = false;
    // A language is served by the sort that the default-sort lookup gives for it.
    for (const LcidMapEntry &language : boot->lcidMap()) {
      if (findSortByLcid(*boot, language.langKey) != index) continue;
      const char *name = localeName(language.langKey);
      std::printf(" 0x%04x%s%s", static_cast<unsigned>(language.langKey), name ? " " : "", name ? name : "");
      any = true;
    }
    std::printf("%s\n", any ? "" : " -");
  }
  return tool::exitOk;
}

}  // namespace

TALVEX_COMMAND("sorts", usage, "list the linguistic sorts of the boot file: name, id, the languages they serve",
               "  --data DIR  read the linguistic data from DIR (in place of KDN_NLS)\n", runSorts);
