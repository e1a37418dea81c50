// The second pass of a load in parts on several threads (PlaceInParts,
// through BuildGridFromFile): for a table of texts with their edges where
// the parts are cut, and for random texts, in Western and in the UTF-8
// layout, with a lease and without, the content is exactly that of one
// thread; a cancel, the progress and a file changed between the passes
// behave as in order. And the UTF-8 layout of a line does not depend on
// where the reader's buffers or a CR cut it.
#include "commands/core/placeinparts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/core/fileload.h"
#include "tests/support/memorysource.h"
#include "tests/support/tempdir.h"
#include "toolkit/core/base/exception.h"
#include "toolkit/core/files/chunkedtally.h"
#include "toolkit/core/files/loadprogress.h"
#include "toolkit/core/files/textfilereader.h"
#include "toolkit/core/text/utf8layout.h"

namespace {

// Bytes 7 wide and 13 high, 'W' 11 wide and '|' 20 high; a character of
// several bytes as wide as its bytes and 14 high, '中' 30 wide.
OneByteExtents Extents() {
  OneByteExtents e;
  e.empty = {0, 13};
  for (auto& size : e.byte) size = {7, 13};
  e.byte['W'] = {11, 13};
  e.byte['|'] = {7, 20};
  return e;
}

TSize Measure(std::string_view s) {
  if (s == "中") return {30, 14};
  return {static_cast<int>(s.size()) * 4, 14};
}

struct Build {
  int threads = 1;
  std::uint64_t chunkBytes = 97;
  bool utf8 = false;
  FileSource::Lease lease = FileSource::Lease::IfGranted;
};

// Cancels at the first call of `cancelPass`, or at the first of the second
// pass that reaches `cancelAt` bytes.
class Progress : public LoadProgress {
 public:
  explicit Progress(int cancelPass = 0) : cancelPass_(cancelPass) {}
  bool Continue(int pass, std::uint64_t done, std::uint64_t) override {
    if (pass == 2) second.push_back(done);
    return pass != cancelPass_ && !(pass == 2 && cancelAt && done >= cancelAt);
  }
  std::vector<std::uint64_t> second;  // what the second pass told
  std::uint64_t cancelAt = 0;

 private:
  int cancelPass_;
};

void Load(GridContent& content, const std::string& path, const Build& b,
          LoadProgress* progress = nullptr) {
  LoadSettings settings{Extents(), [lease = b.lease](TextFileReader& reader, const std::string& p) {
                          reader.Open(p, lease);
                        }};
  settings.threads = b.threads;
  settings.chunkBytes = b.chunkBytes;
  settings.utf8Layout = b.utf8;
  if (b.utf8) {
    settings.measure = Measure;
    settings.helperMeasures.assign(static_cast<std::size_t>(b.threads - 1), Measure);
  }
  BuildGridFromFile(content, path, settings, progress);
}

// Every cell, the counts and the sizes of two contents alike.
void ExpectSame(const GridContent& parts, const GridContent& one) {
  ASSERT_EQ(parts.rowCount, one.rowCount);
  ASSERT_EQ(parts.colCount, one.colCount);
  EXPECT_EQ(parts.colWidths, one.colWidths);
  EXPECT_EQ(parts.rowHeights, one.rowHeights);
  EXPECT_EQ(parts.characterCells, one.characterCells);
  // Row by row, the cells each row holds.
  const auto cellsOf = [](const GridContent& content, int row) {
    std::vector<std::pair<int, std::string>> cells;
    content.cells.ForEachCell(row, 0, content.colCount,
                              [&](int col, std::string_view s) { cells.emplace_back(col, s); });
    return cells;
  };
  int differ = 0;
  for (int r = 0; r < one.rowCount && differ < 5; ++r)
    if (cellsOf(parts, r) != cellsOf(one, r)) {
      ADD_FAILURE() << "row " << r << " differs";
      ++differ;
    }
}

// Whether PlaceInParts itself cuts `bytes` into parts as the load `b` would
// (which thread ends which part, and so what the progress hears, is the
// threads' own timing).
bool CutsIntoParts(const std::string& bytes, const Build& b) {
  MemorySource source(bytes);
  TextFileReader::LineTally tally;
  std::vector<ChunkLines> lines;
  if (!TallyInChunks(source, {b.chunkBytes, b.threads}, tally, nullptr, nullptr, &lines))
    return false;
  const PartsPlan plan{b.chunkBytes,
                       lines,
                       static_cast<int>(tally.lines),
                       static_cast<int>(tally.longest),
                       b.threads,
                       b.lease == FileSource::Lease::None};
  const std::vector<Utf8RowCells::Measure> measures(static_cast<std::size_t>(b.threads), Measure);
  GridContent content;
  return PlaceInParts(content, source, plan, Extents(), b.utf8, measures, nullptr).has_value();
}

// Loads `bytes` with one thread and in parts, each way the table gives,
// and compares.
void ExpectPartsLikeOneThread(const std::string& bytes, bool expectParts = true) {
  TempDir dir;
  const std::string path = dir.File("text.txt", bytes);
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "Western");
    GridContent one;
    Load(one, path, {.threads = 1, .utf8 = utf8});
    for (const Build b :
         {Build{.threads = 2, .chunkBytes = 97, .utf8 = utf8},
          Build{.threads = 4, .chunkBytes = 1000, .utf8 = utf8},
          Build{.threads = 3, .chunkBytes = 211, .utf8 = utf8, .lease = FileSource::Lease::None}}) {
      SCOPED_TRACE("threads " + std::to_string(b.threads) + ", chunks of " +
                   std::to_string(b.chunkBytes));
      Progress progress;
      GridContent parts;
      Load(parts, path, b, &progress);
      ExpectSame(parts, one);
      EXPECT_EQ(CutsIntoParts(bytes, b), expectParts);
      ASSERT_FALSE(progress.second.empty());
      EXPECT_EQ(progress.second.back(), bytes.size());
      EXPECT_TRUE(std::is_sorted(progress.second.begin(), progress.second.end()));
    }
  }
}

// n lines, line i made by line(i), each ended by `end`.
template <class Line>
std::string Lines(int n, Line&& line, const std::string& end = "\n") {
  std::string text;
  for (int i = 0; i < n; ++i) text += line(i) + end;
  return text;
}

TEST(PlaceInParts, TextsCutAtTheEdgesOfTheirPartsGiveTheContentOfOneThread) {
  struct Case {
    const char* name;
    std::string text;
    bool parts;
  };
  const std::string mixed = "Köln Łódź 中文 e\xCC\x81 🇩🇪 Αθήνα";
  const std::vector<Case> cases = {
      {"ASCII lines of every length",
       Lines(3000, [](int i) { return std::string(i * 37 % 151, 'a' + i % 26); }), true},
      {"CR LF, and CRs inside lines",
       Lines(
           2000, [](int i) { return std::string(i % 40, 'x') + (i % 5 ? "" : "\ry"); }, "\r\n"),
       true},
      {"empty lines among them",
       Lines(4000, [](int i) { return i % 3 ? "" : std::string(i % 17, 'e'); }), true},
      {"maxima raised only in the last parts",
       Lines(
           3000,
           [](int i) { return i < 2500 ? std::string(20, 'a') : std::string(i % 50, 'W') + "|"; }),
       true},
      {"UTF-8 of several scripts, a mark first on some lines",
       Lines(3000,
             [&](int i) {
               return (i % 7 ? "" : "\xCC\x81") + mixed.substr(0, i % 45) + std::to_string(i);
             }),
       true},
      {"the last line without an LF", Lines(2000, [](int i) { return std::to_string(i); }) + "tail",
       true},
      {"a line longer than many chunks",
       Lines(600,
             [](int i) {
               return i == 300 ? std::string(20000, 'L') + "中" : "s" + std::to_string(i);
             }),
       true},
      {"a Ctrl-Z ends the text: in order",
       Lines(2000, [](int i) { return std::to_string(i); }) + "end\x1a" + "after\n", false},
      {"too few lines to cut: in order", Lines(200, [](int i) { return std::string(i, 'q'); }),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPartsLikeOneThread(c.text, c.parts);
  }
}

TEST(PlaceInParts, RandomTextsGiveTheContentOfOneThread) {
  const std::vector<std::string> pieces = {"a",
                                           "W",
                                           "|",
                                           " ",
                                           "é",
                                           "e\xCC\x81",
                                           "\xCC\x81",
                                           "中",
                                           "\xE2\x80\x8B",
                                           "\xEF\xBB\xBF",
                                           "🇩🇪",
                                           "👍🏽",
                                           "\xFF",
                                           "\xE4\xB8",
                                           "\r",
                                           "\r\n",
                                           "\n",
                                           "\n",
                                           "\n",
                                           "Ж"};
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < 30000) text += pieces[random() % pieces.size()];
    ExpectPartsLikeOneThread(text);
  }
}

// The cells of `line` laid out whole.
std::vector<std::string> WholeCells(std::string_view line) {
  std::vector<std::string> cells;
  LayOutUtf8Line(line, [&](std::size_t at, std::size_t length, int columns) {
    cells.emplace_back(line.substr(at, length));
    if (columns == 2) cells.emplace_back();
  });
  return cells;
}

// A combining mark right after the reader's first buffer, or after a CR
// inside its line, joins the character before it, as in the line read
// whole; so does one in a line so long that it is placed in pieces.
TEST(PlaceInParts, AMarkAfterABufferEdgeOrALoneCrJoinsItsBase) {
  const std::string mark = "\xCC\x81";
  const std::size_t buffer = TextFileReader::DefaultBufferSize;
  struct Case {
    const char* name;
    std::string text;  // one line, then "\n"
  };
  const std::vector<Case> cases = {
      {"at a buffer's edge, ASCII before", std::string(buffer - 1, 'a') + "e" + mark + "x"},
      {"at a buffer's edge, a line of its own before",
       std::string(buffer - 11, 'b') + "\n" + "123456789e" + mark + "y"},
      {"after a lone CR after ASCII", "abc\r" + mark + "de\r\r" + mark + mark},
      {"after a CR, the line UTF-8 before", "Жe\r" + mark + "z"},
      {"in a line placed in pieces", std::string(300000, 'c') + "中" + std::string(70000, 'd') +
                                         "e" + mark + std::string(400000, 'f') + "e" + mark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("mark.txt", c.text + "\n");
    GridContent content;
    Load(content, path, {.utf8 = true});
    std::string last = c.text.substr(c.text.rfind('\n') + 1);
    last.erase(std::remove(last.begin(), last.end(), '\r'), last.end());
    const std::vector<std::string> cells = WholeCells(last);
    const int row = content.rowCount - 2;
    EXPECT_TRUE(content.cells.IsEmpty(static_cast<int>(cells.size()) + 1, row));
    for (std::size_t i = 0; i < cells.size(); ++i)
      ASSERT_EQ(content.cells.Get(static_cast<int>(i) + 1, row), cells[i]) << "column " << i + 1;
  }
}

TEST(PlaceInParts, ACancelOrAFileChangedBetweenThePassesEndsTheLoad) {
  TempDir dir;
  const std::string text = Lines(5000, [](int i) { return "line " + std::to_string(i); });
  const std::string path = dir.File("text.txt", text);
  for (bool utf8 : {false, true}) {
    Progress cancel(2);
    GridContent cancelled;
    EXPECT_THROW(Load(cancelled, path, {.threads = 4, .utf8 = utf8}, &cancel), ELoadCancelled);
  }
  // The second pass reads a file of other lines, one more among them.
  for (const std::string& other : {text + "more\n", "x" + text.substr(1)}) {
    LoadSettings settings{Extents()};
    settings.threads = 3;
    settings.chunkBytes = 97;
    int opens = 0;
    settings.open = [&](TextFileReader& reader, const std::string& p) {
      if (++opens == 2) dir.File("text.txt", other);
      reader.Open(p, FileSource::Lease::None);
    };
    GridContent changed;
    EXPECT_THROW(BuildGridFromFile(changed, path, settings), EInOutError);
    dir.File("text.txt", text);
  }
}

// Which thread reads which part is the threads' own timing: whichever reads
// the one long part, the progress hears of its bytes as they are read, and a
// cancel then stops it, also after the first thread has run out of parts.
TEST(PlaceInParts, ACancelIsHeardWhileAnyPartIsStillRead) {
  TempDir dir;
  const std::uint64_t longLine = 8 << 20;
  // Two parts: most of the short lines, then the rest of them with the long
  // line.
  const std::string shortLines = Lines(40000, [](int) { return "x"; });
  const std::string text =
      shortLines + std::string(longLine, 'y') + "\n" + Lines(100, [](int) { return "z"; });
  const std::string path = dir.File("text.txt", text);
  for (bool utf8 : {false, true}) {
    const Build b{.threads = 2, .chunkBytes = 64 << 10, .utf8 = utf8};
    ASSERT_TRUE(CutsIntoParts(text, b));
    const std::uint64_t cancelAt = shortLines.size() + (1 << 20);
    for (int run = 0; run < 4; ++run) {
      SCOPED_TRACE(std::string(utf8 ? "UTF-8" : "Western") + ", run " + std::to_string(run));
      Progress progress;
      progress.cancelAt = cancelAt;
      GridContent cancelled;
      EXPECT_THROW(Load(cancelled, path, b, &progress), ELoadCancelled);
      const auto told = std::find_if(progress.second.begin(), progress.second.end(),
                                     [&](std::uint64_t done) { return done >= cancelAt; });
      ASSERT_NE(told, progress.second.end());
      EXPECT_LT(*told, cancelAt + (1 << 20)) << "the long part was read before the cancel";
      EXPECT_EQ(told + 1, progress.second.end()) << "nothing is told after the cancel";
    }
  }
}

}  // namespace
