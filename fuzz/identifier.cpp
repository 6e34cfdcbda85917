// Identifier validation, both forms, over any text (and over long ones, where the ANSI form holds
// the length in 16 bits). An answer is 0 or 1; over ASCII text it is the rule itself: a letter
// first, then letters, digits, '_', '$' and '#'.
#include "fuzz_support.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

int asciiRule(const std::string &s) {
  auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (s.empty() || !letter(static_cast<unsigned char>(s[0]))) return 0;
  for (unsigned char c : s)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$' && c != '#') return 0;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  const LCID lcid = pickLocale(in);
  const std::uint8_t shape = in.u8();
  std::string bytes = terminated(in.rest());
  if (shape % 8 == 0 && !bytes.empty()) {
    // Repeat the text to a length near a 16-bit boundary.
    const std::size_t target = (shape & 0x80 ? 65536 : 32768) - 8 + (shape >> 3) % 16;
    std::string longer;
    while (longer.size() < target) longer += bytes;
    longer.resize(target);
    bytes = longer;
  }
  bool ascii = true;
  for (unsigned char c : bytes) ascii = ascii && c < 0x80;

  Exact<char> a(bytes, true);
  const int ansi = lxValidateKeldanIdA(lcid, a.get());
  record(ansi);
  FUZZ_CHECK(ansi == 0 || ansi == 1);

  std::basic_string<wchar> units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    units.push_back(static_cast<wchar>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  units = terminated(units);
  Exact<wchar> w(units, true);
  const int wide = lxValidateKeldanIdW(w.get());
  record(wide);
  FUZZ_CHECK(wide == 0 || wide == 1);

  if (ascii) {
    std::basic_string<wchar> asWide(bytes.begin(), bytes.end());
    Exact<wchar> w2(asWide, true);
    FUZZ_CHECK(lxValidateKeldanIdW(w2.get()) == asciiRule(bytes));
    // The ANSI form judges short ASCII names alike in every locale that has a code page.
    if (bytes.size() < 32768 && (lcid == 0x0409 || lcid == 0x0407 || lcid == 0x0411))
      FUZZ_CHECK(ansi == asciiRule(bytes));
  }
  return 0;
}
