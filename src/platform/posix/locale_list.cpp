// locale_list.cpp: the supported locales of the ICU-backed platform layer, for listing.
#include "platform/locales.h"
#include "platform/posix/locale_data.h"

namespace talvex::platform {

namespace {

struct List {
  LocaleInfo rows[win::posix::maxLocaleCount];
  std::size_t count = 0;
};

List buildList() {
  List list;
  for (const auto &entry : win::posix::localeTable()) {
    // Neutral locales are accepted but not listed: Windows lists the specific ones.
    if ((entry.lcid & 0xFFFF) >> 10 == 0) continue;
    if (list.count == sizeof list.rows / sizeof list.rows[0]) break;
    list.rows[list.count++] = {entry.lcid, entry.icuName, entry.ansiCodePage, entry.oemCodePage};
  }
  return list;
}

}  // namespace

std::span<const LocaleInfo> supportedLocales() {
  static const List list = buildList();
  return {list.rows, list.count};
}

}  // namespace talvex::platform
