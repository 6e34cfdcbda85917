// cmd_date.cpp: the date commands of the talvex tool: `date` formats a date under a date format
// model, `parse-date` reads one, `strftime` formats under C-style directives and `setlocale`
// shows the LCID that a database-style locale name selects.
#include "clib/clib.h"
#include "command.h"
#include "options.h"
#include "system.h"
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
#include <vector>

namespace {

using namespace talvex;
using namespace talvex::win;
using tool::fromUtf8;
using tool::toUtf8;

// An ISO 8601 date, "YYYY-MM-DD" with an optional time "THH:MM[:SS]" (or a blank before it),
// with its weekday; false when the text is no such date.
bool parseIso(const char *text, SYSTEMTIME &st) {
  int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0;
  char sep = 0;
  int used = 0;
  // Every %n stores how far the scan got, and sscanf leaves it out of its count. "2024-03-15"
  // gives n = 3 and used = 10, adding "T10:30" gives n = 6 and used = 16, and ":45" after that
  // gives 7 and 19.
  const int n = std::sscanf(text, "%d-%d-%d%n%c%d:%d%n:%d%n", &y, &m, &d, &used, &sep, &hh, &mi, &used, &ss, &used);
  // The scan must have stopped at the end of the text. An hour without minutes fails here too:
  // "2024-03-15T10" leaves used at 10, where the 'T' stands.
  if (n < 3 || text[used] != 0) return false;
  if (n > 3 && sep != 'T' && sep != ' ') return false;
  // The year is held to the range of a signed 16-bit number because the day number below takes it
  // as one.
  if (n == 4 || y < -32768 || y > 32767 || m < 1 || m > 12 || d < 1 || d > 31 || hh < 0 || hh > 23 ||
      mi < 0 || mi > 59 || ss < 0 || ss > 59)
    return false;
  // Cleared only after the checks, so a refused text leaves the caller's st as it was. Clearing
  // also sets the milliseconds, which the text cannot give, to zero.
  st = SYSTEMTIME{};
  st.wYear = static_cast<std::uint16_t>(y);
  st.wMonth = static_cast<std::uint16_t>(m);
  st.wDay = static_cast<std::uint16_t>(d);
  st.wHour = static_cast<std::uint16_t>(hh);
  st.wMinute = static_cast<std::uint16_t>(mi);
  st.wSecond = static_cast<std::uint16_t>(ss);
  // Needs the year, month and day set above; the day number takes the day of the year as its
  // fourth argument, and the weekday follows from it.
  const int yearDay = dayOfYear(st.wYear, st.wMonth, st.wDay);
  st.wDayOfWeek = static_cast<std::uint16_t>(weekday(dateToDayNumber(
      static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<std::int16_t>(d),
      static_cast<std::int16_t>(yearDay))));
  return true;
}

// The current local time to the second, with the milliseconds left at zero. It fills the same
// fields as parseIso, so callers can use either result alike.
SYSTEMTIME now() {
  const std::time_t t = std::time(nullptr);
  const std::tm *tm = std::localtime(&t);
  SYSTEMTIME st{};
  // std::tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and
  // months from 1. Both count weekdays from Sunday as 0, so that field is copied unchanged.
  st.wYear = static_cast<std::uint16_t>(tm->tm_year + 1900);
  st.wMonth = static_cast<std::uint16_t>(tm->tm_mon + 1);
  st.wDay = static_cast<std::uint16_t>(tm->tm_mday);
  st.wHour = static_cast<std::uint16_t>(tm->tm_hour);
  st.wMinute = static_cast<std::uint16_t>(tm->tm_min);
  st.wSecond = static_cast<std::uint16_t>(tm->tm_sec);
  st.wDayOfWeek = static_cast<std::uint16_t>(tm->tm_wday);
  return st;
}

enum Id { optLocale = 1, optModel, optFile };

// A macro and not a variable, so that the literal joins the option text that follows it in each
// command.
#define TALVEX_LOCALE_OPTION \
  "  --locale NAME   the locale (de_DE, de-DE, de, 0x0407, GERMAN_GERMANY); default from LC_ALL, LC_TIME, LANG\n"

// The options of the date commands: --locale NAME, --model MODEL (when `model`), -f FILE (when
// `file`); the rest are operands. -1 when the command goes on, else its exit code.
struct Options {
  // 0 stands for no locale; parseOptions ends the command in that case, so code after it can rely
  // on a nonzero value.
  LCID lcid = 0;
  // Null when --model was not given: runDate then takes its default model, while runParseDate
  // refuses to go on.
  const char *model = nullptr;
  const char *file = nullptr;
  std::vector<const char *> operands;
};

int parseOptions(int argc, char **argv, bool model, bool file, Options &o) {
  // The rules are built for each command, so --model and -f are known to the reader only where the
  // command takes them.
  std::vector<tool::OptionRule> rules = {{"locale", 0, true, optLocale}};
  if (model) rules.push_back({"model", 0, true, optModel});
  if (file) rules.push_back({"file", 'f', true, optFile});
  const char *localeName = nullptr;
  tool::OptionReader reader(argc, argv, rules);
  // No check of `model` or `file` is needed here, since an id can arrive only through a rule added
  // above. A later value overwrites an earlier one.
  const int rc = tool::readOptions(reader, [&](int id, tool::OptionReader &r) {
    if (id == optLocale) localeName = r.value();
    if (id == optModel) o.model = r.value();
    if (id == optFile) o.file = r.value();
    return true;
  });
  if (rc >= 0) return rc;
  o.operands = reader.operands();
  // Called without --locale as well, with a null name, so that the default can be chosen.
  o.lcid = tool::chooseLocale(localeName, tool::Category::time);
  return o.lcid == 0 ? tool::exitFailure : -1;
}

const char *isoHint = "give YYYY-MM-DD with an optional THH:MM[:SS]";

// Formats one date under the model and prints it; exitFailure after a message.
int printDate(const Options &o, const std::basic_string<wchar> &model, const SYSTEMTIME &st) {
  // The result r is negative for an error, else the count of characters to convert. o.model serves
  // only the message and may be null when the default model is in use, hence the empty text there.
  wchar out[1024];
  const int r = lxDateToStringW(o.lcid, out, 1024, model.c_str(), &st);
  if (r < 0)
    return tool::fail("cannot format %04u-%02u-%02u with the model '%s': %s", st.wYear, st.wMonth, st.wDay,
                      o.model ? o.model : "", tool::statusText(r));
  std::string text = toUtf8(out, r);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stdout);
  return tool::exitOk;
}

const char *dateUsage = "[OPTION]... [DATE]\n[OPTION]... -f FILE";
const char *dateOptions = TALVEX_LOCALE_OPTION
    "  --model MODEL   the date format model (default YYYY-MM-DD HH24:MI:SS)\n"
    "  -f, --file=FILE format the date of each line of FILE ('-': the standard input)\n"
    "DATE is YYYY-MM-DD with an optional THH:MM[:SS]; without DATE and -f, now.\n";

int runDate(int argc, char **argv) {
  Options o;
  if (int rc = parseOptions(argc, argv, true, true, o); rc >= 0) return rc;
  if (o.operands.size() > 1) return tool::usageError("unexpected operand '%s'", o.operands[1]);
  if (o.file && !o.operands.empty()) return tool::usageError("give DATE or -f FILE, not both");
  const std::basic_string<wchar> model = fromUtf8(o.model ? o.model : "YYYY-MM-DD HH24:MI:SS");
  // Stands as the date when no DATE is given; a successful parseIso replaces all of it.
  SYSTEMTIME st = now();
  if (!o.file) {
    if (o.operands.size() == 1 && !parseIso(o.operands[0], st))
      return tool::usageError("invalid date '%s': %s", o.operands[0], isoHint);
    return printDate(o, model, st);
  }
  std::FILE *in = tool::openInput(o.file);
  if (!in) return tool::fail("cannot read '%s': %s", o.file, tool::systemErrorText().c_str());
  std::string line;
  int rc = tool::exitOk;
  // The count goes up in the loop header, so a refused line is counted too and the numbers in
  // later messages stay right. An empty line is no date and is reported like any other bad line.
  for (unsigned long number = 1; tool::readLine(in, line); ++number) {
    if (!parseIso(line.c_str(), st)) {
      tool::fail("%s:%lu: invalid date '%s': %s", o.file, number, line.c_str(), isoHint);
      rc = tool::exitFailure;  // as date(1): the other lines are still formatted
      continue;
    }
    // A failure is remembered and not returned, so one bad date changes the exit code but does not
    // stop the lines after it.
    if (printDate(o, model, st) != tool::exitOk) rc = tool::exitFailure;
  }
  // readLine ends the loop at a read error as well as at the end of the file; the stream's error
  // flag tells them apart and has to be read before the stream is closed.
  if (std::ferror(in)) rc = tool::fail("cannot read '%s': %s", o.file, tool::systemErrorText().c_str());
  if (in != stdin) std::fclose(in);
  return rc;
}

const char *parseUsage = "[OPTION]... --model MODEL [TEXT]...";
const char *parseOptionsText = TALVEX_LOCALE_OPTION
    "  --model MODEL   the date format model of the texts\n"
    "Without TEXT, reads each line of the standard input.\n";

int runParseDate(int argc, char **argv) {
  Options o;
  if (int rc = parseOptions(argc, argv, true, false, o); rc >= 0) return rc;
  if (!o.model) return tool::usageError("the option --model is needed");
  // Fields that the model does not set start from today's year and month, day 1, midnight.
  const SYSTEMTIME today = now();
  const KeldanDate reference{static_cast<std::int16_t>(today.wYear), static_cast<signed char>(today.wMonth),
                             static_cast<signed char>(today.wDay), 0, 0, 0};
  const std::basic_string<wchar> model = fromUtf8(o.model);
  // Reads one text and prints it, for operands and input lines alike. The output has the form that
  // parseIso accepts, so it can be piped into `date -f -`.
  auto one = [&](const std::string &item) {
    KeldanDate date{};
    const std::basic_string<wchar> text = fromUtf8(item);
    const int r = lxStrToKeldanDateW(o.lcid, &date, &reference, text.c_str(), -1, model.c_str());
    if (r < 0) return tool::fail("cannot read '%s' with the model '%s': %s", item.c_str(), o.model, tool::statusText(r));
    std::printf("%04d-%02d-%02dT%02d:%02d:%02d\n", date.year, date.month, date.day, date.hour, date.minute,
                date.second);
    return tool::exitOk;
  };
  if (!o.operands.empty()) {
    // Stops at the first text that fails, unlike runDate with -f; results printed before it stand.
    for (const char *item : o.operands)
      if (int rc = one(item); rc != tool::exitOk) return rc;
    return tool::exitOk;
  }
  std::string line;
  // Reached only without operands. Empty input prints nothing and counts as success.
  while (tool::readLine(stdin, line))
    if (int rc = one(line); rc != tool::exitOk) return rc;
  return tool::exitOk;
}

// The first directive of `format` that lxstrftimeW refuses by itself, or an empty text.
std::string refusedDirective(LCID lcid, const std::basic_string<wchar> &format, const SYSTEMTIME &st) {
  // Each '%' is tried with the one character after it as a format of its own, and the output is
  // thrown away. Only LXERR_FORMAT counts as a refusal; other errors are passed over.
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    std::basic_string<wchar> one(1, '%');
    std::size_t j = i + 1;
    if (j < format.size()) one.push_back(format[j]);
    wchar out[256];
    if (lxstrftimeW(lcid, out, 256, one.c_str(), &st) == LXERR_FORMAT) return toUtf8(one);
    // Steps over the character just tried, so that the second '%' of "%%" does not start a
    // directive. In "%d %%x" the loop tries "%d" and "%%", then passes 'x' as plain text.
    i = j;
  }
  return {};
}

const char *strftimeUsage = "[OPTION]... FORMAT [DATE]";
const char *strftimeOptions = TALVEX_LOCALE_OPTION
    "FORMAT holds C strftime directives (%d, %B, %Y, ...); DATE is YYYY-MM-DD[THH:MM[:SS]], default now.\n";

int runStrftime(int argc, char **argv) {
  Options o;
  if (int rc = parseOptions(argc, argv, false, false, o); rc >= 0) return rc;
  if (o.operands.empty()) return tool::usageError("a FORMAT is needed");
  if (o.operands.size() > 2) return tool::usageError("unexpected operand '%s'", o.operands[2]);
  SYSTEMTIME st = now();
  if (o.operands.size() == 2 && !parseIso(o.operands[1], st))
    return tool::usageError("invalid date '%s': %s", o.operands[1], isoHint);
  const std::basic_string<wchar> format = fromUtf8(o.operands[0]);
  wchar out[1024];
  const int r = lxstrftimeW(o.lcid, out, 1024, format.c_str(), &st);
  // The status does not say which directive was at fault, so the format is searched again piece by
  // piece, and only after this failure.
  if (r == LXERR_FORMAT) {
    const std::string directive = refusedDirective(o.lcid, format, st);
    if (!directive.empty())
      return tool::fail("cannot format with '%s': the directive '%s' is not known", o.operands[0], directive.c_str());
    return tool::fail("cannot format with '%s': a '%%' ends the format", o.operands[0]);
  }
  if (r < 0) return tool::fail("cannot format with '%s': %s", o.operands[0], tool::statusText(r));
  std::string text = toUtf8(out, r);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stdout);
  return tool::exitOk;
}

// Does not go through parseOptions: the name to look up is the operand, so there is no --locale
// and no default locale to choose.
int runSetlocale(int argc, char **argv) {
  tool::OptionReader reader(argc, argv, {});
  if (int rc = tool::readOptions(reader, [](int, tool::OptionReader &) { return true; }); rc >= 0) return rc;
  if (reader.operands().size() != 1)
    return reader.operands().empty() ? tool::usageError("a locale NAME is needed")
                                     : tool::usageError("unexpected operand '%s'", reader.operands()[1]);
  const LCID lcid = lxsetlocaleA(reader.operands()[0]);
  // At least four hexadecimal digits, the way --locale takes a number: 1031 prints as 0x0407.
  std::printf("0x%04x\n", static_cast<unsigned>(lcid));
  return tool::exitOk;
}

}  // namespace

TALVEX_COMMAND("date", dateUsage, "format a date (ISO 8601, default now) under a date format model", dateOptions,
               runDate);
TALVEX_COMMAND("parse-date", parseUsage, "read a date under a date format model and print it in ISO 8601",
               parseOptionsText, runParseDate);
TALVEX_COMMAND("strftime", strftimeUsage, "format a date under strftime directives", strftimeOptions, runStrftime);
// The options text is empty because runSetlocale gives its reader no rules.
TALVEX_COMMAND("setlocale", "NAME", "print the LCID that a locale name such as GERMAN_GERMANY selects", "",
               runSetlocale);
