// fuzz_support.h: what the fuzz targets share: a reader that takes typed values from the fuzzer's
// bytes, output buffers with guard units after the capacity a call was given, and a check that
// stops the run with a message when a property does not hold.
#pragma once

#include "platform/win32.h"
#include "talvex.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace talvex::fuzz {

// A transcript of what one input made the library do: the results the targets record and the
// contents of every output buffer when it goes, folded into one 64-bit digest. The replays of the
// corpora (tests/replay) compare the transcripts of two builds; under libFuzzer there is none.
struct Transcript {
  std::uint64_t digest = 14695981039346656037ull;
  std::FILE *trace = nullptr;  // when set, each record is also written there in hexadecimal
  void add(const void *bytes, std::size_t size) {
    const auto *p = static_cast<const unsigned char *>(bytes);
    for (std::size_t i = 0; i < size; ++i) digest = (digest ^ p[i]) * 1099511628211ull;
    if (trace) {
      for (std::size_t i = 0; i < size; ++i) std::fprintf(trace, "%02x", p[i]);
      std::fprintf(trace, "\n");
    }
  }
};
inline Transcript *&currentTranscript() {
  static Transcript *transcript = nullptr;
  return transcript;
}
inline void recordBytes(const void *bytes, std::size_t size) {
  if (Transcript *t = currentTranscript()) t->add(bytes, size);
}
// A result: an integer as 64 bits (the same on every platform), a pointer as whether it is null
// (its address is the run's own), a floating-point value by its shortest exact digits.
template <typename T>
void record(const T &value) {
  if (currentTranscript() == nullptr) return;
  if constexpr (std::is_pointer_v<T>) {
    const unsigned char found = value != nullptr;
    recordBytes(&found, 1);
  } else if constexpr (std::is_floating_point_v<T>) {
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    recordBytes(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  } else {
    const auto wide = static_cast<std::int64_t>(value);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(wide) >> (8 * i));
    recordBytes(bytes, 8);
  }
}

// Stops the run: libFuzzer keeps the input that got here as a crash.
[[noreturn]] inline void fail(const char *what, const char *file, int line) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
  std::abort();
}
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::talvex::fuzz::fail(#condition, __FILE__, __LINE__))

// Takes values from the front of the input; past its end every value is 0 and every text empty.
class Input {
 public:
  Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  std::size_t left() const { return size_ - pos_; }

  std::uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(u16()) | (static_cast<std::uint32_t>(u16()) << 16); }
  bool flag() { return (u8() & 1) != 0; }
  // One of `count` choices.
  std::size_t pick(std::size_t count) { return count == 0 ? 0 : u8() % count; }
  template <typename T, std::size_t N>
  const T &pickOf(const T (&table)[N]) {
    return table[pick(N)];
  }

  // A byte text: a length byte (up to `longest`), then that many bytes.
  std::string bytes(std::size_t longest = 255) {
    std::size_t n = u8();
    if (n > longest) n = n % (longest + 1);
    n = n < left() ? n : left();
    std::string s(reinterpret_cast<const char *>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  // A UCS-2 text: a length byte, then that many units of two bytes each.
  std::basic_string<wchar> units(std::size_t longest = 255) {
    std::size_t n = u8();
    if (n > longest) n = n % (longest + 1);
    std::basic_string<wchar> s;
    for (std::size_t i = 0; i < n && !empty(); ++i) s.push_back(static_cast<wchar>(u16()));
    return s;
  }
  // Everything that is left, as bytes.
  std::string rest() {
    std::string s(reinterpret_cast<const char *>(data_ + pos_), left());
    pos_ = size_;
    return s;
  }

 private:
  const std::uint8_t *data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A narrow text from ASCII, for the models and formats the targets also use whole.
inline std::basic_string<wchar> widen(const char *ascii) {
  std::basic_string<wchar> s;
  for (; *ascii; ++ascii) s.push_back(static_cast<wchar>(static_cast<unsigned char>(*ascii)));
  return s;
}

// A text with its terminating NUL, cut at the first NUL inside it (what a NUL-terminated argument
// sees anyway).
template <typename C>
std::basic_string<C> terminated(std::basic_string<C> s) {
  auto at = s.find(C(0));
  if (at != std::basic_string<C>::npos) s.resize(at);
  return s;
}

// An output buffer of `capacity` units followed by guard units; intact() says that nothing was
// written past the capacity. The buffer itself starts filled with a marker value too, so that a
// result can be compared with what was written.
template <typename C>
class Guarded {
 public:
  static constexpr std::size_t guardUnits = 16;
  static constexpr C marker = static_cast<C>(0x5A);

  explicit Guarded(std::size_t capacity) : capacity_(capacity), units_(capacity + guardUnits, marker) {}
  // What the call left in the buffer goes into the transcript, unit by unit in little-endian order.
  ~Guarded() {
    if (currentTranscript() == nullptr) return;
    for (C unit : units_) {
      const auto value = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<C>>(unit));
      unsigned char bytes[sizeof(C)];
      for (std::size_t i = 0; i < sizeof(C); ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
      recordBytes(bytes, sizeof(C));
    }
  }
  Guarded(const Guarded &) = delete;
  Guarded &operator=(const Guarded &) = delete;
  C *get() { return units_.data(); }
  std::size_t capacity() const { return capacity_; }
  bool intact() const {
    for (std::size_t i = capacity_; i < units_.size(); ++i)
      if (units_[i] != marker) return false;
    return true;
  }
  const C &operator[](std::size_t i) const { return units_[i]; }

 private:
  std::size_t capacity_;
  std::vector<C> units_;
};

// A copy of a text in a heap block of exactly its size (with a NUL after it when asked), so that
// the address sanitizer sees every read past its end.
template <typename C>
class Exact {
 public:
  Exact(const std::basic_string<C> &text, bool withNul)
      : size_(text.size() + (withNul ? 1 : 0)), units_(new C[size_ == 0 ? 1 : size_]) {
    std::copy(text.begin(), text.end(), units_.get());
    if (withNul) units_[text.size()] = C(0);
  }
  C *get() { return size_ == 0 ? nullptr : units_.get(); }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  std::unique_ptr<C[]> units_;
};

// The locales the targets work in: those the tests use on both platforms, some with other code
// pages and calendars, and an LCID that names no locale.
inline constexpr LCID fuzzLocales[] = {0x0409, 0x0407, 0x040C, 0x0411, 0x0804, 0x0404, 0x0412,
                                       0x0419, 0x041F, 0x0401, 0x040D, 0x041E, 0x0408, 0x0415,
                                       0x0809, 0x0C0A, 0x0000, 0x7F7F};

inline LCID pickLocale(Input &in) {
  std::uint8_t choice = in.u8();
  if (choice == 0xFF) return in.u32();  // now and then any value at all
  return fuzzLocales[choice % (sizeof fuzzLocales / sizeof fuzzLocales[0])];
}

// A capacity for an output: mostly small (where the edges are), sometimes larger.
inline std::size_t pickCapacity(Input &in, std::size_t largest = 600) {
  std::uint8_t c = in.u8();
  if (c < 200) return c % 64;
  return c % 8 == 0 ? 0 : (in.u16() % (largest + 1));
}

// Points the library at the bundled data of this build, once.
inline void useBundledData() {
  static const bool done = [] {
    win::SetEnvironmentVariableA("KDN_NLS", TALVEX_FUZZ_DATA_DIR);
    return true;
  }();
  (void)done;
}

}  // namespace talvex::fuzz
