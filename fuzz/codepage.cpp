// Code page conversion in every supported code page, both directions: whole texts with lxgcnv
// (into and out of UCS-2's stand-ins UTF-8 and the page itself), and one character at a time
// with lxwget and lxwput. Outputs stay within the size given; a byte source past its end reads as
// the end of input.
#include "fuzz_support.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

// Every code page of the platform, the special values, and some that name nothing.
constexpr int codePages[] = {437,   720,   737,   775,   850,   852,   855,   857,   860,  861,
                             862,   863,   865,   866,   869,   874,   932,   936,   949,  950,
                             1250,  1251,  1252,  1253,  1254,  1255,  1256,  1257,  1258, 20127,
                             28591, 28592, 28595, 28605, 65001, 0,     1,     3,     42,   65000,
                             54936, 12345, -1};

struct ByteSource {
  const unsigned char *bytes;
  std::size_t size;
  std::size_t at;
  std::size_t calls;
};

int LXAPI nextByte(void *context) {
  auto *s = static_cast<ByteSource *>(context);
  ++s->calls;
  // Past the end the source keeps saying "end of input".
  return s->at < s->size ? s->bytes[s->at++] : 0xFF;
}

struct ByteSink {
  unsigned char bytes[16];
  int count;
};

int LXAPI putByte(void *context, int byte) {
  auto *s = static_cast<ByteSink *>(context);
  // The sink receives each byte as a signed char value widened to int.
  FUZZ_CHECK(byte >= -128 && byte <= 127);
  if (s->count < 16) s->bytes[s->count] = static_cast<unsigned char>(byte);
  ++s->count;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  const int page = in.pickOf(codePages);
  const int other = in.pickOf(codePages);
  const std::size_t capacity = pickCapacity(in, 2000);
  const bool fromPage = in.flag();
  const std::string text = in.rest();
  const int length = static_cast<int>(text.size());

  // The whole text, from one page into another (or into itself), at the size given and with room
  // to spare.
  const int source = fromPage ? page : other, target = fromPage ? other : page;
  {
    Guarded<char> out(capacity);
    int r = lxgcnv(out.get(), static_cast<int>(capacity), target, text.data(), length, source);
    record(r);
    FUZZ_CHECK(out.intact());
    FUZZ_CHECK(r == -1 || r == -8 || r == -9 || r >= 0);
    if (capacity > 0 && r >= 0) FUZZ_CHECK(static_cast<std::size_t>(r) <= capacity);
    if (length <= 0) FUZZ_CHECK(r == -9);
  }
  {
    // The bytes that a page gives for a UCS-2 text: the source is taken as UTF-8 text here.
    Guarded<char> out(capacity);
    int r = lxgcnv(out.get(), static_cast<int>(capacity), page, text.data(), length, 65001);
    record(r);
    FUZZ_CHECK(out.intact());
    if (capacity > 0 && r >= 0) FUZZ_CHECK(static_cast<std::size_t>(r) <= capacity);
  }

  // One character at a time: read the text with lxwget and write each unit back with lxwput.
  ByteSource src{reinterpret_cast<const unsigned char *>(text.data()), text.size(), 0, 0};
  for (int reads = 0; reads <= length; ++reads) {
    int endFlag = 12345;
    const std::size_t before = src.at;
    unsigned short unit = lxwget(page, nextByte, &src, &endFlag);
    record(unit);
    FUZZ_CHECK(endFlag == 0 || endFlag == 1);
    // A character is at most a few bytes; the source is never asked for more.
    FUZZ_CHECK(src.at - before <= 4);
    if (endFlag == 1) {
      FUZZ_CHECK(unit == 0xFFFF);
      break;
    }
    ByteSink sink{{}, 0};
    int n = lxwput(page, unit, putByte, &sink);
    record(n);
    FUZZ_CHECK(n == sink.count);
    FUZZ_CHECK(n >= 0 && n <= 6);
  }
  FUZZ_CHECK(src.at <= text.size());

  // Every unit of the input, as UCS-2, written to both pages.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int unit = static_cast<unsigned char>(text[i]) | (static_cast<unsigned char>(text[i + 1]) << 8);
    for (int p : {page, other}) {
      ByteSink sink{{}, 0};
      int n = lxwput(p, unit, putByte, &sink);
      record(n);
      FUZZ_CHECK(n == sink.count);
      FUZZ_CHECK(n >= 0 && n <= 6);
    }
  }

  short ratio = lxgratio(page, other);

  record(ratio);
  FUZZ_CHECK(ratio >= 0);
  return 0;
}
