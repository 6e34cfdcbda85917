// talvex_sqlite.cpp: the SQLite extension: a collation for each bundled linguistic sort, and
// functions for sort keys, dates and numbers under format models, and case mapping. Loaded with
// `.load libtalvex_sqlite` or load_extension(); SQLite finds sqlite3_talvexsqlite_init from the
// file name.
#include "talvex_ext.h"
#include "bundled_sorts.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace {

// The arguments of one call as UTF-8 text.
TxText textOf(sqlite3_value *v) {
  const unsigned char *p = sqlite3_value_text(v);
  return {reinterpret_cast<const char *>(p ? p : reinterpret_cast<const unsigned char *>("")),
          static_cast<size_t>(sqlite3_value_bytes(v))};
}

// Reports the last failure of the shared layer, behind the function's name.
void reportFailure(sqlite3_context *ctx, TxStatus status) {
  std::string message = static_cast<const char *>(sqlite3_user_data(ctx));
  message += ": ";
  message += txMessage();
  if (status == TX_NO_MEMORY) sqlite3_result_error_nomem(ctx);
  else sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

void reportError(sqlite3_context *ctx, const std::string &text) {
  std::string message = static_cast<const char *>(sqlite3_user_data(ctx));
  message += ": " + text;
  sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

// NULL in any argument gives NULL; true when that has been done.
bool anyNull(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      sqlite3_result_null(ctx);
      return true;
    }
  }
  return false;
}

// The locale of the optional argument `at`: en_US when it is not given.
bool localeArgument(sqlite3_context *ctx, int argc, sqlite3_value **argv, int at, uint32_t &lcid) {
  lcid = TX_DEFAULT_LCID;
  if (argc <= at) return true;
  const TxStatus s = txLocale(textOf(argv[at]), &lcid);
  if (s != TX_OK) reportFailure(ctx, s);
  return s == TX_OK;
}

void resultText(sqlite3_context *ctx, TxText t) {
  sqlite3_result_text(ctx, t.data, static_cast<int>(t.length), SQLITE_TRANSIENT);
}

// ---- sort keys and collations

void sortKeyFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(ctx, argc, argv)) return;
  void *handle = nullptr;
  TxStatus s = txSortHandle(textOf(argv[1]), &handle);
  TxText key{};
  if (s == TX_OK) s = txSortKey(handle, textOf(argv[0]), &key);
  if (s != TX_OK) return reportFailure(ctx, s);
  sqlite3_result_blob(ctx, key.data, static_cast<int>(key.length), SQLITE_TRANSIENT);
}

int collationCompare(void *handle, int n1, const void *s1, int n2, const void *s2) {
  return txCompare(handle, TxText{static_cast<const char *>(s1), static_cast<size_t>(n1)},
                   TxText{static_cast<const char *>(s2), static_cast<size_t>(n2)});
}

// ---- case

template <TxCase mapping>
void caseFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(ctx, argc, argv)) return;
  uint32_t lcid;
  if (!localeArgument(ctx, argc, argv, 1, lcid)) return;
  TxText out{};
  const TxStatus s = txMapCase(mapping, textOf(argv[0]), lcid, &out);
  if (s != TX_OK) return reportFailure(ctx, s);
  resultText(ctx, out);
}

// ---- dates

constexpr int64_t largestJulianMs = 464269060799999;  // 9999-12-31 23:59:59.999

bool digitsAt(std::string_view s, size_t at, size_t n, int &value) {
  if (at + n > s.size()) return false;
  value = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

// HH:MM[:SS[.fff]] at `at`; moves `at` past it.
bool parseTime(std::string_view s, size_t &at, TxDateTime &d) {
  if (!digitsAt(s, at, 2, d.hour) || at + 2 >= s.size() || s[at + 2] != ':' || !digitsAt(s, at + 3, 2, d.minute))
    return false;
  at += 5;
  d.second = 0;
  if (at < s.size() && s[at] == ':') {
    if (!digitsAt(s, at + 1, 2, d.second)) return false;
    at += 3;
    // Fractions of a second are read and dropped: the formatter works in whole seconds.
    if (at < s.size() && s[at] == '.') {
      size_t end = at + 1;
      while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
      if (end == at + 1) return false;
      at = end;
    }
  }
  return d.hour <= 23 && d.minute <= 59 && d.second <= 59;
}

// A date and time in one of SQLite's time-value forms: YYYY-MM-DD, optionally followed by
// [T or blanks]HH:MM[:SS[.fff]] and a zone (Z, +HH:MM, -HH:MM) that is turned into UTC; HH:MM...
// alone, on 2000-01-01; or a Julian day number. As SQLite does, a day beyond its month's end
// runs into the next month.
bool parseTimeValue(std::string_view s, int64_t &julianMs) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return false;
  {
    const std::string copy(s);
    char *end = nullptr;
    const double day = std::strtod(copy.c_str(), &end);
    if (end && *end == 0 && std::isdigit(static_cast<unsigned char>(copy.back()))) {
      if (!(day >= 0 && day * 86400000.0 <= static_cast<double>(largestJulianMs))) return false;
      julianMs = static_cast<int64_t>(day * 86400000.0 + 0.5);
      return true;
    }
  }
  TxDateTime d{2000, 1, 1, 0, 0, 0};
  size_t at = 0;
  if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
    if (!digitsAt(s, 0, 4, d.year) || !digitsAt(s, 5, 2, d.month) || !digitsAt(s, 8, 2, d.day)) return false;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return false;
    at = 10;
    if (at < s.size()) {
      if (s[at] == 'T') ++at;
      else if (s[at] == ' ') while (at < s.size() && s[at] == ' ') ++at;
      else return false;
      if (!parseTime(s, at, d)) return false;
    }
  } else if (!parseTime(s, at, d)) {
    return false;
  }
  int64_t offsetMinutes = 0;
  while (at < s.size() && s[at] == ' ') ++at;
  if (at < s.size()) {
    if ((s[at] == 'Z' || s[at] == 'z') && at + 1 == s.size()) {
      at = s.size();
    } else if ((s[at] == '+' || s[at] == '-') && at + 6 == s.size() && s[at + 3] == ':') {
      int hh = 0, mm = 0;
      if (!digitsAt(s, at + 1, 2, hh) || !digitsAt(s, at + 4, 2, mm) || hh > 14 || mm > 59) return false;
      offsetMinutes = (s[at] == '+' ? 1 : -1) * (hh * 60 + mm);
      at = s.size();
    } else {
      return false;
    }
  }
  // A local time east of Greenwich is that much later than UTC.
  julianMs = txJulianMsFromDate(&d) - offsetMinutes * 60000;
  return julianMs >= 0 && julianMs <= largestJulianMs;
}

void dateFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(ctx, argc, argv)) return;
  uint32_t lcid;
  if (!localeArgument(ctx, argc, argv, 2, lcid)) return;
  int64_t julianMs = 0;
  const int type = sqlite3_value_type(argv[0]);
  bool ok = false;
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    const double day = sqlite3_value_double(argv[0]);
    ok = day >= 0 && day * 86400000.0 <= static_cast<double>(largestJulianMs);
    if (ok) julianMs = static_cast<int64_t>(day * 86400000.0 + 0.5);
  } else if (type == SQLITE_TEXT) {
    TxText t = textOf(argv[0]);
    ok = parseTimeValue(std::string_view(t.data, t.length), julianMs);
  }
  if (!ok) {
    TxText t = textOf(argv[0]);
    // At most 200 bytes of the text, cut before a character.
    std::size_t shown = t.length;
    if (shown > 200) {
      shown = 200;
      while (shown > 0 && (static_cast<unsigned char>(t.data[shown]) & 0xC0) == 0x80) --shown;
    }
    std::string message(1, '\'');
    message.append(t.data, shown).append("' is not a date and time of SQLite");
    return reportError(ctx, message);
  }
  TxDateTime d;
  txDateFromJulianMs(julianMs, &d);
  TxText out{};
  const TxStatus s = txFormatDate(&d, textOf(argv[1]), lcid, &out);
  if (s != TX_OK) return reportFailure(ctx, s);
  resultText(ctx, out);
}

void parseDateFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(ctx, argc, argv)) return;
  uint32_t lcid;
  if (!localeArgument(ctx, argc, argv, 2, lcid)) return;
  TxDateTime d;
  const TxStatus s = txParseDate(textOf(argv[0]), textOf(argv[1]), lcid, &d);
  if (s != TX_OK) return reportFailure(ctx, s);
  char out[32];
  const int n = std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                              d.minute, d.second);
  sqlite3_result_text(ctx, out, n, SQLITE_TRANSIENT);
}

// ---- numbers

// The shortest decimal text that reads back as `v` ("0.1", "1e+300").
std::string shortestText(double v) {
  char buffer[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, v);
    if (std::strtod(buffer, nullptr) == v) break;
  }
  return buffer;
}

bool sameDecimal(const TxDecimal &a, const TxDecimal &b) {
  return a.kind == b.kind && a.negative == b.negative && a.count == b.count && a.exponent == b.exponent &&
         std::memcmp(a.digits, b.digits, static_cast<size_t>(a.count)) == 0;
}

void numberFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(ctx, argc, argv)) return;
  uint32_t lcid;
  if (!localeArgument(ctx, argc, argv, 2, lcid)) return;
  std::string text;
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER: text = std::to_string(sqlite3_value_int64(argv[0])); break;
    case SQLITE_FLOAT: {
      const double v = sqlite3_value_double(argv[0]);
      if (std::isnan(v)) return reportError(ctx, "NaN is not a number");
      text = std::isinf(v) ? (v > 0 ? "Infinity" : "-Infinity") : shortestText(v);
      break;
    }
    case SQLITE_TEXT: {
      TxText t = textOf(argv[0]);
      text.assign(t.data, t.length);
      break;
    }
    default: return reportError(ctx, "a BLOB is not a number");
  }
  TxDecimal value;
  TxStatus s = txDecimalFromText(TxText{text.data(), text.size()}, &value);
  TxText out{};
  if (s == TX_OK) s = txFormatNumber(&value, textOf(argv[1]), lcid, &out);
  if (s != TX_OK) return reportFailure(ctx, s);
  resultText(ctx, out);
}

// An integer when the number is one and fits 64 bits; else a real when its decimal text is the
// shortest of that double, so that nothing is lost; else the decimal text.
void parseNumberFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  if (anyNull(ctx, argc, argv)) return;
  uint32_t lcid;
  if (!localeArgument(ctx, argc, argv, 2, lcid)) return;
  TxDecimal d;
  const TxStatus s = txParseNumber(textOf(argv[0]), textOf(argv[1]), lcid, &d);
  if (s != TX_OK) return reportFailure(ctx, s);
  if (d.kind == TX_ZERO) return sqlite3_result_int64(ctx, 0);
  if (d.kind == TX_FINITE && d.exponent >= d.count && d.exponent <= 19) {
    const unsigned long long limit = d.negative ? 9223372036854775808ull : 9223372036854775807ull;
    unsigned long long v = 0;
    bool fits = true;
    for (int i = 0; i < d.exponent && fits; ++i) {
      const unsigned digit = i < d.count ? static_cast<unsigned>(d.digits[i] - '0') : 0u;
      if (v > (limit - digit) / 10) fits = false;
      else v = v * 10 + digit;
    }
    if (fits) {
      return sqlite3_result_int64(ctx, d.negative ? static_cast<sqlite3_int64>(0 - v) : static_cast<sqlite3_int64>(v));
    }
  }
  const TxText shown = txDecimalText(&d);
  const std::string text(shown.data, shown.length);
  if (d.kind == TX_FINITE) {
    const double v = std::strtod(text.c_str(), nullptr);
    TxDecimal back;
    const std::string shortest = shortestText(v);
    if (std::isfinite(v) && txDecimalFromText(TxText{shortest.data(), shortest.size()}, &back) == TX_OK &&
        sameDecimal(back, d))
      return sqlite3_result_double(ctx, v);
  }
  sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

struct FunctionRow {
  const char *name;
  int leastArguments, mostArguments;
  void (*body)(sqlite3_context *, int, sqlite3_value **);
};

constexpr FunctionRow functions[] = {
    {"talvex_sortkey", 2, 2, sortKeyFunction},
    {"talvex_date", 2, 3, dateFunction},
    {"talvex_parse_date", 2, 3, parseDateFunction},
    {"talvex_number", 2, 3, numberFunction},
    {"talvex_parse_number", 2, 3, parseNumberFunction},
    {"talvex_upper", 1, 2, caseFunction<TX_UPPER>},
    {"talvex_lower", 1, 2, caseFunction<TX_LOWER>},
    {"talvex_initcap", 1, 2, caseFunction<TX_INITCAP>},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_talvexsqlite_init(sqlite3 *db, char **error,
                                                                                 const sqlite3_api_routines *api) {
  // Every connection that loads the extension passes the same routines of the one SQLite library
  // of the process; they are stored once, so that loading in one thread races with no call in
  // another.
  static std::once_flag stored;
  std::call_once(stored, [api] { SQLITE_EXTENSION_INIT2(api); });
  if (txCheckData() != TX_OK) {
    *error = sqlite3_mprintf("talvex: %s", txMessage());
    return SQLITE_ERROR;
  }
  int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
  flags |= SQLITE_INNOCUOUS;
#endif
  for (const FunctionRow &f : functions) {
    for (int n = f.leastArguments; n <= f.mostArguments; ++n) {
      // The user data is the function's name, for its messages.
      const int rc = sqlite3_create_function_v2(db, f.name, n, flags, const_cast<char *>(f.name), f.body, nullptr,
                                                nullptr, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
  }
  // A collation for each bundled sort that the data directory holds.
  for (const char *sort : talvexBundledSorts) {
    void *handle = nullptr;
    if (txSortHandle(TxText{sort, std::strlen(sort)}, &handle) != TX_OK) continue;
    std::string name = "talvex_";
    for (const char *p = sort; *p; ++p) name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    const int rc = sqlite3_create_collation_v2(db, name.c_str(), SQLITE_UTF8, handle, collationCompare, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}
