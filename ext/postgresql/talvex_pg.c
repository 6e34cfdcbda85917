/* talvex_pg.c: the PostgreSQL extension: sort keys, dates and numbers under format models, and
 * case mapping, as SQL functions of schema talvex. The work is done by the shared layer of
 * ext/common; this file turns SQL values into its arguments and its failures into errors. */
#include "postgres.h"

#include "fmgr.h"
#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "utils/builtins.h"
#include "utils/datetime.h"
#include "utils/guc.h"
#include "utils/numeric.h"
#include "utils/timestamp.h"

#include <stdlib.h>
#include <string.h>

#include "talvex_ext.h"

/* Exposes the shared layer's functions to SQL, each by the same path: ensureReady first, then
   arguments turned into UTF-8 by utf8Argument, then one or more tx calls, then a copy of the
   result into memory the server manages. Any status but TX_OK goes to raiseFailure, which does not
   return, because ereport(ERROR) jumps out of the function; the code after such a check may rely
   on success. State kept between calls is the two flags preloaded and ready and, for sort keys, a
   small cache attached to the call site. */
PG_MODULE_MAGIC;

void _PG_init(void);

/* talvex.data_dir: set only at server start, so that the functions' results (declared IMMUTABLE)
 * stay the same for the life of the server. */
static char *dataDirectory = NULL;
/* True only if the library was loaded through shared_preload_libraries; a library loaded on demand
   by a session leaves it false, and then talvex.data_dir was not defined here. */
static bool preloaded = false;
/* Held per server process, so each backend checks the data once for itself. */
static bool ready = false;

void _PG_init(void) {
  /* A variable that only the postmaster may set can be made only while it loads its libraries. */
  if (!process_shared_preload_libraries_in_progress) return;
  preloaded = true;
  /* Defining the variable also applies a value already given in the server configuration, so
     dataDirectory is filled in by the time it is tested below. */
  DefineCustomStringVariable("talvex.data_dir", "Directory of the TALVEX linguistic data files.",
                             "Read at server start. Empty: the KDN_NLS environment variable, else the "
                             "data installed with the library.",
                             &dataDirectory, "", PGC_POSTMASTER, 0, NULL, NULL, NULL);
  /* Must follow the definition: settings under this prefix that are still undefined are dropped
     with a warning, so a misspelt name does not linger unnoticed as a placeholder. */
  MarkGUCPrefixReserved("talvex");
  /* The library reads KDN_NLS when it first needs its data; every server process inherits it. */
  if (dataDirectory != NULL && dataDirectory[0] != '\0') setenv("KDN_NLS", dataDirectory, 1);
}

/* Before the first call of a backend: the data directory is usable, and a data_dir setting is
 * not silently ignored. */
static void ensureReady(void) {
  const char *setting;
  if (ready) return;
  if (!preloaded) {
    /* The second argument lets the lookup return NULL when nobody has set the name. A value found
       here is a placeholder from the configuration or the session, which had no effect on KDN_NLS. */
    setting = GetConfigOption("talvex.data_dir", true, false);
    if (setting != NULL && setting[0] != '\0')
      ereport(ERROR, (errcode(ERRCODE_OBJECT_NOT_IN_PREREQUISITE_STATE),
                      errmsg("talvex.data_dir takes effect only when talvex is in shared_preload_libraries")));
  }
  if (txCheckData() != TX_OK)
    ereport(ERROR, (errcode(ERRCODE_UNDEFINED_FILE), errmsg("talvex: %s", txMessage())));
  /* Reached only when the checks passed. An error above leaves the flag false, so the next call
     checks again instead of going on without data. */
  ready = true;
}

/* Picks the SQLSTATE by which a client can tell failures apart; the wording comes from txMessage,
   so no other tx call may come between the failure and this one. For example, the number 1e126 is
   refused with TX_BAD_NUMBER_VALUE and surfaces as numeric_value_out_of_range. A status without a
   case of its own becomes an internal error. */
static void raiseFailure(TxStatus status, const char *function) {
  int code;
  switch (status) {
    case TX_BAD_SORT:
    case TX_BAD_LOCALE: code = ERRCODE_INVALID_PARAMETER_VALUE; break;
    case TX_BAD_DATE_MODEL:
    case TX_BAD_DATE_TEXT: code = ERRCODE_INVALID_DATETIME_FORMAT; break;
    case TX_BAD_DATE_VALUE: code = ERRCODE_DATETIME_VALUE_OUT_OF_RANGE; break;
    case TX_BAD_NUMBER_MODEL:
    case TX_BAD_NUMBER_TEXT: code = ERRCODE_INVALID_TEXT_REPRESENTATION; break;
    case TX_BAD_NUMBER_VALUE: code = ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE; break;
    case TX_BAD_TEXT: code = ERRCODE_CHARACTER_NOT_IN_REPERTOIRE; break;
    case TX_NO_DATA: code = ERRCODE_UNDEFINED_FILE; break;
    case TX_NO_MEMORY: code = ERRCODE_OUT_OF_MEMORY; break;
    default: code = ERRCODE_INTERNAL_ERROR; break;
  }
  ereport(ERROR, (errcode(code), errmsg("talvex.%s: %s", function, txMessage())));
}

/* A text argument as UTF-8, converted from the database's encoding when that is another. */
static TxText utf8Argument(text *t) {
  TxText r;
  const int encoding = GetDatabaseEncoding();
  const char *s = VARDATA_ANY(t);
  int length = VARSIZE_ANY_EXHDR(t);
  /* SQL_ASCII means that the server does not know the encoding, so there is nothing to convert
     from and the bytes pass unchanged. */
  if (encoding != PG_UTF8 && encoding != PG_SQL_ASCII) {
    const char *converted = pg_server_to_any(s, length, PG_UTF8);
    /* The conversion returns its input pointer when it had nothing to do, and that text has no
       terminator, so strlen is allowed only on a new string. Without conversion the result points
       into the argument itself. */
    if (converted != s) length = (int)strlen(converted);
    s = converted;
  }
  r.data = s;
  r.length = (size_t)length;
  return r;
}

/* A UTF-8 result as text of the database's encoding. */
static text *textResult(TxText t) {
  const int encoding = GetDatabaseEncoding();
  if (encoding != PG_UTF8 && encoding != PG_SQL_ASCII) {
    /* The terminated copy is needed because the conversion may hand back its input, for instance
       for an empty text, and cstring_to_text reads up to the NUL. */
    char *copy = pnstrdup(t.data, t.length);
    const char *converted = pg_any_to_server(copy, (int)t.length, PG_UTF8);
    return cstring_to_text(converted);
  }
  return cstring_to_text_with_len(t.data, (int)t.length);
}

/* Reads the optional locale at argument index `at`. The SQL forms with and without it share one C
   function, so the argument count decides, and the shorter form gets TX_DEFAULT_LCID. */
static uint32_t localeArgument(FunctionCallInfo fcinfo, int at, const char *function) {
  uint32_t lcid = TX_DEFAULT_LCID;
  TxStatus s;
  if (PG_NARGS() <= at) return lcid;
  s = txLocale(utf8Argument(PG_GETARG_TEXT_PP(at)), &lcid);
  if (s != TX_OK) raiseFailure(s, function);
  return lcid;
}

/* The sort of the last call at this call site, so that a column's rows look it up once. */
typedef struct SortCache {
  /* Borrowed from txSortHandle; nothing here releases it. */
  void *handle;
  size_t length;
  /* Not terminated: length says how many bytes count, at most 19. */
  char name[20];
} SortCache;

PG_FUNCTION_INFO_V1(talvex_sortkey);
Datum talvex_sortkey(PG_FUNCTION_ARGS) {
  TxText words, key;
  TxText sort;
  SortCache *cache = (SortCache *)fcinfo->flinfo->fn_extra;
  void *handle = NULL;
  TxStatus s = TX_OK;
  bytea *out;
  ensureReady();
  words = utf8Argument(PG_GETARG_TEXT_PP(0));
  sort = utf8Argument(PG_GETARG_TEXT_PP(1));
  /* The length is compared first, which also keeps memcmp within name. The match is by exact
     bytes, so another spelling of the same sort merely costs a new lookup. */
  if (cache != NULL && cache->length == sort.length && memcmp(cache->name, sort.data, sort.length) == 0) {
    handle = cache->handle;
  } else {
    s = txSortHandle(sort, &handle);
    /* A name of 20 bytes or more still works if the lookup accepts it, but is not cached. A
       different sort in a later row overwrites the entry. */
    if (s == TX_OK && sort.length < sizeof cache->name) {
      if (cache == NULL) {
        /* fn_mcxt lives as long as the call site's FmgrInfo; the current context may be reset
           between rows, which would leave fn_extra dangling. */
        cache = (SortCache *)MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof(SortCache));
        fcinfo->flinfo->fn_extra = cache;
      }
      cache->handle = handle;
      cache->length = sort.length;
      memcpy(cache->name, sort.data, sort.length);
    }
  }
  /* On a cache hit s still has its initial TX_OK, so both paths meet here. */
  if (s == TX_OK) s = txSortKey(handle, words, &key);
  if (s != TX_OK) raiseFailure(s, "sortkey");
  out = (bytea *)palloc(VARHDRSZ + key.length);
  /* The stored size includes the header: a key of 5 bytes gives VARHDRSZ + 5. */
  SET_VARSIZE(out, VARHDRSZ + key.length);
  memcpy(VARDATA(out), key.data, key.length);
  PG_RETURN_BYTEA_P(out);
}

PG_FUNCTION_INFO_V1(talvex_to_char_timestamp);
Datum talvex_to_char_timestamp(PG_FUNCTION_ARGS) {
  Timestamp value = PG_GETARG_TIMESTAMP(0);
  TxText model, out;
  uint32_t lcid;
  struct pg_tm tm;
  fsec_t fraction;
  TxDateTime date;
  TxStatus s;
  ensureReady();
  model = utf8Argument(PG_GETARG_TEXT_PP(1));
  lcid = localeArgument(fcinfo, 2, "to_char");
  /* Infinity is tested first because it has no calendar fields to split into. The null zone
     pointer asks for the fields as stored, without a time zone shift. */
  if (TIMESTAMP_NOT_FINITE(value) || timestamp2tm(value, NULL, &tm, &fraction, NULL, NULL) != 0)
    ereport(ERROR, (errcode(ERRCODE_DATETIME_VALUE_OUT_OF_RANGE),
                    errmsg("talvex.to_char: the timestamp is out of range (years 0 to 9999)")));
  /* In the server's pg_tm the year is the full year and months run from 1, unlike the C library's
     struct tm, so no offsets are added. The fraction of a second is not passed on. */
  date.year = tm.tm_year;
  date.month = tm.tm_mon;
  date.day = tm.tm_mday;
  date.hour = tm.tm_hour;
  date.minute = tm.tm_min;
  date.second = tm.tm_sec;
  s = txFormatDate(&date, model, lcid, &out);
  if (s != TX_OK) raiseFailure(s, "to_char");
  PG_RETURN_TEXT_P(textResult(out));
}

/* Returns a timestamp rather than a date, so a time of day read by the model is kept. */
PG_FUNCTION_INFO_V1(talvex_to_date);
Datum talvex_to_date(PG_FUNCTION_ARGS) {
  TxText words, model;
  uint32_t lcid;
  TxDateTime date;
  struct pg_tm tm;
  Timestamp result;
  TxStatus s;
  ensureReady();
  words = utf8Argument(PG_GETARG_TEXT_PP(0));
  model = utf8Argument(PG_GETARG_TEXT_PP(1));
  lcid = localeArgument(fcinfo, 2, "to_date");
  s = txParseDate(words, model, lcid, &date);
  if (s != TX_OK) raiseFailure(s, "to_date");
  /* Clears the fields that are not assigned below, such as those for the zone. */
  memset(&tm, 0, sizeof tm);
  tm.tm_year = date.year;
  tm.tm_mon = date.month;
  tm.tm_mday = date.day;
  tm.tm_hour = date.hour;
  tm.tm_min = date.minute;
  tm.tm_sec = date.second;
  if (tm2timestamp(&tm, 0, NULL, &result) != 0)
    ereport(ERROR, (errcode(ERRCODE_DATETIME_VALUE_OUT_OF_RANGE), errmsg("talvex.to_date: timestamp out of range")));
  PG_RETURN_TIMESTAMP(result);
}

PG_FUNCTION_INFO_V1(talvex_to_char_numeric);
Datum talvex_to_char_numeric(PG_FUNCTION_ARGS) {
  Numeric value = PG_GETARG_NUMERIC(0);
  TxText model, out, digits;
  uint32_t lcid;
  TxDecimal decimal;
  TxStatus s;
  ensureReady();
  model = utf8Argument(PG_GETARG_TEXT_PP(1));
  lcid = localeArgument(fcinfo, 2, "to_char");
  if (numeric_is_nan(value))
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("talvex.to_char: NaN is not a number")));
  /* Going through decimal text keeps every digit, where a double would round. An infinite value
     arrives as "Infinity" or "-Infinity", which txDecimalFromText accepts. */
  digits.data = DatumGetCString(DirectFunctionCall1(numeric_out, NumericGetDatum(value)));
  digits.length = strlen(digits.data);
  s = txDecimalFromText(digits, &decimal);
  if (s == TX_OK) s = txFormatNumber(&decimal, model, lcid, &out);
  if (s != TX_OK) raiseFailure(s, "to_char");
  PG_RETURN_TEXT_P(textResult(out));
}

PG_FUNCTION_INFO_V1(talvex_to_number);
Datum talvex_to_number(PG_FUNCTION_ARGS) {
  TxText words, model, digits;
  uint32_t lcid;
  TxDecimal decimal;
  TxStatus s;
  char *copy;
  ensureReady();
  words = utf8Argument(PG_GETARG_TEXT_PP(0));
  model = utf8Argument(PG_GETARG_TEXT_PP(1));
  lcid = localeArgument(fcinfo, 2, "to_number");
  s = txParseNumber(words, model, lcid, &decimal);
  if (s != TX_OK) raiseFailure(s, "to_number");
  digits = txDecimalText(&decimal);
  copy = pnstrdup(digits.data, digits.length);
  /* numeric_in needs a terminated string, hence the copy. The type modifier -1 means no declared
     precision or scale, so the value is not rounded to one. */
  PG_RETURN_DATUM(
      DirectFunctionCall3(numeric_in, CStringGetDatum(copy), ObjectIdGetDatum(InvalidOid), Int32GetDatum(-1)));
}

/* Shared body of the three case functions. There is no format model, so the locale is argument 1
   here, not 2. */
static Datum mapCase(FunctionCallInfo fcinfo, TxCase mapping, const char *function) {
  TxText words, out;
  uint32_t lcid;
  TxStatus s;
  ensureReady();
  words = utf8Argument(PG_GETARG_TEXT_PP(0));
  lcid = localeArgument(fcinfo, 1, function);
  s = txMapCase(mapping, words, lcid, &out);
  if (s != TX_OK) raiseFailure(s, function);
  PG_RETURN_TEXT_P(textResult(out));
}

PG_FUNCTION_INFO_V1(talvex_upper);
Datum talvex_upper(PG_FUNCTION_ARGS) { return mapCase(fcinfo, TX_UPPER, "upper"); }

PG_FUNCTION_INFO_V1(talvex_lower);
Datum talvex_lower(PG_FUNCTION_ARGS) { return mapCase(fcinfo, TX_LOWER, "lower"); }

PG_FUNCTION_INFO_V1(talvex_initcap);
Datum talvex_initcap(PG_FUNCTION_ARGS) { return mapCase(fcinfo, TX_INITCAP, "initcap"); }
