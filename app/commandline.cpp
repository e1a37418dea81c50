/*
 * Sorts a program's arguments into an action, a file name or an error, and builds the texts
 * printed for them. WithoutQtOptions and OptionsEnd step over option values by the same test,
 * TakesValue, so they agree on which "--" ends the options. ParseCommandLine knows no Qt option
 * and reports one left in its input as a usage error. The functions work on their parameters and
 * constant tables alone and keep no state between calls.
 */
#include "app/commandline.h"

#include <string_view>
#include <utility>

namespace {

CommandLine Only(CommandLine::Action action, std::string error = {}) {
  CommandLine line;
  line.action = action;
  line.error = std::move(error);
  return line;
}

// The options of Qt's application and of its X11 and Wayland platforms,
// each also with two dashes.
constexpr std::string_view QtOptionsWithValue[] = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin",      "-qwindowgeometry",
    "-geometry", "-qwindowtitle",       "-title",         "-qwindowicon", "-icon",
    "-style",    "-stylesheet",         "-session",       "-display",     "-name",
};
constexpr std::string_view QtFlags[] = {"-reverse", "-widgetcount", "-testability", "-nograb",
                                        "-dograb"};
// Options whose value follows an "=" in the same argument.
constexpr std::string_view QtOptionsWithEquals[] = {
    "-style=", "-stylesheet=", "-session=", "-qmljsdebugger="};

template <std::size_t N>
bool OneOf(std::string_view arg, const std::string_view (&names)[N]) {
  for (std::string_view name : names)
    if (arg == name) return true;
  return false;
}

template <std::size_t N>
bool StartsWithOneOf(std::string_view arg, const std::string_view (&prefixes)[N]) {
  for (std::string_view prefix : prefixes)
    if (arg.starts_with(prefix)) return true;
  return false;
}

// Whether the Qt application takes args[i] as an option with a value, which
// is args[i + 1].
bool TakesValue(const std::vector<std::string>& args, std::size_t i) {
  std::string_view arg = args[i];
  // Drops one dash, so "--style" matches "-style" in the table; a bare "--" becomes "-" and
  // matches nothing.
  if (arg.starts_with("--")) arg.remove_prefix(1);
  // As the last argument, "-style" has no value to take: it stays in the list and ParseCommandLine
  // calls it unknown.
  return OneOf(arg, QtOptionsWithValue) && i + 1 < args.size();
}

}  // namespace

std::size_t OptionsEnd(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") return i;
    // Steps over the value, so in "-name -- -- x" the index returned is 2, not 1.
    if (TakesValue(args, i)) ++i;
  }
  return args.size();
}

std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args) {
  const std::size_t end = OptionsEnd(args);
  std::vector<std::string> left;
  for (std::size_t i = 0; i < end; ++i) {
    std::string_view arg = args[i];
    if (arg.starts_with("--")) arg.remove_prefix(1);
    if (TakesValue(args, i)) {
      ++i;
    } else if (!OneOf(arg, QtFlags) && !StartsWithOneOf(arg, QtOptionsWithEquals)) {
      // Keeps the argument as given, not the shortened arg: "--help" would otherwise arrive as
      // "-help" and be refused.
      left.push_back(args[i]);
    }
  }
  // The "--" itself is kept, so that ParseCommandLine still reads a following "-reverse" as a file
  // name.
  left.insert(left.end(), args.begin() + std::ptrdiff_t(end), args.end());
  return left;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  int files = 0;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // A lone "-" and an empty argument count as file names; hasFile tells the empty one from no
    // file.
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (isOption && arg == "--") {
      optionsEnded = true;
    } else if (isOption && (arg == "--help" || arg == "-h")) {
      return Only(CommandLine::Action::Help);
    } else if (isOption && arg == "--version") {
      return Only(CommandLine::Action::Version);
    } else if (isOption) {
      return Only(CommandLine::Action::UsageError, "unknown option " + arg);
    } else if (++files == 1) {
      line.file = arg;
      line.hasFile = true;
    }
  }
  // Judged after the loop, so "a b --help" still gives help, while "-x --help" stops at the
  // unknown option.
  if (files > 1) return Only(CommandLine::Action::UsageError, "one file at most");
  return line;
}

std::string UsageLine(const std::string& program, const std::string& error) {
  return program + ": " + error + "; usage: " + program + " [--help] [--version] [FILE]\n";
}

std::string HelpText(const std::string& program) {
  return "usage: " + program +
         " [--help] [--version] [FILE]\n"
         "Shows a text file in a grid, one byte per cell, to copy blocks of columns out of it.\n"
         "FILE is loaded as the Read File command loads it.\n"
         "  -h, --help  print this help and exit\n"
         "  --version   print the version and exit\n"
         "Qt's own options, such as -style NAME or -platform NAME, are taken as well.\n";
}

std::string VersionText() {
  return std::string("strandel ") + STRANDEL_VERSION + "\n";
}

std::string AbsolutePath(const std::string& path, const std::string& cwd) {
  if (path.empty() || path[0] == '/') return path;
  // An empty cwd leaves the path relative; a cwd of "/" gives "/a", not "//a".
  if (cwd.empty() || cwd.back() == '/') return cwd + path;
  return cwd + "/" + path;
}
