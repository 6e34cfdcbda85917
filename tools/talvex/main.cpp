// main.cpp: the talvex command-line tool: the command registry, the messages and the dispatch.
#include "command.h"
#include "platform/module_path.h"
#include "platform/paths.h"
#include "platform/win32.h"
#include "system.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef TALVEX_VERSION_TEXT
#define TALVEX_VERSION_TEXT "unknown"
#endif

namespace talvex::tool {

namespace {

// A function-local registry, so that registrars in other files may run in any order.
std::vector<Command> &registry() {
  static std::vector<Command> commands;
  return commands;
}

// The tool itself, for the messages before a command is chosen.
const Command toolItself{"", "", "", "", nullptr};
const Command *running = &toolItself;

void printHelp(std::FILE *out) {
  std::fputs("usage: talvex COMMAND [OPTION]... [OPERAND]...\n"
             "       talvex COMMAND --help\n"
             "       talvex --version\n"
             "\n"
             "TALVEX national language support: locales, linguistic sorts and the library's services.\n"
             "Text is read and written as UTF-8. Linguistic data is read from the directory that\n"
             "KDN_NLS names; without it, from the data installed (or built) beside the tool.\n"
             "The default locale comes from LC_ALL, then LC_COLLATE, LC_TIME or LC_NUMERIC, then LANG.\n"
             "\n"
             "commands:\n",
             out);
  std::size_t width = 0;
  for (const Command &c : commands()) width = std::max(width, std::strlen(c.name));
  for (const Command &c : commands())
    std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), c.name, c.summary);
}

// The usage lines of a command: "usage: talvex NAME LINE" for each line of its usage.
void printUsage(std::FILE *out, const Command &c) {
  const char *line = c.usage;
  bool first = true;
  do {
    const char *end = std::strchr(line, '\n');
    const int length = end ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
    std::fprintf(out, "%s talvex %s%s%.*s\n", first ? "usage:" : "      ", c.name, length ? " " : "", length, line);
    first = false;
    line = end ? end + 1 : nullptr;
  } while (line);
}

void vmessage(const char *format, va_list args) {
  if (*running->name)
    std::fprintf(stderr, "talvex %s: ", running->name);
  else
    std::fputs("talvex: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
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

const Command &current() { return *running; }

int fail(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vmessage(format, args);
  va_end(args);
  return exitFailure;
}

void warn(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vmessage(format, args);
  va_end(args);
}

int usageError(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vmessage(format, args);
  va_end(args);
  if (*running->name) {
    printUsage(stderr, *running);
    std::fprintf(stderr, "Try 'talvex %s --help' for more information.\n", running->name);
  } else {
    std::fputs("Try 'talvex --help' for more information.\n", stderr);
  }
  return exitUsage;
}

void printCommandHelp(const Command &c) {
  printUsage(stdout, c);
  std::printf("%s\n", c.summary);
  if (*c.options) std::printf("\n%s", c.options);
}

void printVersion() {
  std::printf("talvex (TALVEX) %s\n"
              "Copyright the TALVEX authors. Licensed under the Apache License, Version 2.0.\n",
              TALVEX_VERSION_TEXT);
}

}  // namespace talvex::tool

int main(int argc, char **argv) {
  using namespace talvex::tool;
  std::vector<std::string> arguments;
  std::vector<char *> pointers;
  prepareProcess(argc, argv, arguments, pointers);
  argc = static_cast<int>(pointers.size()) - 1;
  argv = pointers.data();
  useBuildTreeData();
  if (argc < 2) {
    usageError("no command given");
    return exitUsage;
  }
  const char *word = argv[1];
  if (std::strcmp(word, "--version") == 0) {
    printVersion();
    return exitOk;
  }
  if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0 || std::strcmp(word, "help") == 0) {
    if (argc > 2) {
      if (const Command *c = findCommand(argv[2])) {
        printCommandHelp(*c);
        return exitOk;
      }
      return usageError("no command '%s'", argv[2]);
    }
    printHelp(stdout);
    return exitOk;
  }
  const Command *command = findCommand(word);
  if (command == nullptr) return usageError("no command '%s'", word);
  running = command;
  int rc = command->run(argc - 1, argv + 1);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    fail("cannot write the output: %s", systemErrorText().c_str());
    return exitFailure;
  }
  return rc;
}
