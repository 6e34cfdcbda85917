// tour.cpp: the C++ interface of TALVEX (talvex.hpp) in one small program.
//
// It prints, in this order:
//   1. six German words in the order of the default sort of LCID 0x0407 (from the bundled
//      linguistic data), sorted as UTF-8 strings with talvex::Comparator: umlauts sort with their
//      base letters and case comes second;
//   2. the sort key of "Öl" in hex;
//   3. 5 March 1996, 13:04 written under the date model "Dy DD-Mon-YYYY HH24:MI" (en-US)
//      and read back under the same model;
//   4. 1234567.891 written under the number model "FML9G999G999D99" (en-US), and the number read
//      back from that text, as its value and as its record bytes;
//   5. the code page 932 text for "あい" converted to UTF-8, as bytes in hex;
//   6. the error that a refused number model raises: its status code and name.
#include <talvex.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void printHex(const char *label, const unsigned char *bytes, std::size_t count) {
  std::printf("%s", label);
  for (std::size_t i = 0; i < count; ++i) std::printf(" %02X", static_cast<unsigned>(bytes[i]));
  std::printf("\n");
}

}  // namespace

int main() {
  try {
    // 1. Linguistic sorting.
    talvex::Locale german = talvex::Locale::forLanguage(0x0407);
    std::vector<std::string> words = {"Zürich", "zebra", "Öl", "Äpfel", "apfel", "Ofen"};
    std::sort(words.begin(), words.end(), talvex::Comparator(german));
    std::printf("sorted:");
    for (const std::string &w : words) std::printf(" %s", w.c_str());
    std::printf("\n");

    // 2. A sort key.
    std::vector<std::byte> key = talvex::sortKey(german, std::u16string_view(u"Öl"));
    printHex("key of Öl:", reinterpret_cast<const unsigned char *>(key.data()), key.size());

    // 3. A date to text and back.
    SYSTEMTIME time{};
    time.wYear = 1996;
    time.wMonth = 3;
    time.wDay = 5;
    time.wDayOfWeek = 2;
    time.wHour = 13;
    time.wMinute = 4;
    const std::u16string model = u"Dy DD-Mon-YYYY HH24:MI";
    std::u16string text = talvex::formatDate(0x0409, time, model);
    std::printf("date: %s\n", talvex::toUtf8(text).c_str());
    SYSTEMTIME back = talvex::parseDate(0x0409, text, model, time);
    std::printf("read back: %04u-%02u-%02u %02u:%02u\n", back.wYear, back.wMonth, back.wDay, back.wHour,
                back.wMinute);

    // 4. A number to text and back.
    std::u16string amount = talvex::formatNumber(0x0409, 1234567.891, u"FML9G999G999D99");
    std::printf("number: %s\n", talvex::toUtf8(amount).c_str());
    talvex::ParsedNumber number = talvex::parseNumber(0x0409, amount, u"FML9G999G999D99");
    std::printf("read back: %.2f\n", talvex::parseFloat(0x0409, amount, u"FML9G999G999D99"));
    printHex("record:", number.number.data(), number.number.size());

    // 5. Code pages.
    std::string utf8 = talvex::convert("\x82\xa0\x82\xa2", 932, 65001);
    printHex("932 -> UTF-8:", reinterpret_cast<const unsigned char *>(utf8.data()), utf8.size());

    // 6. Errors are exceptions that carry the status code.
    try {
      talvex::formatNumber(0x0409, 1.0, u"9,999D99");
    } catch (const talvex::Error &e) {
      std::printf("refused model: %d %s\n", e.code(), e.name());
    }
  } catch (const talvex::Error &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
