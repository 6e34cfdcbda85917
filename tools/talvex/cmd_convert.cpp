// cmd_convert.cpp: `talvex convert`, a byte stream from one code page into another, block by
// block. A block is cut only between characters (a double-byte character or a UTF-8 sequence is
// carried over to the next block whole), and input that does not convert stops the command with
// the byte offset of the character at fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "command.h"
#include "platform/win32.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace talvex;
using namespace talvex::win;

const char *usage = "--from CP --to CP [FILE]";
const char *summary = "convert a byte stream between code pages (numbers, utf8, utf16le)";

constexpr std::size_t blockBytes = 64 * 1024;

struct Encoding {
  std::string name;
  bool utf16le = false;
  UINT codePage = 0;
  ByteWalk walk;
};

bool parseEncoding(const char *text, Encoding *e) {
  e->name = text;
  if (std::strcmp(text, "utf16le") == 0 || std::strcmp(text, "utf-16le") == 0) {
    e->utf16le = true;
    return true;
  }
  if (std::strcmp(text, "utf8") == 0 || std::strcmp(text, "utf-8") == 0) {
    e->codePage = CP_UTF8;
  } else {
    char *end = nullptr;
    unsigned long n = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || n == 0 || n > 65535) return false;
    e->codePage = static_cast<UINT>(n);
  }
  return byteWalkForCodePage(e->codePage, &e->walk);
}

// Bytes of a UTF-8 sequence from its first byte (1 for a byte that starts none).
std::size_t utf8Length(unsigned char b) {
  if (b >= 0xC0 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF7) return 4;
  return 1;
}

// Bytes of the character that starts at `p` in the encoding (its full length, which may run past
// the bytes at hand).
std::size_t charBytes(const Encoding &e, const unsigned char *p) {
  if (e.utf16le) return 2;
  if (e.codePage == CP_UTF8) return utf8Length(*p);
  if (e.walk.multiByte() && isLeadByte(&e.walk.info, *p)) return static_cast<std::size_t>(e.walk.charSize);
  return 1;
}

// The bytes of `data` that end on a character boundary: everything at the end of input, else up
// to the start of a character that the block cuts.
std::size_t completeBytes(const Encoding &e, const unsigned char *data, std::size_t n, bool atEnd) {
  if (atEnd) return n;
  std::size_t pos = 0;
  while (pos < n) {
    std::size_t length = charBytes(e, data + pos);
    if (pos + length > n) return pos;
    pos += length;
  }
  return pos;
}

// UCS-2 of `n` bytes; false with `badOffset` at the first character that does not convert.
bool decode(const Encoding &e, const unsigned char *data, std::size_t n, std::vector<WCHAR> &units,
            std::size_t *badOffset) {
  units.clear();
  if (n == 0) return true;
  if (e.utf16le) {
    for (std::size_t i = 0; i + 1 < n; i += 2)
      units.push_back(static_cast<WCHAR>(data[i] | (data[i + 1] << 8)));
    if (n % 2 == 0) return true;
    *badOffset = n - 1;
    return false;
  }
  units.resize(n);
  const char *bytes = reinterpret_cast<const char *>(data);
  int got = win::MultiByteToWideChar(e.codePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(n),
                                     units.data(), static_cast<int>(units.size()));
  if (got > 0) {
    units.resize(static_cast<std::size_t>(got));
    return true;
  }
  // Find the character at fault, one character at a time.
  WCHAR one[4];
  for (std::size_t pos = 0; pos < n;) {
    std::size_t length = charBytes(e, data + pos);
    if (pos + length > n || win::MultiByteToWideChar(e.codePage, MB_ERR_INVALID_CHARS, bytes + pos,
                                                     static_cast<int>(length), one, 4) == 0) {
      *badOffset = pos;
      return false;
    }
    pos += length;
  }
  *badOffset = 0;
  return false;
}

// The bytes of `units` in the encoding; false with `badUnit` at the first character the encoding
// cannot hold.
bool encode(const Encoding &e, const std::vector<WCHAR> &units, std::vector<char> &out,
            std::size_t *badUnit) {
  out.clear();
  if (units.empty()) return true;
  if (e.utf16le) {
    for (WCHAR u : units) {
      out.push_back(static_cast<char>(u & 0xFF));
      out.push_back(static_cast<char>((u >> 8) & 0xFF));
    }
    return true;
  }
  out.resize(units.size() * 4);
  BOOL usedDefault = 0;
  BOOL *used = e.codePage == CP_UTF8 ? nullptr : &usedDefault;
  int n = win::WideCharToMultiByte(e.codePage, 0, units.data(), static_cast<int>(units.size()), out.data(),
                                   static_cast<int>(out.size()), nullptr, used);
  if (n > 0 && !usedDefault) {
    out.resize(static_cast<std::size_t>(n));
    return true;
  }
  for (std::size_t i = 0; i < units.size();) {
    std::size_t count = (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size()) ? 2 : 1;
    char bytes[8];
    usedDefault = 0;
    if (win::WideCharToMultiByte(e.codePage, 0, units.data() + i, static_cast<int>(count), bytes, 8, nullptr,
                                 used) == 0 ||
        usedDefault) {
      *badUnit = i;
      return false;
    }
    i += count;
  }
  *badUnit = 0;
  return false;
}

// The offset in `data` of the character that gave unit `unit` of its decoding.
std::size_t offsetOfUnit(const Encoding &e, const unsigned char *data, std::size_t n, std::size_t unit) {
  std::size_t units = 0;
  std::vector<WCHAR> one;
  for (std::size_t pos = 0; pos < n;) {
    std::size_t length = charBytes(e, data + pos);
    if (pos + length > n) length = n - pos;
    std::size_t bad = 0;
    if (!decode(e, data + pos, length, one, &bad)) return pos;
    units += one.size();
    if (units > unit) return pos;
    pos += length;
  }
  return n;
}

int runConvert(int argc, char **argv) {
  static const tool::Command self{"convert", usage, summary, nullptr};
  const char *fromText = nullptr;
  const char *toText = nullptr;
  const char *path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--from") == 0 && i + 1 < argc) {
      fromText = argv[++i];
    } else if (std::strcmp(argv[i], "--to") == 0 && i + 1 < argc) {
      toText = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return tool::usageError(self, "unexpected argument '%s'", argv[i]);
    } else if (!path) {
      path = argv[i];
    } else {
      return tool::usageError(self, "only one FILE may be given");
    }
  }
  if (!fromText || !toText) return tool::usageError(self, "both --from and --to are needed");
  Encoding from, to;
  if (!parseEncoding(fromText, &from)) return tool::usageError(self, "unknown code page '%s'", fromText);
  if (!parseEncoding(toText, &to)) return tool::usageError(self, "unknown code page '%s'", toText);

  std::FILE *in = stdin;
  if (path && std::strcmp(path, "-") != 0) {
    in = std::fopen(path, "rb");
    if (!in) return tool::fail("convert: cannot open '%s'", path);
  }
#ifdef _WIN32
  // Bytes pass unchanged: no line-end or end-of-file translation on the standard streams.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif

  std::vector<unsigned char> buffer;  // the bytes carried over, then the new block
  std::vector<WCHAR> units;
  std::vector<char> out;
  std::uint64_t consumed = 0;  // input bytes before the buffer
  int result = tool::exitOk;
  for (bool atEnd = false; !atEnd;) {
    std::size_t carried = buffer.size();
    buffer.resize(carried + blockBytes);
    std::size_t got = std::fread(buffer.data() + carried, 1, blockBytes, in);
    buffer.resize(carried + got);
    if (got < blockBytes) {
      if (std::ferror(in)) {
        result = tool::fail("convert: read error after byte %llu",
                            static_cast<unsigned long long>(consumed + carried));
        break;
      }
      atEnd = true;
    }
    std::size_t whole = completeBytes(from, buffer.data(), buffer.size(), atEnd);
    std::size_t bad = 0;
    if (!decode(from, buffer.data(), whole, units, &bad)) {
      result = tool::fail("convert: the input is not valid %s at byte offset %llu", from.name.c_str(),
                          static_cast<unsigned long long>(consumed + bad));
      break;
    }
    if (!encode(to, units, out, &bad)) {
      std::size_t offset = offsetOfUnit(from, buffer.data(), whole, bad);
      result = tool::fail("convert: the character at byte offset %llu has no form in %s",
                          static_cast<unsigned long long>(consumed + offset), to.name.c_str());
      break;
    }
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
      result = tool::fail("convert: write error");
      break;
    }
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(whole));
    consumed += whole;
  }
  if (in != stdin) std::fclose(in);
  if (std::fflush(stdout) != 0 && result == tool::exitOk) result = tool::fail("convert: write error");
  return result;
}

}  // namespace

TALVEX_COMMAND("convert", usage, summary, runConvert);
