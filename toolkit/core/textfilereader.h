// Sequential reading of a text file, line by line, with large buffers.
//
// The line rules: LF ends a line, and a CR directly before it belongs to the
// line end; any other CR is dropped from its line and ends nothing. A Ctrl-Z
// (0x1A) ends the text. Every other byte is one character of its line. The
// bytes after the last line end form one more line when there are any (an
// empty line if they were only CRs); an empty file has no lines.
//
// Open takes only an existing regular file, read-only, without blocking on
// FIFOs or devices, and holds a read lease on it where the system grants
// one: a file that another process has open for writing is refused, and a
// writer that opens it while it is read ends the reading with an error.
// Every failure is an EInOutError. What the lines mean is left to the caller.
//
// A lease break is signalled with SIGIO, whose default action ends the
// process: a program that opens files with a reader calls
// KeepLeaseBreakSignalHarmless once at start-up.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What identifies one version of a file: a file replaced, grown, shrunk or
// rewritten in between gives another identity (a rewrite of the same size
// within one tick of the system's file clock, a few milliseconds, does not).
// The change time is left out: a rename, a link, an unlink or a chmod sets
// it on a file whose bytes stay as they were.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtimeSec = 0;
  std::int64_t mtimeNsec = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Makes SIGIO harmless for the process, unless someone has installed a
// handler of their own: the reader notices a lease break by asking for the
// lease state, so the signal itself need do nothing. A process-wide setting,
// made once at start-up.
void KeepLeaseBreakSignalHarmless();

class TextFileReader {
 public:
  // Measured: reads of 64 KiB run several times faster than of 256 KiB or
  // more, whose copies no longer stay in the cache.
  static constexpr std::size_t DefaultBufferSize = 1 << 16;
  static constexpr std::size_t NoLimit = static_cast<std::size_t>(-1);

  // Fills `buffer` with up to `capacity` bytes; returns how many (0 at the
  // end), or a negative number for a read error.
  using ReadFunction = std::function<long(char* buffer, std::size_t capacity)>;

  explicit TextFileReader(std::size_t bufferSize = DefaultBufferSize);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Whether Open asks for a read lease.
  enum class Lease { IfGranted, None };

  // Opens the file at `path` for reading. Throws EInOutError when it does
  // not exist, cannot be opened, is not a regular file, or is open for
  // writing elsewhere (where leases work). Lease::None reads as on a file
  // system without leases (for tests of that case).
  void Open(const std::string& path, Lease lease = Lease::IfGranted);
  // Reads from `source` instead of a file (for tests).
  void OpenSource(ReadFunction source);
  // Closes the file and releases the lease; harmless when not open.
  void Close();
  bool IsOpen() const { return fd_ >= 0 || static_cast<bool>(source_); }

  // The file as it was when opened (zero for a source).
  const FileIdentity& Identity() const { return identity_; }
  // The open file as it is now (Identity() for a source); throws EInOutError
  // when the system cannot tell.
  FileIdentity CurrentIdentity() const;
  // Whether the system granted a read lease on the open file.
  bool HasLease() const { return leased_; }

  // Whether the text has ended: the end of the file or a Ctrl-Z comes next.
  bool Eof();

  // The next line without its line end and without its CRs; empty once the
  // text has ended. The view lasts until the next call of any member.
  // A line longer than `maxLength` throws EInOutError.
  std::string_view ReadLine(std::size_t maxLength = NoLimit);
  // Reads the next line without keeping it and returns its length, which
  // may be far larger than any line that could be held in memory.
  std::uint64_t SkipLine();

  // Progress hook: the bytes read from the file since it was opened, and an
  // observer called with that count after each buffer is filled (so also in
  // the middle of a line that never ends). The observer may throw to stop
  // the reading; the exception leaves the call that was reading. It stays
  // set across Close and Open.
  using FillObserver = std::function<void(std::uint64_t bytesRead)>;
  void SetFillObserver(FillObserver observer) { fillObserver_ = std::move(observer); }
  std::uint64_t BytesRead() const { return bytesRead_; }

 private:
  void Fill();
  long ReadSome(char* buffer, std::size_t capacity);
  // Finds the end of the current line in the buffer: returns the length of
  // the segment [pos_, stop) and whether it ends the line, and sets stop_
  // for Advance.
  std::size_t Segment(bool& endsLine);
  void Advance(std::size_t segmentLength);
  // The first CR in [from, limit_), or limit_.
  std::size_t FindCr(std::size_t from) const;

  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // The buffer's text ends at limit_: at end_, or at a Ctrl-Z (ctrlZ_).
  std::size_t limit_ = 0;
  bool ctrlZ_ = false;
  // The next CR at or after pos_ (limit_ when there is none): each CR is
  // searched for once, so lines without CRs cost one search for their LF.
  std::size_t crAt_ = 0;
  bool fileEnded_ = false;
  bool textEnded_ = false;
  enum class Stop { None, LineFeed, CtrlZ } stop_ = Stop::None;
  std::string line_;

  int fd_ = -1;
  bool leased_ = false;
  ReadFunction source_;
  FileIdentity identity_;
  std::string path_;

  // Progress hook.
  FillObserver fillObserver_;
  std::uint64_t bytesRead_ = 0;
};
