#include "toolkit/core/files/textfilereader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "tests/support/tempdir.h"
#include "toolkit/core/base/exception.h"

namespace {

// As the program does at start-up: the lease break a test starts with a
// writer's open is signalled with SIGIO, which must not end the test program
// (the reading thread may still be in a read, and hold the file, when the
// test goes on).
[[maybe_unused]] const bool kLeaseBreakHarmless = [] {
  KeepLeaseBreakSignalHarmless();
  return true;
}();

using Lines = std::vector<std::string>;
using namespace std::string_literals;

struct LineCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

const std::vector<LineCase>& Cases() {
  static const std::vector<LineCase> cases = {
      {"empty file", "", {}},
      {"one LF", "\n", {""}},
      {"one CR LF", "\r\n", {""}},
      {"three empty lines", "\n\n\n", {"", "", ""}},
      {"two bytes, no line end", "ab", {"ab"}},
      {"LF", "ab\ncd\n", {"ab", "cd"}},
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"last line end missing", "ab\r\ncd", {"ab", "cd"}},
      {"CR alone joins lines", "ab\rcd\r", {"abcd"}},
      {"only a CR", "\r", {""}},
      {"CR CR LF", "ab\r\r\ncd", {"ab", "cd"}},
      {"CR after the last LF", "ab\n\r", {"ab", ""}},
      {"Ctrl-Z inside a line", "one\ntw\x1ao\nthree\n", {"one", "tw"}},
      {"Ctrl-Z at a line start", "one\n\x1atwo\n", {"one"}},
      {"Ctrl-Z first", "\x1a\nabc", {}},
      {"CR then Ctrl-Z", "\r\x1a", {""}},
      {"CR before Ctrl-Z dropped", "a\r\x1a", {"a"}},
      {"TAB NUL and high bytes", "a\tb\0c\x80\xff\x7f\n"s, {"a\tb\0c\x80\xff\x7f"s}},
      {"UTF-8 with BOM", "\xef\xbb\xbfh\xc3\xa9\n", {"\xef\xbb\xbfh\xc3\xa9"}},
      {"300 bytes", std::string(300, 'x') + "\n", {std::string(300, 'x')}},
      {"runs of empty lines across 64-byte blocks",
       "x" + std::string(70, '\n') + "y\n" + std::string(200, '\n') + "z",
       [] {
         Lines lines{"x"};
         lines.insert(lines.end(), 69, "");
         lines.push_back("y");
         lines.insert(lines.end(), 200, "");
         lines.push_back("z");
         return lines;
       }()},
      {"empty lines after a CR and before a Ctrl-Z",
       "a\r\n\n\n\r\n\n" + std::string(60, '\n') + "\x1a\n\n",
       [] {
         Lines lines{"a", "", "", ""};
         lines.insert(lines.end(), 61, "");
         return lines;
       }()},
      {"long line with CRs",
       std::string(50, 'a') + "\r" + std::string(50, 'b') + "\r\n",
       {std::string(50, 'a') + std::string(50, 'b')}},
  };
  return cases;
}

// A source that hands out `bytes` in pieces of at most `chunk` bytes.
TextFileReader::ReadFunction SourceOf(std::string bytes, std::size_t chunk) {
  auto pos = std::make_shared<std::size_t>(0);
  return [bytes = std::move(bytes), chunk, pos](char* buffer, std::size_t capacity) -> long {
    std::size_t n = std::min({capacity, chunk, bytes.size() - *pos});
    std::copy_n(bytes.data() + *pos, n, buffer);
    *pos += n;
    return static_cast<long>(n);
  };
}

// The lines as ReadLines hands them over: each line its pieces, in order.
struct Pieces {
  std::vector<Lines> lines;
  Lines current;
  void Piece(std::string_view piece) {
    EXPECT_FALSE(piece.empty()) << "an empty piece";
    current.emplace_back(piece);
  }
  void LineEnd() {
    lines.push_back(current);
    current.clear();
  }
};

// Pieces, with the lines of a block in one call.
struct PiecesAndBlocks : Pieces {
  int calls = 0;
  void Lines(const char* base, std::size_t start, std::size_t at, std::uint64_t lf) {
    EXPECT_NE(lf, 0u);
    EXPECT_TRUE(current.empty()) << "whole lines inside a line";
    EXPECT_LE(start, at + static_cast<std::size_t>(__builtin_ctzll(lf)));
    ++calls;
    for (; lf; lf &= lf - 1) {
      const std::size_t end = at + static_cast<std::size_t>(__builtin_ctzll(lf));
      lines.push_back(end > start ? ::Lines{std::string(base + start, end - start)} : ::Lines{});
      start = end + 1;
    }
  }
};

Lines Joined(const Pieces& pieces) {
  EXPECT_TRUE(pieces.current.empty()) << "pieces after the last line end";
  Lines lines;
  for (const auto& line : pieces.lines) {
    lines.emplace_back();
    for (const auto& piece : line) lines.back() += piece;
  }
  return lines;
}

Lines ReadAll(TextFileReader& reader) {
  Lines lines;
  while (!reader.Eof()) lines.emplace_back(reader.ReadLine());
  return lines;
}

std::vector<std::uint64_t> SkipAll(TextFileReader& reader) {
  std::vector<std::uint64_t> lengths;
  while (!reader.Eof()) lengths.push_back(reader.SkipLine());
  return lengths;
}

std::vector<std::uint64_t> LengthsOf(const Lines& lines) {
  std::vector<std::uint64_t> lengths;
  for (const auto& l : lines) lengths.push_back(l.size());
  return lengths;
}

TEST(TextFileReader, LineRulesForEveryBufferAndChunkSize) {
  for (const auto& c : Cases()) {
    for (std::size_t bufferSize : {1u, 2u, 3u, 7u, 63u, 64u, 65u, 1u << 20}) {
      for (std::size_t chunk : {1u, 2u, 5u, 1u << 20}) {
        SCOPED_TRACE(std::string(c.name) + " buffer " + std::to_string(bufferSize) + " chunk " +
                     std::to_string(chunk));
        TextFileReader reader(bufferSize);
        reader.OpenSource(SourceOf(c.bytes, chunk));
        EXPECT_EQ(ReadAll(reader), c.lines);
        EXPECT_TRUE(reader.Eof());
        EXPECT_EQ(reader.ReadLine(), "") << "reading past the end gives nothing";

        reader.OpenSource(SourceOf(c.bytes, chunk));
        EXPECT_EQ(SkipAll(reader), LengthsOf(c.lines));

        reader.OpenSource(SourceOf(c.bytes, chunk));
        Pieces pieces;
        reader.ReadLines(pieces);
        EXPECT_EQ(Joined(pieces), c.lines);
        EXPECT_TRUE(reader.Eof());

        reader.OpenSource(SourceOf(c.bytes, chunk));
        PiecesAndBlocks blocks;
        reader.ReadLines(blocks);
        EXPECT_EQ(Joined(blocks), c.lines) << "with the lines of a block in one call";
      }
    }
  }
}

std::vector<std::uint64_t> FieldsOf(const TextFileReader::LineTally& t) {
  return {t.lines, t.characters, t.longest, t.current, t.readAtLineEnd};
}

// The tally of `bytes` by the line rules, one byte at a time: an LF ends a
// line, a CR belongs to its line but is no character, a Ctrl-Z ends the
// text. Also the tally as it stands when each buffer of `bufferSize` bytes
// is filled, before any of its bytes counts; a line ends when the buffer
// holding its end has been read.
struct PlainTally {
  std::vector<std::uint64_t> end;
  std::vector<std::vector<std::uint64_t>> atEachFill;
};
PlainTally TallyByteByByte(const std::string& bytes, std::size_t bufferSize) {
  PlainTally out;
  TextFileReader::LineTally t;
  auto endLine = [&](std::size_t at) {
    ++t.lines;
    t.characters += t.current;
    t.longest = std::max(t.longest, t.current);
    t.current = 0;
    t.readAtLineEnd = std::min<std::uint64_t>((at / bufferSize + 1) * bufferSize, bytes.size());
  };
  bool started = false;  // a byte of the next line has been seen
  std::size_t i = 0;
  for (; i < bytes.size(); ++i) {
    if (i % bufferSize == 0) out.atEachFill.push_back(FieldsOf(t));
    const char b = bytes[i];
    if (b == '\x1a') break;
    if (b == '\n') {
      endLine(i);
      started = false;
      continue;
    }
    started = true;
    if (b != '\r') ++t.current;
  }
  if (started) endLine(i);
  out.end = FieldsOf(t);
  return out;
}

// TallyLines against the byte-by-byte count, on files whose lines grow and
// shrink so that a new longest line falls inside a 64-byte block, at its
// ends and across blocks and buffers, with CRs and a Ctrl-Z now and then;
// the tally is also read after each buffer.
TEST(TextFileReader, TallyOfLinesEqualsTheByteByByteCount) {
  std::mt19937 random(64);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int lines = static_cast<int>(random() % 200);
    for (int n = 0; n < lines; ++n) {
      // Mostly short lines, a longer one now and then, growing slowly.
      const std::size_t length =
          random() % 8 == 0 ? random() % (2 + n) : random() % (1 + random() % 5);
      for (std::size_t k = 0; k < length; ++k) bytes += static_cast<char>('a' + random() % 26);
      if (round % 3 == 1 && random() % 20 == 0) bytes += '\r';
      bytes += '\n';
    }
    if (round % 5 == 2 && !bytes.empty()) bytes.insert(random() % bytes.size(), "\x1a");
    if (round % 4 == 3) bytes += "tail";
    for (std::size_t bufferSize : {1u, 7u, 64u, 100u, 1u << 16}) {
      SCOPED_TRACE("round " + std::to_string(round) + " buffer " + std::to_string(bufferSize));
      const PlainTally expected = TallyByteByByte(bytes, bufferSize);
      TextFileReader reader(bufferSize);
      reader.OpenSource(SourceOf(bytes, bufferSize));
      TextFileReader::LineTally tally;
      std::vector<std::vector<std::uint64_t>> seen;
      reader.SetFillObserver([&](std::uint64_t) { seen.push_back(FieldsOf(tally)); });
      reader.TallyLines(tally);
      ASSERT_EQ(FieldsOf(tally), expected.end);
      ASSERT_EQ(seen, expected.atEachFill) << "the tally after each buffer";
    }
  }
}

TEST(TextFileReader, CrLfSplitAtEveryBufferBoundary) {
  // Lines of growing length so that a CR LF falls on every offset of a buffer.
  std::string bytes;
  Lines lines;
  for (int n = 0; n < 40; ++n) {
    lines.push_back(std::string(n, static_cast<char>('a' + n % 26)));
    bytes += lines.back() + "\r\n";
  }
  for (std::size_t bufferSize = 1; bufferSize <= 17; ++bufferSize) {
    TextFileReader reader(bufferSize);
    reader.OpenSource(SourceOf(bytes, bufferSize));
    EXPECT_EQ(ReadAll(reader), lines) << "buffer " << bufferSize;
  }
}

// Where the buffer ends decides the pieces: a line inside one buffer without
// a CR is one piece, a line across a boundary one piece per buffer, and a
// CR splits its line; the lines stay the same.
TEST(TextFileReader, PiecesAtBufferBoundaries) {
  const std::size_t buffer = 8;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Lines> pieces;
  } cases[] = {
      {"a line end on every boundary", "abcdefg\nhijklmn\n", {{"abcdefg"}, {"hijklmn"}}},
      {"a line end first in a buffer", "abcdefgh\nij\n", {{"abcdefgh"}, {"ij"}}},
      {"a line over three buffers",
       std::string(20, 'x') + "\n",
       {{"xxxxxxxx", "xxxxxxxx", "xxxx"}}},
      {"CR LF split across two buffers", "abcdefg\r\nhi\n", {{"abcdefg"}, {"hi"}}},
      {"a lone CR splits its line", "ab\rcd\n", {{"ab", "cd"}}},
      {"Ctrl-Z first in a buffer", "abcdefgh\x1aij\n", {{"abcdefgh"}}},
      {"Ctrl-Z last in a buffer", "abcdefg\x1a\nij\n", {{"abcdefg"}}},
      {"Ctrl-Z after a line end on the boundary", "abcdefg\n\x1a", {{"abcdefg"}}},
      {"CR last before the end of the file", "abcdefg\r", {{"abcdefg"}}},
      {"only CRs after the last line end", "abcdefg\n\r\r", {{"abcdefg"}, {}}},
  };
  for (const auto& c : cases) {
    TextFileReader reader(buffer);
    reader.OpenSource(SourceOf(c.bytes, buffer));
    Pieces pieces;
    reader.ReadLines(pieces);
    EXPECT_EQ(pieces.lines, c.pieces) << c.name;
    EXPECT_TRUE(pieces.current.empty()) << c.name;
  }
}

// An exception from the sink stops the reading there.
TEST(TextFileReader, ASinkThatThrowsStopsTheReading) {
  struct Stop {
    int lines = 0;
    void Piece(std::string_view) {}
    void LineEnd() {
      if (++lines == 2) throw EInOutError("enough");
    }
  } stop;
  TextFileReader reader(4);
  reader.OpenSource(SourceOf("a\nb\nc\n", 4));
  EXPECT_THROW(reader.ReadLines(stop), EInOutError);
  EXPECT_EQ(stop.lines, 2);
}

TEST(TextFileReader, SameLinesFromAFileAsFromASource) {
  TempDir dir;
  for (const auto& c : Cases()) {
    std::string path = dir.File("case.txt", c.bytes);
    TextFileReader reader;
    reader.Open(path);
    EXPECT_EQ(ReadAll(reader), c.lines) << c.name;
    reader.Close();
    reader.Open(path);
    EXPECT_EQ(SkipAll(reader), LengthsOf(c.lines)) << c.name;
  }
}

// What the page cache holds is read on the reader's thread, the rest from
// the first read that would wait on by the read-ahead's thread: the lines
// come whole and in order whichever reads which, also with every read on
// that thread.
TEST(TextFileReader, AFilePartlyOutOfThePageCacheReadsWholeAndInOrder) {
  TempDir dir;
  std::string bytes;
  Lines lines;
  for (int i = 0; i < 40000; ++i) {
    lines.push_back("line " + std::to_string(i) + std::string(std::size_t(i % 37), 'x'));
    bytes += lines.back() + (i % 5 == 0 ? "\r\n" : "\n");
  }
  const std::string path = dir.File("partly.txt", bytes);
  for (const off_t cachedTo : {off_t(0), off_t(100000), off_t(bytes.size())}) {
    for (const bool promptHere : {true, false}) {
      // The file's pages from `cachedTo` on are written out and dropped.
      const int fd = open(path.c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      fdatasync(fd);
      posix_fadvise(fd, cachedTo, 0, POSIX_FADV_DONTNEED);
      close(fd);
      TextFileReader reader;
      reader.SetPromptReadsHere(promptHere);
      reader.Open(path);
      EXPECT_EQ(ReadAll(reader), lines) << "cached to " << cachedTo << ", here " << promptHere;
    }
  }
}

TEST(TextFileReader, ReadErrorsAndOverlongLinesThrow) {
  TextFileReader reader(4);
  reader.OpenSource([](char*, std::size_t) -> long { return -1; });
  EXPECT_THROW(reader.Eof(), EInOutError);

  reader.OpenSource(SourceOf("abcdef\nabcdefg\n", 3));
  EXPECT_EQ(reader.ReadLine(6), "abcdef");
  EXPECT_THROW(reader.ReadLine(6), EInOutError);

  TextFileReader big;
  big.OpenSource(SourceOf("abc\r\n", 100));
  EXPECT_THROW(big.ReadLine(2), EInOutError);
}

// The fill observer hears of every buffer with the bytes read so far, also
// inside a line that never ends, and what it throws stops the reading.
TEST(TextFileReader, TheFillObserverHearsOfEveryBufferAndCanStopTheReading) {
  struct Stop {};
  for (bool skip : {true, false}) {
    TextFileReader reader(16);
    std::vector<std::uint64_t> heard;
    reader.SetFillObserver([&](std::uint64_t bytesRead) {
      heard.push_back(bytesRead);
      if (bytesRead >= 100) throw Stop{};
    });
    reader.OpenSource([](char* buffer, std::size_t capacity) -> long {
      std::fill_n(buffer, capacity, 'a');  // one endless line
      return static_cast<long>(capacity);
    });
    if (skip)
      EXPECT_THROW(reader.SkipLine(), Stop);
    else
      EXPECT_THROW(reader.ReadLine(), Stop);
    EXPECT_EQ(heard, (std::vector<std::uint64_t>{16, 32, 48, 64, 80, 96, 112})) << skip;
    EXPECT_EQ(reader.BytesRead(), 112u);
  }

  // On a file that ends: once per buffer with data, not at the end; the count
  // starts again at each Open.
  TextFileReader reader(4);
  std::vector<std::uint64_t> heard;
  reader.SetFillObserver([&](std::uint64_t bytesRead) { heard.push_back(bytesRead); });
  for (int open = 0; open < 2; ++open) {
    heard.clear();
    reader.OpenSource(SourceOf("ab\ncdefg\n", 3));
    EXPECT_EQ(ReadAll(reader), (Lines{"ab", "cdefg"}));
    EXPECT_EQ(heard, (std::vector<std::uint64_t>{3, 6, 9}));
    EXPECT_EQ(reader.BytesRead(), 9u);
  }
  reader.Close();
  EXPECT_EQ(reader.BytesRead(), 0u);
}

TEST(TextFileReader, OpensOnlyExistingRegularFilesWithoutBlocking) {
  TempDir dir;
  std::string fifo = dir.Path("pipe.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TextFileReader reader;
  auto start = std::chrono::steady_clock::now();
  for (const std::string& path : {dir.Path("missing.txt"), dir.Path(""), fifo, "/dev/zero"s}) {
    EXPECT_THROW(reader.Open(path), EInOutError) << path;
    EXPECT_FALSE(reader.IsOpen()) << path;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  std::string locked = dir.File("locked.txt", "secret\n");
  chmod(locked.c_str(), 0);
  if (geteuid() != 0) {
    EXPECT_THROW(reader.Open(locked), EInOutError);
  }
}

TEST(TextFileReader, RefusesAFileOpenForWriting) {
  TempDir dir;
  std::string path = dir.File("busy.txt", "line\n");
  TextFileReader probe;
  probe.Open(path);
  if (!probe.HasLease()) GTEST_SKIP() << "this file system grants no leases";
  probe.Close();

  int writer = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  TextFileReader reader;
  EXPECT_THROW(reader.Open(path), EInOutError);
  ::close(writer);
  reader.Open(path);
  EXPECT_EQ(reader.ReadLine(), "line");
}

// The SIGIO disposition, as a handler address (SIG_DFL, SIG_IGN or a function).
void (*SigioHandler())(int) {
  struct sigaction current {};
  sigaction(SIGIO, nullptr, &current);
  return current.sa_handler;
}

TEST(TextFileReader, OpeningLeavesTheSignalDispositionAlone) {
  TempDir dir;
  std::string path = dir.File("plain.txt", "line\n");
  auto before = SigioHandler();
  TextFileReader reader;
  reader.Open(path);
  EXPECT_EQ(SigioHandler(), before);
}

TEST(TextFileReader, TheLeaseBreakSignalIsMadeHarmlessOnlyWhereNobodyHandlesIt) {
  struct sigaction saved {};
  sigaction(SIGIO, nullptr, &saved);
  signal(SIGIO, SIG_DFL);
  KeepLeaseBreakSignalHarmless();
  auto harmless = SigioHandler();
  EXPECT_NE(harmless, SIG_DFL);
  EXPECT_NE(harmless, SIG_IGN);
  raise(SIGIO);  // the process goes on

  signal(SIGIO, SIG_IGN);
  KeepLeaseBreakSignalHarmless();
  EXPECT_EQ(SigioHandler(), SIG_IGN) << "someone else's setting stays";
  sigaction(SIGIO, &saved, nullptr);
}

TEST(TextFileReader, AWriterOpeningTheFileEndsTheReading) {
  // As the application does at start-up.
  KeepLeaseBreakSignalHarmless();
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "line " + std::to_string(i) + "\n";
  std::string path = dir.File("watched.txt", bytes);
  TextFileReader reader(16);
  reader.Open(path);
  if (!reader.HasLease()) GTEST_SKIP() << "this file system grants no leases";
  EXPECT_EQ(reader.ReadLine(), "line 0");

  // The writer's open starts the lease break (and the signal that comes with
  // it, which must not end this process); non-blocking, it returns at once.
  int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
  EXPECT_LT(writer, 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  EXPECT_THROW(
      {
        while (!reader.Eof()) reader.ReadLine();
      },
      EInOutError);
  reader.Close();
  // A read still in progress on the reading thread keeps the descriptor, and
  // the lease, until it returns.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0 || errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(writer, 0) << "closing released the lease";
  if (writer >= 0) ::close(writer);
}

TEST(TextFileReader, IdentityChangesWhenTheFileDoes) {
  TempDir dir;
  std::string path = dir.File("grow.txt", "one\n");
  TextFileReader reader;
  reader.Open(path);
  FileIdentity before = reader.Identity();
  reader.Close();
  reader.Open(path);
  EXPECT_EQ(reader.Identity(), before);
  reader.Close();
  std::ofstream(path, std::ios::app) << "two\n";
  reader.Open(path);
  EXPECT_NE(reader.Identity(), before);
}

TEST(TextFileReader, RandomBytesMatchAPlainSplitter) {
  // Bytes rich in the special ones, split at random chunk sizes.
  std::mt19937 random(7);
  const char alphabet[] = {'a', '\n', '\r', '\x1a', '\0', '\xff'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    int length = random() % 200;
    for (int i = 0; i < length; ++i) bytes += alphabet[random() % (round % 5 == 0 ? 6 : 5)];
    Lines expected;
    std::string line;
    bool pending = false;
    for (char b : bytes) {
      if (b == '\x1a') break;
      if (b == '\n') {
        expected.push_back(line);
        line.clear();
        pending = false;
      } else {
        pending = true;
        if (b != '\r') line += b;
      }
    }
    if (pending) expected.push_back(line);
    const std::size_t bufferSize = 1 + random() % 9;
    const std::size_t chunk = 1 + random() % 11;
    TextFileReader reader(bufferSize);
    reader.OpenSource(SourceOf(bytes, chunk));
    EXPECT_EQ(ReadAll(reader), expected) << "round " << round;
    reader.OpenSource(SourceOf(bytes, chunk));
    EXPECT_EQ(SkipAll(reader), LengthsOf(expected)) << "round " << round;
    reader.OpenSource(SourceOf(bytes, chunk));
    Pieces pieces;
    reader.ReadLines(pieces);
    EXPECT_EQ(Joined(pieces), expected) << "round " << round;
    reader.OpenSource(SourceOf(bytes, chunk));
    PiecesAndBlocks blocks;
    reader.ReadLines(blocks);
    EXPECT_EQ(Joined(blocks), expected) << "round " << round << ", the lines of a block at once";
  }
}

TEST(TextFileReader, ASinkThatTakesBlocksGetsTheLinesOfEachBlockAtOnce) {
  // A call per 64-byte block that holds line ends, and none for a line end
  // whose line began before the block, with its pieces.
  struct Case {
    const char* name;
    std::string bytes;
    int calls;
    std::size_t lines;
  } cases[] = {
      {"one block of line ends", std::string(64, '\n'), 1, 64},
      {"three blocks of line ends", std::string(192, '\n'), 3, 192},
      {"short lines",
       [] {
         std::string s;
         for (int i = 0; i < 64; ++i) s += "ab\n";
         return s;
       }(),
       3, 64},
      {"a long line then short ones", std::string(100, 'x') + "\nab\nc\n", 1, 3},
      {"a CR in the second block", std::string(63, '\n') + "a\r\nb\n", 1, 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextFileReader reader;
    reader.OpenSource(SourceOf(c.bytes, 1u << 20));
    PiecesAndBlocks blocks;
    reader.ReadLines(blocks);
    EXPECT_EQ(blocks.calls, c.calls);
    EXPECT_EQ(blocks.lines.size(), c.lines);
  }
}

}  // namespace
