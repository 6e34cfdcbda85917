/* talvex_ext.h: what the database extensions share: UTF-8 text in and out, locales by name or
 * number, cached locale handles, dates as calendar fields, numbers as decimal text. Plain C, so
 * that the PostgreSQL module (C) and the SQLite module (C++) call the same code; nothing here
 * throws, longjmps or allocates memory that the caller must free. */
#ifndef TALVEX_EXT_H
#define TALVEX_EXT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A byte string; not NUL-terminated. Results point into storage of the calling thread that stays
 * valid until that thread's next call of a function of this header. */
typedef struct TxText {
  const char *data;
  size_t length;
} TxText;

/* The outcome of a call. Every failure leaves a message in txMessage() that names the offending
 * model, text, sort, locale or value. */
typedef enum TxStatus {
  TX_OK = 0,
  TX_BAD_SORT,          /* no sort of that name in the data */
  TX_BAD_LOCALE,        /* no such locale */
  TX_BAD_DATE_MODEL,    /* a date model the reader cannot read */
  TX_BAD_DATE_TEXT,     /* a text that does not match its date model, or no such date */
  TX_BAD_DATE_VALUE,    /* a date that cannot be shown (out of range, not a date) */
  TX_BAD_NUMBER_MODEL,  /* a number model that does not parse */
  TX_BAD_NUMBER_TEXT,   /* a text that does not match its number model */
  TX_BAD_NUMBER_VALUE,  /* a value that is not a number, or out of range */
  TX_BAD_TEXT,          /* a text that the mapping refuses */
  TX_NO_DATA,           /* no linguistic data (boot file) */
  TX_NO_MEMORY
} TxStatus;

/* The message of the calling thread's last failure, NUL-terminated. */
const char *txMessage(void);

/* The LCID of a locale written as a name ("de_DE", "de-DE", any case) or a number ("1031",
 * "0x0407"); TX_BAD_LOCALE when it names no locale that the platform supports. */
TxStatus txLocale(TxText name, uint32_t *lcid);
/* en_US, the locale of every function that is given none. */
#define TX_DEFAULT_LCID 0x0409u

/* A handle of the sort named `sort` (letters compared without case), made on first use and kept
 * for the life of the process; TX_BAD_SORT when the data has no such sort. */
TxStatus txSortHandle(TxText sort, void **handle);
/* Whether the data directory has a boot file: TX_OK or TX_NO_DATA. */
TxStatus txCheckData(void);

/* The sort key of UTF-8 `text` under `handle`; keys compare with memcmp in the sort's order. */
TxStatus txSortKey(void *handle, TxText text, TxText *key);
/* The order of two UTF-8 texts under `handle`: that of their sort keys, equal keys ordered by the
 * texts' bytes. Negative, 0 or positive; only texts with the same bytes compare equal. */
int txCompare(void *handle, TxText a, TxText b);

/* Upper case, lower case, initial capitals of UTF-8 text under the case rules of `lcid`. */
typedef enum TxCase { TX_UPPER, TX_LOWER, TX_INITCAP } TxCase;
TxStatus txMapCase(TxCase mapping, TxText text, uint32_t lcid, TxText *out);

/* A date and time of the proleptic Gregorian calendar. */
typedef struct TxDateTime {
  int year, month, day, hour, minute, second;
} TxDateTime;

/* `date` as text under the date format model `model` in `lcid`'s language. TX_BAD_DATE_VALUE for
 * a date outside years 0 to 9999 or with a field out of range. */
TxStatus txFormatDate(const TxDateTime *date, TxText model, uint32_t lcid, TxText *out);
/* `text` read under the date model `model`. Fields that the model does not set are those of
 * 1 January 2000, 00:00:00, and short years are completed from 2000, so that the result depends
 * on nothing but the arguments. TX_BAD_DATE_TEXT when the text does not match or names no day of
 * the calendar (31 February), TX_BAD_DATE_MODEL when the model cannot be read. */
TxStatus txParseDate(TxText text, TxText model, uint32_t lcid, TxDateTime *date);

/* Julian day number in milliseconds (as SQLite counts it) to calendar fields and back. */
void txDateFromJulianMs(int64_t julianMs, TxDateTime *date);
int64_t txJulianMsFromDate(const TxDateTime *date);

/* A decimal number: zero, an infinity, or sign × 0.d1d2...dn × 10^exponent with d1 and dn
 * not 0 and n at most 40. */
typedef enum TxDecimalKind { TX_ZERO, TX_FINITE, TX_POSITIVE_INFINITY, TX_NEGATIVE_INFINITY } TxDecimalKind;
typedef struct TxDecimal {
  TxDecimalKind kind;
  int negative;
  int count;        /* significant digits, 1 to 40 */
  int exponent;     /* the power of ten of 0.d1d2... */
  char digits[41];  /* '0' to '9', NUL-terminated */
} TxDecimal;

/* Reads plain decimal text: an optional sign, digits with at most one point, an optional
 * exponent ("-12.5", "1e-7", ".5"), or "Infinity"/"-Infinity"; rounds half away from zero to
 * what the number record holds, and turns magnitudes below its smallest into zero.
 * TX_BAD_NUMBER_VALUE for any other text and for magnitudes above the record's largest. */
TxStatus txDecimalFromText(TxText text, TxDecimal *out);
/* The shortest plain decimal text of `d` ("-0.001", "1234500", "Infinity"). */
TxText txDecimalText(const TxDecimal *d);

/* The decimal number `value` as text under the number format model `model`. */
TxStatus txFormatNumber(const TxDecimal *value, TxText model, uint32_t lcid, TxText *out);
/* `text` read under the number model `model`; the whole text must be read. */
TxStatus txParseNumber(TxText text, TxText model, uint32_t lcid, TxDecimal *out);

#ifdef __cplusplus
}
#endif

#endif
