// The program's own arguments (what the Qt application leaves of them): no
// file, one file, --help, --version, and the usage errors.
#include "app/commandline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Action = CommandLine::Action;

struct ArgsCase {
  std::vector<std::string> args;
  Action action;
  std::string file;  // the file to load, when the action is Run
  bool hasFile;
};

class ParseCommandLineTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ParseCommandLineTest, ActionAndFile) {
  const ArgsCase& c = GetParam();
  const CommandLine line = ParseCommandLine(c.args);
  std::string shown;
  for (const std::string& arg : c.args) shown += "[" + arg + "]";
  EXPECT_EQ(line.action, c.action) << shown;
  EXPECT_EQ(line.hasFile, c.hasFile) << shown;
  EXPECT_EQ(line.file, c.file) << shown;
  EXPECT_EQ(line.error.empty(), c.action != Action::UsageError) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Args, ParseCommandLineTest,
    ::testing::Values(ArgsCase{{}, Action::Run, "", false},  // as the program always started
                      ArgsCase{{"report.log"}, Action::Run, "report.log", true},
                      // A name without an extension is kept as it is.
                      ArgsCase{{"notes"}, Action::Run, "notes", true},
                      ArgsCase{{"/tmp/a b.txt"}, Action::Run, "/tmp/a b.txt", true},
                      // "-" alone is a name, and "--" ends the options.
                      ArgsCase{{"-"}, Action::Run, "-", true},
                      ArgsCase{{"--", "-style"}, Action::Run, "-style", true},
                      ArgsCase{{"--", "--help"}, Action::Run, "--help", true},
                      ArgsCase{{"a.txt", "--"}, Action::Run, "a.txt", true},
                      // An empty argument is a name too (which then cannot be loaded).
                      ArgsCase{{""}, Action::Run, "", true},
                      ArgsCase{{"--help"}, Action::Help, "", false},
                      ArgsCase{{"--version"}, Action::Version, "", false},
                      ArgsCase{{"a.txt", "--help"}, Action::Help, "", false},
                      ArgsCase{{"--version", "--bogus"}, Action::Version, "", false},
                      ArgsCase{{"--version", "a", "b"}, Action::Version, "", false},
                      // Errors: more than one file, an option the Qt application did not
                      // take, whichever comes first.
                      ArgsCase{{"a.txt", "b.txt"}, Action::UsageError, "", false},
                      ArgsCase{{"--", "a.txt", "b.txt"}, Action::UsageError, "", false},
                      ArgsCase{{"a.txt", "b.txt", "--help"}, Action::Help, "", false},
                      ArgsCase{{"-x"}, Action::UsageError, "", false},
                      ArgsCase{{"--bogus", "--help"}, Action::UsageError, "", false},
                      // -h is --help.
                      ArgsCase{{"-h"}, Action::Help, "", false},
                      ArgsCase{{"a.txt", "-h"}, Action::Help, "", false},
                      ArgsCase{{"--", "-h"}, Action::Run, "-h", true},
                      ArgsCase{{"-help"}, Action::UsageError, "", false}));

struct QtOptionsCase {
  std::vector<std::string> args;
  std::vector<std::string> left;
};

// What the program judges before Qt starts: the arguments less Qt's options,
// with and without their values, wherever they stand.
TEST(WithoutQtOptionsTest, TakesQtsOptionsAsQtDoes) {
  const std::vector<QtOptionsCase> cases = {
      {{"-style", "fusion", "a.txt"}, {"a.txt"}},
      {{"a.txt", "--platform", "xcb"}, {"a.txt"}},
      {{"-style=fusion", "-reverse", "--widgetcount", "a"}, {"a"}},
      {{"-display", ":1", "-name", "n", "-geometry", "10x10", "-title", "t", "a"}, {"a"}},
      {{"-qwindowgeometry", "1x1", "-qwindowtitle", "t", "-qwindowicon", "i", "a"}, {"a"}},
      {{"-platformtheme", "gtk3", "-plugin", "p", "-session", "s", "-stylesheet", "x"}, {}},
      // Qt takes one of a value only with a value.
      {{"a", "-style"}, {"a", "-style"}},
      // "--" ends Qt's options too: what follows is kept, to be a file name.
      {{"--", "-style", "fusion", "a"}, {"--", "-style", "fusion", "a"}},
      {{"--", "-reverse"}, {"--", "-reverse"}},
      {{"--", "-name", "next.txt"}, {"--", "-name", "next.txt"}},
      {{"-reverse", "--", "--", "-style"}, {"--", "--", "-style"}},
      // A "--" that is the value of an option ends nothing.
      {{"-name", "--", "-reverse", "a"}, {"a"}},
      // Not Qt's: kept for the program to refuse, or to take as a file.
      {{"--bogus", "-x", "-h", "--help", "-stylish", "b"},
       {"--bogus", "-x", "-h", "--help", "-stylish", "b"}},
  };
  for (const QtOptionsCase& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    EXPECT_EQ(WithoutQtOptions(c.args), c.left) << shown;
  }
  // Two files stay two files beside Qt's options: a usage error.
  EXPECT_EQ(ParseCommandLine(WithoutQtOptions({"-style", "fusion", "a", "b"})).action,
            Action::UsageError);
  EXPECT_EQ(ParseCommandLine(WithoutQtOptions({"-platform", "xcb", "a"})).file, "a");
  // A file whose name is one of Qt's options, after "--".
  const CommandLine reverse = ParseCommandLine(WithoutQtOptions({"--", "-reverse"}));
  EXPECT_EQ(reverse.action, Action::Run);
  EXPECT_EQ(reverse.file, "-reverse");
  EXPECT_EQ(ParseCommandLine(WithoutQtOptions({"--", "-name", "next.txt"})).action,
            Action::UsageError);
}

// The arguments the Qt application is given are those before OptionsEnd.
TEST(OptionsEndTest, TheFirstDashDashThatIsNoOptionsValue) {
  const struct {
    std::vector<std::string> args;
    std::size_t end;
  } cases[] = {
      {{}, 0},
      {{"a.txt"}, 1},
      {{"--"}, 0},
      {{"--", "-reverse"}, 0},
      {{"-style", "fusion", "--", "-name", "x"}, 2},
      {{"a", "--", "--"}, 1},
      {{"-name", "--"}, 2},
      {{"--title", "--", "--", "b"}, 2},
      {{"-reverse", "--"}, 1},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    EXPECT_EQ(OptionsEnd(c.args), c.end) << shown;
  }
}

TEST(UsageLineTest, OneLineNamingTheErrorAndTheForm) {
  const CommandLine line = ParseCommandLine({"a", "b"});
  const std::string usage = UsageLine("strandel", line.error);
  EXPECT_EQ(usage, "strandel: one file at most; usage: strandel [--help] [--version] [FILE]\n");
  EXPECT_EQ(UsageLine("strandel", ParseCommandLine({"-x"}).error),
            "strandel: unknown option -x; usage: strandel [--help] [--version] [FILE]\n");
}

TEST(HelpTextTest, StartsWithTheUsageAndNamesEveryOption) {
  const std::string help = HelpText("strandel");
  EXPECT_EQ(help.rfind("usage: strandel [--help] [--version] [FILE]\n", 0), 0u);
  EXPECT_NE(help.find("-h, --help"), std::string::npos);
  EXPECT_NE(help.find("--version"), std::string::npos);
  EXPECT_EQ(help.back(), '\n');
  EXPECT_EQ(VersionText().rfind("strandel ", 0), 0u);
}

struct PathCase {
  std::string path, cwd, absolute;
};

class AbsolutePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(AbsolutePathTest, RelativeNamesAfterTheFolderAsGiven) {
  EXPECT_EQ(AbsolutePath(GetParam().path, GetParam().cwd), GetParam().absolute);
}

INSTANTIATE_TEST_SUITE_P(Paths, AbsolutePathTest,
                         ::testing::Values(PathCase{"/etc/hosts", "/home/u", "/etc/hosts"},
                                           PathCase{"a.txt", "/home/u", "/home/u/a.txt"},
                                           PathCase{"../x/a.txt", "/home/u", "/home/u/../x/a.txt"},
                                           PathCase{"a.txt", "/", "/a.txt"},
                                           PathCase{"-", "/tmp", "/tmp/-"},
                                           // No folder known: the name as given.
                                           PathCase{"a.txt", "", "a.txt"},
                                           PathCase{"", "/home/u", ""}));
