// command.h: the subcommands of the talvex tool. Each command lives in a file of its own
// (cmd_<name>.cpp) and registers itself with TALVEX_COMMAND; main.cpp dispatches over the
// registry and lists it for --help, so adding a command touches no other file.
#pragma once

#include <span>

namespace talvex::tool {

// Exit codes of every command.
inline constexpr int exitOk = 0;       // done
inline constexpr int exitFailure = 1;  // failed; a message went to stderr
inline constexpr int exitUsage = 2;    // the command line was wrong; a message went to stderr

struct Command {
  const char *name;     // the word that selects the command: "talvex <name> ..."
  const char *usage;    // its arguments, after the name, e.g. "[--data DIR]"; lines apart by '\n'
  const char *summary;  // one line for the command list
  const char *options;  // the option list that --help prints after the summary (may be empty)
  // Runs the command; argv[0] is the command's name and argv[1..argc-1] its arguments. Text in
  // and out is UTF-8. Returns one of the exit codes above.
  int (*run)(int argc, char **argv);
};

// Adds a command to the registry (called by TALVEX_COMMAND before main runs).
void registerCommand(const Command &command);
// The registered commands, ordered by name.
std::span<const Command> commands();
// The command of that name, or null.
const Command *findCommand(const char *name);

// The command that is running (set by main before it runs one), for the messages.
const Command &current();

// Messages, all in one form on stderr: "talvex COMMAND: <message>". fail returns exitFailure;
// usageError adds the usage line and returns exitUsage; warn only prints.
int fail(const char *format, ...);
int usageError(const char *format, ...);
void warn(const char *format, ...);

// The --help text of a command (usage lines, summary, options) and the --version text.
void printCommandHelp(const Command &c);
void printVersion();

struct CommandRegistrar {
  explicit CommandRegistrar(const Command &command) { registerCommand(command); }
};

}  // namespace talvex::tool

// Registers `function` as the command `name`, at file scope of the command's own file.
#define TALVEX_COMMAND(name, usage, summary, options, function) \
  static const ::talvex::tool::CommandRegistrar talvexCommand_##function{{name, usage, summary, options, function}}
