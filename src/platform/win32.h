// win32.h: the Win32 operations the library is built on, in namespace talvex::win.
//
// On Windows these are the real kernel32/user32 functions, brought in by name. Elsewhere the
// platform layer in this folder implements each of them with the Windows contract: results count
// the terminating NUL, a size of 0 asks for the size needed, and 0 means failure with GetLastError
// telling why. Library code calls them only through this namespace, so that no other folder needs
// to know which platform it runs on.
//
// Call the functions qualified (win::GetLocaleInfoW). Name the constants unqualified, after
// `using namespace talvex::win;` in a source file: on Windows they are the SDK's macros, so
// `win::CP_ACP` would not compile there.
#pragma once

#include "talvex.h"

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)

#include <windows.h>

namespace talvex::win {
using ::BOOL;
using ::BYTE;
using ::CPINFO;
using ::DWORD;
using ::HANDLE;
using ::HGLOBAL;
using ::LCID;
using ::LCTYPE;
using ::SYSTEMTIME;
using ::UINT;
using ::WCHAR;
using ::WORD;

using ::CloseHandle;
using ::CompareStringA;
using ::CompareStringW;
using ::CreateFileA;
using ::GetACP;
using ::GetCPInfo;
using ::GetDateFormatA;
using ::GetDateFormatW;
using ::GetEnvironmentVariableA;
using ::GetFileSize;
using ::GetLastError;
using ::GetLocaleInfoA;
using ::GetLocaleInfoW;
using ::GetOEMCP;
using ::GetSystemDefaultLCID;
using ::GetStringTypeW;
using ::GetThreadLocale;
using ::GetTimeFormatA;
using ::GetTimeFormatW;
using ::GlobalAlloc;
using ::GlobalFree;
using ::GlobalHandle;
using ::GlobalLock;
using ::GlobalSize;
using ::GlobalUnlock;
using ::IsCharAlphaA;
using ::IsValidCodePage;
using ::IsValidLocale;
using ::LCMapStringA;
using ::LCMapStringW;
using ::MultiByteToWideChar;
using ::ReadFile;
using ::SetEnvironmentVariableA;
using ::SetLastError;
using ::SetThreadLocale;
using ::WideCharToMultiByte;
using ::wsprintfA;
using ::wsprintfW;
}  // namespace talvex::win

// A wide string literal of the platform's UCS-2 unit type.
#define LXTEXT(s) L##s

#else  // not Windows

namespace talvex::win {

using BOOL = int;
using BYTE = unsigned char;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LCID = ::LCID;
using LCTYPE = DWORD;
using WCHAR = char16_t;
using HANDLE = void *;
using HGLOBAL = void *;
using SYSTEMTIME = ::SYSTEMTIME;

inline constexpr UINT MAX_DEFAULTCHAR = 2;
inline constexpr UINT MAX_LEADBYTES = 12;
struct CPINFO {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
};

// Error codes given by GetLastError.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_READ_FAULT = 30;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;
inline constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// Global memory.
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Files.
inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

// Locale validation.
inline constexpr DWORD LCID_INSTALLED = 0x01;
inline constexpr DWORD LCID_SUPPORTED = 0x02;

// Locale information types.
inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000u;
inline constexpr LCTYPE LOCALE_USE_CP_ACP = 0x40000000u;
inline constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000u;
inline constexpr LCTYPE LOCALE_ILANGUAGE = 0x01;
inline constexpr LCTYPE LOCALE_SLANGUAGE = 0x02;
inline constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x03;
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
inline constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x1002;
inline constexpr LCTYPE LOCALE_IDEFAULTCODEPAGE = 0x0B;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
inline constexpr LCTYPE LOCALE_SLIST = 0x0C;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x0F;
inline constexpr LCTYPE LOCALE_SGROUPING = 0x10;
inline constexpr LCTYPE LOCALE_SCURRENCY = 0x14;
inline constexpr LCTYPE LOCALE_SINTLSYMBOL = 0x15;
inline constexpr LCTYPE LOCALE_SDATE = 0x1D;
inline constexpr LCTYPE LOCALE_STIME = 0x1E;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x1F;
inline constexpr LCTYPE LOCALE_SLONGDATE = 0x20;
inline constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
inline constexpr LCTYPE LOCALE_SYEARMONTH = 0x1006;
inline constexpr LCTYPE LOCALE_S1159 = 0x28;
inline constexpr LCTYPE LOCALE_S2359 = 0x29;
inline constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;  // Monday; SDAYNAME7 (0x30) is Sunday
inline constexpr LCTYPE LOCALE_SDAYNAME7 = 0x30;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME7 = 0x37;
inline constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;
inline constexpr LCTYPE LOCALE_SMONTHNAME12 = 0x43;
inline constexpr LCTYPE LOCALE_SMONTHNAME13 = 0x100E;
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44;
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME12 = 0x4F;
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME13 = 0x100F;
inline constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;
inline constexpr LCTYPE LOCALE_IFIRSTWEEKOFYEAR = 0x100D;
inline constexpr LCTYPE LOCALE_SPOSITIVESIGN = 0x50;
inline constexpr LCTYPE LOCALE_SNEGATIVESIGN = 0x51;
inline constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x59;
inline constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x5A;
inline constexpr LCTYPE LOCALE_SNAME = 0x5C;

// Date and time text.
inline constexpr DWORD DATE_SHORTDATE = 0x01;
inline constexpr DWORD DATE_LONGDATE = 0x02;
inline constexpr DWORD DATE_YEARMONTH = 0x08;
inline constexpr DWORD TIME_NOMINUTESORSECONDS = 0x01;
inline constexpr DWORD TIME_NOSECONDS = 0x02;
inline constexpr DWORD TIME_NOTIMEMARKER = 0x04;
inline constexpr DWORD TIME_FORCE24HOURFORMAT = 0x08;

// Mapping and comparison.
inline constexpr DWORD LCMAP_LOWERCASE = 0x00000100;
inline constexpr DWORD LCMAP_UPPERCASE = 0x00000200;
inline constexpr DWORD LCMAP_LINGUISTIC_CASING = 0x01000000;
inline constexpr DWORD NORM_IGNORECASE = 0x00000001;
inline constexpr DWORD NORM_IGNORENONSPACE = 0x00000002;
inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;

// Character types (GetStringTypeW with CT_CTYPE1).
inline constexpr DWORD CT_CTYPE1 = 0x0001;
inline constexpr WORD C1_UPPER = 0x0001;
inline constexpr WORD C1_LOWER = 0x0002;
inline constexpr WORD C1_DIGIT = 0x0004;
inline constexpr WORD C1_SPACE = 0x0008;
inline constexpr WORD C1_PUNCT = 0x0010;
inline constexpr WORD C1_CNTRL = 0x0020;
inline constexpr WORD C1_BLANK = 0x0040;
inline constexpr WORD C1_XDIGIT = 0x0080;
inline constexpr WORD C1_ALPHA = 0x0100;
inline constexpr WORD C1_DEFINED = 0x0200;

// Code pages.
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;
inline constexpr DWORD MB_COMPOSITE = 0x00000002;
inline constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
inline constexpr DWORD WC_DISCARDNS = 0x00000010;
inline constexpr DWORD WC_SEPCHARS = 0x00000020;
inline constexpr DWORD WC_DEFAULTCHAR = 0x00000040;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
inline constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

// Errors of the calling thread.
DWORD GetLastError();
void SetLastError(DWORD error);

// Global memory: blocks from the C heap with a small header; a locked address and its handle are
// the same pointer, so GlobalHandle is exact.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void *GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalHandle(const void *address);
HGLOBAL GlobalFree(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);

// Files and environment.
DWORD GetEnvironmentVariableA(const char *name, char *buffer, DWORD size);
BOOL SetEnvironmentVariableA(const char *name, const char *value);
HANDLE CreateFileA(const char *path, DWORD access, DWORD share, void *security, DWORD disposition,
                   DWORD attributes, HANDLE templateFile);
DWORD GetFileSize(HANDLE file, DWORD *sizeHigh);
BOOL ReadFile(HANDLE file, void *buffer, DWORD toRead, DWORD *read, void *overlapped);
BOOL CloseHandle(HANDLE handle);

// wsprintf-style formatting: the Windows subset of printf (flags - 0 # and space, a width, a
// precision, the sizes h l I64, and the types c C d i u x X s S p); at most 1024 characters are
// written, plus the terminating NUL, which is not counted.
int wsprintfA(char *buffer, const char *format, ...);
int wsprintfW(WCHAR *buffer, const WCHAR *format, ...);

// Locales.
int GetLocaleInfoA(LCID lcid, LCTYPE type, char *buffer, int size);
int GetLocaleInfoW(LCID lcid, LCTYPE type, WCHAR *buffer, int size);
BOOL IsValidLocale(LCID lcid, DWORD flags);
LCID GetSystemDefaultLCID();
LCID GetThreadLocale();
BOOL SetThreadLocale(LCID lcid);
int LCMapStringA(LCID lcid, DWORD flags, const char *src, int srcCount, char *dest, int destCount);
int LCMapStringW(LCID lcid, DWORD flags, const WCHAR *src, int srcCount, WCHAR *dest, int destCount);
// The CT_CTYPE1 types of `count` code units (-1: up to and including the NUL) into `types`, one
// word each; a title-case letter (U+01C5) is both C1_UPPER and C1_LOWER. Other info types are
// refused with ERROR_INVALID_FLAGS.
BOOL GetStringTypeW(DWORD infoType, const WCHAR *src, int count, WORD *types);
int CompareStringA(LCID lcid, DWORD flags, const char *s1, int n1, const char *s2, int n2);
int CompareStringW(LCID lcid, DWORD flags, const WCHAR *s1, int n1, const WCHAR *s2, int n2);
int GetDateFormatA(LCID lcid, DWORD flags, const SYSTEMTIME *date, const char *picture, char *buffer,
                   int size);
int GetDateFormatW(LCID lcid, DWORD flags, const SYSTEMTIME *date, const WCHAR *picture,
                   WCHAR *buffer, int size);
int GetTimeFormatA(LCID lcid, DWORD flags, const SYSTEMTIME *time, const char *picture, char *buffer,
                   int size);
int GetTimeFormatW(LCID lcid, DWORD flags, const SYSTEMTIME *time, const WCHAR *picture,
                   WCHAR *buffer, int size);
BOOL IsCharAlphaA(char ch);

// Code pages.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char *src, int srcBytes, WCHAR *dest,
                        int destCount);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR *src, int srcCount, char *dest,
                        int destBytes, const char *defaultChar, BOOL *usedDefault);
BOOL GetCPInfo(UINT codePage, CPINFO *info);
BOOL IsValidCodePage(UINT codePage);
UINT GetACP();
UINT GetOEMCP();

}  // namespace talvex::win

// A wide string literal of the platform's UCS-2 unit type.
#define LXTEXT(s) u##s

#endif

namespace talvex {
// The library's UCS-2 unit is the platform's WCHAR, which is also the header's LXWCHAR.
using wchar = win::WCHAR;
static_assert(sizeof(wchar) == 2);
}  // namespace talvex
