// cmd_sorts.cpp: `talvex sorts`, the linguistic sorts of the boot file and the languages whose
// default sort each one is.
#include "command.h"
#include "lingdata/lingdata.h"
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
  static const tool::Command self{"sorts", usage, "", nullptr};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      // The library reads KDN_NLS through the platform layer's environment.
      win::SetEnvironmentVariableA("KDN_NLS", argv[++i]);
    } else {
      return tool::usageError(self, "unexpected argument '%s'", argv[i]);
    }
  }
  const BootTable *boot = getBootTable();
  if (boot == nullptr)
    return tool::fail("no linguistic data: set KDN_NLS (or --data) to a directory that holds LX1BOOT.D");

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
               runSorts);
