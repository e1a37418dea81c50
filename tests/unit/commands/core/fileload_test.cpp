// The load engine without widgets: BuildGridFromFile on real files, on
// in-memory and pipe sources with faults injected (short reads, EINTR, EIO
// in the middle, a change between or during the passes), and BackgroundLoad
// with a read that blocks and is abandoned. What every buffer reports, what
// stops a load early (Cancel, the memory), and that a load changes nothing
// until it has read the whole file the same in both passes.
#include "commands/core/fileload.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/core/backgroundload.h"
#include "tests/support/gatedsource.h"
#include "tests/support/tempdir.h"
#include "toolkit/core/base/exception.h"
#include "toolkit/core/files/loadprogress.h"
#include "toolkit/core/files/textfilereader.h"
#include "toolkit/core/grid/gridmodel.h"

namespace {

using namespace std::chrono_literals;

// A file of `lines` lines, each `line` and an LF, in `dir`; its path.
std::string LinesFile(const TempDir& dir, const std::string& name, const std::string& line,
                      int lines) {
  std::ofstream out(dir.Path(name), std::ios::binary);
  for (int i = 0; i < lines; ++i) out << line << '\n';
  return dir.Path(name);
}

// Every character 7 wide and 13 high, 'W' 11 wide.
OneByteExtents Extents() {
  OneByteExtents e;
  e.empty = {0, 13};
  for (auto& size : e.byte) size = {7, 13};
  e.byte['W'] = {11, 13};
  return e;
}

LoadSettings Settings(FileOpener open = OpenTextFile, MemoryProbe memory = nullptr) {
  return LoadSettings{Extents(), std::move(open), std::move(memory)};
}

MemoryProbe Memory(std::uint64_t bytes) {
  return [bytes] { return std::optional<std::uint64_t>(bytes); };
}

struct Call {
  int pass;
  std::uint64_t done, total;
};

// A progress that records its calls and cancels at the first call of
// `cancelPass` that reaches `cancelAt` bytes (never when cancelPass is 0).
class ScriptedProgress : public LoadProgress {
 public:
  explicit ScriptedProgress(int cancelPass = 0, std::uint64_t cancelAt = 0,
                            std::function<void()> onCall = nullptr)
      : cancelPass_(cancelPass), cancelAt_(cancelAt), onCall_(std::move(onCall)) {}
  bool Continue(int pass, std::uint64_t done, std::uint64_t total) override {
    calls.push_back({pass, done, total});
    if (onCall_) onCall_();
    return !(pass == cancelPass_ && done >= cancelAt_);
  }
  std::vector<Call> calls;

 private:
  int cancelPass_;
  std::uint64_t cancelAt_;
  std::function<void()> onCall_;
};

// An opener that counts the passes it opens.
FileOpener CountingOpener(int& opens) {
  return [&opens](TextFileReader& reader, const std::string& path) {
    ++opens;
    OpenTextFile(reader, path);
  };
}

// The cell (col, row) of a content.
std::string Cell(const GridContent& content, int col, int row) {
  return content.cells.Get(col, row);
}

TEST(FileLoad, BuildsTheGridOfTheFileWithItsCountsAndSizes) {
  TempDir dir;
  const std::string path = dir.File("two.txt", "ab\r\nW\n\ncd");
  GridContent content;
  BuildGridFromFile(content, path, Settings());
  EXPECT_EQ(content.rowCount, 6);
  EXPECT_EQ(content.colCount, 4);
  EXPECT_EQ(Cell(content, 1, 1), "a");
  EXPECT_EQ(Cell(content, 2, 1), "b");
  EXPECT_EQ(Cell(content, 1, 2), "W");
  EXPECT_EQ(Cell(content, 2, 4), "d");
  EXPECT_EQ(Cell(content, 0, 1), "") << "row 0 and column 0 are the grid's own";
  // Widths by the running maximum: column 1 reaches 'W' on line 2, column 2
  // is set again by line 4 after it.
  const std::vector<SizeSpan> widths = {{1, 3, 13}};
  EXPECT_EQ(content.colWidths, widths);
  const std::vector<SizeSpan> heights = {{1, 3, 15}, {4, 5, 15}};
  EXPECT_EQ(content.rowHeights, heights);
}

TEST(FileLoad, HearsOfEveryBufferOfBothPassesWithTheFileSize) {
  TempDir dir;
  const std::string path = LinesFile(dir, "two.txt", std::string(99, 'p'), 3000);  // 300,000 bytes
  ScriptedProgress progress;
  GridContent content;
  BuildGridFromFile(content, path, Settings(), &progress);
  EXPECT_EQ(content.rowCount, 3002);
  const std::uint64_t buffer = TextFileReader::DefaultBufferSize;
  std::vector<std::uint64_t> expected;
  for (std::uint64_t done = buffer; done < 300000; done += buffer) expected.push_back(done);
  expected.push_back(300000);
  const std::vector<Call>& calls = progress.calls;
  ASSERT_EQ(calls.size(), 2 * expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::size_t inPass = i % expected.size();
    EXPECT_EQ(calls[i].pass, i < expected.size() ? 1 : 2) << i;
    EXPECT_EQ(calls[i].done, expected[inPass]) << i;
    EXPECT_EQ(calls[i].total, 300000u) << i;
  }
}

TEST(FileLoad, ACancelStopsTheReadingInEitherPass) {
  for (int pass : {1, 2}) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    TempDir dir;
    const std::string path = LinesFile(dir, "cancel.txt", "abcd", 100000);  // 500,000 bytes
    ScriptedProgress progress(pass, 200000);
    int opens = 0;
    GridContent content;
    EXPECT_THROW(BuildGridFromFile(content, path, Settings(CountingOpener(opens)), &progress),
                 ELoadCancelled);
    EXPECT_EQ(opens, pass) << "no pass after the cancel";
    ASSERT_FALSE(progress.calls.empty());
    EXPECT_EQ(progress.calls.back().pass, pass);
    EXPECT_LT(progress.calls.back().done, 300000u) << "the reading stopped at the cancel";
  }
}

// A file the page cache holds is counted in chunks on several threads: the
// grid, and the comparison of the passes without a lease, are those of one
// thread, with a CR LF, a Ctrl-Z and long lines across the chunks' edges; a
// cancel stops the chunks too.
TEST(FileLoad, AFileCountedInChunksGivesTheGridOfOneThread) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 2000; ++i)
    bytes += std::string(std::size_t(i * 37 % 151), char('A' + i % 26)) + (i % 3 ? "\r\n" : "\n");
  bytes +=
      "last\r\x1a"
      "after the text\n";
  const std::string path = dir.File("chunks.txt", bytes);
  const auto build = [&](GridContent& content, int threads, FileSource::Lease lease,
                         LoadProgress* progress) {
    LoadSettings settings =
        Settings([lease](TextFileReader& reader, const std::string& p) { reader.Open(p, lease); });
    settings.threads = threads;
    settings.chunkBytes = 97;
    BuildGridFromFile(content, path, settings, progress);
  };
  GridContent one;
  build(one, 1, FileSource::Lease::IfGranted, nullptr);
  ASSERT_EQ(one.rowCount, 2001 + 2);
  for (const auto lease : {FileSource::Lease::IfGranted, FileSource::Lease::None}) {
    ScriptedProgress progress;
    GridContent three;
    build(three, 3, lease, &progress);
    EXPECT_EQ(three.rowCount, one.rowCount);
    EXPECT_EQ(three.colCount, one.colCount);
    EXPECT_EQ(three.colWidths, one.colWidths);
    EXPECT_EQ(three.rowHeights, one.rowHeights);
    for (int r = 0; r < one.rowCount; r += 7)
      for (int c = 0; c < one.colCount; c += 5) EXPECT_EQ(Cell(three, c, r), Cell(one, c, r));
    // The chunks' progress counts whole chunks; reads in order, 64 KiB buffers.
    EXPECT_TRUE(std::any_of(progress.calls.begin(), progress.calls.end(), [&](const Call& c) {
      return c.pass == 1 && c.done % 97 == 0 && c.done < bytes.size();
    })) << "the first pass went by chunks";
  }
  ScriptedProgress cancel(1, 1);
  GridContent cancelled;
  EXPECT_THROW(build(cancelled, 4, FileSource::Lease::IfGranted, &cancel), ELoadCancelled);
  EXPECT_TRUE(std::none_of(cancel.calls.begin(), cancel.calls.end(),
                           [](const Call& c) { return c.pass == 2; }));
}

// A source that does not end within 64 MiB, far beyond where the load must
// stop: one endless line, or lines of 99 bytes.
FileOpener EndlessSource(bool lineEnds) {
  return [lineEnds](TextFileReader& reader, const std::string&) {
    auto left = std::make_shared<std::uint64_t>(std::uint64_t{64} << 20);
    reader.OpenSource([lineEnds, left](char* buffer, std::size_t capacity) -> long {
      const std::size_t n = std::min<std::uint64_t>(capacity, *left);
      for (std::size_t i = 0; i < n; ++i) buffer[i] = lineEnds && i % 100 == 99 ? '\n' : 'e';
      *left -= n;
      return static_cast<long>(n);
    });
  };
}

// The first pass compares its count with the memory after every 16 MiB read.
void ExpectStoppedAtTheFirstMemoryCheck(const std::vector<Call>& calls) {
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().pass, 1);
  EXPECT_GE(calls.back().done, (std::uint64_t{16} << 20) - TextFileReader::DefaultBufferSize);
  EXPECT_LE(calls.back().done, std::uint64_t{16} << 20);
}

TEST(FileLoad, AFileThatNeverEndsStopsByCancelOrByTheMemory) {
  for (bool lineEnds : {false, true}) {
    SCOPED_TRACE(lineEnds ? "endless lines" : "one endless line");
    {
      // Cancelled, with memory to spare.
      ScriptedProgress progress(1, 10 << 20);
      GridContent content;
      EXPECT_THROW(
          BuildGridFromFile(content, "/fuse/endless",
                            Settings(EndlessSource(lineEnds), Memory(std::uint64_t{1} << 40)),
                            &progress),
          ELoadCancelled);
      EXPECT_EQ(progress.calls.back().done, std::uint64_t{10} << 20);
      EXPECT_EQ(progress.calls.back().total, 0u) << "the size says nothing";
    }
    {
      // 24 MiB of memory: the first check, after 16 MiB, stops the load.
      ScriptedProgress progress;
      GridContent content;
      EXPECT_THROW(
          BuildGridFromFile(content, "/fuse/endless",
                            Settings(EndlessSource(lineEnds), Memory(24 << 20)), &progress),
          EOutOfResources);
      ExpectStoppedAtTheFirstMemoryCheck(progress.calls);
    }
  }
}

TEST(FileLoad, AFileGrowingPastTheMemoryStopsInTheFirstPass) {
  TempDir dir;
  const std::string path = LinesFile(dir, "growing.txt", std::string(99, 'g'), 10000);  // 1 MB
  // A writer appends 128 KiB for every 64 KiB read, up to 64 MiB, far beyond
  // where the load must stop: the end keeps moving on. Read without a lease,
  // as on a file system that grants none.
  std::ofstream writer(path, std::ios::binary | std::ios::app);
  const std::string more(128 << 10, 'w');
  int opens = 0;
  const FileOpener opener = [&opens](TextFileReader& reader, const std::string& p) {
    ++opens;
    reader.Open(p, TextFileReader::Lease::None);
  };
  std::vector<Call>* calls = nullptr;
  ScriptedProgress progress(0, 0, [&] {
    if (calls->size() <= 512) writer << more << std::flush;
  });
  calls = &progress.calls;
  GridContent content;
  EXPECT_THROW(BuildGridFromFile(content, path, Settings(opener, Memory(24 << 20)), &progress),
               EOutOfResources);
  EXPECT_EQ(opens, 1) << "no second pass";
  ExpectStoppedAtTheFirstMemoryCheck(progress.calls);
}

TEST(FileLoad, AFileTooLargeByItsSizeIsRefusedWithoutReadingIt) {
  TempDir dir;
  const std::string path = dir.Path("sparse.txt");
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, std::int64_t{32} << 30), 0);  // 32 GiB, no block written
  close(fd);
  ScriptedProgress progress;
  int opens = 0;
  GridContent content;
  EXPECT_THROW(BuildGridFromFile(content, path,
                                 Settings(CountingOpener(opens), Memory(std::uint64_t{16} << 30)),
                                 &progress),
               EOutOfResources);
  EXPECT_TRUE(progress.calls.empty()) << "not a byte read";
  EXPECT_EQ(opens, 1);
}

TEST(FileLoad, CountsTheGridRefusesAreRefusedBeforeAnythingIsPlaced) {
  // One line of 134,217,724 NUL bytes (a file of holes): its column count is
  // refused.
  TempDir dir;
  const std::string path = dir.Path("wide.txt");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, GridMaxCount - 1), 0);
  close(fd);
  ScriptedProgress progress;
  GridContent content;
  EXPECT_THROW(BuildGridFromFile(content, path, Settings(), &progress), EInvalidGridOperation);
  for (const Call& call : progress.calls) EXPECT_EQ(call.pass, 1) << "nothing read to place";
}

// A source of `bytes` whose reads return at most `most` bytes each, and
// whose read number `failAt` (from 1) fails with `error`, or (EINTR) is cut
// short by a signal first and then goes on.
struct FaultySource {
  std::string bytes;
  std::size_t most = static_cast<std::size_t>(-1);
  int failAt = 0;
  int error = 0;
};

FileOpener Faulty(std::vector<FaultySource> passes, int& opens) {
  return [passes, &opens](TextFileReader& reader, const std::string&) {
    const FaultySource source = passes[std::min<std::size_t>(opens, passes.size() - 1)];
    ++opens;
    auto at = std::make_shared<std::size_t>(0);
    auto reads = std::make_shared<int>(0);
    reader.OpenSource([source, at, reads](char* buffer, std::size_t capacity) -> long {
      if (++*reads == source.failAt) {
        errno = source.error;
        return -1;
      }
      const std::size_t n = std::min({capacity, source.most, source.bytes.size() - *at});
      std::copy_n(source.bytes.data() + *at, n, buffer);
      *at += n;
      return static_cast<long>(n);
    });
  };
}

// Every pass read without a lease, its text compared by the hash: the same
// text however the reads are cut is no change, an error in the middle or
// another text is one.
TEST(FileLoad, FaultsOfTheSourcesEndTheLoadOrChangeNothing) {
  // A Ctrl-Z ends the text near the end of the file: what follows it is
  // read by some passes and not by others.
  const std::string text = "one\ntwo\n" + std::string(200000, 'z') + "\n\x1a" + "after\n";
  std::string changed = text;
  changed[1] = 'N';
  struct Case {
    const char* name;
    std::vector<FaultySource> passes;
    bool loads;
  } cases[] = {
      {"short reads in the first pass only, a Ctrl-Z", {{text, 7}, {text}}, true},
      {"short reads in the second pass only", {{text}, {text, 1}}, true},
      {"reads of one byte in both", {{text, 1}, {text, 1}}, true},
      {"an I/O error in the middle of the first pass", {{text, 10, 3, EIO}, {text}}, false},
      {"an I/O error in the middle of the second pass", {{text}, {text, 10, 3, EIO}}, false},
      {"an interrupted read the source did not retry", {{text, 10, 2, EINTR}, {text}}, false},
      {"another text of the same shape in the second pass", {{text}, {changed}}, false},
      {"more bytes after the Ctrl-Z in the second pass", {{text}, {text + "more\n"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int opens = 0;
    GridContent content;
    const LoadSettings settings = Settings(Faulty(c.passes, opens));
    if (c.loads) {
      EXPECT_NO_THROW(BuildGridFromFile(content, "(source)", settings));
      EXPECT_EQ(content.rowCount, 5);
      EXPECT_EQ(content.colCount, 200002);
      EXPECT_EQ(Cell(content, 3, 2), "o");
      EXPECT_EQ(Cell(content, 200000, 3), "z");
    } else {
      EXPECT_THROW(BuildGridFromFile(content, "(source)", settings), EInOutError);
    }
  }
}

// Drops CAP_LEASE from the calling thread's effective capabilities while it
// lives, so that a file of another user gets no read lease (as for any user
// but the file's owner); the open runs on this thread.
class WithoutLeaseCapability {
 public:
  WithoutLeaseCapability() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    dropped[CAP_TO_INDEX(CAP_LEASE)].effective &= ~CAP_TO_MASK(CAP_LEASE);
    dropped_ = syscall(SYS_capset, &header_, dropped) == 0;
  }
  ~WithoutLeaseCapability() {
    if (dropped_) syscall(SYS_capset, &header_, saved_);
  }
  bool Dropped() const { return dropped_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

// Where no lease is granted, a rewrite of the same size that sets the time
// stamp back (touch -r, rsync --inplace -t) leaves the file's identity as it
// was: the text of the two passes differs, and the load fails. A rewrite of
// the same bytes changes nothing and loads. Between the passes and during
// the second; without a lease by the reader's own switch (a file system
// without leases), and for a file of another user.
TEST(FileLoad, ARewriteThatKeepsTheTimeStampIsCaughtWithoutALease) {
  struct Case {
    const char* name;
    bool otherUser;      // else Lease::None
    bool sameBytes;      // the rewrite writes what the file holds
    bool betweenPasses;  // else as the second pass hears of its first buffer
  };
  const Case cases[] = {
      {"no lease, other bytes, during the second pass", false, false, false},
      {"no lease, other bytes, between the passes", false, false, true},
      {"no lease, the same bytes", false, true, false},
      {"another user's file, other bytes", true, false, false},
      {"another user's file, the same bytes", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // 4 MiB: far more than the reader has read ahead when the second pass
    // hears of its first buffer.
    const int lines = 40000;
    const std::string path = LinesFile(dir, "rewritten.txt", std::string(99, 'a'), lines);
    const std::string other =
        LinesFile(dir, "other.txt", std::string(99, c.sameBytes ? 'a' : 'b'), lines);
    struct stat original {};
    ASSERT_EQ(stat(path.c_str(), &original), 0);
    bool rewritten = false;
    auto rewrite = [&] {
      std::ifstream in(other, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      const int fd = ::open(path.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
      const timespec times[2] = {original.st_atim, original.st_mtim};
      ASSERT_EQ(futimens(fd, times), 0);
      ::close(fd);
      rewritten = true;
    };
    std::optional<WithoutLeaseCapability> asOtherUser;
    if (c.otherUser) {
      if (geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to make";
      ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
      asOtherUser.emplace();
      ASSERT_TRUE(asOtherUser->Dropped());
    }
    int opens = 0;
    const FileOpener opener = [&](TextFileReader& reader, const std::string& p) {
      if (++opens == 2 && c.betweenPasses) rewrite();
      if (c.otherUser) {
        OpenTextFile(reader, p);
        EXPECT_FALSE(reader.HasLease());
      } else {
        reader.Open(p, TextFileReader::Lease::None);
      }
    };
    ScriptedProgress* progressRef = nullptr;
    ScriptedProgress progress(0, 0, [&] {
      if (!rewritten && !c.betweenPasses && progressRef->calls.back().pass == 2) rewrite();
    });
    progressRef = &progress;
    GridContent content;
    if (c.sameBytes) {
      EXPECT_NO_THROW(BuildGridFromFile(content, path, Settings(opener), &progress));
      EXPECT_EQ(Cell(content, 1, lines), "a");
    } else {
      EXPECT_THROW(BuildGridFromFile(content, path, Settings(opener), &progress), EInOutError);
    }
    EXPECT_TRUE(rewritten);
  }
}

TEST(BackgroundLoad, LoadsOnAThreadOfItsOwnAndTellsOfItsEnd) {
  TempDir dir;
  const std::string path = LinesFile(dir, "lines.txt", "abc", 1000);
  std::mutex mutex;
  std::condition_variable cv;
  bool ended = false;
  BackgroundLoad load(path, Settings(), [&] {
    std::lock_guard lock(mutex);
    ended = true;
    cv.notify_all();
  });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return ended; }));
  }
  ASSERT_EQ(load.Result(), BackgroundLoad::Outcome::Loaded);
  EXPECT_EQ(load.Content().rowCount, 1002);
  EXPECT_EQ(load.Content().cells.Get(3, 1000), "c");
  EXPECT_EQ(load.Reported().pass, 2);
  EXPECT_EQ(load.Reported().bytesDone, 4000u);
}

TEST(BackgroundLoad, AFailureIsItsOutcomeWithItsMessage) {
  std::atomic<bool> ended{false};
  BackgroundLoad load("/nonexistent/file.txt", Settings(), [&] { ended = true; });
  for (int i = 0; i < 1000 && !ended; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(ended);
  EXPECT_EQ(load.Result(), BackgroundLoad::Outcome::Failed);
  EXPECT_NE(load.Error().find("Cannot open"), std::string::npos) << load.Error();
}

// A read that does not return: the cancel is the outcome at once, the load
// dropped while its read still waits; once the read returns, the thread
// ends and lets go of its source, and nothing is told to anyone.
TEST(BackgroundLoad, ACancelDuringABlockedReadAnswersAtOnceAndTheThreadEndsLater) {
  for (int pass : {1, 2}) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    Gate gate("ab\ncd\n" + std::string(10000, 'x'), pass, 2, 100);
    auto told = std::make_shared<std::atomic<bool>>(false);
    {
      BackgroundLoad load("(blocked)", Settings(gate.Opener()), [told] { *told = true; });
      ASSERT_TRUE(gate.WaitUntilReached());
      EXPECT_EQ(load.Result(), BackgroundLoad::Outcome::Running);
      load.Cancel();
      EXPECT_EQ(load.Result(), BackgroundLoad::Outcome::Cancelled);
    }
    EXPECT_FALSE(gate.Gone()) << "the read still waits";
    gate.Open();
    EXPECT_TRUE(gate.WaitUntilGone()) << "the abandoned thread ended and let go of its source";
    EXPECT_FALSE(*told) << "a dropped load tells no one";
  }
}

}  // namespace
