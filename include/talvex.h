/* talvex.h: the C interface of the TALVEX national language support library.
 * Every function, flag, status code and record that crosses the library boundary is declared here;
 * the header compiles as C99 and as C++. */
#ifndef TALVEX_H
#define TALVEX_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
#define LXAPI __stdcall
#define LX_PUBLIC
#else
#define LXAPI
#define LX_PUBLIC __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One UCS-2 code unit. */
#if defined(_WIN32)
typedef wchar_t LXWCHAR;
#elif defined(__cplusplus)
typedef char16_t LXWCHAR;
#else
typedef uint16_t LXWCHAR;
#endif

#if !defined(_WIN32)
/* The Windows records, field for field, for systems that have no Windows SDK. */
typedef uint32_t LCID;

typedef struct _SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;
  uint16_t wDayOfWeek;
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
} SYSTEMTIME;

typedef struct _numberfmtA {
  uint32_t NumDigits;
  uint32_t LeadingZero;
  uint32_t Grouping;
  char *lpDecimalSep;
  char *lpThousandSep;
  uint32_t NegativeOrder;
} NUMBERFMTA;

typedef struct _numberfmtW {
  uint32_t NumDigits;
  uint32_t LeadingZero;
  uint32_t Grouping;
  LXWCHAR *lpDecimalSep;
  LXWCHAR *lpThousandSep;
  uint32_t NegativeOrder;
} NUMBERFMTW;

typedef struct _currencyfmtA {
  uint32_t NumDigits;
  uint32_t LeadingZero;
  uint32_t Grouping;
  char *lpDecimalSep;
  char *lpThousandSep;
  uint32_t NegativeOrder;
  uint32_t PositiveOrder;
  char *lpCurrencySymbol;
} CURRENCYFMTA;

typedef struct _currencyfmtW {
  uint32_t NumDigits;
  uint32_t LeadingZero;
  uint32_t Grouping;
  LXWCHAR *lpDecimalSep;
  LXWCHAR *lpThousandSep;
  uint32_t NegativeOrder;
  uint32_t PositiveOrder;
  LXWCHAR *lpCurrencySymbol;
} CURRENCYFMTW;
#endif

/* The database's 7-byte date record: year (signed, little-endian), then month, day, hour, minute
 * and second as signed bytes. */
#pragma pack(push, 1)
typedef struct KeldanDate {
  int16_t year;
  signed char month;
  signed char day;
  signed char hour;
  signed char minute;
  signed char second;
} KeldanDate;
#pragma pack(pop)

/* A locale handle: a linguistic sort bound to an LCID. Opaque to callers. */
typedef struct LocaleHandle *LXHANDLE;

/* Byte source and sink of lxwget and lxwput. The source returns the next byte in its low 8 bits;
 * the sink's result is ignored. */
typedef int(LXAPI *lxByteSource)(void *context);
typedef int(LXAPI *lxByteSink)(void *context, int byte);

/* Comparison flags. */
#define LXCMP_IGNORECASE 0x1
#define LXCMP_PASTNULS 0x2

/* Mapping flags. */
#define LXMAP_LOWERCASE 0x1
#define LXMAP_UPPERCASE 0x2
#define LXMAP_SPECIAL 0x4
#define LXMAP_INITCAP 0x8
#define LXMAP_LENGTHGIVEN 0x10

/* Status codes: negative int results. */
#define LXERR_NOENTRY (-1)   /* no such entry or selector; a text that does not convert */
#define LXERR_NOBOOT (-2)    /* no boot table */
#define LXERR_FORMAT (-4)    /* format, model, picture or directive refused */
#define LXERR_NOTUCS2 (-5)   /* the text does not convert to UCS-2 */
#define LXERR_LOCALE (-6)    /* locale information unavailable, or an ANSI code page conversion failed */
#define LXERR_NODIGITS (-7)  /* no digits where a number was expected */
#define LXERR_NOROOM (-8)    /* the output does not fit, or the value is out of range */
#define LXERR_INVALID (-9)   /* invalid argument or value, or no scratch memory */
#define LXERR_NOCHARSET (-10) /* no such character set id */

LX_PUBLIC LXHANDLE LXAPI lxlgetW(LCID lcid, const LXWCHAR *sortName);
LX_PUBLIC LXHANDLE LXAPI lxlgetA(LCID lcid, const char *sortName);
LX_PUBLIC LXHANDLE LXAPI lxldefault(LCID lcid);
LX_PUBLIC int LXAPI lxldestroy(LXHANDLE handle);
LX_PUBLIC int LXAPI lxGetSortKeyW(LXHANDLE handle, unsigned char *key, int keySize, const LXWCHAR *src, unsigned int srcCount, int *remaining);
LX_PUBLIC int LXAPI lxGetSortKeyA(LXHANDLE handle, unsigned char *key, int keySize, const char *src, int srcBytes, int *remaining);
LX_PUBLIC int LXAPI lxMapStringW(LXHANDLE handle, int flags, LXWCHAR *dest, int destCapacity, const LXWCHAR *src, int srcLength);
LX_PUBLIC int LXAPI lxMapStringA(LXHANDLE handle, int flags, char *dest, int destCapacity, const char *src, int srcLength);
LX_PUBLIC int LXAPI lxCompareStringW(LXHANDLE handle, int flags, const LXWCHAR *s1, int len1, const LXWCHAR *s2, int len2);
LX_PUBLIC int LXAPI lxCompareStringA(LXHANDLE handle, int flags, const char *s1, int len1, const char *s2, int len2);
LX_PUBLIC int LXAPI lxstrftimeW(LCID lcid, LXWCHAR *out, int outSize, const LXWCHAR *format, const SYSTEMTIME *time);
LX_PUBLIC int LXAPI lxstrftimeA(LCID lcid, char *out, int outSize, const char *format, const SYSTEMTIME *time);
LX_PUBLIC int LXAPI lxDateToStringW(LCID lcid, LXWCHAR *out, int capacity, const LXWCHAR *model, const SYSTEMTIME *time);
LX_PUBLIC int LXAPI lxDateToStringA(LCID lcid, char *out, int size, const char *model, const SYSTEMTIME *time);
LX_PUBLIC int LXAPI lxKeldanDateToStrW(LCID lcid, LXWCHAR *out, int capacity, const LXWCHAR *model, const KeldanDate *date);
LX_PUBLIC int LXAPI lxKeldanDateToStrA(LCID lcid, char *out, int size, const char *model, const KeldanDate *date);
LX_PUBLIC int LXAPI lxConvertDateFormatW(LCID lcid, LXWCHAR *out, int capacity, const LXWCHAR *picture);
LX_PUBLIC int LXAPI lxConvertDateFormatA(LCID lcid, char *out, int size, const char *picture);
LX_PUBLIC int LXAPI lxStringToDateW(LCID lcid, SYSTEMTIME *time, const SYSTEMTIME *reference, const LXWCHAR *text, int textLength, const LXWCHAR *model);
LX_PUBLIC int LXAPI lxStringToDateA(LCID lcid, SYSTEMTIME *time, const SYSTEMTIME *reference, const char *text, int textLength, const char *model);
LX_PUBLIC int LXAPI lxStrToKeldanDateW(LCID lcid, KeldanDate *date, const KeldanDate *reference, const LXWCHAR *text, int textLength, const LXWCHAR *model);
LX_PUBLIC int LXAPI lxStrToKeldanDateA(LCID lcid, KeldanDate *date, const KeldanDate *reference, const char *text, int textLength, const char *model);
LX_PUBLIC int LXAPI lxIntToStringW(LCID lcid, LXWCHAR *out, unsigned int outSize, int value, unsigned int width, int group);
LX_PUBLIC int LXAPI lxIntToStringA(LCID lcid, char *out, unsigned int outSize, int value, unsigned int width, int group);
LX_PUBLIC int LXAPI lxStringToIntW(LCID lcid, const LXWCHAR *text, int maximum, int group, const LXWCHAR **end, int *status);
LX_PUBLIC int LXAPI lxStringToIntA(LCID lcid, const char *text, int maximum, int group, const char **end, int *status);
LX_PUBLIC int LXAPI lxKeldanNumberToStrW(LCID lcid, LXWCHAR *out, int outSize, const unsigned char *number, int numberLength, const LXWCHAR *model);
LX_PUBLIC int LXAPI lxKeldanNumberToStrA(LCID lcid, char *out, int outSize, const unsigned char *number, int numberLength, const char *model);
LX_PUBLIC int LXAPI lxFloatToStringW(LCID lcid, LXWCHAR *out, int outSize, double value, const LXWCHAR *model);
LX_PUBLIC int LXAPI lxFloatToStringA(LCID lcid, char *out, int outSize, double value, const char *model);
LX_PUBLIC int LXAPI lxStrToKeldanNumberW(LCID lcid, const LXWCHAR *text, int textLength, const LXWCHAR *model, unsigned char *number);
LX_PUBLIC int LXAPI lxStrToKeldanNumberA(LCID lcid, const char *text, int textLength, const char *model, unsigned char *number);
LX_PUBLIC double LXAPI lxStringToFloatW(LCID lcid, const LXWCHAR *text, int textLength, const LXWCHAR *model);
LX_PUBLIC double LXAPI lxStringToFloatA(LCID lcid, const char *text, int textLength, const char *model);
LX_PUBLIC int LXAPI lxConvertNumberFormatW(LCID lcid, LXWCHAR *out, int outSize, const NUMBERFMTW *format);
LX_PUBLIC int LXAPI lxConvertNumberFormatA(LCID lcid, char *out, int outSize, const NUMBERFMTA *format);
LX_PUBLIC int LXAPI lxConvertCurrencyFormatW(LCID lcid, LXWCHAR *out, int outSize, const CURRENCYFMTW *format);
LX_PUBLIC int LXAPI lxConvertCurrencyFormatA(LCID lcid, char *out, int outSize, const CURRENCYFMTA *format);
LX_PUBLIC int LXAPI lxSymStringLengthW(const LXWCHAR *s, int maximum);
LX_PUBLIC int LXAPI lxSymStringLengthA(LCID lcid, const char *s, int maximum);
LX_PUBLIC int LXAPI lxReplaceSubstringW(LXWCHAR *out, unsigned int room, const LXWCHAR *src, unsigned int srcCount, const LXWCHAR *pattern, unsigned int patternCount, const LXWCHAR *replacement, unsigned int replacementCount, unsigned int *srcLeft);
LX_PUBLIC int LXAPI lxReplaceSubstringA(LCID lcid, char *out, unsigned int room, const char *src, unsigned int srcCount, const char *pattern, unsigned int patternCount, const char *replacement, unsigned int replacementCount, unsigned int *srcLeft);
LX_PUBLIC int LXAPI lxValidateKeldanIdW(const LXWCHAR *name);
LX_PUBLIC int LXAPI lxValidateKeldanIdA(LCID lcid, const char *name);
LX_PUBLIC int LXAPI lxPadStringW(LXWCHAR *out, int size, const LXWCHAR *src, int limit, int fill);
LX_PUBLIC int LXAPI lxPadStringA(char *out, int size, const char *src, int limit, int fill);
LX_PUBLIC const LXWCHAR * LXAPI lxStringSearchW(LXHANDLE handle, int flags, const LXWCHAR *s, int sLimit, const LXWCHAR *pattern, int patternLimit);
LX_PUBLIC const char * LXAPI lxStringSearchA(LXHANDLE handle, int flags, const char *s, int sLimit, const char *pattern, int patternLimit);
LX_PUBLIC int LXAPI lxstrncatW(LXWCHAR *dest, const LXWCHAR *src, int maximum);
LX_PUBLIC int LXAPI lxstrncatA(char *dest, const char *src, int maximum);
LX_PUBLIC const LXWCHAR * LXAPI lxstrnchrW(const LXWCHAR *s, int maximum, int c);
LX_PUBLIC const char * LXAPI lxstrnchrA(LCID lcid, const char *s, int maximum, int c);
LX_PUBLIC const LXWCHAR * LXAPI lxstrnstrW(const LXWCHAR *s, int sMaximum, const LXWCHAR *pattern, int patternMaximum);
LX_PUBLIC const char * LXAPI lxstrnstrA(LCID lcid, const char *s, int sMaximum, const char *pattern, int patternMaximum);
LX_PUBLIC unsigned short LXAPI lxwget(int codePage, lxByteSource source, void *context, int *endFlag);
LX_PUBLIC int LXAPI lxwput(int codePage, int unit, lxByteSink sink, void *context);
LX_PUBLIC int LXAPI lxgcnv(char *dest, int destSize, int destCodePage, const char *src, int srcLength, int srcCodePage);
LX_PUBLIC short LXAPI lxgratio(int codePageA, int codePageB);
LX_PUBLIC int LXAPI lxgcpid(int charsetId);
LX_PUBLIC int LXAPI lxgcsid(int codePage);
LX_PUBLIC LCID LXAPI lxsetlocaleW(const LXWCHAR *name);
LX_PUBLIC LCID LXAPI lxsetlocaleA(const char *name);
LX_PUBLIC int LXAPI lxlinfo(LXHANDLE handle, int selector);
LX_PUBLIC unsigned int LXAPI lxUCS2ToUTF8(unsigned char *out, unsigned int capacity, const LXWCHAR *in, unsigned int count, unsigned int *left);
LX_PUBLIC unsigned int LXAPI lxUTF8ToUCS2(LXWCHAR *out, unsigned int capacity, const unsigned char *in, unsigned int length, unsigned int *left);

#ifdef __cplusplus
}
#endif

#endif /* TALVEX_H */
