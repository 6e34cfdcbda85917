// main.cpp: the talvex command-line tool: the command registry and the dispatch over it.
#include "command.h"
#include "platform/module_path.h"
#include "platform/paths.h"
#include "platform/win32.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace talvex::tool {

namespace {

// A function-local registry, so that registrars in other files may run in any order.
std::vector<Command> &registry() {
  static std::vector<Command> commands;
  return commands;
}

void printHelp(std::FILE *out) {
  std::fputs("usage: talvex <command> [arguments]\n"
             "       talvex <command> --help\n"
             "\n"
             "TALVEX national language support: locales, linguistic sorts and the library's services.\n"
             "Text is read and written as UTF-8. Linguistic data is read from the directory that\n"
             "KDN_NLS names; without it, from the data installed (or built) beside the tool.\n"
             "\n"
             "commands:\n",
             out);
  std::size_t width = 0;
  for (const Command &c : commands()) width = std::max(width, std::strlen(c.name));
  for (const Command &c : commands())
    std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), c.name, c.summary);
}

void printCommandHelp(const Command &c) {
  std::printf("usage: talvex %s%s%s\n%s\n", c.name, *c.usage ? " " : "", c.usage, c.summary);
}

// Without KDN_NLS, a tool run from its build tree uses the sort data compiled beside it
// (<build>/data); an installed tool finds the data installed beside it through the library.
void useBuildTreeData() {
  char value[2];
  if (talvex::win::GetEnvironmentVariableA("KDN_NLS", value, sizeof value) != 0) return;
  char dir[1024];
  std::size_t n = talvex::platform::moduleDirectory(dir, sizeof dir - 16);
  if (n == 0) return;
  dir[n] = talvex::platform::pathSeparator;
  std::memcpy(dir + n + 1, "data", 5);
  std::string boot = std::string(dir) + talvex::platform::pathSeparator + "LX1BOOT.D";
  if (std::FILE *f = std::fopen(boot.c_str(), "rb")) {
    std::fclose(f);
    talvex::win::SetEnvironmentVariableA("KDN_NLS", dir);
  }
}

}  // namespace

void registerCommand(const Command &command) {
  auto &all = registry();
  auto at = std::lower_bound(all.begin(), all.end(), command,
                             [](const Command &a, const Command &b) { return std::strcmp(a.name, b.name) < 0; });
  all.insert(at, command);
}

std::span<const Command> commands() { return registry(); }

const Command *findCommand(const char *name) {
  for (const Command &c : registry())
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

int fail(const char *format, ...) {
  std::fputs("talvex: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  return exitFailure;
}

int usageError(const Command &command, const char *format, ...) {
  std::fprintf(stderr, "talvex %s: ", command.name);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\nusage: talvex %s%s%s\n", command.name, *command.usage ? " " : "", command.usage);
  return exitUsage;
}

}  // namespace talvex::tool

int main(int argc, char **argv) {
  using namespace talvex::tool;
  useBuildTreeData();
  if (argc < 2) {
    printHelp(stderr);
    return exitUsage;
  }
  const char *word = argv[1];
  if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0 || std::strcmp(word, "help") == 0) {
    if (argc > 2) {
      if (const Command *c = findCommand(argv[2])) {
        printCommandHelp(*c);
        return exitOk;
      }
      std::fprintf(stderr, "talvex: no command '%s'\n", argv[2]);
      return exitUsage;
    }
    printHelp(stdout);
    return exitOk;
  }
  const Command *command = findCommand(word);
  if (command == nullptr) {
    std::fprintf(stderr, "talvex: no command '%s' (see talvex --help)\n", word);
    return exitUsage;
  }
  if (argc > 2 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
    printCommandHelp(*command);
    return exitOk;
  }
  int rc = command->run(argc - 1, argv + 1);
  if (std::fflush(stdout) != 0) return fail("cannot write the output");
  return rc;
}
