// cmd_number.cpp: the number commands of the talvex tool: `number` formats an exact decimal value
// under a number format model, `parse-number` reads one and shows the record it gives.
#include "clib/clib.h"
#include "command.h"
#include "text.h"
#include "number/number_record.h"
#include "platform/locales.h"
#include "talvex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace talvex;
using namespace talvex::win;
using tool::fromUtf8;
using tool::parseLocale;
using tool::toUtf8;

struct Options {
  LCID lcid = 0x0409;
  const char *model = nullptr;
  const char *argument = nullptr;
};

bool parseOptions(const tool::Command &self, int argc, char **argv, Options &o, int &exitCode) {
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--locale") == 0 && k + 1 < argc) {
      o.lcid = parseLocale(argv[++k]);
      if (o.lcid == 0) {
        exitCode = tool::usageError(self, "unknown locale '%s'", argv[k]);
        return false;
      }
    } else if (std::strcmp(argv[k], "--model") == 0 && k + 1 < argc) {
      o.model = argv[++k];
    } else if (argv[k][0] == '-' && argv[k][1] == '-') {
      exitCode = tool::usageError(self, "unknown option '%s'", argv[k]);
      return false;
    } else if (o.argument == nullptr) {
      o.argument = argv[k];
    } else {
      exitCode = tool::usageError(self, "unexpected argument '%s'", argv[k]);
      return false;
    }
  }
  if (o.model == nullptr || o.argument == nullptr) {
    exitCode = tool::usageError(self, "a model and a value are needed");
    return false;
  }
  return true;
}

// A plain decimal value: an optional sign, digits with at most one point, an optional exponent.
bool isDecimal(const char *text) {
  const char *p = text;
  if (*p == '-' || *p == '+') ++p;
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
  if (*p == 0) return false;
  for (; *p != 0; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// The record's value as plain decimal text ("-1234.5", "0.001", "Infinity").
std::string decimalText(const unsigned char *counted) {
  number::Unpacked u = number::unpackNumber(counted, 0);
  if (u.kind == number::Unpacked::Kind::zero) return "0";
  if (u.kind == number::Unpacked::Kind::positiveInfinity) return "Infinity";
  if (u.kind == number::Unpacked::Kind::negativeInfinity) return "-Infinity";
  number::DecimalDigits d = number::toDecimal(u);
  std::string out = d.negative ? "-" : "";
  const int integerWidth = d.integerWidth();
  if (integerWidth <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-integerWidth), '0');
    for (int i = 0; i < d.count; ++i) out += static_cast<char>('0' + d.digits[i]);
    return out;
  }
  for (int i = 0; i < integerWidth; ++i) out += static_cast<char>('0' + (i < d.count ? d.digits[i] : 0));
  if (d.count > integerWidth) {
    out += '.';
    for (int i = integerWidth; i < d.count; ++i) out += static_cast<char>('0' + d.digits[i]);
  }
  return out;
}

const tool::Command numberCommand{"number", "[--locale NAME] --model MODEL VALUE", "", nullptr};

int runNumber(int argc, char **argv) {
  Options o;
  int exitCode = tool::exitOk;
  if (!parseOptions(numberCommand, argc, argv, o, exitCode)) return exitCode;
  if (!isDecimal(o.argument)) return tool::usageError(numberCommand, "'%s' is not a decimal value", o.argument);
  // The exact decimal value goes into the record, not through a double.
  unsigned char record[number::maxCounted];
  number::digitsToNumber(o.argument, static_cast<int>(std::strlen(o.argument)), record, nullptr);
  const std::basic_string<wchar> model = fromUtf8(o.model);
  wchar out[256];
  const int n = lxKeldanNumberToStrW(o.lcid, reinterpret_cast<LXWCHAR *>(out), 256, record, 0,
                                     reinterpret_cast<const LXWCHAR *>(model.c_str()));
  if (n < 0) return tool::fail("cannot format %s with '%s' (status %d)", o.argument, o.model, n);
  std::printf("%s\n", toUtf8(out, n).c_str());
  return tool::exitOk;
}

const tool::Command parseNumberCommand{"parse-number", "[--locale NAME] --model MODEL TEXT", "", nullptr};

int runParseNumber(int argc, char **argv) {
  Options o;
  int exitCode = tool::exitOk;
  if (!parseOptions(parseNumberCommand, argc, argv, o, exitCode)) return exitCode;
  const std::basic_string<wchar> text = fromUtf8(o.argument), model = fromUtf8(o.model);
  unsigned char record[number::maxCounted + 2] = {};
  const int n = lxStrToKeldanNumberW(o.lcid, reinterpret_cast<const LXWCHAR *>(text.c_str()), -1,
                                     reinterpret_cast<const LXWCHAR *>(model.c_str()), record);
  if (n < 0) return tool::fail("cannot read '%s' with '%s' (status %d)", o.argument, o.model, n);
  std::string bytes;
  char hex[4];
  for (int i = 1; i <= record[0]; ++i) {
    std::snprintf(hex, sizeof hex, i == 1 ? "%02X" : " %02X", record[i]);
    bytes += hex;
  }
  std::printf("%s\n%s\n", decimalText(record).c_str(), bytes.c_str());
  return tool::exitOk;
}

}  // namespace

TALVEX_COMMAND("number", "[--locale NAME] --model MODEL VALUE",
               "format an exact decimal value under a number format model", runNumber);
TALVEX_COMMAND("parse-number", "[--locale NAME] --model MODEL TEXT",
               "read a number under a number format model; print its value and record bytes",
               runParseNumber);
