// cxx_fixture.h: what the tests of the C++ interface share: a data directory with three small
// sorts, and helpers to make the same call through the C interface for comparison.
#pragma once

#include "support/lingfixture.h"
#include "talvex.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace talvex::test {

inline constexpr LCID enUS = 0x0409;
inline constexpr LCID deDE = 0x0407;

// The UCS-2 pointer of a text, as the C interface takes it.
inline const LXWCHAR *lx(const std::u16string &text) { return reinterpret_cast<const LXWCHAR *>(text.c_str()); }
inline LXWCHAR *lx(std::u16string &text) { return reinterpret_cast<LXWCHAR *>(text.data()); }

// Sort ids of the directory below.
inline constexpr std::uint16_t miniId = 1;   // letters weighed alphabetically, case at the secondary level
inline constexpr std::uint16_t wideId = 2;   // every weight 8 bytes long
inline constexpr std::uint16_t emptyId = 3;  // no primary table, empty keys

// MINI: primary page 0 gives 'a'..'z' and 'A'..'Z' the weights 0x10..0x29 (case folded), every
// other unit of the page its low byte; secondary page 0 gives upper-case letters 2, all else 1.
// Attribute bytes 7, 1, 0, 9 (byte 1 is the linguistic search's divisor).
inline SortFile miniSort() {
  SortFile s;
  s.sortId = miniId;
  s.infoBytes = {7, 1, 0, 9};
  s.primary = std::vector<Page>{makePageOf(0, [](unsigned low) {
    if (low >= 'a' && low <= 'z') return 0x10 + (low - 'a');
    if (low >= 'A' && low <= 'Z') return 0x10 + (low - 'A');
    return low;
  })};
  s.secondary = std::vector<Page>{makePageOf(0, [](unsigned low) { return low >= 'A' && low <= 'Z' ? 2 : 1; })};
  return s;
}

// WIDE: page 0 with 8-byte weights, so a key takes more than four bytes a character.
inline SortFile wideSort() {
  SortFile s;
  s.sortId = wideId;
  s.infoBytes = {0, 1, 0, 0};
  Page p = makePage(0, 8);
  for (unsigned low = 0; low < p.weights.size(); ++low) p.weights[low] = static_cast<std::uint8_t>(low | 1);
  s.primary = std::vector<Page>{p};
  return s;
}

// EMPTY: no primary page table and sortFlags bit 0: every key is empty.
inline SortFile emptySort() {
  SortFile s;
  s.sortId = emptyId;
  s.sortFlags = 1;
  s.infoBytes = {0, 1, 0, 0};
  return s;
}

inline BootFile bootFile() {
  BootFile b;
  b.sorts = {{"EMPTY", emptyId}, {"MINI", miniId}, {"WIDE", wideId}};
  b.languages = {{0x0407, wideId}, {0x0409, miniId}};
  b.charsets = {{31, 1252}, {871, 65001}, {31, 850}};
  return b;
}

// A data directory with the boot file and the three sorts, named by KDN_NLS for each test.
class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.writeBoot(bootFile());
    dir_.writeSort(miniSort());
    dir_.writeSort(wideSort());
    dir_.writeSort(emptySort());
  }
  LingDataDir dir_;
};

// Expects `call` to throw a talvex::Error with `code`, whose name is `name`.
template <typename Call>
void expectError(int code, const char *name, Call call) {
  try {
    call();
    ADD_FAILURE() << "no talvex::Error thrown; expected " << name;
  } catch (const Error &e) {
    EXPECT_EQ(e.code(), code) << e.what();
    EXPECT_STREQ(e.name(), name);
  }
}

}  // namespace talvex::test
