// cmd_number.cpp: the number commands of the talvex tool: `number` formats an exact decimal value
// under a number format model, `parse-number` reads one and shows the record it gives.
#include "clib/clib.h"
#include "command.h"
#include "options.h"
#include "text.h"
#include "number/number_record.h"
#include "platform/locales.h"
#include "talvex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace talvex;
using namespace talvex::win;
using tool::fromUtf8;
using tool::toUtf8;

enum Id { optLocale = 1, optModel };

struct Options {
  LCID lcid = 0x0409;
  const char *model = nullptr;
  std::vector<const char *> operands;
};

// Returns -1 when the command should go on, else an exit code to return at once; both callers
// therefore test for rc >= 0, which also covers success codes such as exitOk.
int parseOptions(int argc, char **argv, Options &o) {
  const char *localeName = nullptr;
  tool::OptionReader reader(argc, argv, {{"locale", 0, true, optLocale}, {"model", 0, true, optModel}});
  // Every id other than optLocale lands in o.model, so a third option needs a branch of its own
  // here.
  const int rc = tool::readOptions(reader, [&](int id, tool::OptionReader &r) {
    (id == optLocale ? localeName : o.model) = r.value();
    return true;
  });
  if (rc >= 0) return rc;
  o.operands = reader.operands();
  if (o.model == nullptr) return tool::usageError("the option --model is needed");
  // localeName is still null when --locale was not given. A result of 0 means that no locale could
  // be chosen and ends the command with exitFailure.
  o.lcid = tool::chooseLocale(localeName, tool::Category::numeric);
  return o.lcid == 0 ? tool::exitFailure : -1;
}

// Calls `one` with each operand, else with each line of the standard input.
template <typename One>
int forEach(const Options &o, One &&one) {
  // One bad item does not stop the rest: the failure is only remembered, and later successes do
  // not clear it.
  int rc = tool::exitOk;
  if (!o.operands.empty()) {
    for (const char *item : o.operands)
      if (one(std::string(item)) != tool::exitOk) rc = tool::exitFailure;
    return rc;
  }
  std::string line;
  while (tool::readLine(stdin, line))
    if (one(line) != tool::exitOk) rc = tool::exitFailure;
  return rc;
}

// A macro rather than a constant, so that the compiler joins it to the literal that follows it in
// each options text.
#define TALVEX_NUMBER_OPTIONS                                                                        \
  "  --locale NAME   the locale (de_DE, de-DE, de, 0x0407, GERMAN_GERMANY); default from LC_ALL, LC_NUMERIC, LANG\n" \
  "  --model MODEL   the number format model (9G999D99, FM990.00, ...)\n"

const char *numberUsage = "[OPTION]... --model MODEL [VALUE]...";
const char *numberOptions = TALVEX_NUMBER_OPTIONS "Without VALUE, formats each line of the standard input.\n";
const char *parseNumberUsage = "[OPTION]... --model MODEL [TEXT]...";
const char *parseNumberOptions = TALVEX_NUMBER_OPTIONS "Without TEXT, reads each line of the standard input.\n";

// A plain decimal value: an optional sign, digits with at most one point, an optional exponent.
bool isDecimal(const char *text) {
  const char *p = text;
  if (*p == '-' || *p == '+') ++p;
  // At least one digit must come before the exponent, on either side of the point: "5." and ".5"
  // pass, while "", "-", "." and "e5" do not.
  bool digits = false, point = false;
  for (; *p != 0 && *p != 'e' && *p != 'E'; ++p) {
    if (*p >= '0' && *p <= '9') digits = true;
    else if (*p == '.' && !point) point = true;
    else return false;
  }
  if (!digits) return false;
  if (*p == 0) return true;
  ++p;
  if (*p == '-' || *p == '+') ++p;
  // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
  if (*p == 0) return false;
  for (; *p != 0; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// The record's value as plain decimal text ("-1234.5", "0.001", "Infinity").
std::string decimalText(const unsigned char *counted) {
  number::Unpacked u = number::unpackNumber(counted, 0);
  // Zero and the infinities return here, so only finite nonzero values reach toDecimal.
  if (u.kind == number::Unpacked::Kind::zero) return "0";
  if (u.kind == number::Unpacked::Kind::positiveInfinity) return "Infinity";
  if (u.kind == number::Unpacked::Kind::negativeInfinity) return "-Infinity";
  number::DecimalDigits d = number::toDecimal(u);
  std::string out = d.negative ? "-" : "";
  // The place of the decimal point relative to the first digit. For 0.001 the only digit is 1 and
  // the width is -2, which gives "0.", two zeros and "1"; for 0.5 the width is 0 and no zeros are
  // added.
  const int integerWidth = d.integerWidth();
  if (integerWidth <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-integerWidth), '0');
    for (int i = 0; i < d.count; ++i) out += static_cast<char>('0' + d.digits[i]);
    return out;
  }
  // Digits may run out before the point, and zeros then fill the places: digits 1 and 2 with a
  // width of 4 give "1200". For 1234.5 the width is also 4, and the fifth digit follows the point
  // below.
  for (int i = 0; i < integerWidth; ++i) out += static_cast<char>('0' + (i < d.count ? d.digits[i] : 0));
  if (d.count > integerWidth) {
    out += '.';
    for (int i = integerWidth; i < d.count; ++i) out += static_cast<char>('0' + d.digits[i]);
  }
  return out;
}

int runNumber(int argc, char **argv) {
  Options o;
  if (int rc = parseOptions(argc, argv, o); rc >= 0) return rc;
  // Converted once, before the loop; the lambda holds it by reference for each value.
  const std::basic_string<wchar> model = fromUtf8(o.model);
  return forEach(o, [&](const std::string &value) {
    if (!isDecimal(value.c_str()))
      return tool::fail("invalid value '%s': give a decimal such as -1234.5 or 1.5E-100", value.c_str());
    // The exact decimal value goes into the record, not through a double.
    unsigned char record[number::maxCounted];
    number::digitsToNumber(value.c_str(), static_cast<int>(value.size()), record, nullptr);
    wchar out[256];
    // A negative result is a status for statusText; otherwise it is the length of the text, which
    // toUtf8 takes below.
    const int n = lxKeldanNumberToStrW(o.lcid, reinterpret_cast<LXWCHAR *>(out), 256, record, 0,
                                       reinterpret_cast<const LXWCHAR *>(model.c_str()));
    if (n < 0)
      return tool::fail("cannot format %s with the model '%s': %s", value.c_str(), o.model, tool::statusText(n));
    std::string text = toUtf8(out, n);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stdout);
    return tool::exitOk;
  });
}

int runParseNumber(int argc, char **argv) {
  Options o;
  if (int rc = parseOptions(argc, argv, o); rc >= 0) return rc;
  const std::basic_string<wchar> model = fromUtf8(o.model);
  return forEach(o, [&](const std::string &item) {
    const std::basic_string<wchar> text = fromUtf8(item);
    unsigned char record[number::maxCounted + 2] = {};
    const int n = lxStrToKeldanNumberW(o.lcid, reinterpret_cast<const LXWCHAR *>(text.c_str()), -1,
                                       reinterpret_cast<const LXWCHAR *>(model.c_str()), record);
    if (n < 0) return tool::fail("cannot read '%s' with the model '%s': %s", item.c_str(), o.model, tool::statusText(n));
    std::string bytes;
    // Just enough for a space, two hex digits and the terminating NUL.
    char hex[4];
    // The first byte counts the bytes after it and is not printed itself: a record of 02 C1 02
    // shows as "C1 02".
    for (int i = 1; i <= record[0]; ++i) {
      std::snprintf(hex, sizeof hex, i == 1 ? "%02X" : " %02X", record[i]);
      bytes += hex;
    }
    std::printf("%s\n%s\n", decimalText(record).c_str(), bytes.c_str());
    return tool::exitOk;
  });
}

}  // namespace

TALVEX_COMMAND("number", numberUsage, "format an exact decimal value under a number format model", numberOptions,
               runNumber);
TALVEX_COMMAND("parse-number", parseNumberUsage,
               "read a number under a number format model; print its value and record bytes", parseNumberOptions,
               runParseNumber);
