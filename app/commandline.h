// The program's own command line, what is left of it once the Qt
// application has taken the options it knows (-style, -platform, ...):
// nothing, one file to load once the window is shown, --help or --version.
// Anything else is a usage error. No Qt here, so the rules are tested
// without a display.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct CommandLine {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  std::string file;  // the file to load; empty when none was given
  bool hasFile = false;
  std::string error;  // for UsageError: what was wrong, for the usage line
};

// args: the arguments after the program name. "--help" (or "-h") and
// "--version" win where they come before any error; "--" ends the options,
// so that a file whose name starts with "-" can be given.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Where the options end: the index in args of the first "--" that stands as
// an argument of its own (not as the value of a Qt option, as in
// "-name --"), or args.size() when there is none. The Qt application is
// given only the arguments before it, so that what follows is a file name
// even when it looks like one of Qt's options ("--", "-reverse").
std::size_t OptionsEnd(const std::vector<std::string>& args);

// args without the options that the Qt application takes out of them
// (-platform NAME, -style NAME, -style=NAME, -reverse, --display NAME, ...),
// as Qt takes them from the arguments before OptionsEnd: anywhere there,
// and an option of one value only when a value follows; from the "--" on
// args are kept as they are. For a verdict before Qt is started, which then
// needs no display.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args);

// The one line printed on standard error for a usage error.
std::string UsageLine(const std::string& program, const std::string& error);
// What --help prints, and what --version prints.
std::string HelpText(const std::string& program);
std::string VersionText();

// path as it is when absolute, else after cwd (no "." or ".." folded, no
// link followed, so the path named in a message is the one the user gave).
std::string AbsolutePath(const std::string& path, const std::string& cwd);
