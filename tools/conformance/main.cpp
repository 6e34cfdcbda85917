// main.cpp: the conformance corpus. Calls the library's exported functions over a large, fixed set
// of inputs and prints one line per call, so that the output of the Linux build (over its own
// platform layer) can be compared line by line with that of the Windows build (over Win32).
//
// usage: conformance <data directory> [group ...]
//   The data directory receives a minimal boot file and one sort without maps of its own; it must
//   exist and end in a separator. Groups: locale, number, case, codepage (every byte and pair to
//   UCS-2 and back), units (every UCS-2 unit into every code page); all by default.
//
// Each line is: group <TAB> function <TAB> inputs <TAB> result <TAB> output. Inputs name the call
// without any locale-derived text, so that the same call has the same key in both builds; texts
// are written in hexadecimal (four digits per UCS-2 unit, two per byte), so the output is ASCII
// and identical in form on both builds.
#include "platform/win32.h"
#include "talvex.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using talvex::wchar;
using talvex::win::WORD;

// ---- output ----

std::FILE *out = stdout;

void line(const char *group, const char *function, const char *inputs, long result,
          const std::string &output) {
  std::fprintf(out, "%s\t%s\t%s\t%ld\t%s\n", group, function, inputs, result, output.c_str());
}

std::string hexUnits(const wchar *text, int count) {
  std::string s;
  char unit[8];
  for (int i = 0; i < count; ++i) {
    std::snprintf(unit, sizeof unit, "%04x", static_cast<unsigned>(static_cast<std::uint16_t>(text[i])));
    if (i > 0) s += ' ';
    s += unit;
  }
  return s;
}

std::string hexBytes(const unsigned char *bytes, int count) {
  std::string s;
  char byte[4];
  for (int i = 0; i < count; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", bytes[i]);
    s += byte;
  }
  return s;
}

std::string format(const char *pattern, ...) {
  char text[256];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  return text;
}

// The text a call wrote: its units when the result is a count, nothing for a status.
std::string written(const wchar *text, int result) { return result > 0 ? hexUnits(text, result) : ""; }

// A wide copy of an ASCII literal, in the platform's unit type.
std::basic_string<wchar> wide(const char *ascii) {
  std::basic_string<wchar> s;
  for (; *ascii; ++ascii) s += static_cast<wchar>(static_cast<unsigned char>(*ascii));
  return s;
}

// ---- linguistic data: one sort without maps, for every language of the corpus ----

// The LCIDs of the language table of the locale-name lookup, each once.
constexpr LCID lcids[] = {
    0x0401, 0x0402, 0x0403, 0x0404, 0x0405, 0x0406, 0x0407, 0x0408, 0x0409, 0x040A, 0x040B, 0x040C,
    0x040D, 0x040E, 0x040F, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0418, 0x0419,
    0x041A, 0x041B, 0x041D, 0x041E, 0x041F, 0x0422, 0x0424, 0x0425, 0x0427, 0x0801, 0x0804, 0x0807,
    0x0809, 0x080A, 0x0810, 0x0816, 0x0C01, 0x0C07, 0x0C0C, 0x1001, 0x1009, 0x100C, 0x1401, 0x1801,
    0x1C01, 0x2001, 0x2401, 0x2801, 0x2C01, 0x3001, 0x3401, 0x3801, 0x3C01, 0x4001,
};

// The code pages compared, with the character set id the boot file gives each.
struct CodePage {
  int codePage;
  bool doubleByte;
};
constexpr CodePage codePages[] = {
    {437, false},   {720, false},   {737, false},   {775, false},   {850, false},   {852, false},
    {855, false},   {857, false},   {860, false},   {861, false},   {862, false},   {863, false},
    {865, false},   {866, false},   {869, false},   {874, false},   {932, true},    {936, true},
    {949, true},    {950, true},    {1250, false},  {1251, false},  {1252, false},  {1253, false},
    {1254, false},  {1255, false},  {1256, false},  {1257, false},  {1258, false},  {20127, false},
    {28591, false}, {28592, false}, {28595, false}, {28605, false},
};
constexpr int charsetIdBase = 100;

void put16(std::string &image, std::size_t at, unsigned value) {
  if (image.size() < at + 2) image.resize(at + 2, '\0');
  image[at] = static_cast<char>(value & 0xFF);
  image[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void put32(std::string &image, std::size_t at, unsigned long value) {
  put16(image, at, static_cast<unsigned>(value & 0xFFFF));
  put16(image, at + 2, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

bool writeFile(const std::string &path, const std::string &bytes) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The boot file: the sort "PLAIN" (id 1) for every language of the corpus, and one character set
// id per code page. The sort file: a header alone, with no tables and no maps, and the
// attribute bytes 1, 2, 3, 4.
bool writeLinguisticData(const std::string &dir) {
  constexpr int languageCount = sizeof lcids / sizeof lcids[0];
  constexpr int charsetCount = sizeof codePages / sizeof codePages[0];
  std::string boot;
  std::size_t sortList = 24, lcidMap = sortList + 8, charsetMap = lcidMap + 4 * languageCount;
  std::size_t names = charsetMap + 8 * charsetCount;
  put32(boot, 0, sortList);
  put16(boot, 4, 1);
  put32(boot, 8, lcidMap);
  put16(boot, 12, languageCount);
  put32(boot, 16, charsetMap);
  put16(boot, 20, charsetCount);
  put32(boot, sortList, names);
  put16(boot, sortList + 4, 1);
  // The language map is ordered by language id.
  unsigned keys[languageCount];
  for (int i = 0; i < languageCount; ++i) keys[i] = lcids[i] & 0xFFFF;
  for (int i = 1; i < languageCount; ++i)
    for (int j = i; j > 0 && keys[j - 1] > keys[j]; --j) std::swap(keys[j - 1], keys[j]);
  for (int i = 0; i < languageCount; ++i) {
    put16(boot, lcidMap + 4 * i, keys[i]);
    put16(boot, lcidMap + 4 * i + 2, 1);
  }
  for (int i = 0; i < charsetCount; ++i) {
    put32(boot, charsetMap + 8 * i, static_cast<unsigned long>(charsetIdBase + i));
    put32(boot, charsetMap + 8 * i + 4, static_cast<unsigned long>(codePages[i].codePage));
  }
  boot.resize(names);
  boot += std::string("PLAIN", 6);

  std::string sort(71, '\0');
  put16(sort, 8, 1);
  for (int i = 0; i < 4; ++i) sort[20 + i] = static_cast<char>(i + 1);
  return writeFile(dir + "LX1BOOT.D", boot) && writeFile(dir + "lx0001.d", sort);
}

// ---- locale texts ----

SYSTEMTIME dateOf(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  // Day of the week, 0 = Sunday (Sakamoto's method).
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = month < 3 ? year - 1 : year;
  t.wDayOfWeek = static_cast<WORD>((y + y / 4 - y / 100 + y / 400 + offsets[month - 1] + day) % 7);
  return t;
}

void dateModel(LCID lcid, const char *model, const SYSTEMTIME &t, const char *what) {
  wchar text[256];
  int r = lxDateToStringW(lcid, text, 256, wide(model).c_str(), &t);
  line("locale", "lxDateToStringW", format("lcid=%04x model=%s %s", static_cast<unsigned>(lcid), model, what).c_str(),
       r, written(text, r));
}

void strftimeOf(LCID lcid, const char *directive, const SYSTEMTIME &t, const char *what) {
  wchar text[256];
  int r = lxstrftimeW(lcid, text, 256, wide(directive).c_str(), &t);
  line("locale", "lxstrftimeW", format("lcid=%04x format=%s %s", static_cast<unsigned>(lcid), directive, what).c_str(),
       r, written(text, r));
}

// A locale value as the platform gives it; empty when the call fails.
std::basic_string<wchar> localeText(LCID lcid, talvex::win::LCTYPE type) {
  wchar text[256];
  int n = talvex::win::GetLocaleInfoW(lcid, type, text, 256);
  return n > 0 ? std::basic_string<wchar>(text, static_cast<std::size_t>(n - 1)) : std::basic_string<wchar>();
}

unsigned localeNumber(LCID lcid, talvex::win::LCTYPE type) {
  std::basic_string<wchar> text = localeText(lcid, type);
  unsigned value = 0;
  for (wchar c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

// Windows' grouping field from a grouping text: "3;0" is 3, "3;2;0" is 32.
unsigned groupingOf(LCID lcid, talvex::win::LCTYPE type) {
  std::basic_string<wchar> text = localeText(lcid, type);
  unsigned value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] < '1' || text[i] > '9') continue;
    if (i + 2 == text.size() && text[i] == '0') break;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

// Types beyond those of the platform header, by their Win32 values.
constexpr talvex::win::LCTYPE typeSShortDate = 0x1F, typeSLongDate = 0x20, typeSTimeFormat = 0x1003,
                              typeSDecimal = 0x0E, typeSThousand = 0x0F, typeSGrouping = 0x10,
                              typeIDigits = 0x11, typeILZero = 0x12, typeSCurrency = 0x14,
                              typeSMonDecimalSep = 0x16, typeSMonThousandSep = 0x17,
                              typeSMonGrouping = 0x18, typeICurrDigits = 0x19, typeINegCurr = 0x1C,
                              typeINegNumber = 0x1010, typeIDefaultAnsiCodePage = 0x1004;

void localeGroup(LCID lcid) {
  // Names of days (1 to 7 January 2024 are Monday to Sunday) and months.
  static const char *dayModels[] = {"Day", "DAY", "Dy"};
  static const char *dayDirectives[] = {"%a", "%A"};
  for (int day = 1; day <= 7; ++day) {
    SYSTEMTIME t = dateOf(2024, 1, day, 10, 0, 0);
    std::string what = format("day=%d", day);
    for (const char *m : dayModels) dateModel(lcid, m, t, what.c_str());
    for (const char *d : dayDirectives) strftimeOf(lcid, d, t, what.c_str());
  }
  static const char *monthModels[] = {"Month", "Mon"};
  static const char *monthDirectives[] = {"%b", "%B"};
  for (int month = 1; month <= 12; ++month) {
    SYSTEMTIME t = dateOf(2024, month, 15, 10, 0, 0);
    std::string what = format("month=%d", month);
    for (const char *m : monthModels) dateModel(lcid, m, t, what.c_str());
    for (const char *d : monthDirectives) strftimeOf(lcid, d, t, what.c_str());
  }
  // The designators, before noon and after.
  static const int hours[] = {9, 21};
  for (int hour : hours) {
    SYSTEMTIME t = dateOf(2024, 3, 5, hour, 7, 3);
    std::string what = format("hour=%d", hour);
    dateModel(lcid, "Am", t, what.c_str());
    dateModel(lcid, "pm", t, what.c_str());
    strftimeOf(lcid, "%p", t, what.c_str());
  }
  // Long date and time texts.
  static const SYSTEMTIME moments[] = {dateOf(2024, 3, 5, 9, 7, 3), dateOf(2009, 12, 31, 21, 45, 30)};
  static const char *momentNames[] = {"at=2024-03-05T09:07:03", "at=2009-12-31T21:45:30"};
  static const char *textDirectives[] = {"%c", "%x", "%X"};
  for (int i = 0; i < 2; ++i)
    for (const char *d : textDirectives) strftimeOf(lcid, d, moments[i], momentNames[i]);
  // The locale's own pictures as date models.
  struct Picture {
    talvex::win::LCTYPE type;
    const char *name;
  };
  static const Picture pictures[] = {
      {typeSShortDate, "SSHORTDATE"}, {typeSLongDate, "SLONGDATE"}, {typeSTimeFormat, "STIMEFORMAT"}};
  for (const Picture &p : pictures) {
    std::basic_string<wchar> picture = localeText(lcid, p.type);
    wchar model[256];
    int r = lxConvertDateFormatW(lcid, model, 256, picture.c_str());
    line("locale", "lxConvertDateFormatW", format("lcid=%04x picture=%s", static_cast<unsigned>(lcid), p.name).c_str(),
         r, hexUnits(picture.data(), static_cast<int>(picture.size())) + " -> " + written(model, r));
  }
  // Character sets: the locale's ANSI code page, its character set id and back; the sort of the
  // language.
  unsigned ansi = localeNumber(lcid, typeIDefaultAnsiCodePage);
  int id = lxgcsid(static_cast<int>(ansi));
  line("locale", "lxgcsid", format("lcid=%04x codepage=ansi", static_cast<unsigned>(lcid)).c_str(), id,
       format("%u", ansi));
  line("locale", "lxgcpid", format("lcid=%04x charset=ansi", static_cast<unsigned>(lcid)).c_str(),
       id > 0 ? lxgcpid(id) : id, "");
  LXHANDLE handle = lxldefault(lcid);
  for (int selector = 0; selector < 4; ++selector)
    line("locale", "lxlinfo", format("lcid=%04x selector=%d", static_cast<unsigned>(lcid), selector).c_str(),
         handle != nullptr ? lxlinfo(handle, selector) : -100, "");
  if (handle != nullptr) lxldestroy(handle);
}

void globalLocaleGroup() {
  static const int systemPages[] = {0, 1};
  for (int page : systemPages) {
    int id = lxgcsid(page);
    line("locale", "lxgcsid", format("codepage=%d", page).c_str(), id, "");
    line("locale", "lxgcpid", format("charset=of-codepage-%d", page).c_str(), id > 0 ? lxgcpid(id) : id, "");
  }
}

// ---- numbers ----

void floatModel(LCID lcid, double value, const char *valueName, const char *model) {
  wchar text[128];
  int r = lxFloatToStringW(lcid, text, 128, value, wide(model).c_str());
  line("number", "lxFloatToStringW",
       format("lcid=%04x value=%s model=%s", static_cast<unsigned>(lcid), valueName, model).c_str(), r,
       written(text, r));
}

void numberGroup(LCID lcid) {
  struct Value {
    double value;
    const char *name;
  };
  static const Value values[] = {{1234567.891, "1234567.891"}, {-1234.5, "-1234.5"}, {0.25, "0.25"}};
  static const char *models[] = {"9G999G999D999", "FM9G999G990D00", "L9G999G999D99", "C9G999G999D99",
                                 "FM9G999D99L", "FMC999G999D99", "S9G999G999D99", "99G99G99G999D9"};
  for (const Value &v : values)
    for (const char *m : models) floatModel(lcid, v.value, v.name, m);

  // The same through a decimal record read in a fixed locale.
  static const char *texts[] = {"1234567.891", "-42.5"};
  for (const char *t : texts) {
    unsigned char number[32] = {};
    int parsed = lxStrToKeldanNumberW(0x0409, wide(t).c_str(), -1, wide("9999999D999").c_str(), number);
    for (const char *m : models) {
      wchar text[128];
      int r = parsed > 0 ? lxKeldanNumberToStrW(lcid, text, 128, number, 0, wide(m).c_str()) : parsed;
      line("number", "lxKeldanNumberToStrW",
           format("lcid=%04x value=%s model=%s", static_cast<unsigned>(lcid), t, m).c_str(), r, written(text, r));
    }
  }

  // Integers with grouping.
  static const int integers[] = {0, 999, 1234, -1234567, 2147483647};
  for (int n : integers) {
    wchar text[64];
    int r = lxIntToStringW(lcid, text, 64, n, 0, 1);
    line("number", "lxIntToStringW", format("lcid=%04x value=%d group=1", static_cast<unsigned>(lcid), n).c_str(),
         r, written(text, r));
  }

  // Pictures filled from the locale.
  std::basic_string<wchar> decimal = localeText(lcid, typeSDecimal);
  std::basic_string<wchar> thousand = localeText(lcid, typeSThousand);
  std::basic_string<wchar> monDecimal = localeText(lcid, typeSMonDecimalSep);
  std::basic_string<wchar> monThousand = localeText(lcid, typeSMonThousandSep);
  std::basic_string<wchar> currency = localeText(lcid, typeSCurrency);
  NUMBERFMTW number{};
  number.NumDigits = localeNumber(lcid, typeIDigits);
  number.LeadingZero = localeNumber(lcid, typeILZero);
  number.Grouping = groupingOf(lcid, typeSGrouping);
  number.lpDecimalSep = decimal.data();
  number.lpThousandSep = thousand.data();
  number.NegativeOrder = localeNumber(lcid, typeINegNumber);
  CURRENCYFMTW money{};
  money.NumDigits = localeNumber(lcid, typeICurrDigits);
  money.LeadingZero = number.LeadingZero;
  money.Grouping = groupingOf(lcid, typeSMonGrouping);
  money.lpDecimalSep = monDecimal.data();
  money.lpThousandSep = monThousand.data();
  money.NegativeOrder = localeNumber(lcid, typeINegCurr);
  money.lpCurrencySymbol = currency.data();
  // The picture read from the locale goes with the output, so that a difference in it shows.
  auto text = [](const std::basic_string<wchar> &s) { return hexUnits(s.data(), static_cast<int>(s.size())); };
  std::string numberPicture = format("digits=%u lzero=%u grouping=%u neg=%u", number.NumDigits, number.LeadingZero,
                                     number.Grouping, number.NegativeOrder) +
                              " dec=" + text(decimal) + " thou=" + text(thousand);
  std::string moneyPicture = format("digits=%u lzero=%u grouping=%u neg=%u", money.NumDigits, money.LeadingZero,
                                    money.Grouping, money.NegativeOrder) +
                             " dec=" + text(monDecimal) + " thou=" + text(monThousand) + " cur=" + text(currency);
  static const int sizes[] = {20, 65};
  for (int size : sizes) {
    wchar model[128];
    int r = lxConvertNumberFormatW(lcid, model, size, &number);
    line("number", "lxConvertNumberFormatW", format("lcid=%04x size=%d", static_cast<unsigned>(lcid), size).c_str(),
         r, numberPicture + " -> " + written(model, r));
    r = lxConvertCurrencyFormatW(lcid, model, size, &money);
    line("number", "lxConvertCurrencyFormatW", format("lcid=%04x size=%d", static_cast<unsigned>(lcid), size).c_str(),
         r, moneyPicture + " -> " + written(model, r));
  }
}

// ---- case mapping ----

void caseGroup(LCID lcid) {
  LXHANDLE handle = lxldefault(lcid);
  if (handle == nullptr) {
    line("case", "lxldefault", format("lcid=%04x", static_cast<unsigned>(lcid)).c_str(), -100, "");
    return;
  }
  static const struct {
    int flag;
    const char *name;
  } operations[] = {{LXMAP_UPPERCASE, "upper"}, {LXMAP_LOWERCASE, "lower"}};
  for (const auto &op : operations) {
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
      wchar src[1] = {static_cast<wchar>(u)};
      wchar dest[4] = {};
      int r = lxMapStringW(handle, op.flag | LXMAP_LENGTHGIVEN, dest, 4, src, 1);
      line("case", "lxMapStringW", format("lcid=%04x %s u=%04x", static_cast<unsigned>(lcid), op.name, u).c_str(), r,
           written(dest, r));
    }
  }
  lxldestroy(handle);
}

// ---- code pages ----

struct ByteFeed {
  unsigned char bytes[4];
  int count;
  int next;
};

int LXAPI feedByte(void *context) {
  auto *feed = static_cast<ByteFeed *>(context);
  return feed->next < feed->count ? feed->bytes[feed->next++] : 0xFF;
}

struct ByteSink {
  unsigned char bytes[8];
  int count;
};

int LXAPI sinkByte(void *context, int byte) {
  auto *sink = static_cast<ByteSink *>(context);
  if (sink->count < 8) sink->bytes[sink->count++] = static_cast<unsigned char>(byte);
  return 0;
}

void fromBytes(const char *group, int codePage, const unsigned char *bytes, int count) {
  std::string input = format("cp=%d bytes=%s", codePage, hexBytes(bytes, count).c_str());
  ByteFeed feed{{}, count, 0};
  std::memcpy(feed.bytes, bytes, static_cast<std::size_t>(count));
  int end = -1;
  unsigned unit = lxwget(codePage, feedByte, &feed, &end);
  line(group, "lxwget", input.c_str(), static_cast<long>(unit), format("end=%d read=%d", end, feed.next));
  ByteSink sink{{}, 0};
  int n = lxwput(codePage, static_cast<int>(unit), sinkByte, &sink);
  line(group, "lxwput", format("cp=%d of=%s", codePage, hexBytes(bytes, count).c_str()).c_str(), n,
       hexBytes(sink.bytes, sink.count));
  char dest[8] = {};
  int r = lxgcnv(dest, 8, codePage, reinterpret_cast<const char *>(bytes), count, codePage);
  line(group, "lxgcnv", input.c_str(), r, r > 0 ? hexBytes(reinterpret_cast<unsigned char *>(dest), r) : "");
}

void codePageGroup(const CodePage &page, bool everyUnit) {
  char group[16];
  std::snprintf(group, sizeof group, "cp%d", page.codePage);
  for (int b = 0; b < 256; ++b) {
    unsigned char one = static_cast<unsigned char>(b);
    fromBytes(group, page.codePage, &one, 1);
  }
  if (page.doubleByte) {
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x00; trail <= 0xFF; ++trail) {
        unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
        fromBytes(group, page.codePage, pair, 2);
      }
    }
  }
  // Every UCS-2 unit into the page: exact and best-fit mappings, as a group of its own ("cp1252u").
  if (everyUnit) {
    std::snprintf(group, sizeof group, "cp%du", page.codePage);
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
      ByteSink sink{{}, 0};
      int n = lxwput(page.codePage, static_cast<int>(u), sinkByte, &sink);
      line(group, "lxwput", format("cp=%d u=%04x", page.codePage, u).c_str(), n, hexBytes(sink.bytes, sink.count));
    }
  }
}

bool wanted(int argc, char **argv, const char *group) {
  if (argc <= 2) return true;
  for (int i = 2; i < argc; ++i)
    if (std::strcmp(argv[i], group) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fputs("usage: conformance <data directory/> [locale|number|case|codepage|units ...]\n", stderr);
    return 2;
  }
  static char buffer[1 << 16];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  std::string dir = argv[1];
  if (!writeLinguisticData(dir)) {
    std::fprintf(stderr, "conformance: cannot write the linguistic data into %s\n", dir.c_str());
    return 1;
  }
  talvex::win::SetEnvironmentVariableA("KDN_NLS", dir.c_str());
  talvex::win::SetEnvironmentVariableA("NLS_SORT", nullptr);

  if (wanted(argc, argv, "locale")) {
    globalLocaleGroup();
    for (LCID lcid : lcids) localeGroup(lcid);
  }
  if (wanted(argc, argv, "number"))
    for (LCID lcid : lcids) numberGroup(lcid);
  if (wanted(argc, argv, "case")) {
    caseGroup(0x0409);
    caseGroup(0x041F);
  }
  bool units = wanted(argc, argv, "units");
  if (wanted(argc, argv, "codepage") || units)
    for (const CodePage &page : codePages) codePageGroup(page, units);
  std::fflush(out);
  return 0;
}
