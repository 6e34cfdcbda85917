// Names in the data directory that are not regular files: a FIFO, a socket or a directory under
// a data file's name is a file that cannot be opened. Nothing waits for it (opening a FIFO with no
// writer would wait for one), the boot file falls back to LX0BOOT.D, a sort gives a null handle.
#include "lingdata/lingdata.h"
#include "support/lingfixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/data_file.h"

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace talvex::test {
namespace {

namespace fs = std::filesystem;

SortFile sortWithInfo(std::uint16_t id, std::uint8_t info0) {
  SortFile sort;
  sort.sortId = id;
  sort.infoBytes = {info0, 1, 2, 3};
  sort.primary = std::vector<Page>{makePage(0x00)};
  return sort;
}

BootFile bootWith(std::string name) {
  BootFile boot;
  boot.sorts = {{std::move(name), 1}};
  boot.languages = {{0x0409, 1}};
  boot.charsets = {{1, 1252}};
  return boot;
}

// The kinds of thing that can stand under a file's name; each makes one at `path`, or says it
// cannot on this platform.
struct Kind {
  const char *name;
  std::function<bool(const std::string &path)> make;
};

std::vector<Kind> kinds() {
  std::vector<Kind> list = {
      {"directory", [](const std::string &path) { return fs::create_directory(path); }},
  };
#if !defined(_WIN32)
  list.push_back({"FIFO", [](const std::string &path) { return ::mkfifo(path.c_str(), 0600) == 0; }});
  list.push_back({"socket", [](const std::string &path) {
                    sockaddr_un address{};
                    address.sun_family = AF_UNIX;
                    if (path.size() >= sizeof address.sun_path) return false;
                    path.copy(address.sun_path, path.size());
                    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                    if (s < 0) return false;
                    const bool bound = ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
                    ::close(s);  // the socket's name stays in the directory
                    return bound;
                  }});
  list.push_back({"character device", [](const std::string &path) {
                    std::error_code error;
                    fs::create_symlink("/dev/zero", path, error);
                    return !error;
                  }});
#endif
  return list;
}

TEST(SpecialFiles, BootFileFallsBackToLx0Boot) {
  for (const Kind &kind : kinds()) {
    SCOPED_TRACE(kind.name);
    LingDataDir dir;
    dir.writeBoot(bootWith("ZERO"), "LX0BOOT.D");
    dir.writeSort(sortWithInfo(1, 7));
    ASSERT_TRUE(kind.make(dir.path() + "/LX1BOOT.D"));
    LXHANDLE h = lxlgetA(0x0409, "ZERO");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(lxlinfo(h, 0), 7);
    EXPECT_EQ(lxldestroy(h), 1);
  }
}

TEST(SpecialFiles, NoBootFileWhenBothNamesAreNotFiles) {
  for (const Kind &kind : kinds()) {
    SCOPED_TRACE(kind.name);
    LingDataDir dir;
    ASSERT_TRUE(kind.make(dir.path() + "/LX1BOOT.D"));
    ASSERT_TRUE(kind.make(dir.path() + "/LX0BOOT.D"));
    EXPECT_EQ(getBootTable(), nullptr);
    EXPECT_EQ(lxgcpid(1), LXERR_NOBOOT);
    // The next call tries again, and finds the file once it is one.
    fs::remove(dir.path() + "/LX0BOOT.D");
    dir.writeBoot(bootWith("ZERO"), "LX0BOOT.D");
    EXPECT_EQ(lxgcpid(1), 1252);
  }
}

TEST(SpecialFiles, SortFileThatIsNotAFileGivesNoHandle) {
  for (const Kind &kind : kinds()) {
    SCOPED_TRACE(kind.name);
    LingDataDir dir;
    dir.writeBoot(bootWith("ONE"));
    ASSERT_TRUE(kind.make(dir.path() + "/" + sortFileName(1)));
    EXPECT_EQ(lxlgetA(0x0409, "ONE"), nullptr);
    EXPECT_EQ(lxldefault(0x0409), nullptr);
    // Nothing was kept of the failure: once the name is a sort file, the sort loads.
    fs::remove(dir.path() + "/" + sortFileName(1));
    dir.writeSort(sortWithInfo(1, 9));
    LXHANDLE h = lxldefault(0x0409);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(lxlinfo(h, 0), 9);
    EXPECT_EQ(lxldestroy(h), 1);
  }
}

// A read that takes its time holds up no other thread: while one thread's sort file read waits,
// another makes and destroys handles of a loaded sort, and asks the boot file's map.
std::promise<void> *readStarted = nullptr;
std::shared_future<void> *readMayGo = nullptr;
void slowRead() {
  if (readStarted) std::exchange(readStarted, nullptr)->set_value();
  readMayGo->wait();
}

TEST(SlowFiles, ReadThatWaitsHoldsNoLock) {
  LingDataDir dir;
  BootFile boot;
  boot.sorts = {{"ONE", 1}, {"TWO", 2}};
  boot.languages = {{0x0409, 1}};
  boot.charsets = {{1, 1252}};
  dir.writeBoot(boot);
  dir.writeSort(sortWithInfo(1, 10));
  dir.writeSort(sortWithInfo(2, 20));
  // The boot file and ONE loaded; ONE kept without handles, so that a new handle of it goes
  // through the cache's lock.
  LXHANDLE one = lxlgetA(0x0409, "ONE");
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(lxldestroy(one), 1);

  std::promise<void> started, go;
  std::shared_future<void> mayGo = go.get_future().share();
  readStarted = &started;
  readMayGo = &mayGo;
  std::future<void> startedFuture = started.get_future();
  faults::setFileReadHook(slowRead);
  std::thread loader([] {
    LXHANDLE two = lxlgetA(0x0409, "TWO");  // its read waits in the hook
    EXPECT_NE(two, nullptr);
    if (two) {
      EXPECT_EQ(lxldestroy(two), 1);
    }
  });
  startedFuture.wait();
  // Meanwhile, on another thread, with a time limit.
  std::future<int> others = std::async(std::launch::async, [] {
    int done = 0;
    for (int i = 0; i < 10; ++i) {
      LXHANDLE h = i % 2 ? lxlgetA(0x0409, "ONE") : lxldefault(0x0409);
      if (h && lxlinfo(h, 0) == 10 && lxldestroy(h) == 1) ++done;
    }
    return done + (lxgcpid(1) == 1252 ? 1 : 0);
  });
  const bool finished = others.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  go.set_value();
  loader.join();
  faults::setFileReadHook(nullptr);
  ASSERT_TRUE(finished) << "another thread waited for the read";
  EXPECT_EQ(others.get(), 11);
}

}  // namespace
}  // namespace talvex::test
