// Sequential reading of a text file, line by line, with large buffers.
//
// The line rules: LF ends a line, and a CR directly before it belongs to the
// line end; any other CR is dropped from its line and ends nothing. A Ctrl-Z
// (0x1A) ends the text. Every other byte is one character of its line. The
// bytes after the last line end form one more line when there are any (an
// empty line if they were only CRs); an empty file has no lines.
//
// The bytes come from a ByteSource: a file (FileSource, which Open makes:
// the open, the lease, the identity and the reading itself are its), or a
// function (OpenSource, for tests). What the lines mean is left to the
// caller.
#pragma once

#include <sys/types.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "toolkit/core/files/bytesource.h"
#include "toolkit/core/files/contenthash.h"
#include "toolkit/core/files/filesource.h"
#include "toolkit/core/files/readahead.h"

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

  using Lease = FileSource::Lease;

  // Opens the file at `path` for reading (a FileSource, whose errors it
  // throws).
  void Open(const std::string& path, Lease lease = Lease::IfGranted);
  // Reads from `source` instead of a file (for tests): a negative count is
  // a read error with errno's error.
  void OpenSource(ReadFunction source);
  // Reads from a source of the caller's, which outlives the reading.
  void OpenSource(ByteSource& source);
  // Closes the file and releases the lease; harmless when not open.
  void Close();
  bool IsOpen() const { return source_ != nullptr; }

  // The file as it was when opened (zero for a source that is no file).
  const FileIdentity& Identity() const;
  // The open file as it is now (Identity() for a source that is no file);
  // throws EInOutError when the system cannot tell.
  FileIdentity CurrentIdentity() const;
  // Whether the system granted a read lease on the open file.
  bool HasLease() const { return file_ && file_->HasLease(); }

  // What ReadLines' views may be read past their ends.
  static constexpr std::size_t ReadPastBytes = 64;

  // Whether the text has ended: the end of the file or a Ctrl-Z comes next.
  bool Eof();

  // Hands the rest of the text to `sink`, line by line, up to its end:
  // sink.Piece(std::string_view) for each piece of a line's characters, in
  // order, then sink.LineEnd() at the end of the line. A line that lies in
  // the buffer with no CR inside it is one piece; a line across buffers, or
  // with CRs inside, comes in several; no piece is empty, and an empty line
  // has none. Each view may be read up to ReadPastBytes past its end (the
  // buffer has that many to spare). A view lasts until the sink returns; for a sink that has
  // BufferEnd(), until its next BufferEnd: the reader calls sink.BufferEnd()
  // before it reuses the buffer the views point into (before each refill),
  // and the views of the last buffer last until the reader is next read,
  // opened or closed. A sink that has Lines(const char* base, std::size_t
  // start, std::size_t at, std::uint64_t lf) gets the lines that begin and
  // end within one 64-byte block without a CR or a Ctrl-Z in one call, where
  // it would have had a Piece (for a line that is not empty) and a LineEnd
  // for each: the lines end at base + at + each set bit of lf (not 0), the
  // first beginning at base + start (in that block or before it, but in the
  // buffer), each other after the line end before it. After an exception from the sink, the reader
  // can only be closed.
  template <class Sink>
  void ReadLines(Sink& sink) {
    while (Scan(sink, false)) {
    }
  }

  // Counts what ReadLines would hand over into `tally`, as a sink that adds
  // up the pieces would. A 64-byte block without a CR or a Ctrl-Z takes a
  // few steps instead of one per line, unless it holds a line longer than
  // all before it. The fill observer may read the tally as it grows.
  struct LineTally {
    std::uint64_t lines = 0;          // lines ended
    std::uint64_t characters = 0;     // of the lines ended
    std::uint64_t longest = 0;        // of the lines ended
    std::uint64_t current = 0;        // characters of the line being read
    std::uint64_t readAtLineEnd = 0;  // BytesRead() when the last line ended
  };
  void TallyLines(LineTally& tally);

  // What a piece of a text cut out of it anywhere (a chunk of a file read
  // apart) gives beside its tally (TallyPiece): where its first line begins
  // and its last one ends lies outside it.
  struct PieceEdges {
    bool lineEnd = false;    // it holds an LF
    std::uint64_t head = 0;  // characters before its first LF
    bool lastBegun = false;  // after its last LF (or in all of it) a byte of a line
    bool textEnds = false;   // a Ctrl-Z in it ends the text
  };
  // As TallyLines, for a source that is one piece of a text: `tally` counts
  // the lines between its first and its last LF, and tally.current the
  // characters after its last LF (all of them without an LF).
  void TallyPiece(LineTally& tally, PieceEdges& edges);
  // The source's bytes at any offset, where it has them at hand (a file).
  PromptRandomAccess* RandomAccess() const { return dynamic_cast<PromptRandomAccess*>(source_); }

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

  // A file is read on a thread of its own, a few buffers ahead (ReadAhead),
  // so that a read that never returns blocks that thread alone. While no
  // buffer is ready the reader waits through `waiter` (it stays set across
  // Close and Open), or else blocks. Closing the file abandons a read still
  // in progress.
  void SetReadWaiter(ReadWaiter* waiter);
  // FileSource::SetPromptReadsHere for the files opened from now on.
  void SetPromptReadsHere(bool on) { promptReadsHere_ = on; }

  // A 64-bit hash (XXH3) of the text read since the file was opened: its
  // bytes up to the end of the text (a Ctrl-Z included), so that two
  // readings of the same file compare alike however long their reads are,
  // for a caller that compares two readings of a file it holds no lease on.
  // Off unless asked for; it stays set across Close and Open, and every
  // Open starts it afresh.
  // `pieceBytes`: ContentHash's piece size.
  void SetContentHashing(bool on, std::uint64_t pieceBytes = ContentHash::NoPieces);
  std::uint64_t TextHash() const;
  std::uint64_t TextBytesHashed() const;

 private:
  // Bytes scanned at once: one bit each in the masks of ScanBlock.
  static constexpr std::size_t kScanBytes = ReadPastBytes;

  void Fill();
  // The bytes of the current buffer before `end` go to the hash.
  void HashUpTo(std::size_t end);
  [[noreturn]] void ThrowTooLong() const;
  // Bit i of `lf` is set where p[i] is an LF, of `special` where it is a CR
  // or a Ctrl-Z. Reads kScanBytes bytes.
  static void ScanBlock(const char* p, std::uint64_t& lf, std::uint64_t& special);
  // ReadLines' work up to the end of the text, or (oneLine) up to the end of
  // one line; returns whether text remains.
  template <class Sink>
  bool Scan(Sink& sink, bool oneLine);
  // Scan's steps. NextBuffer reads the next buffer; at the end of the file
  // it ends the text (and its last line) and returns false. A block's bits
  // go to ScanLineEnds when its only events are LFs, else to ScanEvents;
  // each gives the sink the pieces and line ends up to the block's end,
  // `start` where the current piece begins, and says whether Scan goes on,
  // has ended one line (oneLine) or the text (a Ctrl-Z).
  enum class ScanStep { Next, LineDone, TextDone };
  template <class Sink>
  bool NextBuffer(Sink& sink);
  template <class Sink>
  ScanStep ScanLineEnds(Sink& sink, bool oneLine, const char* base, std::size_t at,
                        std::uint64_t lf, std::size_t& start);
  template <class Sink>
  ScanStep ScanEvents(Sink& sink, bool oneLine, const char* base, std::size_t at,
                      std::uint64_t events, std::size_t& start);

  // TallyLines' sink: one piece or line end at a time, or (LineEnds) every
  // line end of a 64-byte block without a CR or a Ctrl-Z at once.
  struct Tally {
    TextFileReader& reader;
    LineTally& tally;
    PieceEdges* edges = nullptr;  // for TallyPiece
    void Piece(std::string_view piece) { tally.current += piece.size(); }
    void LineEnd() {
      if (edges && PieceLineEnd()) return;
      ++tally.lines;
      tally.characters += tally.current;
      tally.longest = std::max(tally.longest, tally.current);
      tally.current = 0;
      tally.readAtLineEnd = reader.BytesRead();
    }
    // The line ends at `at` + each set bit of `lf` (not 0), the first of them
    // ending the line whose last piece starts at `start`; returns where the
    // next piece starts.
    std::size_t LineEnds(std::size_t start, std::size_t at, std::uint64_t lf);
    // A piece's first LF, its end and a Ctrl-Z end no line of the tally;
    // returns whether this line end is one of those.
    bool PieceLineEnd();
  };

  // The bytes read, with kScanBytes to spare after them for ScanBlock: in
  // buffer_ for a source, else in a buffer of the read-ahead.
  std::vector<char> buffer_;
  const char* data_ = nullptr;
  std::size_t bufferSize_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool fileEnded_ = false;
  bool textEnded_ = false;
  // The current line has begun: a piece or a CR of it has been read.
  bool lineStarted_ = false;
  std::string line_;

  ByteSource* source_ = nullptr;
  std::unique_ptr<FileSource> file_;       // a file the reader opened
  std::unique_ptr<ByteSource> ownSource_;  // a function the reader reads
  ReadWaiter* waiter_ = nullptr;
  bool promptReadsHere_ = true;
  std::string path_;

  // Progress hook.
  FillObserver fillObserver_;
  std::uint64_t bytesRead_ = 0;

  // The text hash while it is on; the current buffer is hashed before
  // hashedTo_.
  std::unique_ptr<ContentHash> hash_;
  std::uint64_t hashPieces_ = ContentHash::NoPieces;
  std::size_t hashedTo_ = 0;
};

inline void TextFileReader::ScanBlock(const char* p, std::uint64_t& lf, std::uint64_t& special) {
#if defined(__SSE2__)
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i ctrlZ = _mm_set1_epi8('\x1a');
  lf = 0;
  special = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const auto l = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lineFeed)));
    const auto s = static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(x, carriageReturn), _mm_cmpeq_epi8(x, ctrlZ))));
    lf |= static_cast<std::uint64_t>(l) << (16 * i);
    special |= static_cast<std::uint64_t>(s) << (16 * i);
  }
#else
  lf = 0;
  special = 0;
  for (std::size_t i = 0; i < kScanBytes; ++i) {
    lf |= static_cast<std::uint64_t>(p[i] == '\n') << i;
    special |= static_cast<std::uint64_t>(p[i] == '\r' || p[i] == '\x1a') << i;
  }
#endif
}

// One pass over each buffer finds its LFs, CRs and Ctrl-Zs together, 64
// bytes at a time. Blocks without a CR or Ctrl-Z, nearly all of them, only
// walk their LF bits.
template <class Sink>
bool TextFileReader::Scan(Sink& sink, bool oneLine) {
  for (;;) {
    if (textEnded_) return false;
    if (pos_ == end_ && !NextBuffer(sink)) return false;
    const char* base = data_;
    std::size_t start = pos_;  // the current piece begins here
    for (std::size_t at = pos_; at < end_; at += kScanBytes) {
      std::uint64_t lf, special;
      ScanBlock(base + at, lf, special);
      if (end_ - at < kScanBytes) {
        const std::uint64_t valid = (std::uint64_t{1} << (end_ - at)) - 1;
        lf &= valid;
        special &= valid;
      }
      const ScanStep step = special == 0 ? ScanLineEnds(sink, oneLine, base, at, lf, start)
                                         : ScanEvents(sink, oneLine, base, at, lf | special, start);
      if (step == ScanStep::Next) continue;
      if (step == ScanStep::TextDone) return false;
      pos_ = start;
      return true;
    }
    if (end_ > start) {
      lineStarted_ = true;
      sink.Piece(std::string_view(base + start, end_ - start));
    }
    pos_ = end_;
  }
}

template <class Sink>
[[gnu::always_inline]] inline bool TextFileReader::NextBuffer(Sink& sink) {
  if constexpr (requires { sink.BufferEnd(); }) sink.BufferEnd();
  Fill();
  if (end_ != 0) return true;
  textEnded_ = true;  // the end of the file ends the text and its last line
  if (lineStarted_) {
    lineStarted_ = false;
    sink.LineEnd();
  }
  return false;
}

template <class Sink>
[[gnu::always_inline]] inline TextFileReader::ScanStep TextFileReader::ScanLineEnds(
    Sink& sink, bool oneLine, const char* base, std::size_t at, std::uint64_t lf,
    std::size_t& start) {
  if constexpr (std::is_same_v<Sink, Tally>) {
    if (!oneLine) {
      if (lf != 0) {
        start = sink.LineEnds(start, at, lf);
        lineStarted_ = false;
      }
      return ScanStep::Next;
    }
  }
  if constexpr (requires { sink.Lines(base, start, at, lf); }) {
    if (!oneLine && lf != 0) {
      if (lineStarted_) {  // the first line began before this block
        const std::size_t q = at + static_cast<std::size_t>(__builtin_ctzll(lf));
        if (q > start) sink.Piece(std::string_view(base + start, q - start));
        start = q + 1;
        lineStarted_ = false;
        sink.LineEnd();
        lf &= lf - 1;
      }
      if (lf != 0) {
        sink.Lines(base, start, at, lf);
        start = at + static_cast<std::size_t>(64 - __builtin_clzll(lf));
      }
      return ScanStep::Next;
    }
  }
  while (lf) {
    const std::size_t q = at + static_cast<std::size_t>(__builtin_ctzll(lf));
    lf &= lf - 1;
    if (q > start) sink.Piece(std::string_view(base + start, q - start));
    start = q + 1;
    lineStarted_ = false;
    sink.LineEnd();
    if (oneLine) return ScanStep::LineDone;
  }
  return ScanStep::Next;
}

template <class Sink>
[[gnu::always_inline]] inline TextFileReader::ScanStep TextFileReader::ScanEvents(
    Sink& sink, bool oneLine, const char* base, std::size_t at, std::uint64_t events,
    std::size_t& start) {
  for (; events; events &= events - 1) {
    const std::size_t q = at + static_cast<std::size_t>(__builtin_ctzll(events));
    if (q > start) {
      lineStarted_ = true;
      sink.Piece(std::string_view(base + start, q - start));
    }
    start = q + 1;
    if (base[q] == '\n') {
      lineStarted_ = false;
      sink.LineEnd();
      if (oneLine) return ScanStep::LineDone;
    } else if (base[q] == '\r') {  // dropped; it ends nothing
      lineStarted_ = true;
    } else {  // Ctrl-Z: nothing after it is read
      textEnded_ = true;
      pos_ = q;
      if (hash_) HashUpTo(q + 1);
      if (lineStarted_) {
        lineStarted_ = false;
        sink.LineEnd();
      }
      return ScanStep::TextDone;
    }
  }
  return ScanStep::Next;
}
