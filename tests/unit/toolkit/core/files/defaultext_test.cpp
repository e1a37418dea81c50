// Which file a name typed in the open dialog stands for.
#include "toolkit/core/files/defaultext.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// An existing file keeps its name as typed; otherwise the extension is added if the name has none,
// whether or not the result exists. A leading dot does not count as an extension, so the missing
// ".hidden" becomes ".hidden.txt", but a trailing dot does, so "trailing." stays.
TEST(DefaultExt, AddedOnlyToANameWithoutExtensionThatIsNoExistingFile) {
  const std::set<std::string> files = {"/d/LICENSE", "/d/notes.txt", "/d/Makefile",
                                       "/usr/share/common-licenses/GPL-3", "/d/.profile"};
  // Stands in for the file system, so the result does not depend on the machine's own files.
  auto exists = [&files](const std::string& p) { return files.count(p) > 0; };
  const struct {
    const char* typed;
    const char* opened;
  } cases[] = {
      {"/d/LICENSE", "/d/LICENSE"},
      {"/d/Makefile", "/d/Makefile"},
      {"/usr/share/common-licenses/GPL-3", "/usr/share/common-licenses/GPL-3"},
      {"/d/notes", "/d/notes.txt"},
      {"/d/missing", "/d/missing.txt"},
      {"/d/notes.txt", "/d/notes.txt"},
      {"/d/report.csv", "/d/report.csv"},  // an extension of its own, even if missing
      {"/d/trailing.", "/d/trailing."},
      {"/d.dir/plain", "/d.dir/plain.txt"},  // a dot in a folder is no extension
      {"/d/.profile", "/d/.profile"},
      {"/d/.hidden", "/d/.hidden.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameWithDefaultExt(c.typed, "txt", exists), c.opened);
  // An empty default extension adds nothing, not even a dot.
  EXPECT_EQ(NameWithDefaultExt("/d/notes", "", exists), "/d/notes");
}

// Masks are split at semicolons, trimmed of outer spaces and dropped when empty, while inner
// spaces stay. NamePatterns splits names without wildcards too: "a;b" gives two entries though
// IsNamePattern says false.
TEST(DefaultExt, ANameWithAWildcardIsAPatternOfOneOrMoreMasks) {
  using Patterns = std::vector<std::string>;
  const struct {
    const char* typed;
    bool pattern;
    Patterns patterns;
  } cases[] = {
      {"*", true, {"*"}},
      {"*.log", true, {"*.log"}},
      {"notes?.txt", true, {"notes?.txt"}},
      {"draft[12].txt", true, {"draft[12].txt"}},
      {"*.txt;*.log", true, {"*.txt", "*.log"}},
      {" *.txt ; ;*.log ", true, {"*.txt", "*.log"}},
      {"my notes*.txt", true, {"my notes*.txt"}},
      {"notes.txt", false, {"notes.txt"}},
      {"a;b", false, {"a", "b"}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsNamePattern(c.typed), c.pattern) << c.typed;
    EXPECT_EQ(NamePatterns(c.typed), c.patterns) << c.typed;
  }
}

}  // namespace
