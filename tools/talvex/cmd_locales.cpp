// cmd_locales.cpp: `talvex locales`, the locales that the platform supports with their code pages.
#include "command.h"
#include "options.h"
#include "platform/locales.h"

#include <cstdio>

namespace {

// Takes no options or operands and prints the platform's list of locales as a table, one row for
// each entry in the order the list has them.
int runLocales(int argc, char **argv) {
  using namespace talvex;
  tool::OptionReader reader(argc, argv, {});
  if (int rc = tool::readOptions(reader, [](int, tool::OptionReader &) { return true; }); rc >= 0) return rc;
  if (!reader.operands().empty()) return tool::usageError("unexpected operand '%s'", reader.operands()[0]);
  std::span<const platform::LocaleInfo> locales = platform::supportedLocales();
  // An empty list is a failure, not a table with only a header, so scripts can tell it by the exit
  // code.
  if (locales.empty()) return tool::fail("no locale data is available");
  std::printf("%-10s  %-24s  %5s  %5s\n", "LCID", "NAME", "ANSI", "OEM");
  // The widths repeat those of the header; "0x" and eight digits fill the ten columns of LCID.
  for (const platform::LocaleInfo &l : locales)
    std::printf("0x%08x  %-24s  %5u  %5u\n", static_cast<unsigned>(l.lcid), l.icuName, l.ansiCodePage,
                l.oemCodePage);
  return tool::exitOk;
}

}  // namespace

TALVEX_COMMAND("locales", "", "list each supported LCID with its ICU name, ANSI and OEM code page", "",
               runLocales);
