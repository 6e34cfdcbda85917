// codepage_capi.cpp: the exported code page conversions: one character from a byte source or to a
// byte sink, a whole byte string from one code page into another, and the ratio of two code
// pages' character sizes.
#include <climits>
#include <cstddef>
#include <cstring>

#include "charset/charset.h"
#include "guard.h"
#include "scratch.h"
#include "talvex.h"

using namespace talvex;
using namespace talvex::win;

namespace {

// A character read into the local buffer can hold this many bytes at most.
constexpr int maxCharBytes = 8;

// What lxwget returns for bytes that do not convert: U+FFFD REPLACEMENT CHARACTER, a real
// character that cannot be taken for the end marker 0xFFFF.
constexpr unsigned short unconvertible = 0xFFFD;

constexpr unsigned short endOfInput = 0xFFFF;

void setFlag(int *flag, int value) {
  if (flag) *flag = value;
}

}  // namespace

unsigned short LXAPI lxwget(int codePage, lxByteSource source, void *context, int *endFlag) {
  if (!source) {
    setFlag(endFlag, 1);
    return endOfInput;
  }
  // An unusable code page reads as a single-byte one: no lead bytes, one byte a character.
  CPINFO info;
  int size = 1;
  if (win::GetCPInfo(static_cast<UINT>(codePage), &info)) {
    size = static_cast<short>(info.MaxCharSize & 0xFFFF);
    if (size > maxCharBytes) size = maxCharBytes;
  } else {
    std::memset(&info, 0, sizeof info);
  }

  unsigned char bytes[maxCharBytes];
  bytes[0] = static_cast<unsigned char>(source(context) & 0xFF);
  if (bytes[0] == 0xFF) {
    setFlag(endFlag, 1);
    return endOfInput;
  }
  int count = 1;
  if (size > 1 && isLeadByte(&info, bytes[0])) {
    for (; count < size; ++count) {
      bytes[count] = static_cast<unsigned char>(source(context) & 0xFF);
      // The end of input inside a character drops the bytes read so far.
      if (bytes[count] == 0xFF) {
        setFlag(endFlag, 1);
        return endOfInput;
      }
    }
  }
  // Room for more than one unit: bytes that split into two characters (an invalid trail byte)
  // still give their first one, the same on every platform.
  WCHAR units[maxCharBytes];
  int n = win::MultiByteToWideChar(static_cast<UINT>(codePage),
                                   conversionFlags(static_cast<UINT>(codePage), MB_PRECOMPOSED),
                                   reinterpret_cast<const char *>(bytes), count, units, maxCharBytes);
  setFlag(endFlag, 0);
  return n > 0 ? static_cast<unsigned short>(units[0]) : unconvertible;
}

int LXAPI lxwput(int codePage, int unit, lxByteSink sink, void *context) {
  WCHAR wc = static_cast<WCHAR>(unit & 0xFFFF);
  char bytes[6];
  int n = win::WideCharToMultiByte(static_cast<UINT>(codePage),
                                   conversionFlags(static_cast<UINT>(codePage), WC_COMPOSITECHECK), &wc, 1,
                                   bytes, 6, nullptr, nullptr);
  if (n <= 0 || !sink) return 0;
  for (int i = 0; i < n; ++i) sink(context, static_cast<int>(static_cast<signed char>(bytes[i])));
  return n;
}

short LXAPI lxgratio(int codePageA, int codePageB) {
  CPINFO a{};
  CPINFO b{};
  if (!win::GetCPInfo(static_cast<UINT>(codePageA), &a)) return 0;
  if (!win::GetCPInfo(static_cast<UINT>(codePageB), &b)) return 0;
  if (b.MaxCharSize == 0) return 0;
  unsigned quotient = a.MaxCharSize / b.MaxCharSize;
  return static_cast<short>(quotient == 0 ? 1 : quotient);
}

int LXAPI lxgcnv(char *dest, int destSize, int destCodePage, const char *src, int srcLength,
                 int srcCodePage) {
  return guarded(LXERR_INVALID, [&] {
    // The scratch holds two UCS-2 units per source byte; a block of no size is no block.
    if (srcLength <= 0 || srcLength > INT_MAX / 2) return LXERR_INVALID;
    ScratchBlock<WCHAR> units(static_cast<std::size_t>(srcLength) * 2);
    if (!units) return LXERR_INVALID;
    int n = win::MultiByteToWideChar(static_cast<UINT>(srcCodePage),
                                     conversionFlags(static_cast<UINT>(srcCodePage), MB_PRECOMPOSED), src,
                                     srcLength, units.get(), srcLength * 2);
    if (n <= 0) return LXERR_NOENTRY;
    int written = win::WideCharToMultiByte(
        static_cast<UINT>(destCodePage), conversionFlags(static_cast<UINT>(destCodePage), WC_COMPOSITECHECK),
        units.get(), n, dest, destSize, nullptr, nullptr);
    return written > 0 ? written : LXERR_NOROOM;
  });
}
