// The progress of Read File: the progress hears of every buffer of both
// passes; Cancel in the first pass leaves the grid as it was, in the second
// it ends as a read error does, and neither shows a message. What memory
// cannot hold stops early: a file whose size alone is too large is not read,
// and one that grows past the memory stops in the first pass. The progress
// dialog shows only after a second, is modal, and its Cancel and Esc stop
// the load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/stringform.h"
#include "commands/loadfile.h"
#include "commands/readfile.h"
#include "tests/support/tempdir.h"
#include "tests/ui/support/boxrecorder.h"
#include "tests/ui/support/gridstate.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/core/files/loadprogress.h"
#include "toolkit/core/files/textfilereader.h"
#include "toolkit/dialogs/loadprogressdialog.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

// A file of `lines` lines, each `line` and an LF, in `dir`; its path.
std::string LinesFile(const TempDir& dir, const std::string& name, const std::string& line,
                      int lines) {
  std::ofstream out(dir.Path(name), std::ios::binary);
  for (int i = 0; i < lines; ++i) out << line << '\n';
  return dir.Path(name);
}

void ExpectOnlyTheLoadError(const BoxRecorder& watch, const std::string& path) {
  ASSERT_EQ(watch.boxes.size(), 1u);
  EXPECT_EQ(watch.boxes[0].caption, "File Loading Error");
  EXPECT_EQ(watch.boxes[0].text,
            "\"" + path + "\" is not a valid Vantorel text file.\nFile not loaded.");
}

struct Call {
  int pass;
  std::uint64_t done, total;
};

// A progress that records its calls and cancels at the first call of
// `cancelPass` that reaches `cancelAt` bytes (never when cancelPass is 0).
class ScriptedProgress : public LoadProgress {
 public:
  ScriptedProgress(std::vector<Call>& calls, int cancelPass, std::uint64_t cancelAt,
                   std::function<void()> onCall = nullptr)
      : calls_(calls), cancelPass_(cancelPass), cancelAt_(cancelAt), onCall_(std::move(onCall)) {}
  bool Continue(int pass, std::uint64_t done, std::uint64_t total) override {
    calls_.push_back({pass, done, total});
    if (onCall_) onCall_();
    return !(pass == cancelPass_ && done >= cancelAt_);
  }

 private:
  std::vector<Call>& calls_;
  int cancelPass_;
  std::uint64_t cancelAt_;
  std::function<void()> onCall_;
};

ProgressFactory Scripted(std::vector<Call>& calls, int cancelPass = 0, std::uint64_t cancelAt = 0,
                         std::function<void()> onCall = nullptr) {
  return [&calls, cancelPass, cancelAt, onCall](TForm&, const std::string&) {
    return std::make_unique<ScriptedProgress>(calls, cancelPass, cancelAt, onCall);
  };
}

MemoryProbe Memory(std::uint64_t bytes) {
  return [bytes] { return std::optional<std::uint64_t>(bytes); };
}

// An opener that counts the passes it opens.
FileOpener CountingOpener(int& opens) {
  return [&opens](TextFileReader& reader, const std::string& path) {
    ++opens;
    OpenTextFile(reader, path);
  };
}

TEST(ReadFileProgress, HearsOfEveryBufferOfBothPassesWithTheFileSize) {
  TempDir dir;
  const std::string path = LinesFile(dir, "two.txt", std::string(99, 'p'), 3000);  // 300,000 bytes
  auto form = ShowNewForm();
  std::vector<Call> calls;
  BoxRecorder watch;
  EXPECT_TRUE(ReadFileFromPath(*form, *form->Grid, path, OpenTextFile, Scripted(calls)));
  EXPECT_TRUE(watch.boxes.empty());
  EXPECT_EQ(form->Grid->RowCount(), 3002);
  const std::uint64_t buffer = TextFileReader::DefaultBufferSize;
  std::vector<std::uint64_t> expected;
  for (std::uint64_t done = buffer; done < 300000; done += buffer) expected.push_back(done);
  expected.push_back(300000);
  ASSERT_EQ(calls.size(), 2 * expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::size_t inPass = i % expected.size();
    EXPECT_EQ(calls[i].pass, i < expected.size() ? 1 : 2) << i;
    EXPECT_EQ(calls[i].done, expected[inPass]) << i;
    EXPECT_EQ(calls[i].total, 300000u) << i;
  }
}

TEST(ReadFileProgress, CancelInTheFirstPassLeavesTheGridAsItWas) {
  TempDir dir;
  const std::string path = LinesFile(dir, "first.txt", "abcd", 100000);  // 500,000 bytes
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  MarkMargins(grid);
  const GridState before = StateOf(grid);
  std::vector<Call> calls;
  int opens = 0;
  BoxRecorder watch;
  EXPECT_FALSE(
      ReadFileFromPath(*form, grid, path, CountingOpener(opens), Scripted(calls, 1, 200000)));
  EXPECT_TRUE(watch.boxes.empty()) << "a cancelled load shows no message";
  EXPECT_EQ(opens, 1) << "no second pass";
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().pass, 1);
  EXPECT_LT(calls.back().done, 300000u) << "the reading stopped at the cancel";
  EXPECT_EQ(StateOf(grid), before);
  EXPECT_EQ(form->Cursor(), crArrow);
}

TEST(ReadFileProgress, CancelInTheSecondPassKeepsWhatWasPlaced) {
  TempDir dir;
  const std::string path = LinesFile(dir, "second.txt", "abcd", 100000);
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  MarkMargins(grid);
  std::vector<Call> calls;
  BoxRecorder watch;
  // Cancelled as the fourth buffer arrives: the lines of the first three
  // (196,608 bytes, 39,321 whole lines) are placed, none after the fourth.
  EXPECT_FALSE(ReadFileFromPath(*form, grid, path, OpenTextFile, Scripted(calls, 2, 200000)));
  EXPECT_TRUE(watch.boxes.empty()) << "a cancelled load shows no message";
  EXPECT_EQ(calls.back().pass, 2);
  EXPECT_EQ(form->Cursor(), crArrow);

  EXPECT_EQ(grid.RowCount(), 100002) << "the new counts stay";
  EXPECT_EQ(grid.ColCount(), 6);
  EXPECT_EQ(grid.Cells(0, 1), "left");
  EXPECT_EQ(grid.Cells(3, 0), "top");
  EXPECT_EQ(grid.Cells(1, 1), "a");
  EXPECT_EQ(grid.Cells(2, 2), "b") << "placed over the old mark";
  EXPECT_EQ(grid.Cells(4, 39321), "d");
  EXPECT_EQ(grid.Cells(1, 52429), "") << "cleared, never placed";
  EXPECT_EQ(grid.Cells(1, 100000), "");
  TCanvas& canvas = grid.Canvas();
  EXPECT_EQ(grid.ColWidths(4), canvas.TextWidth("d") + 2) << "the sizes so far stay";
  EXPECT_EQ(grid.RowHeights(39321), canvas.TextHeight("d") + 2);
  EXPECT_EQ(grid.RowHeights(100000), TStringGrid::DefaultRowHeight);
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

TEST(ReadFileProgress, AFileThatNeverEndsStopsByCancelOrByTheMemory) {
  for (bool lineEnds : {false, true}) {
    SCOPED_TRACE(lineEnds ? "endless lines" : "one endless line");
    auto form = ShowNewForm();
    TStringGrid& grid = *form->Grid;
    const GridState before = StateOf(grid);
    const std::string path = "/fuse/endless";
    {
      // Cancelled, with memory to spare.
      std::vector<Call> calls;
      BoxRecorder watch;
      EXPECT_FALSE(ReadFileFromPath(*form, grid, path, EndlessSource(lineEnds),
                                    Scripted(calls, 1, 10 << 20), Memory(std::uint64_t{1} << 40)));
      EXPECT_TRUE(watch.boxes.empty());
      EXPECT_EQ(calls.back().done, std::uint64_t{10} << 20);
      EXPECT_EQ(calls.back().total, 0u) << "the size says nothing";
      EXPECT_EQ(StateOf(grid), before);
    }
    {
      // 24 MiB of memory: the first check, after 16 MiB, stops the load.
      std::vector<Call> calls;
      BoxRecorder watch;
      EXPECT_FALSE(ReadFileFromPath(*form, grid, path, EndlessSource(lineEnds), Scripted(calls),
                                    Memory(24 << 20)));
      ExpectOnlyTheLoadError(watch, path);
      ExpectStoppedAtTheFirstMemoryCheck(calls);
      EXPECT_EQ(StateOf(grid), before);
      EXPECT_EQ(form->Cursor(), crArrow);
    }
  }
}

TEST(ReadFileProgress, AFileGrowingPastTheMemoryStopsInTheFirstPass) {
  TempDir dir;
  const std::string path = LinesFile(dir, "growing.txt", std::string(99, 'g'), 10000);  // 1 MB
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  const GridState before = StateOf(grid);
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
  std::vector<Call> calls;
  BoxRecorder watch;
  EXPECT_FALSE(ReadFileFromPath(*form, grid, path, opener,
                                Scripted(calls, 0, 0,
                                         [&] {
                                           if (calls.size() <= 512) writer << more << std::flush;
                                         }),
                                Memory(24 << 20)));
  ExpectOnlyTheLoadError(watch, path);
  EXPECT_EQ(opens, 1) << "no second pass";
  ExpectStoppedAtTheFirstMemoryCheck(calls);
  EXPECT_EQ(StateOf(grid), before);
}

TEST(ReadFileProgress, AFileTooLargeByItsSizeIsRefusedWithoutReadingIt) {
  TempDir dir;
  const std::string path = dir.Path("sparse.txt");
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, std::int64_t{32} << 30), 0);  // 32 GiB, no block written
  close(fd);
  auto form = ShowNewForm();
  TStringGrid& grid = *form->Grid;
  MarkMargins(grid);
  const GridState before = StateOf(grid);
  std::vector<Call> calls;
  int opens = 0;
  BoxRecorder watch;
  EXPECT_FALSE(ReadFileFromPath(*form, grid, path, CountingOpener(opens), Scripted(calls),
                                Memory(std::uint64_t{16} << 30)));
  ExpectOnlyTheLoadError(watch, path);
  EXPECT_TRUE(calls.empty()) << "not a byte read";
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(StateOf(grid), before);
  EXPECT_EQ(form->Cursor(), crArrow);
}

// The real progress dialog on a clock of the test's: each buffer read takes
// 100 ms of it.
TEST(ReadFileProgress, TheDialogShowsAfterASecondIsModalAndStopsTheLoad) {
  TempDir dir;
  const std::string path = LinesFile(dir, "slow.txt", std::string(99, 's'), 30000);  // 3 MB
  enum class Stop { CancelButton, Escape };
  struct Case {
    int pass;
    Stop stop;
  } cases[] = {{1, Stop::CancelButton}, {2, Stop::Escape}, {2, Stop::CancelButton}};
  for (const Case& c : cases) {
    SCOPED_TRACE("pass " + std::to_string(c.pass));
    auto form = ShowNewForm();
    TStringGrid& grid = *form->Grid;
    QApplication::clipboard()->setText("pasted");  // what Ctrl+V would paste
    const GridState before = StateOf(grid);
    std::int64_t now = 0;
    int calls = 0;
    bool posted = false;  // an event posted before the load
    QPointer<QProgressDialog> shown;
    std::vector<std::string> labels;
    BoxRecorder watch;

    // Wraps the real dialog: the clock moves on before each call, and the
    // test looks at what the dialog did after it.
    class Clocked : public LoadProgress {
     public:
      Clocked(std::unique_ptr<LoadProgressDialog> real, std::function<void()> before,
              std::function<void(int)> after)
          : real_(std::move(real)), before_(std::move(before)), after_(std::move(after)) {}
      bool Continue(int pass, std::uint64_t done, std::uint64_t total) override {
        before_();
        bool go = real_->Continue(pass, done, total);
        after_(pass);
        return go;
      }
      LoadProgressDialog& Real() { return *real_; }

     private:
      std::unique_ptr<LoadProgressDialog> real_;
      std::function<void()> before_;
      std::function<void(int)> after_;
    };
    Clocked* progress = nullptr;
    const ProgressFactory factory = [&](TForm& window, const std::string& p) {
      auto real = std::make_unique<LoadProgressDialog>(&window, p, [&now] { return now; });
      auto clocked = std::make_unique<Clocked>(
          std::move(real), [&] { now += 100; },
          [&](int pass) {
            ++calls;
            QProgressDialog* dialog = progress->Real().Dialog();
            if (now < 1000) {
              EXPECT_EQ(dialog, nullptr) << "nothing within the first second";
              EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
              EXPECT_FALSE(posted) << "no event handled before the dialog shows";
              return;
            }
            ASSERT_NE(dialog, nullptr);
            if (!shown) {
              EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            }
            shown = dialog;
            EXPECT_TRUE(posted) << "events are handled while the dialog shows";
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
            labels.push_back(dialog->labelText().toStdString());
            if (pass != c.pass || dialog->wasCanceled()) return;
            // A shortcut typed now starts no command.
            QTest::keyClick(dialog, Qt::Key_V, Qt::ControlModifier);
            if (c.stop == Stop::Escape) {
              QTest::keyClick(dialog, Qt::Key_Escape);
            } else {
              auto* cancel = dialog->findChild<QPushButton*>();
              ASSERT_NE(cancel, nullptr);
              EXPECT_EQ(cancel->text(), "Cancel");
              QTest::mouseClick(cancel, Qt::LeftButton);
            }
          });
      progress = clocked.get();
      return clocked;
    };
    QMetaObject::invokeMethod(
        qApp, [&posted] { posted = true; }, Qt::QueuedConnection);
    EXPECT_FALSE(ReadFileFromPath(*form, grid, path, OpenTextFile, factory));
    EXPECT_TRUE(watch.boxes.empty()) << "neither the paste question nor a load error";
    EXPECT_TRUE(shown.isNull()) << "the dialog ends with the load";
    EXPECT_EQ(form->Cursor(), crArrow);
    ASSERT_FALSE(labels.empty());
    const std::string passName = c.pass == 1 ? "first" : "second";
    EXPECT_EQ(labels.back().rfind("Reading \"" + path + "\": " + passName + " pass, ", 0), 0u)
        << labels.back();
    EXPECT_NE(labels.back().find(" of 3 MB"), std::string::npos) << labels.back();
    // 46 buffers a pass; the cancel is seen within the next 50 ms of the clock.
    EXPECT_LT(calls, c.pass == 1 ? 46 : 92);
    if (c.pass == 1) {
      EXPECT_EQ(StateOf(grid), before);
    } else {
      EXPECT_EQ(grid.RowCount(), 30002);
      EXPECT_EQ(grid.Cells(1, 1), "s");
      EXPECT_EQ(grid.Cells(1, 30000), "");
    }
  }
}

}  // namespace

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

// Where no lease is granted, a rewrite of the same size during the second
// pass that sets the time stamp back (touch -r, rsync --inplace -t) leaves
// the file's identity as it was: the bytes of the two passes differ, and the
// load ends in the load error. A rewrite of the same bytes changes nothing
// and loads. Without a lease by the reader's own switch (a file system
// without leases), and for a file of another user.
TEST(ReadFileProgress, ARewriteThatKeepsTheTimeStampIsCaughtWithoutALease) {
  struct Case {
    const char* name;
    bool otherUser;  // else Lease::None
    bool sameBytes;  // the rewrite writes what the file holds
  };
  const Case cases[] = {
      {"no lease, other bytes", false, false},
      {"no lease, the same bytes", false, true},
      {"another user's file, other bytes", true, false},
      {"another user's file, the same bytes", true, true},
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
    std::optional<WithoutLeaseCapability> asOtherUser;
    FileOpener opener = [](TextFileReader& reader, const std::string& p) {
      reader.Open(p, TextFileReader::Lease::None);
    };
    if (c.otherUser) {
      if (geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to make";
      ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
      asOtherUser.emplace();
      ASSERT_TRUE(asOtherUser->Dropped());
      opener = [](TextFileReader& reader, const std::string& p) {
        OpenTextFile(reader, p);
        EXPECT_FALSE(reader.HasLease());
      };
    }
    auto form = ShowNewForm();
    TStringGrid& grid = *form->Grid;
    bool rewritten = false;
    std::vector<Call> calls;
    auto rewrite = [&] {
      if (rewritten || calls.back().pass != 2) return;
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
    BoxRecorder boxes;
    const bool loaded = ReadFileFromPath(*form, grid, path, opener, Scripted(calls, 0, 0, rewrite));
    ASSERT_TRUE(rewritten);
    if (c.sameBytes) {
      EXPECT_TRUE(loaded);
      boxes.ExpectNone();
      EXPECT_EQ(grid.Cells(1, lines), "a");
    } else {
      EXPECT_FALSE(loaded);
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, LoadErrorText(path));
    }
  }
}
