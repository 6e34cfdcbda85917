// cmd_convert.cpp: `talvex convert`, a byte stream from one code page into another, block by
// block. A block is cut only between characters (a double-byte character or a UTF-8 sequence is
// carried over to the next block whole). Input that does not convert stops the command with the
// byte offset of the character at fault, unless -c drops it or --subst replaces it.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "command.h"
#include "options.h"
#include "platform/win32.h"
#include "system.h"
#include "text.h"

namespace {

using namespace talvex;
using namespace talvex::win;

const char *usage = "[OPTION]... --from CP --to CP [FILE]\n-l";
const char *summary = "convert a byte stream between code pages (windows-1252, shift_jis, utf-8, ...)";
const char *optionsText =
    "  -f, --from=CP   the code page of the input: a name (windows-1252, cp1252, latin1, UTF-8,\n"
    "                  shift_jis, utf-16le, ...) or a number (1252)\n"
    "  -t, --to=CP     the code page of the output\n"
    "  -l, --list      list the code pages and their names\n"
    "  -c              drop what does not convert\n"
    "  --subst=C       write C in place of what does not convert\n"
    "  --bom[=keep]    --bom writes a byte-order mark; --bom=keep keeps the input's\n"
    "A byte-order mark at the start of UTF-8 or UTF-16 input is dropped unless --bom=keep.\n";

constexpr std::size_t blockBytes = 64 * 1024;
constexpr UINT cpUtf16le = 1200, cpUtf16be = 1201, cpUtf16 = 1;  // 1: UTF-16 by its byte-order mark

// The names of the code pages, as ICU and iconv spell them; the first is the one shown.
struct Names {
  UINT codePage;
  const char *names[8];
};
const Names nameTable[] = {
    {437, {"IBM437", "cp437", "ibm-437", "437", "csPC8CodePage437"}},
    {720, {"cp720", "ibm-720"}},
    {737, {"cp737", "ibm-737"}},
    {775, {"IBM775", "cp775", "ibm-775"}},
    {850, {"IBM850", "cp850", "ibm-850", "850"}},
    {852, {"IBM852", "cp852", "ibm-852", "852"}},
    {855, {"IBM855", "cp855", "ibm-855", "855"}},
    {857, {"IBM857", "cp857", "ibm-857", "857"}},
    {860, {"IBM860", "cp860", "ibm-860", "860"}},
    {861, {"IBM861", "cp861", "ibm-861", "861", "cp-is"}},
    {862, {"IBM862", "cp862", "ibm-862", "862"}},
    {863, {"IBM863", "cp863", "ibm-863", "863"}},
    {865, {"IBM865", "cp865", "ibm-865", "865"}},
    {866, {"IBM866", "cp866", "ibm-866", "866"}},
    {869, {"IBM869", "cp869", "ibm-869", "869", "cp-gr"}},
    {874, {"windows-874", "cp874", "ms874"}},
    {932, {"shift_jis", "windows-31j", "cp932", "sjis", "ms_kanji", "csShiftJIS", "ms932"}},
    {936, {"GBK", "cp936", "windows-936", "gb2312", "ms936"}},
    {949, {"windows-949", "cp949", "uhc", "ks_c_5601-1987", "ms949"}},
    {950, {"Big5", "cp950", "windows-950", "big-5", "ms950"}},
    {1250, {"windows-1250", "cp1250"}},
    {1251, {"windows-1251", "cp1251"}},
    {1252, {"windows-1252", "cp1252", "ms-ansi"}},
    {1253, {"windows-1253", "cp1253"}},
    {1254, {"windows-1254", "cp1254"}},
    {1255, {"windows-1255", "cp1255"}},
    {1256, {"windows-1256", "cp1256"}},
    {1257, {"windows-1257", "cp1257"}},
    {1258, {"windows-1258", "cp1258"}},
    {20127, {"US-ASCII", "ascii", "ansi_x3.4-1968", "iso646-us", "us", "646", "cp367"}},
    {28591, {"ISO-8859-1", "latin1", "l1", "iso8859-1", "iso_8859-1", "ibm819", "cp819"}},
    {28592, {"ISO-8859-2", "latin2", "l2", "iso8859-2", "iso_8859-2"}},
    {28595, {"ISO-8859-5", "cyrillic", "iso8859-5", "iso_8859-5"}},
    {28605, {"ISO-8859-15", "latin9", "latin-9", "l9", "iso8859-15", "iso_8859-15"}},
    {CP_UTF8, {"UTF-8", "utf8", "cp65001"}},
    {cpUtf16le, {"UTF-16LE", "utf16le", "ucs-2le", "unicodelittle"}},
    {cpUtf16be, {"UTF-16BE", "utf16be", "ucs-2be", "unicodebig"}},
    {cpUtf16, {"UTF-16", "utf16", "ucs-2", "unicode"}},
};

// A name as it compares: lower case, without '-', '_', ' ' and '.'.
std::string loose(const char *name) {
  std::string out;
  for (const char *p = name; *p; ++p)
    if (*p != '-' && *p != '_' && *p != ' ' && *p != '.') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  return out;
}

bool isUtf16(UINT cp) { return cp == cpUtf16le || cp == cpUtf16be || cp == cpUtf16; }
bool hasBom(UINT cp) { return cp == CP_UTF8 || isUtf16(cp); }

const char *shownName(UINT cp) {
  for (const Names &n : nameTable)
    if (n.codePage == cp) return n.names[0];
  return nullptr;
}

bool available(UINT cp) { return isUtf16(cp) || IsValidCodePage(cp); }

struct Encoding {
  std::string name;
  UINT codePage = 0;
  ByteWalk walk;
};

// The code page of a name or number; false when the library does not know it.
bool parseEncoding(const char *text, Encoding &e) {
  UINT cp = 0;
  const std::string wanted = loose(text);
  for (const Names &n : nameTable)
    for (const char *name : n.names)
      if (name && loose(name) == wanted) cp = n.codePage;
  if (cp == 0) {
    std::string digits = wanted;
    if (digits.rfind("cp", 0) == 0 || digits.rfind("ibm", 0) == 0) digits.erase(0, digits[0] == 'c' ? 2 : 3);
    if (digits.rfind("windows", 0) == 0) digits.erase(0, 7);
    char *end = nullptr;
    const unsigned long n = std::strtoul(digits.c_str(), &end, 10);
    if (digits.empty() || *end != 0 || n <= 1 || n > 65535) return false;
    cp = static_cast<UINT>(n);
  }
  if (!available(cp)) return false;
  e.codePage = cp;
  const char *shown = shownName(cp);
  e.name = shown ? shown : text;
  if (!isUtf16(cp)) byteWalkForCodePage(cp, &e.walk);
  return true;
}

// Bytes of a UTF-8 sequence from its first byte (1 for a byte that starts none).
std::size_t utf8Length(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 1;
}

// Bytes of the character that starts at `p` (its full length, which may run past the bytes at
// hand).
std::size_t charBytes(const Encoding &e, const unsigned char *p) {
  if (isUtf16(e.codePage)) return 2;
  if (e.codePage == CP_UTF8) return utf8Length(*p);
  if (e.walk.multiByte() && isLeadByte(&e.walk.info, *p)) return static_cast<std::size_t>(e.walk.charSize);
  return 1;
}

std::size_t completeBytes(const Encoding &e, const unsigned char *data, std::size_t n, bool atEnd) {
  if (atEnd) return n;
  std::size_t pos = 0;
  while (pos < n) {
    const std::size_t length = charBytes(e, data + pos);
    if (pos + length > n) return pos;
    pos += length;
  }
  return pos;
}

// What to do with what does not convert.
struct Policy {
  bool drop = false;
  bool substitute = false;
  std::vector<WCHAR> substUnits;  // the substitute in UTF-16
};

struct Failure {
  std::size_t offset = 0;  // in the input block
  bool badInput = false;   // else a character that has no form in the output
  unsigned codePoint = 0;
};

// UCS-2 of `n` bytes; false with `failure` at the first character that does not convert (and
// that the policy does not drop or replace).
// Without `withOrigins`, a block that converts whole is converted at once and `origin` stays
// empty.
bool decode(const Encoding &e, const unsigned char *data, std::size_t n, const Policy &policy,
            std::vector<WCHAR> &units, std::vector<std::uint32_t> &origin, Failure &failure, bool withOrigins) {
  units.clear();
  origin.clear();
  if (n == 0) return true;
  if (isUtf16(e.codePage)) {
    const bool big = e.codePage == cpUtf16be;
    for (std::size_t i = 0; i + 1 < n; i += 2) {
      units.push_back(static_cast<WCHAR>(big ? (data[i] << 8) | data[i + 1] : data[i] | (data[i + 1] << 8)));
      origin.push_back(static_cast<std::uint32_t>(i));
    }
    if (n % 2 == 0) return true;
    if (policy.drop) return true;
    if (policy.substitute) {
      units.insert(units.end(), policy.substUnits.begin(), policy.substUnits.end());
      origin.resize(units.size(), static_cast<std::uint32_t>(n - 1));
      return true;
    }
    failure = {n - 1, true, 0};
    return false;
  }
  const char *bytes = reinterpret_cast<const char *>(data);
  units.resize(n);
  const int got = MultiByteToWideChar(e.codePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(n), units.data(),
                                      static_cast<int>(units.size()));
  if (got > 0 && !withOrigins) {
    units.resize(static_cast<std::size_t>(got));
    return true;
  }
  units.clear();
  // One character at a time, so that each unit knows the offset of its character (for messages)
  // and what does not convert can be dropped or replaced.
  WCHAR one[4];
  for (std::size_t pos = 0; pos < n;) {
    std::size_t length = charBytes(e, data + pos);
    if (pos + length > n) length = n - pos;
    const int k = MultiByteToWideChar(e.codePage, MB_ERR_INVALID_CHARS, bytes + pos, static_cast<int>(length), one, 4);
    if (k <= 0 && got > 0) {
      // The whole block converted: a character that converts only with its neighbours.
      units.resize(n);
      const int all = MultiByteToWideChar(e.codePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(n), units.data(),
                                          static_cast<int>(units.size()));
      units.resize(static_cast<std::size_t>(all));
      origin.assign(units.size(), static_cast<std::uint32_t>(pos));
      return true;
    }
    if (k <= 0) {
      if (!policy.drop && !policy.substitute) {
        failure = {pos, true, 0};
        return false;
      }
      if (policy.substitute) {
        units.insert(units.end(), policy.substUnits.begin(), policy.substUnits.end());
        origin.resize(units.size(), static_cast<std::uint32_t>(pos));
      }
      pos += 1;  // a byte at a time, so that the next valid character is found
      continue;
    }
    units.insert(units.end(), one, one + k);
    origin.resize(units.size(), static_cast<std::uint32_t>(pos));
    pos += length;
  }
  return true;
}

// The bytes of `units` in the encoding; false with `failure` at the first character the
// encoding cannot hold (that the policy does not drop or replace).
bool encode(const Encoding &e, const std::vector<WCHAR> &units, const std::vector<std::uint32_t> &origin,
            const Policy &policy, const std::vector<char> &substBytes, std::vector<char> &out, Failure &failure) {
  out.clear();
  if (units.empty()) return true;
  if (isUtf16(e.codePage)) {
    const bool big = e.codePage == cpUtf16be;
    for (WCHAR u : units) {
      out.push_back(static_cast<char>(big ? u >> 8 : u & 0xFF));
      out.push_back(static_cast<char>(big ? u & 0xFF : u >> 8));
    }
    return true;
  }
  out.resize(units.size() * 4);
  BOOL usedDefault = 0;
  BOOL *used = e.codePage == CP_UTF8 ? nullptr : &usedDefault;
  const DWORD flags = e.codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int n = WideCharToMultiByte(e.codePage, flags, units.data(), static_cast<int>(units.size()), out.data(),
                                    static_cast<int>(out.size()), nullptr, used);
  if (n > 0 && !usedDefault) {
    out.resize(static_cast<std::size_t>(n));
    return true;
  }
  out.clear();
  for (std::size_t i = 0; i < units.size();) {
    const bool pair = units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                      units[i + 1] < 0xE000;
    const std::size_t count = pair ? 2 : 1;
    char bytes[8];
    usedDefault = 0;
    const int k = WideCharToMultiByte(e.codePage, flags, units.data() + i, static_cast<int>(count), bytes, 8, nullptr,
                                      used);
    if (k <= 0 || usedDefault) {
      if (!policy.drop && !policy.substitute) {
        const unsigned cp = pair ? 0x10000 + ((units[i] - 0xD800u) << 10) + (units[i + 1] - 0xDC00u) : units[i];
        failure = {origin.empty() ? 0 : origin[i], false, cp};
        return false;
      }
      if (policy.substitute) out.insert(out.end(), substBytes.begin(), substBytes.end());
    } else {
      out.insert(out.end(), bytes, bytes + k);
    }
    i += count;
  }
  return true;
}

int listCodePages() {
  std::printf("%-6s  %s\n", "CP", "NAMES");
  for (const Names &n : nameTable) {
    if (!available(n.codePage)) continue;
    if (isUtf16(n.codePage)) std::printf("%-6s ", "-");
    else std::printf("%-6u ", n.codePage);
    for (const char *name : n.names)
      if (name) std::printf(" %s", name);
    std::printf("\n");
  }
  return talvex::tool::exitOk;
}

int runConvert(int argc, char **argv) {
  enum { optFrom = 1, optTo, optList, optDrop, optSubst, optBom };
  const char *fromText = nullptr, *toText = nullptr, *substText = nullptr;
  bool list = false, writeBom = false, keepBom = false;
  Policy policy;
  tool::OptionReader reader(argc, argv,
                            {{"from", 'f', tool::requiredValue, optFrom},
                             {"to", 't', tool::requiredValue, optTo},
                             {"list", 'l', tool::noValue, optList},
                             {nullptr, 'c', tool::noValue, optDrop},
                             {"subst", 0, tool::requiredValue, optSubst},
                             {"bom", 0, tool::optionalValue, optBom}});
  const int rc = tool::readOptions(reader, [&](int id, tool::OptionReader &r) {
    switch (id) {
      case optFrom: fromText = r.value(); break;
      case optTo: toText = r.value(); break;
      case optList: list = true; break;
      case optDrop: policy.drop = true; break;
      case optSubst: substText = r.value(); break;
      case optBom:
        if (!r.value()) {
          writeBom = true;
        } else if (std::strcmp(r.value(), "keep") == 0) {
          keepBom = true;
        } else {
          tool::usageError("invalid --bom value '%s': give --bom or --bom=keep", r.value());
          return false;
        }
        break;
    }
    return true;
  });
  if (rc >= 0) return rc;
  if (list) return listCodePages();
  const auto &operands = reader.operands();
  if (operands.size() > 1) return tool::usageError("unexpected operand '%s': give one FILE", operands[1]);
  if (!fromText || !toText) return tool::usageError("both --from and --to are needed");
  if (policy.drop && substText) return tool::usageError("give -c or --subst, not both");
  Encoding from, to;
  if (!parseEncoding(fromText, from))
    return tool::usageError("unknown code page '%s' (talvex convert -l lists them)", fromText);
  if (!parseEncoding(toText, to))
    return tool::usageError("unknown code page '%s' (talvex convert -l lists them)", toText);
  if (writeBom && !hasBom(to.codePage))
    return tool::usageError("%s has no byte-order mark: --bom is for UTF-8 and UTF-16", to.name.c_str());
  if (to.codePage == cpUtf16) {
    // UTF-16 without an order is written little-endian with its mark, as Windows writes it.
    to.codePage = cpUtf16le;
    writeBom = true;
  }
  std::vector<char> substBytes;
  if (substText) {
    policy.substitute = true;
    tool::WString wide = tool::fromUtf8(substText);
    policy.substUnits.assign(wide.begin(), wide.end());
    Failure f;
    std::vector<std::uint32_t> origin(policy.substUnits.size(), 0);
    Policy strict;
    if (policy.substUnits.empty() || !encode(to, policy.substUnits, origin, strict, {}, substBytes, f))
      return tool::usageError("the substitute '%s' has no form in %s", substText, to.name.c_str());
  }

  const char *path = operands.empty() ? "-" : operands[0];
  const char *shownPath = std::strcmp(path, "-") == 0 ? "the standard input" : path;
  tool::binaryStandardStreams();
  std::FILE *in = tool::openInput(path);
  if (!in) return tool::fail("cannot read '%s': %s", path, tool::systemErrorText().c_str());

  std::vector<unsigned char> buffer;  // the bytes carried over, then the new block
  std::vector<WCHAR> units;
  std::vector<std::uint32_t> origin;
  std::vector<char> out;
  std::uint64_t consumed = 0;  // input bytes before the buffer
  int result = tool::exitOk;
  bool first = true;
  if (writeBom) {
    static const unsigned char utf8Bom[] = {0xEF, 0xBB, 0xBF}, leBom[] = {0xFF, 0xFE}, beBom[] = {0xFE, 0xFF};
    const unsigned char *bom = to.codePage == CP_UTF8 ? utf8Bom : to.codePage == cpUtf16le ? leBom : beBom;
    std::fwrite(bom, 1, to.codePage == CP_UTF8 ? 3 : 2, stdout);
  }
  for (bool atEnd = false; !atEnd;) {
    const std::size_t carried = buffer.size();
    buffer.resize(carried + blockBytes);
    const std::size_t got = std::fread(buffer.data() + carried, 1, blockBytes, in);
    buffer.resize(carried + got);
    if (got < blockBytes) {
      if (std::ferror(in)) {
        result = tool::fail("cannot read '%s': %s", path, tool::systemErrorText().c_str());
        break;
      }
      atEnd = true;
    }
    std::size_t skip = 0;
    if (first && (buffer.size() >= 3 || atEnd)) {
      // The byte-order mark: it names the order of UTF-16 and is dropped unless kept.
      first = false;
      const bool le = buffer.size() >= 2 && buffer[0] == 0xFF && buffer[1] == 0xFE;
      const bool be = buffer.size() >= 2 && buffer[0] == 0xFE && buffer[1] == 0xFF;
      if (from.codePage == cpUtf16) from.codePage = be ? cpUtf16be : cpUtf16le;
      std::size_t bomBytes = 0;
      if (from.codePage == CP_UTF8 && buffer.size() >= 3 && buffer[0] == 0xEF && buffer[1] == 0xBB && buffer[2] == 0xBF)
        bomBytes = 3;
      else if ((from.codePage == cpUtf16le && le) || (from.codePage == cpUtf16be && be))
        bomBytes = 2;
      if (!keepBom || writeBom) skip = bomBytes;  // --bom writes its own
    } else if (first) {
      continue;  // too few bytes yet to tell
    }
    const std::size_t whole = completeBytes(from, buffer.data() + skip, buffer.size() - skip, atEnd);
    Failure failure;
    if (!decode(from, buffer.data() + skip, whole, policy, units, origin, failure, false)) {
      result = tool::fail("%s: invalid %s input at byte %llu (give -c to drop it or --subst=C to replace it)",
                          shownPath, from.name.c_str(),
                          static_cast<unsigned long long>(consumed + skip + failure.offset));
      break;
    }
    bool encoded = encode(to, units, origin, policy, substBytes, out, failure);
    if (!encoded && origin.empty()) {
      // Again with the offset of each character, for the message.
      decode(from, buffer.data() + skip, whole, policy, units, origin, failure, true);
      encoded = encode(to, units, origin, policy, substBytes, out, failure);
    }
    if (!encoded) {
      result = tool::fail("%s: the character U+%04X at byte %llu has no form in %s (give -c to drop it or --subst=C to replace it)",
                          shownPath, failure.codePoint, static_cast<unsigned long long>(consumed + skip + failure.offset),
                          to.name.c_str());
      break;
    }
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
      result = tool::fail("cannot write the output: %s", tool::systemErrorText().c_str());
      break;
    }
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(skip + whole));
    consumed += skip + whole;
  }
  if (in != stdin) std::fclose(in);
  return result;
}

}  // namespace

TALVEX_COMMAND("convert", usage, summary, optionsText, runConvert);
