// Windows number and currency pictures into number format models, both forms, with every field
// and the output size taken from the input: nothing is written outside the output.
#include "fuzz_support.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

// Each byte goes over by value with no code page. Where char is signed, byte 0x82 becomes 0xFF82
// in a 16-bit unit, so the wide forms also meet units above 0xFF.
template <typename C>
std::basic_string<C> as(const std::string &s) {
  return std::basic_string<C>(s.begin(), s.end());
}

// Any count from 0 up passes, and of the negative results just these four; a -1 fails.
void checkStatus(int r) {
  record(r);
  FUZZ_CHECK(r >= 0 || r == -4 || r == -6 || r == -8 || r == -9);
}

// The output with guard units before it too: a picture is written from both ends.
template <typename C>
struct TwoSided {
  // For size 5 the block holds 21 units: 0 to 15 stay untouched and the call gets 16 to 20. Size 0
  // still leaves a valid pointer at the end of the front guard.
  explicit TwoSided(std::size_t size) : block(size + 16) {}
  C *get() { return block.get() + 16; }
  bool intact() const {
    // The block counts these 16 units as ordinary room, so its own check does not cover them.
    for (std::size_t i = 0; i < 16; ++i)
      if (block[i] != Guarded<C>::marker) return false;
    return block.intact();
  }
  Guarded<C> block;
};

void pictures(Input &in, LCID lcid) {
  // These strings must outlive the calls below, because the format structures hold pointers into
  // them.
  const std::string decimal = terminated(in.bytes(8)), thousand = terminated(in.bytes(8)),
                    symbol = terminated(in.bytes(8));
  const auto wdecimal = as<wchar>(decimal), wthousand = as<wchar>(thousand), wsymbol = as<wchar>(symbol);
  // The ranges run past what Windows defines, so that refusals are reached too: digits go to 11
  // where 9 is the last valid count, and the positive order to 5 where 3 is the last.
  const std::uint32_t digits = in.u8() % 12, zero = in.u8() % 3, grouping = in.u8() % 40,
                      negative = in.u8() % 18, positive = in.u8() % 6;
  const int size = static_cast<int>(pickCapacity(in, 200));
  // About one input in 256 passes a null pointer: the decimal separator for numbers, the symbol
  // for currency.
  const bool nulls = in.u8() == 0xFF;
  const std::size_t which = in.pick(4);
  // Printed before the conversion runs, so the arguments are already out if the call crashes.
  if (std::getenv("TALVEX_FUZZ_TRACE") != nullptr) {
    std::fprintf(stderr, "picture %zu lcid %04x size %d digits %u zero %u grouping %u negative %u positive %u nulls %d\n",
                 which, static_cast<unsigned>(lcid), size, digits, zero, grouping, negative, positive, nulls);
    for (const std::string *t : {&decimal, &thousand, &symbol}) {
      std::fprintf(stderr, "  text:");
      // The unsigned type keeps byte 0x82 printing as 82 instead of a sign-extended ffffff82.
      for (unsigned char c : *t) std::fprintf(stderr, " %02x", c);
      std::fprintf(stderr, "\n");
    }
  }
  switch (which) {
    case 0: {
      // The structure's text fields are pointers to non-const, hence the casts. Numbers have no
      // positive order or symbol, so those two values go unused here.
      NUMBERFMTA f{digits, zero, grouping, nulls ? nullptr : const_cast<char *>(decimal.c_str()),
                   const_cast<char *>(thousand.c_str()), negative};
      TwoSided<char> out(static_cast<std::size_t>(size));
      checkStatus(lxConvertNumberFormatA(lcid, out.get(), size, &f));
      FUZZ_CHECK(out.intact());
      break;
    }
    case 1: {
      NUMBERFMTW f{digits, zero, grouping, nulls ? nullptr : const_cast<wchar *>(wdecimal.c_str()),
                   const_cast<wchar *>(wthousand.c_str()), negative};
      TwoSided<wchar> out(static_cast<std::size_t>(size));
      checkStatus(lxConvertNumberFormatW(lcid, out.get(), size, &f));
      FUZZ_CHECK(out.intact());
      break;
    }
    case 2: {
      CURRENCYFMTA f{digits, zero, grouping, const_cast<char *>(decimal.c_str()),
                     const_cast<char *>(thousand.c_str()), negative, positive,
                     nulls ? nullptr : const_cast<char *>(symbol.c_str())};
      TwoSided<char> out(static_cast<std::size_t>(size));
      checkStatus(lxConvertCurrencyFormatA(lcid, out.get(), size, &f));
      FUZZ_CHECK(out.intact());
      break;
    }
    default: {
      CURRENCYFMTW f{digits, zero, grouping, const_cast<wchar *>(wdecimal.c_str()),
                     const_cast<wchar *>(wthousand.c_str()), negative, positive,
                     nulls ? nullptr : const_cast<wchar *>(wsymbol.c_str())};
      TwoSided<wchar> out(static_cast<std::size_t>(size));
      checkStatus(lxConvertCurrencyFormatW(lcid, out.get(), size, &f));
      FUZZ_CHECK(out.intact());
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  // The locale takes its bytes first, since the argument is evaluated before the body reads from
  // the same input.
  pictures(in, pickLocale(in));
  return 0;
}
