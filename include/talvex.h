/* talvex.h: the C interface of the TALVEX national language support library.
 * Every function, flag, status code and record that crosses the library boundary is declared here;
 * the header compiles as C99 and as C++. */
/**
 * @file talvex.h
 * @brief The C interface of TALVEX: 65 functions, their flags, status codes and records.
 *
 * Nearly every function has a wide form (suffix `W`, text in UCS-2 code units of type #LXWCHAR)
 * and an ANSI form (suffix `A`, text in bytes of the ANSI code page of the locale in question).
 * Every text buffer belongs to the caller, who passes its capacity; a length of -1 means "up to
 * the terminating NUL"; a function returns the count it wrote or a negative status code
 * (see @ref status_codes) and never writes outside the caller's buffer. Linguistic sorts come
 * from the data files of the directory that the environment variable `KDN_NLS` names, or, when
 * it is unset, from the data installed beside the library (see @ref data_format); locale
 * conventions come from the platform's locale database.
 *
 * The library is built as libtalvex.so, as TALVEX.DLL for 32-bit Windows (x86) and as
 * TALVEX.DLL for 64-bit Windows (x86-64); every build exports the same 65 functions, the DLLs
 * with the same ordinals and undecorated names, and behaves the same. Only pointer-sized values
 * differ in width: a locale handle (#LXHANDLE), every text and record pointer, the context
 * value of lxwget() and lxwput() and the text pointers of the NUMBERFMT and CURRENCYFMT records
 * take 4 bytes on 32-bit Windows and 8 bytes on 64-bit Windows and 64-bit Linux, so those
 * records are 24 and 32 bytes on 32-bit Windows and 40 and 48 bytes on 64-bit systems. All other
 * widths are fixed: `int` and #LCID 32 bits, #LXWCHAR 16 bits, `SYSTEMTIME` 16 bytes, the
 * #KeldanDate record 7 bytes and the number record a byte string, laid out alike everywhere.
 * The interface uses no `long`, whose width differs between 64-bit Windows (32 bits) and 64-bit
 * Linux (64 bits).
 */
#ifndef TALVEX_H
#define TALVEX_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
/** @brief The calling convention of every exported function: `__stdcall` on 32-bit Windows, the platform default elsewhere (64-bit Windows has one calling convention, and compilers ignore `__stdcall` there). */
#define LXAPI __stdcall
/** @brief Marks the exported functions: default visibility outside Windows, nothing on Windows (the module-definition file exports them). */
#define LX_PUBLIC
#else
/** @brief The calling convention of every exported function: `__stdcall` on 32-bit Windows, the platform default elsewhere (64-bit Windows has one calling convention, and compilers ignore `__stdcall` there). */
#define LXAPI
/** @brief Marks the exported functions: default visibility outside Windows, nothing on Windows (the module-definition file exports them). */
#define LX_PUBLIC __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One UCS-2 code unit. */
#if defined(_WIN32)
/** @brief One UCS-2 code unit: `wchar_t` on Windows, `char16_t` in C++ and `uint16_t` in C elsewhere. */
typedef wchar_t LXWCHAR;
#elif defined(__cplusplus)
/** @brief One UCS-2 code unit: `wchar_t` on Windows, `char16_t` in C++ and `uint16_t` in C elsewhere. */
typedef char16_t LXWCHAR;
#else
/** @brief One UCS-2 code unit: `wchar_t` on Windows, `char16_t` in C++ and `uint16_t` in C elsewhere. */
typedef uint16_t LXWCHAR;
#endif

#if !defined(_WIN32)
/* The Windows records, field for field, for systems that have no Windows SDK. */
/** @brief A 32-bit Windows locale identifier; its low 16 bits are the language identifier (0x0409 en-US, 0x0407 de-DE). The Windows SDK type on Windows. */
typedef uint32_t LCID;

/** @brief A date and time: the Win32 record, field for field (the SDK record on Windows). */
typedef struct _SYSTEMTIME {
  /** @brief Year. */
  uint16_t wYear;
  /** @brief Month, 1 = January. */
  uint16_t wMonth;
  /** @brief Day of the week, 0 = Sunday ... 6 = Saturday. */
  uint16_t wDayOfWeek;
  /** @brief Day of the month. */
  uint16_t wDay;
  /** @brief Hour, 0 to 23. */
  uint16_t wHour;
  /** @brief Minute. */
  uint16_t wMinute;
  /** @brief Second. */
  uint16_t wSecond;
  /** @brief Milliseconds (not used by the library). */
  uint16_t wMilliseconds;
} SYSTEMTIME;

/** @brief A Windows number picture with ANSI texts: the Win32 NUMBERFMTA record, field for field. */
typedef struct _numberfmtA {
  /** @brief Number of fraction digits. */
  uint32_t NumDigits;
  /** @brief 1: a leading zero before the decimal separator. */
  uint32_t LeadingZero;
  /** @brief Digits per group; 0 for no grouping. */
  uint32_t Grouping;
  /** @brief The decimal separator. */
  char *lpDecimalSep;
  /** @brief The group separator. */
  char *lpThousandSep;
  /** @brief Where the sign (and currency symbol) of a negative number stands. */
  uint32_t NegativeOrder;
} NUMBERFMTA;

/** @brief A Windows number picture with UCS-2 texts: the Win32 NUMBERFMTW record, field for field. */
typedef struct _numberfmtW {
  /** @brief Number of fraction digits. */
  uint32_t NumDigits;
  /** @brief 1: a leading zero before the decimal separator. */
  uint32_t LeadingZero;
  /** @brief Digits per group; 0 for no grouping. */
  uint32_t Grouping;
  /** @brief The decimal separator. */
  LXWCHAR *lpDecimalSep;
  /** @brief The group separator. */
  LXWCHAR *lpThousandSep;
  /** @brief Where the sign (and currency symbol) of a negative number stands. */
  uint32_t NegativeOrder;
} NUMBERFMTW;

/** @brief A Windows currency picture with ANSI texts: the Win32 CURRENCYFMTA record, field for field. */
typedef struct _currencyfmtA {
  /** @brief Number of fraction digits. */
  uint32_t NumDigits;
  /** @brief 1: a leading zero before the decimal separator. */
  uint32_t LeadingZero;
  /** @brief Digits per group; 0 for no grouping. */
  uint32_t Grouping;
  /** @brief The decimal separator. */
  char *lpDecimalSep;
  /** @brief The group separator. */
  char *lpThousandSep;
  /** @brief Where the sign (and currency symbol) of a negative number stands. */
  uint32_t NegativeOrder;
  /** @brief Where the currency symbol of a positive number stands (not read). */
  uint32_t PositiveOrder;
  /** @brief The currency symbol. */
  char *lpCurrencySymbol;
} CURRENCYFMTA;

/** @brief A Windows currency picture with UCS-2 texts: the Win32 CURRENCYFMTW record, field for field. */
typedef struct _currencyfmtW {
  /** @brief Number of fraction digits. */
  uint32_t NumDigits;
  /** @brief 1: a leading zero before the decimal separator. */
  uint32_t LeadingZero;
  /** @brief Digits per group; 0 for no grouping. */
  uint32_t Grouping;
  /** @brief The decimal separator. */
  LXWCHAR *lpDecimalSep;
  /** @brief The group separator. */
  LXWCHAR *lpThousandSep;
  /** @brief Where the sign (and currency symbol) of a negative number stands. */
  uint32_t NegativeOrder;
  /** @brief Where the currency symbol of a positive number stands (not read). */
  uint32_t PositiveOrder;
  /** @brief The currency symbol. */
  LXWCHAR *lpCurrencySymbol;
} CURRENCYFMTW;
#endif

/* The database's 7-byte date record: year (signed, little-endian), then month, day, hour, minute
 * and second as signed bytes. */
#pragma pack(push, 1)
/**
 * @brief The database's 7-byte date record (packed; `sizeof` is 7).
 *
 * It has no weekday and no fraction of a second. Month 0 and day 0 are accepted by the functions
 * that read it; a month outside 0..12 or a day outside 0..31 is refused with #LXERR_INVALID.
 */
typedef struct KeldanDate {
  /** @brief Year, signed, little-endian (years before 1 are negative). */
  int16_t year;
  /** @brief Month, 1 to 12. */
  signed char month;
  /** @brief Day of the month, 1 to 31. */
  signed char day;
  /** @brief Hour, 0 to 23. */
  signed char hour;
  /** @brief Minute, 0 to 59. */
  signed char minute;
  /** @brief Second, 0 to 59. */
  signed char second;
} KeldanDate;
#pragma pack(pop)

/* A locale handle: a linguistic sort bound to an LCID. Opaque to callers. */
/** @brief A locale handle: a linguistic sort bound to an LCID. Opaque; made by lxlgetW(), lxlgetA() or lxldefault() and destroyed by lxldestroy(). */
typedef struct LocaleHandle *LXHANDLE;

/* Byte source and sink of lxwget and lxwput. The source returns the next byte in its low 8 bits;
 * the sink's result is ignored. */
/** @brief The byte source of lxwget(): returns the next byte in its low 8 bits; a byte 0xFF ends the input. @p context is the caller's value, passed unchanged. */
typedef int(LXAPI *lxByteSource)(void *context);
/** @brief The byte sink of lxwput(): takes one byte, as a signed char value widened to int (bytes 0x80 to 0xFF arrive negative); its result is ignored. */
typedef int(LXAPI *lxByteSink)(void *context, int byte);

/* Comparison flags. */
/** @brief Comparison flag: compare the lower-case forms of both texts. */
#define LXCMP_IGNORECASE 0x1
/** @brief Comparison flag: a NUL that both texts have at the same place does not end the comparison (cleared by a length of -1). */
#define LXCMP_PASTNULS 0x2

/* Mapping flags. */
/** @brief Mapping operation: upper-case letters become lower case. */
#define LXMAP_LOWERCASE 0x1
/** @brief Mapping operation: lower-case letters become upper case. */
#define LXMAP_UPPERCASE 0x2
/** @brief Mapping operation: every code unit goes through the sort's own character map; what it does not cover is copied. */
#define LXMAP_SPECIAL 0x4
/** @brief Mapping operation: the first letter or digit of each word is upper-cased, the other letters of the word lower-cased. */
#define LXMAP_INITCAP 0x8
/** @brief Mapping flag: the source length is exact; the source is not searched for a NUL. Cleared by a length of -1. */
#define LXMAP_LENGTHGIVEN 0x10

/* Status codes: negative int results. */
/** @brief Status -1: no such entry or selector; a text that does not convert. See @ref status_codes. */
#define LXERR_NOENTRY (-1)   /* no such entry or selector; a text that does not convert */
/** @brief Status -2: no boot table (the linguistic data could not be loaded). */
#define LXERR_NOBOOT (-2)    /* no boot table */
/** @brief Status -4: a format model, picture or directive was refused, or a value the model cannot show. */
#define LXERR_FORMAT (-4)    /* format, model, picture or directive refused */
/** @brief Status -5: the text does not convert to UCS-2. */
#define LXERR_NOTUCS2 (-5)   /* the text does not convert to UCS-2 */
/** @brief Status -6: locale information unavailable, or a conversion to or from the locale's ANSI code page failed. */
#define LXERR_LOCALE (-6)    /* locale information unavailable, or an ANSI code page conversion failed */
/** @brief Status -7: no digits where a number was expected. */
#define LXERR_NODIGITS (-7)  /* no digits where a number was expected */
/** @brief Status -8: the output does not fit, or the value is out of range. */
#define LXERR_NOROOM (-8)    /* the output does not fit, or the value is out of range */
/** @brief Status -9: an invalid argument or value, a text that does not match its model, or no scratch memory. */
#define LXERR_INVALID (-9)   /* invalid argument or value, or no scratch memory */
/** @brief Status -10: no such character set id. */
#define LXERR_NOCHARSET (-10) /* no such character set id */

/**
 * @brief Makes a locale handle for the linguistic sort named @p sortName, bound to @p lcid.
 *
 * The name is converted to the system ANSI code page (it must fit 19 bytes and its NUL) and looked
 * up in the boot file's sort list, letters A to Z compared without regard to case. The sort file
 * is read on the first request for the sort; later handles of the same sort share the loaded
 * table. The LCID is not checked; it gives the code page of the ANSI sorting functions and the
 * locale of their case conversions.
 * @param lcid The locale to bind the sort to.
 * @param sortName The sort's name, NUL-terminated; null to take the name from the environment
 *   variable `NLS_SORT`.
 * @return The handle, to be destroyed with lxldestroy(); null when no name is given (null and
 *   `NLS_SORT` unset), the name does not convert into 20 bytes, there is no boot file (see
 *   `KDN_NLS`), no sort has that name, the sort file cannot be loaded, or no memory is left.
 */
LX_PUBLIC LXHANDLE LXAPI lxlgetW(LCID lcid, const LXWCHAR *sortName);
/**
 * @brief Makes a locale handle for the linguistic sort named @p sortName (ASCII), bound to @p lcid.
 *
 * As lxlgetW(), with the name used as given (no length limit, no conversion).
 * @param lcid The locale to bind the sort to.
 * @param sortName The sort's name, NUL-terminated; null to take it from `NLS_SORT` (at most 19
 *   characters).
 * @return The handle, or null for the same failures as lxlgetW().
 */
LX_PUBLIC LXHANDLE LXAPI lxlgetA(LCID lcid, const char *sortName);
/**
 * @brief Makes a locale handle for the default sort of the language of @p lcid.
 *
 * The language (the low 16 bits of the LCID) is looked up in the boot file's language map.
 * @param lcid A locale that the platform supports (`IsValidLocale` with `LCID_SUPPORTED`).
 * @return The handle, to be destroyed with lxldestroy(); null when the platform does not support
 *   the LCID, there is no boot file, the language has no default sort, its sort file cannot be
 *   loaded, or no memory is left.
 */
LX_PUBLIC LXHANDLE LXAPI lxldefault(LCID lcid);
/**
 * @brief Destroys a locale handle and gives back its reference to the shared sort table. The
 *   table stays loaded after the last handle of its sort, for the next handle; a sort file that
 *   changed on disk is read again by a handle made a second or more after the change, once no
 *   handle of the old table is left.
 * @param handle A handle from lxlgetW(), lxlgetA() or lxldefault().
 * @return 1 when the handle was released; 0 when its sort table is not the one the sort cache
 *   holds (nothing is freed then) or the handle's memory could not be freed.
 */
LX_PUBLIC int LXAPI lxldestroy(LXHANDLE handle);
/**
 * @brief Builds the linguistic sort key of a UCS-2 text.
 *
 * The key holds the primary weights of all characters in text order, then, when there are any,
 * a byte 0 and the secondary weights. Keys compare with `memcmp` in the order of the sort. When
 * the buffer is too small, the key stops before the first character that does not fit (one byte
 * is always kept for the separator) and @p remaining tells how much of the text was not used.
 * @param handle The locale handle of the sort.
 * @param key The key buffer.
 * @param keySize Its size in bytes.
 * @param src The text; a NUL is weighed like any other code unit.
 * @param srcCount The number of code units of the text.
 * @param remaining Receives the number of code units not used (0 when the whole text is in the key).
 * @return The key length in bytes (0 when not even the first character fits); #LXERR_INVALID
 *   for a null handle or buffer, or a count above the largest int.
 */
LX_PUBLIC int LXAPI lxGetSortKeyW(LXHANDLE handle, unsigned char *key, int keySize, const LXWCHAR *src, unsigned int srcCount, int *remaining);
/**
 * @brief Builds the linguistic sort key of a text in the ANSI code page of the handle's locale.
 *
 * The text is converted to UCS-2 and keyed as by lxGetSortKeyW().
 * @param handle The locale handle; its LCID gives the code page.
 * @param key The key buffer.
 * @param keySize Its size in bytes.
 * @param src The text.
 * @param srcBytes Its length in bytes (at least 1).
 * @param remaining Receives the number of bytes of the text not used.
 * @return The key length in bytes; #LXERR_INVALID for a length of 0 or less or no scratch memory;
 *   #LXERR_NOTUCS2 when the text does not convert. On failure the key and @p remaining are not
 *   touched.
 */
LX_PUBLIC int LXAPI lxGetSortKeyA(LXHANDLE handle, unsigned char *key, int keySize, const char *src, int srcBytes, int *remaining);
/**
 * @brief Maps a UCS-2 text to lower case, to upper case, to initial capitals or through the
 *   sort's own character map.
 *
 * The sort's upper-case, lower-case or special map takes precedence and may turn one code unit
 * into two or two into one; what it does not cover is converted by the platform for the
 * handle's language (the special map copies it unchanged). Without #LXMAP_LENGTHGIVEN the text
 * ends after its first NUL, which is mapped and counted like any other unit; no other NUL is
 * written.
 * @param handle The locale handle.
 * @param flags Exactly one of #LXMAP_LOWERCASE, #LXMAP_UPPERCASE, #LXMAP_SPECIAL and
 *   #LXMAP_INITCAP, optionally with #LXMAP_LENGTHGIVEN.
 * @param dest The output buffer.
 * @param destCapacity Its capacity in code units.
 * @param src The text.
 * @param srcLength Its length in code units, or -1 for NUL-terminated.
 * @return The number of code units written; #LXERR_NOROOM when the counted text is longer than
 *   the capacity or the output fills up; #LXERR_INVALID for flags that select no single
 *   operation or a platform mapping that fails.
 */
LX_PUBLIC int LXAPI lxMapStringW(LXHANDLE handle, int flags, LXWCHAR *dest, int destCapacity, const LXWCHAR *src, int srcLength);
/**
 * @brief Maps a text in the ANSI code page of the handle's locale, as lxMapStringW() does.
 * @param handle The locale handle; its LCID gives the code page.
 * @param flags As for lxMapStringW().
 * @param dest The output buffer.
 * @param destCapacity Its capacity in bytes.
 * @param src The text.
 * @param srcLength Its length in bytes, or -1 for NUL-terminated.
 * @return The number of bytes written; #LXERR_NOROOM when the text is longer than the capacity
 *   or the mapped text does not convert into it; #LXERR_INVALID for bad flags, a failed mapping,
 *   a text that does not convert, or no scratch memory.
 */
LX_PUBLIC int LXAPI lxMapStringA(LXHANDLE handle, int flags, char *dest, int destCapacity, const char *src, int srcLength);
/**
 * @brief Compares two UCS-2 texts linguistically, with the weights of the sort keys, without
 *   building the keys.
 *
 * Primary weights decide first; the first secondary difference breaks a tie. A text that is a
 * prefix of the other sorts first.
 * @param handle The locale handle of the sort.
 * @param flags #LXCMP_IGNORECASE to compare the lower-case forms; #LXCMP_PASTNULS to go on past a
 *   NUL that both texts have at the same place (cleared by a length of -1).
 * @param s1 The first text.
 * @param len1 Its length in code units, or -1 for NUL-terminated.
 * @param s2 The second text.
 * @param len2 Its length, or -1.
 * @return Negative when @p s1 sorts first, 0 when both are equal, positive when @p s1 sorts after
 *   (only the sign carries meaning); #LXERR_INVALID for a null handle.
 */
LX_PUBLIC int LXAPI lxCompareStringW(LXHANDLE handle, int flags, const LXWCHAR *s1, int len1, const LXWCHAR *s2, int len2);
/**
 * @brief Compares two texts in the ANSI code page of the handle's locale linguistically.
 *
 * Both texts are converted to UCS-2 and compared by lxCompareStringW(). Without scratch memory,
 * or when a text does not convert, the result is the byte comparison over the shorter length.
 * @param handle The locale handle; its LCID gives the code page.
 * @param flags As for lxCompareStringW().
 * @param s1 The first text (at most 32767 bytes).
 * @param len1 Its length in bytes, or -1 for NUL-terminated.
 * @param s2 The second text.
 * @param len2 Its length, or -1.
 * @return Negative, 0 or positive, as a 16-bit value widened to int.
 */
LX_PUBLIC int LXAPI lxCompareStringA(LXHANDLE handle, int flags, const char *s1, int len1, const char *s2, int len2);
/**
 * @brief Formats a date and time under C-style directives, with the names, markers and long
 *   date and time texts of a locale.
 *
 * Directives: \%\%, \%a, \%A, \%b, \%B, \%c, \%d, \%D, \%H, \%I, \%j, \%m, \%M, \%p,
 * \%S, \%U, \%w, \%W, \%x, \%X, \%y, \%Y. Other characters are copied. No terminating NUL is counted; at least one unit of the buffer stays free after
 * every item.
 * @param lcid The locale.
 * @param out The output buffer.
 * @param outSize Its size in code units.
 * @param format The format, NUL-terminated.
 * @param time The date and time (read only).
 * @return The number of code units written; #LXERR_INVALID for a day above 31, a month above 12
 *   or a weekday above 6; #LXERR_FORMAT for an unknown directive or a '%' at the end;
 *   #LXERR_NOROOM when an item does not fit; #LXERR_LOCALE when a locale text cannot be had.
 */
LX_PUBLIC int LXAPI lxstrftimeW(LCID lcid, LXWCHAR *out, int outSize, const LXWCHAR *format, const SYSTEMTIME *time);
/**
 * @brief Formats a date and time under C-style directives, in the locale's ANSI code page; the
 *   twin of lxstrftimeW().
 * @param lcid The locale.
 * @param out The output buffer.
 * @param outSize Its size in bytes.
 * @param format The format, NUL-terminated.
 * @param time The date and time.
 * @return The number of bytes written, or a status code as for lxstrftimeW().
 */
LX_PUBLIC int LXAPI lxstrftimeA(LCID lcid, char *out, int outSize, const char *format, const SYSTEMTIME *time);
/**
 * @brief Writes a date and time as UCS-2 text under a date format model.
 *
 * Elements such as YYYY, MM, DD, HH24, MI, SS, Month, DY, am and RM are written with the names,
 * designators and case of the locale; see @ref format_models. A NUL is written after the text
 * and not counted.
 * @param lcid The locale of the names and designators.
 * @param out The output buffer.
 * @param capacity Its capacity in code units, the NUL included.
 * @param model The model, NUL-terminated; null for "mm/dd/yy". An empty model writes an empty text.
 * @param time The date and time.
 * @return The number of code units written; #LXERR_LOCALE for a locale without day names or a
 *   day above 31, a month above 12 or a weekday above 6; #LXERR_FORMAT when the model cannot be
 *   compiled (no memory); #LXERR_NOROOM when an element does not fit (the text written so far
 *   stays, not terminated).
 */
LX_PUBLIC int LXAPI lxDateToStringW(LCID lcid, LXWCHAR *out, int capacity, const LXWCHAR *model, const SYSTEMTIME *time);
/**
 * @brief Writes a date and time as text in the locale's ANSI code page under a date format model.
 * @param lcid The locale; its ANSI code page is that of the model and the text.
 * @param out The output buffer.
 * @param size Its size in bytes, the NUL included.
 * @param model The model; null or empty for "mm/dd/yy".
 * @param time The date and time.
 * @return The number of bytes written, not counting the NUL; the status codes of
 *   lxDateToStringW(), and #LXERR_LOCALE when the model does not convert, #LXERR_NOROOM when the
 *   text does not convert into the buffer, #LXERR_INVALID without scratch memory.
 */
LX_PUBLIC int LXAPI lxDateToStringA(LCID lcid, char *out, int size, const char *model, const SYSTEMTIME *time);
/**
 * @brief Writes a KeldanDate as UCS-2 text under a date format model, as lxDateToStringW() does.
 * @param lcid The locale.
 * @param out The output buffer.
 * @param capacity Its capacity in code units, the NUL included.
 * @param model The model; null for "mm/dd/yy".
 * @param date The date.
 * @return As lxDateToStringW(); #LXERR_INVALID for a month outside 0..12 or a day outside 0..31.
 */
LX_PUBLIC int LXAPI lxKeldanDateToStrW(LCID lcid, LXWCHAR *out, int capacity, const LXWCHAR *model, const KeldanDate *date);
/**
 * @brief Writes a KeldanDate as ANSI text under a date format model, as lxDateToStringA() does.
 * @param lcid The locale.
 * @param out The output buffer.
 * @param size Its size in bytes, the NUL included.
 * @param model The model; null or empty for "mm/dd/yy".
 * @param date The date.
 * @return As lxDateToStringA(); #LXERR_INVALID for a month outside 0..12 or a day outside 0..31.
 */
LX_PUBLIC int LXAPI lxKeldanDateToStrA(LCID lcid, char *out, int size, const char *model, const KeldanDate *date);
/**
 * @brief Translates a Windows date or time picture (`dd/MM/yyyy`, `h:mm tt`) into a date format
 *   model that writes and reads the same fields.
 *
 * Where the picture wants a number without a leading zero the model switches fill mode off with
 * FM (and on again where needed): `dd/MM/yyyy` gives `dd/mm/FMyyyy`. A NUL is written after the
 * model and not counted.
 * @param lcid Not used.
 * @param out The output buffer.
 * @param capacity Its capacity in code units, the NUL included (a 16-bit count).
 * @param picture The picture, NUL-terminated.
 * @return The number of code units written; #LXERR_NOROOM when the model does not fit.
 */
LX_PUBLIC int LXAPI lxConvertDateFormatW(LCID lcid, LXWCHAR *out, int capacity, const LXWCHAR *picture);
/**
 * @brief Translates a Windows date or time picture in the locale's ANSI code page into a date
 *   format model, as lxConvertDateFormatW() does.
 * @param lcid The locale whose ANSI code page the picture and the model are in.
 * @param out The output buffer.
 * @param size Its size in bytes, the NUL included (below 16384).
 * @param picture The picture, NUL-terminated.
 * @return The number of bytes written, not counting the NUL; #LXERR_FORMAT when the picture does
 *   not convert; #LXERR_NOROOM when the model does not fit; #LXERR_INVALID without scratch memory.
 */
LX_PUBLIC int LXAPI lxConvertDateFormatA(LCID lcid, char *out, int size, const char *picture);
/**
 * @brief Reads a date and time from UCS-2 text under a date format model.
 *
 * Only the fields that the model's elements set are written; the others keep the caller's
 * values. Short year elements (Y, YY, YYY, RR) are completed from the year of @p reference. The
 * text may end before the model; text after the last element is ignored.
 * @param lcid The locale of the names and designators.
 * @param time The record to fill (in and out).
 * @param reference The reference date; only its year is used.
 * @param text The text.
 * @param textLength Its length in code units (16-bit signed), or -1 for NUL-terminated.
 * @param model The model, NUL-terminated; null for "mm/dd/yy".
 * @return 0; #LXERR_FORMAT for an element that cannot be read (CC, I, IY, IYY, IYYY, Q, IW, WW,
 *   W), a Y or D that is no digit, a designator that does not match, or no memory for the model;
 *   #LXERR_LOCALE for a locale without day names; #LXERR_INVALID for missing or out-of-range
 *   digits, a name, numeral or literal that does not match, or a day that does not exist.
 */
LX_PUBLIC int LXAPI lxStringToDateW(LCID lcid, SYSTEMTIME *time, const SYSTEMTIME *reference, const LXWCHAR *text, int textLength, const LXWCHAR *model);
/**
 * @brief Reads a date and time from text in the locale's ANSI code page under a date format
 *   model, as lxStringToDateW() does.
 * @param lcid The locale; its ANSI code page is that of the text and the model.
 * @param time The record to fill.
 * @param reference The reference date.
 * @param text The text.
 * @param textLength Its length in bytes (16-bit signed), or -1 for NUL-terminated.
 * @param model The model; null for "mm/dd/yy".
 * @return 0, or the status codes of lxStringToDateW(); also #LXERR_FORMAT when the model does not
 *   convert and #LXERR_INVALID when the text does not convert or no scratch memory is left.
 */
LX_PUBLIC int LXAPI lxStringToDateA(LCID lcid, SYSTEMTIME *time, const SYSTEMTIME *reference, const char *text, int textLength, const char *model);
/**
 * @brief Reads a KeldanDate from UCS-2 text under a date format model.
 *
 * Fields the model does not set take the reference's year and month, day 1 and midnight.
 * @param lcid The locale.
 * @param date Receives the date; not touched on failure.
 * @param reference The reference date; it must be a valid KeldanDate.
 * @param text The text.
 * @param textLength Its length in code units (16-bit signed), or -1.
 * @param model The model; null for "mm/dd/yy".
 * @return 0, or the status codes of lxStringToDateW(); #LXERR_INVALID also for an invalid
 *   reference.
 */
LX_PUBLIC int LXAPI lxStrToKeldanDateW(LCID lcid, KeldanDate *date, const KeldanDate *reference, const LXWCHAR *text, int textLength, const LXWCHAR *model);
/**
 * @brief Reads a KeldanDate from ANSI text under a date format model, as lxStrToKeldanDateW() does.
 * @param lcid The locale.
 * @param date Receives the date; not touched on failure.
 * @param reference The reference date.
 * @param text The text.
 * @param textLength Its length in bytes (16-bit signed), or -1.
 * @param model The model; null for "mm/dd/yy".
 * @return 0, or the status codes of lxStringToDateA().
 */
LX_PUBLIC int LXAPI lxStrToKeldanDateA(LCID lcid, KeldanDate *date, const KeldanDate *reference, const char *text, int textLength, const char *model);
/**
 * @brief Writes an integer as UCS-2 text, optionally zero-filled to a width and grouped by threes
 *   with the locale's thousands separator.
 *
 * A NUL is written after the text and not counted.
 * @param lcid The locale of the thousands separator.
 * @param out The output buffer.
 * @param outSize Its size in code units, the NUL included.
 * @param value The value.
 * @param width The length of the text, filled with leading zeros (after the sign); 0 for none.
 * @param group Non-zero to group the digits.
 * @return The number of code units written; #LXERR_NOROOM when the text or the width does not
 *   leave room for the NUL, or a non-zero width is less than the text; #LXERR_LOCALE when
 *   grouping is asked for and the separator cannot be had.
 */
LX_PUBLIC int LXAPI lxIntToStringW(LCID lcid, LXWCHAR *out, unsigned int outSize, int value, unsigned int width, int group);
/**
 * @brief Writes an integer as text in the locale's ANSI code page, as lxIntToStringW() does.
 * @param lcid The locale.
 * @param out The output buffer.
 * @param outSize Its size in bytes, the NUL included.
 * @param value The value.
 * @param width The length of the text, filled with leading zeros; 0 for none.
 * @param group Non-zero to group the digits.
 * @return The number of bytes written, not counting the NUL; the status codes of
 *   lxIntToStringW(); #LXERR_NOROOM also when the text does not convert into the buffer;
 *   #LXERR_INVALID without scratch memory.
 */
LX_PUBLIC int LXAPI lxIntToStringA(LCID lcid, char *out, unsigned int outSize, int value, unsigned int width, int group);
/**
 * @brief Reads an integer from UCS-2 text: an optional '+' or '-', then ASCII digits (no blanks
 *   are skipped), optionally with the locale's thousands separators between them.
 * @param lcid The locale of the thousands separator.
 * @param text The text.
 * @param maximum The most code units read (a 16-bit count), or -1 for 32767.
 * @param group Non-zero to skip thousands separators after digits.
 * @param end Receives the position after the last unit read (the start of the text on failure);
 *   may be null.
 * @param status Receives 0, or #LXERR_NODIGITS when no digit follows the optional sign,
 *   #LXERR_NOROOM when the value leaves the 32-bit signed range, #LXERR_LOCALE when the
 *   separator cannot be had; may be null.
 * @return The value; 0 on failure.
 */
LX_PUBLIC int LXAPI lxStringToIntW(LCID lcid, const LXWCHAR *text, int maximum, int group, const LXWCHAR **end, int *status);
/**
 * @brief Reads an integer from text in the locale's ANSI code page, as lxStringToIntW() does.
 * @param lcid The locale.
 * @param text The text.
 * @param maximum The most bytes read, or -1 for 32767.
 * @param group Non-zero to skip thousands separators.
 * @param end Receives the position after the last byte read; may be null.
 * @param status Receives 0 or the status codes of lxStringToIntW(); also #LXERR_LOCALE when the
 *   text does not convert and #LXERR_INVALID without scratch memory; may be null.
 * @return The value; 0 on failure.
 */
LX_PUBLIC int LXAPI lxStringToIntA(LCID lcid, const char *text, int maximum, int group, const char **end, int *status);
/**
 * @brief Writes a KeldanNumber as UCS-2 text under a number format model.
 *
 * Built on lxKeldanNumberToStrA(); see @ref format_models for the elements. No NUL is written.
 * Without FM in the model every text is exactly the model's width, right-aligned.
 * @param lcid The locale of the separators, decimal string and currency symbols.
 * @param out The output buffer; on failure (but for no scratch memory) it is filled with '#'.
 * @param outSize Its size in code units.
 * @param number The number.
 * @param numberLength The length of the number's body in bytes, or 0 for the counted form (a
 *   length byte, then the body).
 * @param model The model, NUL-terminated.
 * @return The number of code units written; the status codes of lxKeldanNumberToStrA();
 *   #LXERR_LOCALE when the model does not convert; #LXERR_NOROOM when the text does not convert
 *   into the buffer; #LXERR_INVALID without scratch memory.
 */
LX_PUBLIC int LXAPI lxKeldanNumberToStrW(LCID lcid, LXWCHAR *out, int outSize, const unsigned char *number, int numberLength, const LXWCHAR *model);
/**
 * @brief Writes a KeldanNumber as text in the locale's ANSI code page under a number format model.
 *
 * The models "date" and "edate" write the number as a day number in the form dd/mm/yy or
 * mm/dd/yy; "RN" writes a roman numeral. No NUL is written.
 * @param lcid The locale.
 * @param out The output buffer; on most failures it receives '#' characters.
 * @param outSize Its size in bytes.
 * @param number The number.
 * @param numberLength The length of its body, or 0 for the counted form.
 * @param model The model, NUL-terminated.
 * @return The number of bytes written; #LXERR_FORMAT for a refused model or an infinity;
 *   #LXERR_NOROOM when the text does not fit, the integer part is wider than the model allows or
 *   a locale text does not fit; #LXERR_INVALID when a date or roman numeral model gets a number
 *   that is no valid day number or lies outside 1..3999.
 */
LX_PUBLIC int LXAPI lxKeldanNumberToStrA(LCID lcid, char *out, int outSize, const unsigned char *number, int numberLength, const char *model);
/**
 * @brief Writes a double as UCS-2 text under a number format model.
 *
 * The value is turned into a KeldanNumber of 15 significant digits and written by
 * lxKeldanNumberToStrW().
 * @param lcid The locale.
 * @param out The output buffer.
 * @param outSize Its size in code units.
 * @param value The value.
 * @param model The model, NUL-terminated.
 * @return As lxKeldanNumberToStrW().
 */
LX_PUBLIC int LXAPI lxFloatToStringW(LCID lcid, LXWCHAR *out, int outSize, double value, const LXWCHAR *model);
/**
 * @brief Writes a double as ANSI text under a number format model, through
 *   lxKeldanNumberToStrA().
 * @param lcid The locale.
 * @param out The output buffer.
 * @param outSize Its size in bytes.
 * @param value The value.
 * @param model The model, NUL-terminated.
 * @return As lxKeldanNumberToStrA().
 */
LX_PUBLIC int LXAPI lxFloatToStringA(LCID lcid, char *out, int outSize, double value, const char *model);
/**
 * @brief Reads a KeldanNumber from UCS-2 text under a number format model.
 *
 * Built on lxStrToKeldanNumberA().
 * @param lcid The locale.
 * @param text The text.
 * @param textLength Its length in code units, or -1 for NUL-terminated.
 * @param model The model, NUL-terminated.
 * @param number A buffer of 22 bytes; receives the number in counted form.
 * @return The number of code units read; #LXERR_LOCALE when the text or model does not convert or
 *   the ANSI reader fails in any way; #LXERR_INVALID without scratch memory.
 */
LX_PUBLIC int LXAPI lxStrToKeldanNumberW(LCID lcid, const LXWCHAR *text, int textLength, const LXWCHAR *model, unsigned char *number);
/**
 * @brief Reads a KeldanNumber from text in the locale's ANSI code page under a number format model.
 *
 * The text is checked against the model element by element: signs, currency symbols, group
 * separators at their places, the decimal character and the digit counts.
 * @param lcid The locale.
 * @param text The text.
 * @param textLength Its length in bytes, or -1 for NUL-terminated.
 * @param model The model, NUL-terminated.
 * @param number A buffer of 22 bytes; receives the number in counted form (length byte 0 on
 *   failure).
 * @return The number of bytes read; #LXERR_FORMAT for a refused model or a "date", "edate" or
 *   roman numeral model; #LXERR_LOCALE when the model's currency symbol cannot be had;
 *   #LXERR_INVALID when the text does not match the model.
 */
LX_PUBLIC int LXAPI lxStrToKeldanNumberA(LCID lcid, const char *text, int textLength, const char *model, unsigned char *number);
/**
 * @brief Reads a double from UCS-2 text under a number format model, through
 *   lxStrToKeldanNumberW().
 * @param lcid The locale.
 * @param text The text.
 * @param textLength Its length in code units, or -1 for NUL-terminated.
 * @param model The model, NUL-terminated.
 * @return The value; 0.0 when the text cannot be read (no status is reported).
 */
LX_PUBLIC double LXAPI lxStringToFloatW(LCID lcid, const LXWCHAR *text, int textLength, const LXWCHAR *model);
/**
 * @brief Reads a double from ANSI text under a number format model, through
 *   lxStrToKeldanNumberA().
 * @param lcid The locale.
 * @param text The text.
 * @param textLength Its length in bytes, or -1 for NUL-terminated.
 * @param model The model, NUL-terminated.
 * @return The value; 0.0 when the text cannot be read.
 */
LX_PUBLIC double LXAPI lxStringToFloatA(LCID lcid, const char *text, int textLength, const char *model);
/**
 * @brief Translates a Windows NUMBERFMTW picture into a number format model such as
 *   `FM09G999G999G999D99`.
 *
 * The model fills the buffer: it is exactly @p outSize − 1 units long (at most 64), its integer
 * part taking the room left. D and G stand where the picture's separators equal the locale's,
 * else '.' and ','. The model is NUL-terminated.
 * @param lcid The locale whose separators are compared.
 * @param out The output buffer.
 * @param outSize Its size in code units, the NUL included.
 * @param format The picture.
 * @return The length of the model; #LXERR_NOROOM for a size below 3 or when the fraction and
 *   sign leave no integer position.
 */
LX_PUBLIC int LXAPI lxConvertNumberFormatW(LCID lcid, LXWCHAR *out, int outSize, const NUMBERFMTW *format);
/**
 * @brief Translates a Windows NUMBERFMTA picture into a number format model, as
 *   lxConvertNumberFormatW() does, in bytes.
 * @param lcid The locale.
 * @param out The output buffer.
 * @param outSize Its size in bytes, the NUL included.
 * @param format The picture.
 * @return The length of the model; #LXERR_NOROOM as for the wide form.
 */
LX_PUBLIC int LXAPI lxConvertNumberFormatA(LCID lcid, char *out, int outSize, const NUMBERFMTA *format);
/**
 * @brief Translates a Windows CURRENCYFMTW picture into a number format model with a currency
 *   element: C when the symbol equals the locale's international symbol, else L.
 * @param lcid The locale whose separators and international symbol are compared.
 * @param out The output buffer.
 * @param outSize Its size in code units, the NUL included.
 * @param format The picture.
 * @return The length of the model (@p outSize − 1, at most 64); #LXERR_NOROOM when the elements
 *   leave no integer position.
 */
LX_PUBLIC int LXAPI lxConvertCurrencyFormatW(LCID lcid, LXWCHAR *out, int outSize, const CURRENCYFMTW *format);
/**
 * @brief Translates a Windows CURRENCYFMTA picture into a number format model, as
 *   lxConvertCurrencyFormatW() does, in bytes.
 * @param lcid The locale.
 * @param out The output buffer.
 * @param outSize Its size in bytes, the NUL included.
 * @param format The picture.
 * @return The length of the model; #LXERR_NOROOM as for the wide form.
 */
LX_PUBLIC int LXAPI lxConvertCurrencyFormatA(LCID lcid, char *out, int outSize, const CURRENCYFMTA *format);
/**
 * @brief The length of a UCS-2 text without its trailing white space (0x09 to 0x0D and 0x20).
 * @param s The text, NUL-terminated or bounded by @p maximum.
 * @param maximum The most code units examined, or -1 for no limit.
 * @return The length in code units.
 */
LX_PUBLIC int LXAPI lxSymStringLengthW(const LXWCHAR *s, int maximum);
/**
 * @brief The length of a text in the locale's ANSI code page without its trailing white space;
 *   a double-byte character is never white space.
 * @param lcid The locale whose ANSI code page tells the double-byte characters.
 * @param s The text.
 * @param maximum The most bytes examined, or -1 for no limit.
 * @return The length in bytes; #LXERR_LOCALE when the code page information cannot be had.
 */
LX_PUBLIC int LXAPI lxSymStringLengthA(LCID lcid, const char *s, int maximum);
/**
 * @brief Copies counted UCS-2 text into a bounded buffer, replacing every occurrence of a
 *   pattern from left to right.
 *
 * A pattern is replaced only where more source follows it, and the copy stops before a
 * replacement that does not leave room behind it; count the source's NUL when the output should
 * be terminated. No NUL of its own is written.
 * @param out The output buffer.
 * @param room Its capacity in code units.
 * @param src The source; NULs are ordinary units.
 * @param srcCount Its length in code units.
 * @param pattern The pattern.
 * @param patternCount Its length; an empty pattern matches nowhere.
 * @param replacement The replacement.
 * @param replacementCount Its length.
 * @param srcLeft Receives the number of source units not consumed.
 * @return The number of code units written.
 */
LX_PUBLIC int LXAPI lxReplaceSubstringW(LXWCHAR *out, unsigned int room, const LXWCHAR *src, unsigned int srcCount, const LXWCHAR *pattern, unsigned int patternCount, const LXWCHAR *replacement, unsigned int replacementCount, unsigned int *srcLeft);
/**
 * @brief Copies counted text in the locale's ANSI code page, replacing every occurrence of a
 *   pattern at character starts, as lxReplaceSubstringW() does.
 *
 * A double-byte character is copied only when more source follows it and room is left behind it.
 * @param lcid The locale whose ANSI code page tells the double-byte characters.
 * @param out The output buffer.
 * @param room Its capacity in bytes.
 * @param src The source.
 * @param srcCount Its length in bytes.
 * @param pattern The pattern.
 * @param patternCount Its length.
 * @param replacement The replacement.
 * @param replacementCount Its length.
 * @param srcLeft Receives the number of source bytes not consumed.
 * @return The number of bytes written; #LXERR_LOCALE when the code page information cannot be had.
 */
LX_PUBLIC int LXAPI lxReplaceSubstringA(LCID lcid, char *out, unsigned int room, const char *src, unsigned int srcCount, const char *pattern, unsigned int patternCount, const char *replacement, unsigned int replacementCount, unsigned int *srcLeft);
/**
 * @brief Whether a UCS-2 text is a valid unquoted database identifier: a letter, then letters,
 *   digits, '_', '$' and '#'.
 * @param name The name, NUL-terminated.
 * @return 1 for a valid identifier, else 0.
 */
LX_PUBLIC int LXAPI lxValidateKeldanIdW(const LXWCHAR *name);
/**
 * @brief Whether a text in the locale's ANSI code page is a valid unquoted database identifier.
 * @param lcid The locale whose ANSI code page the name is in.
 * @param name The name, NUL-terminated.
 * @return 1 for a valid identifier; 0 otherwise, also when the name cannot be converted or no
 *   memory is left.
 */
LX_PUBLIC int LXAPI lxValidateKeldanIdA(LCID lcid, const char *name);
/**
 * @brief Copies a UCS-2 text into a buffer of fixed width, cutting it or filling the rest with
 *   a fill unit, and terminates it.
 * @param out The output buffer.
 * @param size Its size in code units, the NUL included.
 * @param src The source, NUL-terminated or bounded by @p limit.
 * @param limit The most units taken from the source, or -1 for no limit.
 * @param fill The fill code unit.
 * @return @p size − 1, the width of the result (0 when @p size is 0 or below).
 */
LX_PUBLIC int LXAPI lxPadStringW(LXWCHAR *out, int size, const LXWCHAR *src, int limit, int fill);
/**
 * @brief Copies a byte text into a buffer of fixed width, cutting it or filling the rest with a
 *   fill byte, and terminates it; a double-byte character may be cut.
 * @param out The output buffer.
 * @param size Its size in bytes, the NUL included.
 * @param src The source.
 * @param limit The most bytes taken, or -1 for no limit.
 * @param fill The fill byte (low 8 bits).
 * @return @p size − 1 (0 when @p size is 0 or below).
 */
LX_PUBLIC int LXAPI lxPadStringA(char *out, int size, const char *src, int limit, int fill);
/**
 * @brief Finds a pattern in a UCS-2 text, exactly or linguistically (case ignored, under the
 *   sort's weights).
 * @param handle The locale handle (read by the linguistic search).
 * @param flags Bit 0 set: linguistic search; clear: exact search. Other bits are ignored.
 * @param s The text, NUL-terminated or bounded by @p sLimit.
 * @param sLimit The most units searched, or -1 for no limit.
 * @param pattern The pattern.
 * @param patternLimit The most units of the pattern, or -1 for no limit.
 * @return A pointer to the first match in @p s; @p s itself for an empty pattern; null when
 *   there is no match.
 */
LX_PUBLIC const LXWCHAR * LXAPI lxStringSearchW(LXHANDLE handle, int flags, const LXWCHAR *s, int sLimit, const LXWCHAR *pattern, int patternLimit);
/**
 * @brief Finds a pattern in a text in the ANSI code page of the handle's locale, as
 *   lxStringSearchW() does.
 * @param handle The locale handle; its LCID gives the code page.
 * @param flags Bit 0 set: linguistic search; clear: exact.
 * @param s The text.
 * @param sLimit The most bytes searched, or -1.
 * @param pattern The pattern.
 * @param patternLimit The most bytes of the pattern, or -1.
 * @return A pointer to the first match; @p s for an empty pattern; null when there is no match
 *   and for every failure (code page, memory, conversion).
 */
LX_PUBLIC const char * LXAPI lxStringSearchA(LXHANDLE handle, int flags, const char *s, int sLimit, const char *pattern, int patternLimit);
/**
 * @brief Appends at most @p maximum units of a UCS-2 text to another, stopping at the source's NUL.
 * @param dest The text appended to, NUL-terminated; it must have room for the units appended
 *   and a NUL.
 * @param src The text appended.
 * @param maximum The most units appended, or -1 for no limit.
 * @return The new length of @p dest in code units.
 */
LX_PUBLIC int LXAPI lxstrncatW(LXWCHAR *dest, const LXWCHAR *src, int maximum);
/**
 * @brief Appends at most @p maximum bytes of a text to another; a double-byte character may be cut.
 * @param dest The text appended to, NUL-terminated, with room for the bytes appended and a NUL.
 * @param src The text appended.
 * @param maximum The most bytes appended, or -1 for no limit.
 * @return The new length of @p dest in bytes.
 */
LX_PUBLIC int LXAPI lxstrncatA(char *dest, const char *src, int maximum);
/**
 * @brief Finds the first occurrence of a code unit in a UCS-2 text.
 * @param s The text, NUL-terminated or bounded by @p maximum.
 * @param maximum The most units examined, or -1 for no limit.
 * @param c The code unit sought (low 16 bits); 0 is never found.
 * @return A pointer to it, or null.
 */
LX_PUBLIC const LXWCHAR * LXAPI lxstrnchrW(const LXWCHAR *s, int maximum, int c);
/**
 * @brief Finds the first occurrence of a single-byte character in a text in the locale's ANSI
 *   code page; double-byte characters are stepped over whole.
 * @param lcid The locale whose ANSI code page tells the double-byte characters.
 * @param s The text.
 * @param maximum The most bytes examined, or -1 for no limit.
 * @param c The byte sought (low 8 bits); 0 is never found.
 * @return A pointer to it, or null.
 */
LX_PUBLIC const char * LXAPI lxstrnchrA(LCID lcid, const char *s, int maximum, int c);
/**
 * @brief Finds the first occurrence of a pattern in a UCS-2 text.
 * @param s The text, NUL-terminated or bounded by @p sMaximum.
 * @param sMaximum The most units of the text, or -1 for no limit.
 * @param pattern The pattern.
 * @param patternMaximum The most units of the pattern, or -1 for no limit.
 * @return A pointer to the first occurrence; @p s for an empty pattern; null when there is none.
 */
LX_PUBLIC const LXWCHAR * LXAPI lxstrnstrW(const LXWCHAR *s, int sMaximum, const LXWCHAR *pattern, int patternMaximum);
/**
 * @brief Finds the first occurrence of a pattern at a character start in a text in the locale's
 *   ANSI code page.
 * @param lcid The locale whose ANSI code page tells the double-byte characters.
 * @param s The text.
 * @param sMaximum The most bytes of the text, or -1 for no limit.
 * @param pattern The pattern.
 * @param patternMaximum The most bytes of the pattern, or -1 for no limit.
 * @return A pointer to the first occurrence; @p s for an empty pattern; null when there is none.
 */
LX_PUBLIC const char * LXAPI lxstrnstrA(LCID lcid, const char *s, int sMaximum, const char *pattern, int patternMaximum);
/**
 * @brief Reads one character in a code page from a byte source and returns it as a UCS-2 code unit.
 * @param codePage The code page of the bytes; one the platform does not know is read as a
 *   single-byte code page.
 * @param source Called for each byte (one, or a double-byte character's bytes); a byte 0xFF ends
 *   the input.
 * @param context Passed to @p source unchanged.
 * @param endFlag Receives 1 at the end of the input, else 0.
 * @return The code unit; 0xFFFF at the end of the input (also inside a double-byte character).
 */
LX_PUBLIC unsigned short LXAPI lxwget(int codePage, lxByteSource source, void *context, int *endFlag);
/**
 * @brief Writes one UCS-2 code unit to a byte sink in a code page.
 * @param codePage The code page of the bytes.
 * @param unit The code unit (low 16 bits).
 * @param sink Called once for each byte, first byte first, with the byte as a signed char value.
 * @param context Passed to @p sink unchanged.
 * @return The number of bytes written; 0 when the code page cannot take the character (the sink
 *   is not called).
 */
LX_PUBLIC int LXAPI lxwput(int codePage, int unit, lxByteSink sink, void *context);
/**
 * @brief Converts a byte text from one code page into another, through UCS-2.
 * @param dest The output buffer.
 * @param destSize Its size in bytes.
 * @param destCodePage The code page of the output.
 * @param src The source bytes; a NUL is converted like any other character.
 * @param srcLength Their number (at least 1).
 * @param srcCodePage The code page of the source.
 * @return The number of bytes written; #LXERR_NOENTRY when the source does not convert to UCS-2;
 *   #LXERR_NOROOM when the text does not convert into the output (above all when it does not
 *   fit); #LXERR_INVALID for a length of 0 or less or no scratch memory.
 */
LX_PUBLIC int LXAPI lxgcnv(char *dest, int destSize, int destCodePage, const char *src, int srcLength, int srcCodePage);
/**
 * @brief The ratio of the largest character sizes of two code pages, to size a conversion buffer.
 * @param codePageA The first code page.
 * @param codePageB The second code page.
 * @return The largest character size of A divided by that of B, at least 1; 0 when the platform
 *   knows either code page not.
 */
LX_PUBLIC short LXAPI lxgratio(int codePageA, int codePageB);
/**
 * @brief The Windows code page of a character set id of the database, from the boot file.
 * @param charsetId The character set id.
 * @return The code page of its first entry; #LXERR_NOBOOT without a boot file; #LXERR_NOCHARSET
 *   when no entry has the id.
 */
LX_PUBLIC int LXAPI lxgcpid(int charsetId);
/**
 * @brief The character set id of a Windows code page, from the boot file.
 * @param codePage The code page; 0 stands for the system ANSI code page, 1 for the OEM one.
 * @return The character set id of its first entry; #LXERR_NOBOOT without a boot file;
 *   #LXERR_NOENTRY when no entry has the code page.
 */
LX_PUBLIC int LXAPI lxgcsid(int codePage);
/**
 * @brief Sets the calling thread's locale from a database-style name LANGUAGE_TERRITORY.charset,
 *   such as `AMERICAN_AMERICA.XYZ` or `german_austria`.
 *
 * The name is converted to the system ANSI code page (at most 100 bytes). Language and territory
 * are looked up, without regard to ASCII case, in a built-in table; a language alone gives its
 * first row, a territory alone (`_SWITZERLAND`) the first row with it. The part after the period
 * is not used.
 * @param name The name, NUL-terminated, or null.
 * @return The LCID now set: that of the name, or the system default locale when the name is null
 *   or empty, does not resolve, or the platform refuses its LCID.
 */
LX_PUBLIC LCID LXAPI lxsetlocaleW(const LXWCHAR *name);
/**
 * @brief Sets the calling thread's locale from a database-style name in ANSI, as lxsetlocaleW() does.
 * @param name The name, NUL-terminated, or null.
 * @return The LCID now set.
 */
LX_PUBLIC LCID LXAPI lxsetlocaleA(const char *name);
/**
 * @brief One of the four attribute bytes of the handle's sort.
 * @param handle The locale handle.
 * @param selector 0 to 3.
 * @return The attribute byte (0 to 255); #LXERR_NOENTRY for any other selector.
 */
LX_PUBLIC int LXAPI lxlinfo(LXHANDLE handle, int selector);
/**
 * @brief Converts UCS-2 code units to UTF-8, stopping before a character whose bytes do not fit.
 *
 * A unit below U+0800 or above U+DFFF takes one to three bytes; a high surrogate followed by a
 * low one is one character of four bytes, both units converted or neither. A lone surrogate is
 * written in its three-byte form, so a text cut between the two units of a pair should be
 * handed in whole pairs.
 * @param out The output buffer.
 * @param capacity Its capacity in bytes.
 * @param in The code units; a 0 unit is converted like any other.
 * @param count Their number.
 * @param left Receives the number of units not converted; must not be null.
 * @return The number of bytes written.
 */
LX_PUBLIC unsigned int LXAPI lxUCS2ToUTF8(unsigned char *out, unsigned int capacity, const LXWCHAR *in, unsigned int count, unsigned int *left);
/**
 * @brief Converts UTF-8 bytes to UCS-2 code units, stopping where the output is full or at a
 *   sequence that is invalid or cut.
 *
 * Sequences of one to three bytes give one unit; four bytes that spell U+10000 to U+10FFFF give
 * that character's surrogate pair, and with room for only one more unit the conversion stops
 * before them. Overlong forms of two and three bytes (C0 80 for U+0000) and encoded surrogates
 * give the unit that their bits spell. A lead byte 80 to BF or F5 to FF, a four-byte form above
 * U+10FFFF and a four-byte overlong form stop the conversion as an invalid sequence does.
 *
 * A text can be converted in pieces: hand the bytes not consumed in again with the next piece.
 * A non-zero left-over count with two or more units of room still free means an invalid or cut
 * sequence.
 * @param out The output buffer.
 * @param capacity Its capacity in code units.
 * @param in The bytes; a 0 byte is converted like any other.
 * @param length Their number.
 * @param left Receives the number of bytes not consumed (the first byte of the sequence that did
 *   not convert, and all after it); must not be null.
 * @return The number of code units written.
 */
LX_PUBLIC unsigned int LXAPI lxUTF8ToUCS2(LXWCHAR *out, unsigned int capacity, const unsigned char *in, unsigned int length, unsigned int *left);

#ifdef __cplusplus
}
#endif

#endif /* TALVEX_H */
