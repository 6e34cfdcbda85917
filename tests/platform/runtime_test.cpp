// Global memory, files, environment and wsprintf formatting of the platform layer.
#include "platform/module_path.h"
#include "scratch.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace talvex;
using namespace talvex::win;

TEST(GlobalMemory, MovableZeroFilledBlockRoundTripsThroughItsHandle) {
  HGLOBAL block = win::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
  ASSERT_NE(block, nullptr);
  // A movable block is named by a handle, so its bytes are reached only through the pointer that
  // locking returns; GlobalHandle below maps that pointer back.
  auto *p = static_cast<unsigned char *>(win::GlobalLock(block));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(win::GlobalHandle(p), block);
  EXPECT_EQ(win::GlobalSize(block), 100u);
  win::GlobalUnlock(block);
  // A null result means the block was freed; on failure the handle itself comes back.
  EXPECT_EQ(win::GlobalFree(block), nullptr);
}

// A zero-filled block is zero even where the heap hands back memory just released dirty, small
// blocks and large ones alike.
TEST(GlobalMemory, ZeroFilledBlocksAreZeroAfterDirtyOnesAreReleased) {
  for (std::size_t bytes : {std::size_t{1}, std::size_t{16}, std::size_t{100}, std::size_t{1024},
                            std::size_t{1025}, std::size_t{5000}}) {
    SCOPED_TRACE(bytes);
    // Repeating the release and allocation gives the heap several chances to hand the 0xA5 bytes
    // back.
    for (int round = 0; round < 3; ++round) {
      HGLOBAL dirty = win::GlobalAlloc(GMEM_MOVEABLE, bytes);
      ASSERT_NE(dirty, nullptr);
      std::memset(win::GlobalLock(dirty), 0xA5, bytes);
      win::GlobalUnlock(dirty);
      ASSERT_EQ(win::GlobalFree(dirty), nullptr);
      HGLOBAL clean = win::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
      ASSERT_NE(clean, nullptr);
      const auto *p = static_cast<const unsigned char *>(win::GlobalLock(clean));
      ASSERT_NE(p, nullptr);
      // Counting the stray bytes gives one result per block instead of up to 5000 separate checks.
      std::size_t nonZero = 0;
      for (std::size_t i = 0; i < bytes; ++i) nonZero += p[i] != 0;
      EXPECT_EQ(nonZero, 0u);
      EXPECT_EQ(win::GlobalSize(clean), bytes);
      win::GlobalUnlock(clean);
      EXPECT_EQ(win::GlobalFree(clean), nullptr);
    }
  }
}

TEST(Scratch, InjectedFailureRefusesThenRecovers) {
  // One allocation is let through and the next refused, so the order of the three blocks matters:
  // first succeeds, second fails, and third is built only after -1 has switched injection off.
  faults::failAllocationsAfter(1);
  ScratchBlock<int> first(4);
  ScratchBlock<int> second(4);
  faults::failAllocationsAfter(-1);
  ScratchBlock<int> third(4);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(second.size(), 0u);
  EXPECT_TRUE(third);
}

TEST(Environment, SizeConventionsFollowWindows) {
  test::ScopedEnv env("TALVEX_TEST_VARIABLE", std::string("abcdef"));
  char small[4];
  // Six characters plus the NUL do not fit in 4 bytes, so the result is 7 and counts the NUL; the
  // successful call below returns 6 without it.
  EXPECT_EQ(win::GetEnvironmentVariableA("TALVEX_TEST_VARIABLE", small, sizeof small), 7u);  // size needed
  char big[16];
  EXPECT_EQ(win::GetEnvironmentVariableA("TALVEX_TEST_VARIABLE", big, sizeof big), 6u);  // length written
  EXPECT_STREQ(big, "abcdef");
  test::ScopedEnv unset("TALVEX_TEST_VARIABLE", std::nullopt);
  EXPECT_EQ(win::GetEnvironmentVariableA("TALVEX_TEST_VARIABLE", big, sizeof big), 0u);
  // A zero result alone could also mean an empty value, so the last error is what shows that the
  // variable does not exist.
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
}

TEST(Files, ReadsWholeFileAndReportsMissingOnes) {
  test::TempDir dir;
  std::string path = dir.write("f.bin", {1, 2, 3, 4, 5});
  HANDLE h = win::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(win::GetFileSize(h, nullptr), 5u);
  unsigned char buf[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(win::ReadFile(h, buf, 8, &got, nullptr));
  EXPECT_EQ(got, 5u);  // a short read at the end of the file
  EXPECT_EQ(buf[4], 5);
  EXPECT_TRUE(win::CloseHandle(h));
  std::string missing = dir.path() + "/nope.bin";
  EXPECT_EQ(win::CreateFileA(missing.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Wsprintf, FormatsTheWindowsSubset) {
  char out[1100];
  EXPECT_EQ(win::wsprintfA(out, "lx%04x.d", 1), 8);
  EXPECT_STREQ(out, "lx0001.d");
  win::wsprintfA(out, "lx%04x.d", 0xBEEF);
  EXPECT_STREQ(out, "lxbeef.d");
  // The sign counts towards the width: -42 in %05d becomes -0042, five characters in all, while
  // the precision in %.3d pads 7 to 007.
  win::wsprintfA(out, "[%5d|%-5d|%05d|%.3d]", -42, 42, -42, 7);
  EXPECT_STREQ(out, "[  -42|42   |-0042|007]");
  win::wsprintfA(out, "%s-%.2s-%c-%lu-%#X-%%", "abc", "xyz", 'q', 4000000000ul, 255u);
  EXPECT_STREQ(out, "abc-xy-q-4000000000-0XFF-%");
  // The output, NUL included, stops at 1024 characters; a cut output reports 1024.
  std::string longText(2000, 'a');
  EXPECT_EQ(win::wsprintfA(out, "%s", longText.c_str()), 1024);
  EXPECT_EQ(std::strlen(out), 1023u);
}

TEST(Wsprintf, WideFormatTakesWideAndNarrowArguments) {
  wchar out[64];
  const wchar name[] = {'M', 'a', 'i', 0};
  // In a wide format %s takes wide text and %S narrow text; swapping them would misread the
  // arguments. The count is 3 + 1 + 1 + 1 + 2 = 8.
  EXPECT_EQ(win::wsprintfW(out, LXTEXT("%s/%S/%02d"), name, "x", 5), 8);
  EXPECT_EQ(test::narrow(out), "Mai/x/05");
}

TEST(ModulePath, DataDirectoryLiesBesideTheLibraryDirectory) {
  struct Case {
    const char *module;
    char separator;
    const char *expected;  // empty: refused
  };
  // The file name and the directory holding it are dropped, then share and talvex are appended:
  // /lib/libtalvex.so leaves an empty prefix and gives /share/talvex. A bare file name has no
  // directory to drop.
  const Case cases[] = {
      {"/opt/talvex/lib/libtalvex.so.1", '/', "/opt/talvex/share/talvex"},
      {"/usr/lib/x86_64-linux-gnu/libtalvex.so", '/', "/usr/lib/share/talvex"},
      {"/lib/libtalvex.so", '/', "/share/talvex"},
      {"C:\\Program Files\\Talvex\\bin\\TALVEX.DLL", '\\', "C:\\Program Files\\Talvex\\share\\talvex"},
      {"libtalvex.so", '/', ""},
  };
  for (const Case &c : cases) {
    char out[128];
    std::size_t n = platform::dataDirectoryFromModule(c.module, c.separator, out, sizeof out);
    // The buffer is read only when the length is non-zero, so a refusal need not leave a valid
    // string in it.
    EXPECT_EQ(std::string(n ? out : ""), c.expected) << c.module;
    EXPECT_EQ(n, std::strlen(c.expected)) << c.module;
  }
  // The result would take 24 characters plus the NUL; too small a buffer gives 0, not the size
  // needed.
  char tiny[10];
  EXPECT_EQ(platform::dataDirectoryFromModule("/opt/talvex/lib/x.so", '/', tiny, sizeof tiny), 0u);
}

TEST(ModulePath, DirectoryOfAModuleIsEverythingBeforeItsLastSeparator) {
  char out[32];
  EXPECT_EQ(platform::directoryOf("/build/release/talvex", '/', out, sizeof out), 14u);
  EXPECT_STREQ(out, "/build/release");
  EXPECT_EQ(platform::directoryOf("C:\\bin\\talvex.exe", '\\', out, sizeof out), 6u);
  EXPECT_STREQ(out, "C:\\bin");
  EXPECT_EQ(platform::directoryOf("talvex", '/', out, sizeof out), 0u);
  // Fourteen characters cannot fit in 5 bytes, and the answer is 0 rather than a shortened path.
  char small[5];
  EXPECT_EQ(platform::directoryOf("/build/release/talvex", '/', small, sizeof small), 0u);
}
