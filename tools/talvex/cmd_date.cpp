// cmd_date.cpp: the date commands of the talvex tool: `date` formats a date under a date format
// model, `parse-date` reads one, `strftime` formats under C-style directives and `setlocale`
// shows the LCID that a database-style locale name selects.
#include "clib/clib.h"
#include "command.h"
#include "text.h"
#include "date/calendar.h"
#include "platform/locales.h"
#include "talvex.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

using namespace talvex;
using namespace talvex::win;
using tool::fromUtf8;
using tool::parseLocale;
using tool::toUtf8;

// An ISO 8601 date, "YYYY-MM-DD" with an optional time "THH:MM[:SS]" (or a blank before it),
// with its weekday; false when the text is no such date.
bool parseIso(const char *text, SYSTEMTIME &st) {
  int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0;
  char sep = 0;
  int used = 0;
  const int n = std::sscanf(text, "%d-%d-%d%n%c%d:%d%n:%d%n", &y, &m, &d, &used, &sep, &hh, &mi, &used, &ss, &used);
  if (n < 3 || text[used] != 0) return false;
  if (n > 3 && sep != 'T' && sep != ' ') return false;
  if (n == 4 || y < -32768 || y > 32767 || m < 1 || m > 12 || d < 1 || d > 31 || hh < 0 || hh > 23 ||
      mi < 0 || mi > 59 || ss < 0 || ss > 59)
    return false;
  st = SYSTEMTIME{};
  st.wYear = static_cast<std::uint16_t>(y);
  st.wMonth = static_cast<std::uint16_t>(m);
  st.wDay = static_cast<std::uint16_t>(d);
  st.wHour = static_cast<std::uint16_t>(hh);
  st.wMinute = static_cast<std::uint16_t>(mi);
  st.wSecond = static_cast<std::uint16_t>(ss);
  const int yearDay = dayOfYear(st.wYear, st.wMonth, st.wDay);
  st.wDayOfWeek = static_cast<std::uint16_t>(weekday(dateToDayNumber(
      static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<std::int16_t>(d),
      static_cast<std::int16_t>(yearDay))));
  return true;
}

SYSTEMTIME now() {
  const std::time_t t = std::time(nullptr);
  const std::tm *tm = std::localtime(&t);
  SYSTEMTIME st{};
  st.wYear = static_cast<std::uint16_t>(tm->tm_year + 1900);
  st.wMonth = static_cast<std::uint16_t>(tm->tm_mon + 1);
  st.wDay = static_cast<std::uint16_t>(tm->tm_mday);
  st.wHour = static_cast<std::uint16_t>(tm->tm_hour);
  st.wMinute = static_cast<std::uint16_t>(tm->tm_min);
  st.wSecond = static_cast<std::uint16_t>(tm->tm_sec);
  st.wDayOfWeek = static_cast<std::uint16_t>(tm->tm_wday);
  return st;
}

const char *statusText(int status) {
  switch (status) {
    case LXERR_FORMAT: return "the model or format is refused";
    case LXERR_LOCALE: return "locale information is unavailable";
    case LXERR_NOROOM: return "the text does not fit";
    case LXERR_INVALID: return "invalid value, or the text does not match the model";
    default: return "failed";
  }
}

// Options shared by the commands: --locale NAME and --model MODEL; the rest are positional.
struct Options {
  LCID lcid = 0;
  const char *model = nullptr;
  const char *positional[2] = {nullptr, nullptr};
  int positionals = 0;
};

bool parseOptions(const tool::Command &self, int argc, char **argv, bool allowModel, int most, Options &o,
                  int &exitCode) {
  o.lcid = win::GetSystemDefaultLCID();
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--locale") == 0 && k + 1 < argc) {
      o.lcid = parseLocale(argv[++k]);
      if (o.lcid == 0 || !win::IsValidLocale(o.lcid, LCID_SUPPORTED)) {
        exitCode = tool::usageError(self, "unknown locale '%s'", argv[k]);
        return false;
      }
    } else if (allowModel && std::strcmp(argv[k], "--model") == 0 && k + 1 < argc) {
      o.model = argv[++k];
    } else if (argv[k][0] == '-' && argv[k][1] == '-') {
      exitCode = tool::usageError(self, "unknown option '%s'", argv[k]);
      return false;
    } else if (o.positionals < most) {
      o.positional[o.positionals++] = argv[k];
    } else {
      exitCode = tool::usageError(self, "unexpected argument '%s'", argv[k]);
      return false;
    }
  }
  return true;
}

const tool::Command dateCommand{"date", "[--locale NAME] [--model MODEL] [DATE]", "", nullptr};

int runDate(int argc, char **argv) {
  Options o;
  int exitCode = 0;
  if (!parseOptions(dateCommand, argc, argv, true, 1, o, exitCode)) return exitCode;
  SYSTEMTIME st = now();
  if (o.positionals == 1 && !parseIso(o.positional[0], st))
    return tool::usageError(dateCommand, "'%s' is no ISO 8601 date (YYYY-MM-DD[THH:MM[:SS]])", o.positional[0]);
  const std::basic_string<wchar> model = fromUtf8(o.model ? o.model : "YYYY-MM-DD HH24:MI:SS");
  wchar out[1024];
  const int r = lxDateToStringW(o.lcid, out, 1024, model.c_str(), &st);
  if (r < 0) return tool::fail("cannot format the date: %s (%d)", statusText(r), r);
  std::printf("%s\n", toUtf8(out, r).c_str());
  return tool::exitOk;
}

const tool::Command parseCommand{"parse-date", "[--locale NAME] --model MODEL TEXT", "", nullptr};

int runParseDate(int argc, char **argv) {
  Options o;
  int exitCode = 0;
  if (!parseOptions(parseCommand, argc, argv, true, 1, o, exitCode)) return exitCode;
  if (!o.model || o.positionals != 1) return tool::usageError(parseCommand, "a model and a text are needed");
  // Fields that the model does not set start from today's year and month, day 1, midnight.
  const SYSTEMTIME today = now();
  KeldanDate reference{static_cast<std::int16_t>(today.wYear), static_cast<signed char>(today.wMonth),
                       static_cast<signed char>(today.wDay), 0, 0, 0};
  KeldanDate date{};
  const std::basic_string<wchar> model = fromUtf8(o.model);
  const std::basic_string<wchar> text = fromUtf8(o.positional[0]);
  const int r = lxStrToKeldanDateW(o.lcid, &date, &reference, text.c_str(), -1, model.c_str());
  if (r < 0) return tool::fail("cannot read the date: %s (%d)", statusText(r), r);
  std::printf("%04d-%02d-%02dT%02d:%02d:%02d\n", date.year, date.month, date.day, date.hour, date.minute,
              date.second);
  return tool::exitOk;
}

const tool::Command strftimeCommand{"strftime", "[--locale NAME] FORMAT [DATE]", "", nullptr};

int runStrftime(int argc, char **argv) {
  Options o;
  int exitCode = 0;
  if (!parseOptions(strftimeCommand, argc, argv, false, 2, o, exitCode)) return exitCode;
  if (o.positionals < 1) return tool::usageError(strftimeCommand, "a format is needed");
  SYSTEMTIME st = now();
  if (o.positionals == 2 && !parseIso(o.positional[1], st))
    return tool::usageError(strftimeCommand, "'%s' is no ISO 8601 date (YYYY-MM-DD[THH:MM[:SS]])", o.positional[1]);
  const std::basic_string<wchar> format = fromUtf8(o.positional[0]);
  wchar out[1024];
  const int r = lxstrftimeW(o.lcid, out, 1024, format.c_str(), &st);
  if (r < 0) return tool::fail("cannot format the date: %s (%d)", statusText(r), r);
  std::printf("%s\n", toUtf8(out, r).c_str());
  return tool::exitOk;
}

int runSetlocale(int argc, char **argv) {
  static const tool::Command self{"setlocale", "NAME", "", nullptr};
  if (argc != 2) return tool::usageError(self, "one locale name is needed");
  const LCID lcid = lxsetlocaleA(argv[1]);
  std::printf("0x%04x\n", static_cast<unsigned>(lcid));
  return tool::exitOk;
}

}  // namespace

TALVEX_COMMAND("date", "[--locale NAME] [--model MODEL] [DATE]",
               "format a date (ISO 8601, default now) under a date format model", runDate);
TALVEX_COMMAND("parse-date", "[--locale NAME] --model MODEL TEXT",
               "read a date under a date format model and print it in ISO 8601", runParseDate);
TALVEX_COMMAND("strftime", "[--locale NAME] FORMAT [DATE]", "format a date under strftime directives",
               runStrftime);
TALVEX_COMMAND("setlocale", "NAME", "print the LCID that a locale name such as GERMAN_GERMANY selects",
               runSetlocale);
