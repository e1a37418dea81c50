// The program entry: the command line, the application object, the main
// window, the loop. A file named on the command line is loaded once the
// window is shown and the loop runs.
#include <QTimer>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/commandline.h"
#include "app/programwiring.h"
#include "app/stringform.h"
#include "toolkit/shell/tapplication.h"

namespace {

std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

std::string ProgramName(char** argv) {
  if (!argv || !argv[0] || !*argv[0]) return "strandel";
  return std::filesystem::path(argv[0]).filename().string();
}

std::string CurrentFolder() {
  std::error_code error;
  std::filesystem::path cwd = std::filesystem::current_path(error);
  return error ? std::string() : cwd.string();
}

// Prints the text of --help or --version; 0, or 1 when it could not be
// written (a closed or full standard output).
int PrintInfo(const CommandLine& line, const std::string& program) {
  const std::string text =
      line.action == CommandLine::Action::Help ? HelpText(program) : VersionText();
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  return written ? 0 : 1;
}

bool IsInfo(const CommandLine& line) {
  return line.action == CommandLine::Action::Help || line.action == CommandLine::Action::Version;
}

// Everything but the end by SIGTERM; `terminated` tells of that.
int RunProgram(int argc, char** argv, bool& terminated) {
  const std::string program = ProgramName(argv);
  // --help, --version and a usage error answer without a display: judged on
  // the arguments less the options the Qt application will take.
  const CommandLine early = ParseCommandLine(WithoutQtOptions(Arguments(argc, argv)));
  if (IsInfo(early)) return PrintInfo(early, program);
  if (early.action == CommandLine::Action::UsageError) {
    std::fputs(UsageLine(program, early.error).c_str(), stderr);
    return 2;
  }

  // The Qt application takes its own options out of the arguments before a
  // "--"; what follows it is ours alone.
  const std::vector<std::string> args = Arguments(argc, argv);
  const std::size_t optionsEnd = OptionsEnd(args);
  int qtArgc = int(optionsEnd) + 1;
  std::vector<char*> qtArgv(argv, argv + qtArgc);
  qtArgv.push_back(nullptr);
  TApplication application(qtArgc, qtArgv.data());
  WireProgram(application);
  std::vector<std::string> left = Arguments(qtArgc, qtArgv.data());
  left.insert(left.end(), args.begin() + std::ptrdiff_t(optionsEnd), args.end());
  const CommandLine line = ParseCommandLine(left);
  if (IsInfo(line)) return PrintInfo(line, program);
  if (line.action == CommandLine::Action::UsageError) {
    std::fputs(UsageLine(program, line.error).c_str(), stderr);
    return 2;
  }

  application.Initialize();
  application.CreateForm(Form1);
  if (line.hasFile) {
    const std::string path = AbsolutePath(line.file, CurrentFolder());
    QTimer::singleShot(0, Form1, [path] { Form1->OpenFile(path); });
  }
  const int code = application.Run();
  terminated = application.Terminated();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  bool terminated = false;
  const int code = RunProgram(argc, argv, terminated);
  // Ended by SIGTERM: once the windows and the display connection are gone,
  // the program ends as the signal's default would have ended it.
  if (terminated) {
    std::signal(SIGTERM, SIG_DFL);
    std::raise(SIGTERM);
  }
  return code;
}
