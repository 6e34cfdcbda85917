// UTF-8 both ways. Any UCS-2 text goes to UTF-8 and comes back unit for unit; any byte text
// converts within the capacity given, and converting it in two pieces (the unconsumed tail handed
// in again) gives what one call gives.
#include "fuzz_support.h"

using namespace talvex;
using namespace talvex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  const std::size_t capacity = pickCapacity(in, 2000);
  const std::size_t split = in.u16();
  const bool asUnits = in.flag();
  const std::string bytes = in.rest();

  if (asUnits) {
    // UCS-2 to UTF-8 and back.
    std::basic_string<wchar> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      units.push_back(static_cast<wchar>(static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    const auto count = static_cast<unsigned>(units.size());

    Guarded<unsigned char> small(capacity);
    unsigned left = 0xDEADBEEF;
    unsigned written = lxUCS2ToUTF8(small.get(), static_cast<unsigned>(capacity), units.data(), count, &left);
    record(written);
    FUZZ_CHECK(small.intact());
    FUZZ_CHECK(written <= capacity);
    FUZZ_CHECK(left <= count);

    Guarded<unsigned char> whole(3 * units.size());
    written = lxUCS2ToUTF8(whole.get(), 3 * count, units.data(), count, &left);
    record(written);
    FUZZ_CHECK(whole.intact());
    FUZZ_CHECK(left == 0);
    Guarded<wchar> back(units.size());
    unsigned bytesLeft = 0xDEADBEEF;
    unsigned read = lxUTF8ToUCS2(back.get(), count, whole.get(), written, &bytesLeft);
    record(read);
    FUZZ_CHECK(back.intact());
    FUZZ_CHECK(bytesLeft == 0);
    FUZZ_CHECK(read == count);
    FUZZ_CHECK(std::memcmp(back.get(), units.data(), units.size() * sizeof(wchar)) == 0);
    return 0;
  }

  // UTF-8 to UCS-2, whole and in two pieces.
  const auto *in8 = reinterpret_cast<const unsigned char *>(bytes.data());
  const auto length = static_cast<unsigned>(bytes.size());
  Guarded<wchar> out(capacity);
  unsigned left = 0xDEADBEEF;
  unsigned written = lxUTF8ToUCS2(out.get(), static_cast<unsigned>(capacity), in8, length, &left);
  record(written);
  FUZZ_CHECK(out.intact());
  FUZZ_CHECK(written <= capacity);
  FUZZ_CHECK(left <= length);
  // A sequence gives at least one unit for each three bytes it takes, at most one for each byte.
  FUZZ_CHECK(written <= length - left);
  FUZZ_CHECK(length - left <= 3 * written);

  // With room for every unit, two calls over the pieces match one call over the whole.
  Guarded<wchar> once(bytes.size());
  unsigned onceLeft = 0;
  unsigned onceWritten = lxUTF8ToUCS2(once.get(), length, in8, length, &onceLeft);
  record(onceWritten);
  FUZZ_CHECK(once.intact());
  const unsigned cut = length == 0 ? 0 : static_cast<unsigned>(split % (length + 1));
  Guarded<wchar> pieces(bytes.size());
  unsigned firstLeft = 0;
  unsigned first = lxUTF8ToUCS2(pieces.get(), length, in8, cut, &firstLeft);
  record(first);
  unsigned consumed = cut - firstLeft;
  FUZZ_CHECK(firstLeft <= cut);
  // Hand the unconsumed tail in again with the rest of the text.
  unsigned secondLeft = 0;
  unsigned second = lxUTF8ToUCS2(pieces.get() + first, length - first, in8 + consumed, length - consumed,
                                 &secondLeft);
  record(second);
  FUZZ_CHECK(pieces.intact());
  // The first call may have stopped at an invalid sequence inside its piece; then the second
  // stops there too, so both runs end at the same place.
  FUZZ_CHECK(first + second == onceWritten);
  FUZZ_CHECK(secondLeft == onceLeft);
  FUZZ_CHECK(std::memcmp(pieces.get(), once.get(), onceWritten * sizeof(wchar)) == 0);
  return 0;
}
