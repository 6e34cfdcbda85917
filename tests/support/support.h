// support.h: helpers shared by the test programs.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvex::test {

// Sets (or, with nullopt, removes) an environment variable of this process for the platform layer
// and the library; the destructor puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A fresh directory under the system's temporary directory, removed with its files at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  // Writes `bytes` to the file `name` inside the directory and returns its full path.
  std::string write(std::string_view name, const std::vector<std::uint8_t> &bytes) const;

 private:
  std::string path_;
};

// UCS-2 text of the platform's unit type from UTF-8, and back.
std::basic_string<wchar> wide(std::string_view utf8);
std::string narrow(std::basic_string_view<wchar> text);

// The directory of the bundled, compiled sort data of this build, with its boot file (empty when
// it was not built).
std::string bundledDataDir();

}  // namespace talvex::test
