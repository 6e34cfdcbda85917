// support.cpp: helpers shared by the test programs.
#include "support/support.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace talvex::test {

namespace fs = std::filesystem;

// Gives the tests environment changes and temporary directories that are undone when their objects
// go, conversions between UTF-8 and UTF-16, and the place of the bundled data. ScopedEnv saves a
// variable before changing it, so guards on one variable must end in reverse order of creation.
// TempDir owns its directory and deletes it with all its contents.
ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  char buffer[4096];
  win::DWORD n = win::GetEnvironmentVariableA(name_.c_str(), buffer, sizeof buffer);
  // When the value doesn't fit, the call returns the size it needs, so the second test keeps an
  // unfilled buffer from being used.
  if (n > 0 && n < sizeof buffer) old_ = std::string(buffer, n);
  win::SetEnvironmentVariableA(name_.c_str(), value ? value->c_str() : nullptr);
}

ScopedEnv::~ScopedEnv() { win::SetEnvironmentVariableA(name_.c_str(), old_ ? old_->c_str() : nullptr); }

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / ("talvex-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::error_code error;
    // This is false for a directory that already exists, so a name in use is never shared; the
    // loop tries another.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.string();
      return;
    }
  }
  std::abort();
}

TempDir::~TempDir() {
  std::error_code error;
  fs::remove_all(path_, error);
}

std::string TempDir::write(std::string_view name, const std::vector<std::uint8_t> &bytes) const {
  fs::path file = fs::path(path_) / std::string(name);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

std::basic_string<wchar> wide(std::string_view utf8) {
  std::basic_string<wchar> out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    int extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else { cp = c & 0x07; extra = 3; }
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    if (cp >= 0x10000) {
      // For U+1F600 the rest is 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<wchar>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar>(cp));
    }
  }
  return out;
}

std::string narrow(std::basic_string_view<wchar> text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = static_cast<char16_t>(text[i]);
    // A surrogate without its partner isn't combined and is written as three bytes: a lone D800
    // becomes ED A0 80.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size()) {
      char32_t low = static_cast<char16_t>(text[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) { out += static_cast<char>(0xE0 | (cp >> 12)); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
    else { out += static_cast<char>(0xF0 | (cp >> 18)); out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F)); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
  }
  return out;
}

std::string bundledDataDir() {
  const char *env = std::getenv("TALVEX_TEST_DATA");
  fs::path dir = env != nullptr ? fs::path(env) : fs::path(TALVEX_BINARY_DIR) / "data";
  std::error_code error;
  // An empty result means the boot file wasn't found. A directory given by the variable is final;
  // the build directory isn't tried after it.
  return fs::is_regular_file(dir / "LX1BOOT.D", error) ? dir.string() : std::string();
}

}  // namespace talvex::test
