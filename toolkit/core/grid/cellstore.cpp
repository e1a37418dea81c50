#include "toolkit/core/grid/cellstore.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include "toolkit/core/grid/loadarena.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Layout
// ------
// Rows are grouped in blocks of kBlockRows. A block packs the encodings of
// its rows one after another into one byte pool, with the end offset of each
// row beside it (16-bit while the pool is under 64 KiB, else 32-bit), so a
// row costs two to four bytes beyond its cells and a block without cells is
// not allocated at all.
//
// A row's encoding is a list of runs of adjacent cells. A run of one-byte
// cells is varint(gap << 1), varint(length), then the bytes, where the gap
// counts the empty cells from the end of the previous run (or from column
// 0). A text run, which holds cells of more than one byte too (the
// characters of a UTF-8 line), is varint(gap << 1 | 1), varint(cells),
// varint(bytes), a length per cell in half a byte (0 for an empty cell
// inside the run, 15 for a cell whose length comes as a varint before its
// bytes), then the cells' bytes. So a cell of two or three bytes costs half
// a byte beyond its bytes, and a run is at most kTextRunCells cells long,
// so that finding a cell in it stays short. Empty cells are the gaps
// between runs.
//
// Cells of more than one byte of the open row sit in a side table, ordered
// by (row, col), while it is open; closing the row packs them into its text
// runs.
//
// A block that rows are appended to in order, each one run from the same
// column (a file load), is "plain": a row's encoding is its bytes alone, its
// end offset says its length, so a row costs two bytes beyond its cells.
// Its pool may then live in a LoadArena reserved for the load instead of a
// vector of its own. Any other change turns the block into run lists in a
// vector first.
//
// Writing goes through one "open" row, decoded into a run list and a byte
// buffer, so that appending a cell to it is a push_back. The open row is
// packed back into its block when a write touches another row, or before
// anything that works on the packed rows directly (ClearRect). While a row is
// open, its packed copy in the block is stale; every reader asks the open row
// first.

namespace {

constexpr int kBlockShift = 8;
constexpr int kBlockRows = 1 << kBlockShift;
constexpr int kRowMask = kBlockRows - 1;
// The most bytes a buffer for one row keeps for the next one (not those of
// a huge row).
constexpr std::size_t kKeepBuffer = 64 * 1024;
// A guess at the bookkeeping malloc adds to each allocation, for MemoryUsage.
constexpr std::size_t kMallocOverhead = 16;
// The most cells of a text run.
constexpr int kTextRunCells = 1024;
// A text run takes in shorter runs of one-byte cells (half a byte each)
// rather than end for them (a run header costs two bytes or more).
constexpr int kShortRun = 8;

void CheckIndex(int col, int row) {
  if (col < 0 || row < 0 || col > CellStore::MaxIndex || row > CellStore::MaxIndex)
    throw std::out_of_range("cell index out of range");
}

std::uint64_t LongKey(int col, int row) {
  return (static_cast<std::uint64_t>(row) << 32) | static_cast<std::uint32_t>(col);
}

// Writes v at `to` as a varint (at most 5 bytes); returns the byte after it.
std::uint8_t* PutVarintAt(std::uint8_t* to, std::uint32_t v) {
  while (v >= 0x80) {
    *to++ = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  *to++ = static_cast<std::uint8_t>(v);
  return to;
}

void PutVarint(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t bytes[5];
  out.insert(out.end(), bytes, PutVarintAt(bytes, v));
}

std::uint32_t GetVarint(const std::uint8_t*& p) {
  std::uint32_t v = *p & 0x7F;
  int shift = 7;
  while (*p++ & 0x80) {
    v |= static_cast<std::uint32_t>(*p & 0x7F) << shift;
    shift += 7;
  }
  return v;
}

// Reads the runs of one packed row.
struct RunReader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  int prevEnd = 0;     // column after the previous run
  bool plain = false;  // the row is one run from plainCol, its bytes only
  int plainCol = 0;

  struct Run {
    int col;
    int len;                     // cells
    const std::uint8_t* data;    // the cells' bytes
    const std::uint8_t* lens;    // a text run's cell lengths; nullptr: a byte a cell
    const std::uint8_t* header;  // the run's encoding, from here
    const std::uint8_t* next;    // to here
  };
  bool Next(Run& run) {
    if (p >= end) return false;
    run.header = p;
    if (plain) {
      run = Run{plainCol, static_cast<int>(end - p), p, nullptr, p, end};
      p = end;
      prevEnd = run.col + run.len;
      return true;
    }
    const std::uint32_t head = GetVarint(p);
    run.col = prevEnd + static_cast<int>(head >> 1);
    run.len = static_cast<int>(GetVarint(p));
    std::size_t bytes = static_cast<std::size_t>(run.len);
    run.lens = nullptr;
    if (head & 1) {
      bytes = GetVarint(p);
      run.lens = p;
      p += (run.len + 1) / 2;
    }
    run.data = p;
    p += bytes;
    run.next = p;
    prevEnd = run.col + run.len;
    return true;
  }
};

// The cells of a text run in order, each as its bytes (empty for an empty
// cell inside the run).
struct TextCellReader {
  const std::uint8_t* lens;
  const std::uint8_t* data;
  int i = 0;
  std::string_view Next() {
    std::size_t n = (lens[i >> 1] >> ((i & 1) * 4)) & 15;
    ++i;
    if (n == 15) n = GetVarint(data);
    const std::string_view cell(reinterpret_cast<const char*>(data), n);
    data += n;
    return cell;
  }
};

// Writes a row's encoding from its cells, given in ascending column order:
// runs of one-byte cells, and cells of more than one byte, which go into
// text runs with what adjoins them. The bytes given must stay where they
// are until Finish.
class RowEncoder {
 public:
  explicit RowEncoder(std::vector<std::uint8_t>& out) : out_(out) {}
  RowEncoder(const RowEncoder&) = delete;
  RowEncoder& operator=(const RowEncoder&) = delete;

  // n one-byte cells from col.
  void AddBytes(int col, const std::uint8_t* data, int n) {
    if (n <= 0) return;
    if (open_ && !text_ && col == end_) {
      Piece& last = pieces_.back();
      if (!last.single && last.data + last.bytes == data)
        last.bytes += static_cast<std::uint32_t>(n);
      else
        pieces_.push_back({data, static_cast<std::uint32_t>(n), false});
      end_ += n;
      return;
    }
    if (open_ && text_ && n < kShortRun && Joins(col, n)) {
      if (col > end_) pieces_.push_back({nullptr, 0, true});  // an empty cell between
      pieces_.push_back({data, static_cast<std::uint32_t>(n), false});
      end_ = col + n;
      return;
    }
    Flush();
    Start(col, false);
    pieces_.push_back({data, static_cast<std::uint32_t>(n), false});
    end_ = col + n;
  }
  // A cell of more than one byte at col.
  void AddLong(int col, std::string_view cell) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(cell.data());
    if (open_ && (text_ || end_ - col_ < kShortRun) && Joins(col, 1)) {
      text_ = true;
      if (col > end_) pieces_.push_back({nullptr, 0, true});
      pieces_.push_back({data, static_cast<std::uint32_t>(cell.size()), true});
      end_ = col + 1;
      return;
    }
    Flush();
    Start(col, true);
    pieces_.push_back({data, static_cast<std::uint32_t>(cell.size()), true});
    end_ = col + 1;
  }
  void Finish() { Flush(); }
  // Whether it wrote a text run.
  bool WroteText() const { return wroteText_; }

 private:
  // A piece of the run: one cell of `bytes` bytes (single; none for an
  // empty cell), or `bytes` one-byte cells.
  struct Piece {
    const std::uint8_t* data;
    std::uint32_t bytes;
    bool single;
  };
  // Whether n cells from col may go on the open text run: right after it or
  // after one empty cell, within its longest.
  bool Joins(int col, int n) const {
    return (col == end_ || col == end_ + 1) && col + n - col_ <= kTextRunCells;
  }
  void Start(int col, bool text) {
    open_ = true;
    text_ = text;
    col_ = end_ = col;
  }
  void Flush() {
    if (!open_) return;
    const int cells = end_ - col_;
    PutVarint(out_, static_cast<std::uint32_t>(col_ - prevEnd_) << 1 | (text_ ? 1u : 0u));
    wroteText_ = wroteText_ || text_;
    PutVarint(out_, static_cast<std::uint32_t>(cells));
    if (text_) {
      std::size_t bytes = 0;
      for (const Piece& piece : pieces_) {
        bytes += piece.bytes;
        if (piece.single && piece.bytes >= 15) bytes += VarintSize(piece.bytes);
      }
      PutVarint(out_, static_cast<std::uint32_t>(bytes));
      const std::size_t at = out_.size();
      out_.resize(at + static_cast<std::size_t>(cells + 1) / 2, 0);
      std::size_t i = 0;
      auto nibble = [&](std::uint32_t v) {
        out_[at + i / 2] = static_cast<std::uint8_t>(out_[at + i / 2] | v << (i % 2 * 4));
        ++i;
      };
      for (const Piece& piece : pieces_) {
        if (piece.single) {
          nibble(std::min<std::uint32_t>(piece.bytes, 15));
        } else {
          for (std::uint32_t k = 0; k < piece.bytes; ++k) nibble(1);
        }
      }
    }
    for (const Piece& piece : pieces_) {
      if (text_ && piece.single && piece.bytes >= 15) PutVarint(out_, piece.bytes);
      if (piece.bytes) out_.insert(out_.end(), piece.data, piece.data + piece.bytes);
    }
    prevEnd_ = end_;
    open_ = false;
    pieces_.clear();
  }
  static std::size_t VarintSize(std::uint32_t v) {
    std::size_t n = 1;
    while (v >= 0x80) {
      v >>= 7;
      ++n;
    }
    return n;
  }

  std::vector<std::uint8_t>& out_;
  std::vector<Piece> pieces_;
  bool open_ = false;
  bool text_ = false;
  int col_ = 0, end_ = 0;  // the open run's cells
  int prevEnd_ = 0;        // the column after the last run written
  bool wroteText_ = false;
};

std::size_t VarintSize(std::uint32_t v) {
  std::size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

// The cells of a laid-out piece of a row in classes, a bit per cell, 64 to
// a word: empty, of one byte, of 15 bytes or more (whose length goes before
// its bytes in a text run). Past the last cell every bit is clear but the
// empty one of the cell right after it, so that a row's end reads as two
// empty cells. Beside them each cell's length as its half byte in a text
// run: at most 15.
class CellClasses {
 public:
  void Classify(const std::uint32_t* len, std::size_t n) {
    words_ = n / 64 + 2;
    bits_.assign(3 * words_, 0);
    if (halves_.size() < n + kHalvesPast) halves_.resize(n + kHalvesPast);
    std::uint64_t* empty = bits_.data();
    std::uint64_t* one = empty + words_;
    std::uint64_t* big = one + words_;
    std::uint8_t* half = halves_.data();
    for (std::size_t w = 0; w * 64 < n; ++w) {
      std::uint64_t e = 0, o = 0, b = 0;
      std::size_t k = w * 64;
      const std::size_t end = std::min(n, k + 64);
#if defined(__SSE2__)
      // Sixteen cells a step, their lengths narrowed to signed bytes with
      // saturation: one of 128 or more reads as 127, one of 2^31 or more
      // as negative, both of them big.
      for (; k + 16 <= end; k += 16) {
        const auto* at = reinterpret_cast<const __m128i*>(len + k);
        const __m128i x =
            _mm_packs_epi16(_mm_packs_epi32(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                            _mm_packs_epi32(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
        const auto mask = [](__m128i m) {
          return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
        };
        const unsigned shift = k % 64;
        e |= mask(_mm_cmpeq_epi8(x, _mm_setzero_si128())) << shift;
        o |= mask(_mm_cmpeq_epi8(x, _mm_set1_epi8(1))) << shift;
        const __m128i small = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(-1)),
                                            _mm_cmplt_epi8(x, _mm_set1_epi8(15)));
        b |= (~mask(small) & 0xFFFF) << shift;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(half + k), _mm_min_epu8(x, _mm_set1_epi8(15)));
      }
#endif
      for (; k < end; ++k) {
        const std::uint64_t bit = std::uint64_t{1} << (k % 64);
        if (len[k] == 0) e |= bit;
        if (len[k] == 1) o |= bit;
        if (len[k] >= 15) b |= bit;
        half[k] = static_cast<std::uint8_t>(std::min<std::uint32_t>(len[k], 15));
      }
      empty[w] = e;
      one[w] = o;
      big[w] = b;
    }
    empty[n / 64] |= std::uint64_t{1} << (n % 64);
    n_ = n;
  }

  // The half bytes of cells [from, from + cells) packed two to a byte, the
  // first of each pair in the low half.
  std::uint8_t* PutHalves(std::uint8_t* to, std::size_t from, std::size_t cells) const {
    const std::uint8_t* half = halves_.data() + from;
    std::size_t c = 0;
#if defined(__SSE2__)
    for (; c + 16 <= cells; c += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(half + c));
      const __m128i pairs =
          _mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x00FF)),
                       _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi16(0x00F0)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(pairs, pairs));
      to += 8;
    }
#endif
    for (; c + 1 < cells; c += 2) *to++ = static_cast<std::uint8_t>(half[c] | half[c + 1] << 4);
    if (c < cells) *to++ = half[c];
    return to;
  }

  // The first cell from `from` on that is not empty / not of one byte;
  // n if none.
  std::size_t NextNonEmpty(std::size_t from) const {
    return std::min(Next(from, n_, [this](std::size_t w) { return ~Empty(w); }), n_);
  }
  std::size_t NextNotOne(std::size_t from) const {
    return Next(from, n_, [this](std::size_t w) { return ~One(w); });
  }
  // The first cell in [from, to) that is empty with the one after it
  // empty too (or past the end); `to` if none.
  std::size_t NextEmptyPair(std::size_t from, std::size_t to) const {
    return Next(from, to,
                [this](std::size_t w) { return Empty(w) & (Empty(w) >> 1 | Empty(w + 1) << 63); });
  }
  // The first cell in [from, to) that begins kShortRun cells of one byte;
  // `to` if none.
  std::size_t NextShortRunOfOnes(std::size_t from, std::size_t to) const {
    static_assert(kShortRun == 8);
    return Next(from, to, [this](std::size_t w) {
      const std::uint64_t lo = One(w), hi = One(w + 1);
      std::uint64_t all = lo;
      for (unsigned t = 1; t < 8; ++t) all &= lo >> t | hi << (64 - t);
      return all;
    });
  }
  void Trim(std::size_t keep) {
    if (bits_.size() * sizeof(std::uint64_t) > keep) std::vector<std::uint64_t>().swap(bits_);
    if (halves_.size() > keep) std::vector<std::uint8_t>().swap(halves_);
  }
  std::size_t Capacity() const {
    return bits_.capacity() * sizeof(std::uint64_t) + halves_.capacity();
  }

  // Whether a cell in [from, to) has 15 bytes or more.
  bool AnyBig(std::size_t from, std::size_t to) const {
    return Next(from, to, [this](std::size_t w) { return Big(w); }) < to;
  }

 private:
  std::uint64_t Empty(std::size_t w) const {
    return bits_[w];
  }
  std::uint64_t One(std::size_t w) const {
    return w < words_ ? bits_[words_ + w] : 0;
  }
  std::uint64_t Big(std::size_t w) const {
    return bits_[2 * words_ + w];
  }
  // The first set bit in [from, to) of the words that word(w) gives; `to`
  // if none.
  template <class Word>
  std::size_t Next(std::size_t from, std::size_t to, Word word) const {
    if (from >= to) return to;
    std::size_t w = from / 64;
    std::uint64_t x = word(w) & (~std::uint64_t{0} << (from % 64));
    while (x == 0) {
      if (++w * 64 >= to) return to;
      x = word(w);
    }
    return std::min(w * 64 + static_cast<std::size_t>(__builtin_ctzll(x)), to);
  }

  // Room for a step of sixteen past the last cell.
  static constexpr std::size_t kHalvesPast = 16;

  std::vector<std::uint64_t> bits_;
  std::vector<std::uint8_t> halves_;
  std::size_t words_ = 0;
  std::size_t n_ = 0;
};

// Writes the encoding of laid-out cells: the runs RowEncoder makes of them,
// found a run at a time from the cells' classes rather than a step per cell.
class LaidOutEncoder {
 public:
  // Encodes the cells from col on that hold len[i] bytes of `bytes` in turn
  // (0: empty), after runs that end at prevEnd (0 for a row of its own).
  // The encoding is Data()[0, returned size); `wroteText`: it holds a text
  // run.
  std::size_t Encode(int col, const std::uint8_t* bytes, const std::uint32_t* len, std::size_t n,
                     bool& wroteText, int prevEnd = 0) {
    wroteText = false;
    std::uint8_t* to = out_.data();
    classes_.Classify(len, n);
    const std::uint8_t* p = bytes;  // the bytes of cell i
    std::size_t i = classes_.NextNonEmpty(0);
    while (i < n) {
      const std::size_t ones = classes_.NextNotOne(i);
      if (ones - i >= static_cast<std::size_t>(kShortRun)) {  // a run of one-byte cells
        to = Room(to, kHeaderBytes + (ones - i));
        to = PutVarintAt(to, static_cast<std::uint32_t>(col + static_cast<int>(i) - prevEnd) << 1);
        to = PutVarintAt(to, static_cast<std::uint32_t>(ones - i));
        std::memcpy(to, p, ones - i);
        to += ones - i;
        p += ones - i;
        prevEnd = col + static_cast<int>(ones);
        i = classes_.NextNonEmpty(ones);
        continue;
      }
      // A text run: up to kTextRunCells cells, to before two empty cells or
      // a run of one-byte cells long enough to be a run of its own (ending
      // within those cells).
      const std::size_t limit = std::min(n, i + static_cast<std::size_t>(kTextRunCells));
      std::size_t e = classes_.NextEmptyPair(i, limit);
      if (limit - i > static_cast<std::size_t>(kShortRun)) {
        const std::size_t cut = std::min(e, limit - kShortRun + 1);
        const std::size_t ones = classes_.NextShortRunOfOnes(i + 1, cut);
        if (ones < cut) e = ones;
      }
      if (len[e - 1] == 0) --e;  // one empty cell before where it ends
      const std::size_t bytes = Sum(len + i, e - i);
      // The varint of a length of 15 or more takes a fifteenth of it at most.
      to = Room(to, kHeaderBytes + (e - i + 1) / 2 + bytes + bytes / 15);
      to = PutVarintAt(to,
                       static_cast<std::uint32_t>(col + static_cast<int>(i) - prevEnd) << 1 | 1u);
      wroteText = true;
      to = PutVarintAt(to, static_cast<std::uint32_t>(e - i));
      to = PutTextRun(to, p, len, i, e - i, bytes, classes_.AnyBig(i, e));
      prevEnd = col + static_cast<int>(e);
      i = classes_.NextNonEmpty(e);
    }
    return static_cast<std::size_t>(to - out_.data());
  }
  const std::uint8_t* Data() const { return out_.data(); }
  std::size_t Capacity() const { return out_.capacity() + classes_.Capacity(); }
  // Lets go of a huge row's buffers.
  void Trim(std::size_t keep) {
    if (out_.size() > keep) std::vector<std::uint8_t>().swap(out_);
    classes_.Trim(keep);
  }

 private:
  // The most bytes of a run's header: the gap, the cells and the bytes.
  static constexpr std::size_t kHeaderBytes = 15;
  // Room for n bytes from `to` on, which moves with the buffer.
  std::uint8_t* Room(std::uint8_t* to, std::size_t n) {
    const std::size_t at = static_cast<std::size_t>(to - out_.data());
    if (out_.size() - at < n) out_.resize(std::max(at + n, 2 * out_.size()));
    return out_.data() + at;
  }
  static std::size_t Sum(const std::uint32_t* len, std::size_t cells) {
    std::size_t bytes = 0;
    for (std::size_t c = 0; c < cells; ++c) bytes += len[c];
    return bytes;
  }

  // The rest of the text run of cells [i, i + cells) of lengths len[],
  // `bytes` in all (`escapes`: one of 15 bytes or more), whose bytes start
  // at p: its size in bytes, its lengths half a byte each (15: the length
  // comes as a varint before the cell's bytes), then the bytes; p moves past
  // them.
  std::uint8_t* PutTextRun(std::uint8_t* to, const std::uint8_t*& p, const std::uint32_t* len,
                           std::size_t i, std::size_t cells, std::size_t bytes, bool escapes) {
    len += i;
    std::size_t size = bytes;
    if (escapes)
      for (std::size_t c = 0; c < cells; ++c)
        if (len[c] >= 15) size += VarintSize(len[c]);
    to = PutVarintAt(to, static_cast<std::uint32_t>(size));
    to = classes_.PutHalves(to, i, cells);
    if (!escapes) {
      std::memcpy(to, p, bytes);
      p += bytes;
      return to + bytes;
    }
    for (std::size_t c = 0; c < cells; ++c) {
      if (len[c] >= 15) to = PutVarintAt(to, len[c]);
      std::memcpy(to, p, len[c]);
      to += len[c];
      p += len[c];
    }
    return to;
  }

  std::vector<std::uint8_t> out_;
  CellClasses classes_;
};

// Adds the cells of a packed run to an encoder, those of columns in
// [skip0, skip1] left out.
void AddRunCells(RowEncoder& enc, const RunReader::Run& run, int skip0 = 1, int skip1 = 0) {
  const int runEnd = run.col + run.len;
  if (!run.lens) {
    if (skip0 > skip1 || runEnd <= skip0 || run.col > skip1) {
      enc.AddBytes(run.col, run.data, run.len);
      return;
    }
    enc.AddBytes(run.col, run.data, skip0 - run.col);
    const int keep = std::max(skip1 + 1, run.col);
    enc.AddBytes(keep, run.data + (keep - run.col), runEnd - keep);
    return;
  }
  TextCellReader cells{run.lens, run.data};
  for (int col = run.col; col < runEnd; ++col) {
    const std::string_view cell = cells.Next();
    if (cell.empty() || (col >= skip0 && col <= skip1)) continue;
    if (cell.size() == 1)
      enc.AddBytes(col, reinterpret_cast<const std::uint8_t*>(cell.data()), 1);
    else
      enc.AddLong(col, cell);
  }
}

std::string_view View(const std::uint8_t* data, int len) {
  return {reinterpret_cast<const char*>(data), static_cast<std::size_t>(len)};
}

// The packed rows of one block.
class Block {
 public:
  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  // A block that lives in `arena`, its 16-bit end offsets beside it, so that
  // the blocks of a load cost no allocation each; nullptr when the arena
  // has no room for it and `rowBytes` more.
  static Block* Housed(const std::shared_ptr<LoadArena>& arena, std::size_t rowBytes) {
    constexpr std::size_t kAlign = alignof(Block);
    const std::size_t pad =
        (kAlign - reinterpret_cast<std::uintptr_t>(arena->Tail()) % kAlign) % kAlign;
    if (arena->Remaining() < pad + HousedBytes() + rowBytes) return nullptr;
    std::uint8_t* at = arena->Tail() + pad;
    arena->Extend(arena->Tail(), pad + HousedBytes());
    auto* block = new (at) Block();
    block->arena_ = arena;
    block->housed_ = true;
    block->arenaEnds_ = reinterpret_cast<std::uint16_t*>(at + sizeof(Block));
    return block;
  }
  // What a housed block takes of its arena before its rows.
  static std::size_t HousedBytes() { return sizeof(Block) + 2 * kBlockRows; }
  bool IsHoused() const { return housed_; }

  bool Empty() const { return PoolSize() == 0; }
  const std::uint8_t* Begin(int r) const { return Data() + Start(r); }
  const std::uint8_t* End(int r) const { return Data() + EndOffset(r); }
  RunReader Reader(int r) const { return RunReader{Begin(r), End(r), 0, plain_, plainCol_}; }
  bool RowEmpty(int r) const { return Start(r) == EndOffset(r); }
  // Whether row r holds a one-byte cell.
  bool RowHasByte(int r) const {
    if (RowEmpty(r)) return false;
    if (!text_) return true;  // runs of one-byte cells only
    RunReader reader = Reader(r);
    RunReader::Run run;
    while (reader.Next(run)) {
      if (!run.lens) return true;
      for (int i = 0; i < run.len; ++i)
        if (((run.lens[i >> 1] >> ((i & 1) * 4)) & 15) == 1) return true;
    }
    return false;
  }
  // Rows at or past this index are all empty.
  int MaterializedRows() const { return static_cast<int>(Count()); }

  // Whether the block may hold text runs (cells of several bytes): none
  // of a block that never took one.
  bool MayHoldText() const { return text_; }

  // Makes `enc` the encoding of row r; `text`: it holds a text run.
  void Replace(int r, const std::uint8_t* enc, std::size_t len, bool text) {
    ToRuns();
    text_ = text_ || text;
    const std::size_t oldStart = Start(r);
    const std::size_t oldEnd = EndOffset(r);
    const std::size_t newSize = Heap().pool.size() - (oldEnd - oldStart) + len;
    if (!wide_ && newSize > 0xFFFF) Widen();
    if (oldEnd == Heap().pool.size()) {
      // Nothing stored after this row: grow the pool in place, with the
      // vector's geometric growth, as appending rows does.
      const std::size_t keep = std::min<std::size_t>(Count(), static_cast<std::size_t>(r));
      ReserveEnds(static_cast<std::size_t>(r) + 1);
      Heap().pool.resize(oldStart);
      Heap().pool.insert(Heap().pool.end(), enc, enc + len);
      ResizeEnds(keep);
      if (len > 0) {
        while (Count() < static_cast<std::size_t>(r)) PushEnd(oldStart);
        PushEnd(Heap().pool.size());
      }
    } else if (oldEnd - oldStart == len) {
      if (len > 0) std::memcpy(Heap().pool.data() + oldStart, enc, len);
    } else {
      // In place: only the rows after this one move.
      const std::size_t oldLen = oldEnd - oldStart;
      const auto at = [this](std::size_t i) {
        return Heap().pool.begin() + static_cast<std::ptrdiff_t>(i);
      };
      if (len > oldLen) {
        Heap().pool.insert(at(oldEnd), enc + oldLen, enc + len);
        std::memcpy(Heap().pool.data() + oldStart, enc, oldLen);
      } else {
        if (len > 0) std::memcpy(Heap().pool.data() + oldStart, enc, len);
        Heap().pool.erase(at(oldStart + len), at(oldEnd));
      }
      const std::size_t delta = len - (oldEnd - oldStart);  // modulo 2^64
      for (std::size_t i = static_cast<std::size_t>(r); i < Count(); ++i)
        SetEnd(i, EndAt(i) + delta);
    }
  }

  // Appends row r, made of one run of n bytes at col, to a block whose rows
  // from r on are all empty. The pool grows towards what the block's rows so
  // far promise for all of its rows, and at least to `hint` (what the last
  // block filled this way came to), so that rows of similar lengths fill a
  // block without the vector's doubling and copying.
  //
  // A block that is empty becomes plain with the rows of `col`, its pool in
  // `reserve` when that has room.
  void AppendRow(int r, int col, const char* data, std::size_t n, std::size_t hint,
                 const std::shared_ptr<LoadArena>& reserve) {
    if (Empty() && !(plain_ && plainCol_ == col)) {
      ToRuns();
      plain_ = true;
      plainCol_ = col;
    }
    if (Empty() && !ext_ && reserve && reserve->Remaining() >= n &&
        (!housed_ || arena_ == reserve)) {
      if (heap_) std::vector<std::uint8_t>().swap(heap_->pool);
      arena_ = reserve;
      ext_ = reserve->Tail();
      extSize_ = 0;
    }
    if (plain_ && plainCol_ == col) {
      ReserveEnds(kBlockRows);
      AppendPlain(r, data, n, hint);
      return;
    }
    std::uint8_t head[10];
    std::uint8_t* h = head;
    for (std::uint32_t v : {static_cast<std::uint32_t>(col) << 1, static_cast<std::uint32_t>(n)}) {
      while (v >= 0x80) {
        *h++ = static_cast<std::uint8_t>(v | 0x80);
        v >>= 7;
      }
      *h++ = static_cast<std::uint8_t>(v);
    }
    const std::size_t headLen = static_cast<std::size_t>(h - head);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    if (AppendInArena(r, head, headLen, bytes, n)) return;
    ToRuns();
    const std::size_t oldSize = Heap().pool.size();
    const std::size_t newSize = oldSize + headLen + n;
    if (!wide_ && newSize > 0xFFFF) Widen();
    ReservePool(oldSize, newSize, r, hint);
    ReserveEnds(kBlockRows);
    while (Count() < static_cast<std::size_t>(r)) PushEnd(oldSize);
    Heap().pool.insert(Heap().pool.end(), head, h);  // one memcpy each, not a loop
    Heap().pool.insert(Heap().pool.end(), bytes, bytes + n);
    PushEnd(Heap().pool.size());
  }

  // Appends row r, past every row stored, `len` bytes of run lists (`text`:
  // a text run among them): in `reserve` while it has room right after the
  // pool (a load's rows), else in the block's own vector, which grows
  // towards what the rows so far promise for all of the block's rows.
  void AppendEncodedRow(int r, const std::uint8_t* enc, std::size_t len, bool text,
                        std::size_t hint, const std::shared_ptr<LoadArena>& reserve) {
    text_ = text_ || text;
    if (Empty() && !plain_ && !ext_ && reserve && reserve->Remaining() >= len &&
        (!housed_ || arena_ == reserve)) {
      if (heap_) std::vector<std::uint8_t>().swap(heap_->pool);
      arena_ = reserve;
      ext_ = reserve->Tail();
      extSize_ = 0;
    }
    if (AppendInArena(r, enc, len, nullptr, 0)) return;
    ReserveRow(r, len, hint);
    Replace(r, enc, len, text);
  }

  // Appends `len` bytes of encoding to row r, when it is the last row stored
  // and ends the pool of a block of run lists; false, doing nothing,
  // otherwise. A row that grows in pieces may grow huge, so the block
  // leaves its arena now, while it holds little of it: were the arena to
  // run out under the row, all that the row took of it would stay taken.
  bool AppendToLastRow(int r, const std::uint8_t* enc, std::size_t len, bool text) {
    if (plain_ || Count() != static_cast<std::size_t>(r) + 1 ||
        EndAt(static_cast<std::size_t>(r)) != PoolSize())
      return false;
    text_ = text_ || text;
    ToRuns();
    if (!wide_ && PoolSize() + len > 0xFFFF) Widen();
    Heap().pool.insert(Heap().pool.end(), enc, enc + len);
    SetEnd(static_cast<std::size_t>(r), PoolSize());
    return true;
  }

  // Room for row r, past every row stored, of `len` bytes of encoding: as
  // much as the block's rows so far promise for all of them (ReservePool),
  // and the end offsets of all of its rows.
  void ReserveRow(int r, std::size_t len, std::size_t hint) {
    ToRuns();
    ReservePool(PoolSize(), PoolSize() + len, r, hint);
    ReserveEnds(kBlockRows);
  }

  bool Plain() const { return plain_; }
  int PlainCol() const { return plainCol_; }

  // Row r of a plain block, past every row stored, from PlainCol().
  __attribute__((always_inline)) void AppendPlain(int r, const char* data, std::size_t n,
                                                  std::size_t hint) {
    const std::size_t oldSize = PoolSize();
    Grow(data, n, r, hint);
    while (Count() < static_cast<std::size_t>(r)) PushEnd(oldSize);
    PushEnd(PoolSize());
  }

  // Rows r to r + rows.size() - 1 of a plain block, past every row stored,
  // from PlainCol(): `total` bytes in all, each row copied once.
  // With `readPast`, the rows may be read CellStore::ReadPastBytes past
  // their ends.
  void AppendPlainRows(int r, std::span<const std::string_view> rows, std::size_t total,
                       std::size_t hint, bool readPast) {
    const std::size_t oldSize = PoolSize();
    std::uint8_t* to = Room(total, r + static_cast<int>(rows.size()) - 1, hint);
    while (Count() < static_cast<std::size_t>(r)) PushEnd(oldSize);
    // A short row goes in one copy of ReadPastBytes where those may be
    // written past the pool's end too: the arena's bytes after its tail,
    // which nothing holds yet.
    if (readPast && ext_ && arena_->Remaining() >= CellStore::ReadPastBytes) {
      PutEnds<true>(to, oldSize, rows);
    } else {
      PutEnds<false>(to, oldSize, rows);
    }
  }
  // AppendPlainRows without a look at the rows first, when at most `bound`
  // bytes (and ReadPastBytes more) fit after the pool in its arena and keep
  // to the block's end offsets; returns whether it did.
  bool AppendPlainRowsWithin(int r, std::span<const std::string_view> rows, std::size_t bound,
                             bool readPast) {
    const std::size_t oldSize = PoolSize();
    if (!ext_ || ext_ + extSize_ != arena_->Tail() ||
        arena_->Remaining() < bound + CellStore::ReadPastBytes ||
        (!wide_ && oldSize + bound > 0xFFFF))
      return false;
    while (Count() < static_cast<std::size_t>(r)) PushEnd(oldSize);
    std::uint8_t* to = ext_ + oldSize;
    const std::size_t newSize =
        readPast ? PutEnds<true>(to, oldSize, rows) : PutEnds<false>(to, oldSize, rows);
    arena_->Extend(to, newSize - oldSize);
    extSize_ = newSize;
    return true;
  }
  // Returns the pool's size after the rows.
  template <bool kOneStep>
  std::size_t PutEnds(std::uint8_t* to, std::size_t offset,
                      std::span<const std::string_view> rows) {
    if (arenaEnds_) {
      offset = PutRows<kOneStep>(arenaEnds_ + count_, to, offset, rows);
      count_ = static_cast<std::uint16_t>(count_ + rows.size());
      return offset;
    }
    if (wide_) return PutRows<kOneStep>(GrowEnds(Heap().ends32, rows.size()), to, offset, rows);
    return PutRows<kOneStep>(GrowEnds(Heap().ends16, rows.size()), to, offset, rows);
  }
  template <class End>
  static End* GrowEnds(std::vector<End>& ends, std::size_t n) {
    const std::size_t at = ends.size();
    ends.resize(at + n);
    return ends.data() + at;
  }
  // kOneStep: rows and `to` may be read and written ReadPastBytes past
  // their ends.
  template <bool kOneStep, class End>
  static std::size_t PutRows(End* end, std::uint8_t* to, std::size_t offset,
                             std::span<const std::string_view> rows) {
    static_assert(CellStore::ReadPastBytes == 16);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const std::size_t n = rows[k].size();
      if constexpr (kOneStep) {
        if (n - 1 < 16)  // an empty row may have no bytes to read
          std::memcpy(to, rows[k].data(), 16);
        else if (n > 0)
          std::memcpy(to, rows[k].data(), n);
      } else {
        CopyBytes(to, rows[k].data(), n);
      }
      to += n;
      offset += n;
      end[k] = static_cast<End>(offset);
    }
    return offset;
  }
  // A row's bytes to fresh memory: short rows, the lines of a narrow file,
  // without a call or a loop whose length the processor cannot predict.
  __attribute__((always_inline)) static void CopyBytes(std::uint8_t* to, const char* from,
                                                       std::size_t n) {
    if (n > 16) {
      std::memcpy(to, from, n);
    } else if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = static_cast<std::uint8_t>(from[0]);
      to[n / 2] = static_cast<std::uint8_t>(from[n / 2]);
      to[n - 1] = static_cast<std::uint8_t>(from[n - 1]);
    }
  }

  // Appends n bytes at col to row r, the last row stored, when it is a plain
  // row that ends just before col; returns whether it did.
  bool ExtendLastRow(int r, int col, const char* data, std::size_t n, std::size_t hint) {
    if (!plain_ || Count() != static_cast<std::size_t>(r) + 1) return false;
    if (EndAt(static_cast<std::size_t>(r)) != PoolSize()) return false;
    const std::size_t length = PoolSize() - Start(r);
    if (static_cast<std::size_t>(col - plainCol_) != length) return false;
    Grow(data, n, r, hint);
    SetEnd(static_cast<std::size_t>(r), PoolSize());
    return true;
  }

  std::size_t PoolSize() const { return ext_ ? extSize_ : heap_ ? heap_->pool.size() : 0; }

  // A row's runs in the run-list encoding.
  static void EncodeRuns(RunReader reader, std::vector<std::uint8_t>& out) {
    if (!reader.plain) {  // run lists already
      out.insert(out.end(), reader.p, reader.end);
      return;
    }
    RunReader::Run run;
    int prevEnd = 0;
    while (reader.Next(run)) {
      PutVarint(out, static_cast<std::uint32_t>(run.col - prevEnd) << 1);
      PutVarint(out, static_cast<std::uint32_t>(run.len));
      out.insert(out.end(), run.data, run.data + run.len);
      prevEnd = run.col + run.len;
    }
  }

  // Turns a plain block, or one in an arena, into run lists in its own pool.
  void ToRuns() {
    if (!plain_ && !ext_) return;
    std::vector<std::uint8_t> pool;
    std::vector<std::size_t> ends;
    const int rows = MaterializedRows();
    for (int r = 0; r < rows; ++r) {
      EncodeRuns(Reader(r), pool);
      ends.push_back(pool.size());
    }
    Heap().pool.swap(pool);
    ReleasePool();
    plain_ = false;
    plainCol_ = 0;
    DropEnds();
    if (!wide_ && Heap().pool.size() > 0xFFFF) Widen();
    for (std::size_t e : ends) PushEnd(e);
  }

  // Rebuilds the block from its rows, those in [r0, r1] passed through
  // `rewrite` (reader of the row, out) -> appends the row's new encoding to
  // out. A plain block comes out as run lists, read once.
  template <class Rewrite>
  void Rebuild(int r0, int r1, Rewrite&& rewrite) {
    std::vector<std::uint8_t> pool;
    pool.reserve(PoolSize());
    std::vector<std::size_t> ends;
    const int rows = MaterializedRows();
    for (int r = 0; r < rows; ++r) {
      if (r >= r0 && r <= r1 && !RowEmpty(r))
        rewrite(Reader(r), pool);
      else if (plain_)
        EncodeRuns(Reader(r), pool);
      else
        pool.insert(pool.end(), Begin(r), End(r));
      ends.push_back(pool.size());
    }
    while (!ends.empty() && (ends.size() == 1 ? 0 : ends[ends.size() - 2]) == ends.back())
      ends.pop_back();
    pool.shrink_to_fit();
    ReleasePool();
    plain_ = false;
    plainCol_ = 0;
    Heap().pool.swap(pool);
    DropEnds();
    if (!wide_ && Heap().pool.size() > 0xFFFF) Widen();
    for (std::size_t e : ends) PushEnd(e);
    Compact();
  }

  // Gives back the spare capacity of the vectors' growth, unless it is small
  // (then giving it back would cost a copy of the pool for little).
  void Compact() {
    if (!heap_) return;
    if (!ext_ && heap_->pool.capacity() - heap_->pool.size() > heap_->pool.size() / 8)
      heap_->pool.shrink_to_fit();
    heap_->ends16.shrink_to_fit();
    heap_->ends32.shrink_to_fit();
  }

  std::size_t MemoryUsage() const {
    std::size_t bytes = housed_ ? HousedBytes() : sizeof(Block) + kMallocOverhead;
    bytes += extSize_;
    if (!heap_) return bytes;
    bytes += sizeof(HeapParts) + kMallocOverhead;
    if (heap_->pool.capacity()) bytes += heap_->pool.capacity() + kMallocOverhead;
    if (heap_->ends16.capacity()) bytes += heap_->ends16.capacity() * 2 + kMallocOverhead;
    if (heap_->ends32.capacity()) bytes += heap_->ends32.capacity() * 4 + kMallocOverhead;
    return bytes;
  }

 private:
  const std::uint8_t* Data() const { return ext_ ? ext_ : heap_ ? heap_->pool.data() : nullptr; }

  // The vectors of a block that is not plain rows in an arena, made on
  // first use.
  struct HeapParts {
    std::vector<std::uint8_t> pool;
    std::vector<std::uint16_t> ends16;
    std::vector<std::uint32_t> ends32;
  };
  HeapParts& Heap() {
    if (!heap_) heap_ = std::make_unique<HeapParts>();
    return *heap_;
  }
  // The pool leaves the arena (its bytes must have been taken already); a
  // housed block keeps the arena it lives in.
  void ReleasePool() {
    ext_ = nullptr;
    extSize_ = 0;
    if (!housed_) arena_.reset();
  }
  // No end offsets, wherever they were.
  void DropEnds() {
    arenaEnds_ = nullptr;
    count_ = 0;
    if (heap_) {
      heap_->ends16.clear();
      heap_->ends32.clear();
    }
  }

  // Appends n bytes to the pool, in the arena while it has room after this
  // block, else in the vector. The vector grows towards what the block's
  // rows so far promise for all of its rows, and at least to `hint` (what
  // the last block filled this way came to), so that rows of similar
  // lengths fill a block without the vector's doubling and copying.
  __attribute__((always_inline)) void Grow(const char* data, std::size_t n, int r,
                                           std::size_t hint) {
    const std::size_t newSize = PoolSize() + n;
    if (!wide_ && newSize > 0xFFFF) Widen();
    if (ext_ && arena_->Extend(ext_ + extSize_, n)) {
      std::uint8_t* to = ext_ + extSize_;
      if (n <= 16)  // short lines: a call of memcpy would cost more
        for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<std::uint8_t>(data[i]);
      else
        std::memcpy(to, data, n);
      extSize_ = newSize;
      return;
    }
    GrowVector(data, n, r, hint);
  }

  // n bytes more at the end of the pool, to be written by the caller, when
  // row r is written: in the arena while it has room after this block, else
  // in the vector (as Grow).
  std::uint8_t* Room(std::size_t n, int r, std::size_t hint) {
    const std::size_t oldSize = PoolSize();
    const std::size_t newSize = oldSize + n;
    if (!wide_ && newSize > 0xFFFF) Widen();
    if (ext_ && arena_->Extend(ext_ + extSize_, n)) {
      extSize_ = newSize;
      return ext_ + oldSize;
    }
    if (ext_) {
      Heap().pool.assign(ext_, ext_ + extSize_);  // no room left: a pool of its own
      ReleasePool();
    }
    ReservePool(oldSize, newSize, r, hint);
    Heap().pool.resize(newSize);
    return Heap().pool.data() + oldSize;
  }

  // Room in the pool for `newSize` bytes when row r is written: as much as
  // the rows so far promise for the whole block, at most twice what there
  // is; an empty pool takes at least `hint`, the size the block packed
  // before this one reached.
  void ReservePool(std::size_t oldSize, std::size_t newSize, int r, std::size_t hint) {
    if (newSize <= Heap().pool.capacity()) return;
    const std::size_t rows = static_cast<std::size_t>(r) + 1;
    const std::size_t promise = newSize / rows * kBlockRows + newSize / rows;
    std::size_t want = std::min(2 * Heap().pool.capacity(), promise);
    if (oldSize == 0) want = std::max(want, hint);
    Heap().pool.reserve(std::max(newSize, want));
  }

  __attribute__((noinline)) void GrowVector(const char* data, std::size_t n, int r,
                                            std::size_t hint) {
    const std::size_t oldSize = PoolSize();
    const std::size_t newSize = oldSize + n;
    if (ext_) {
      Heap().pool.assign(ext_, ext_ + extSize_);  // no room left: a pool of its own
      ReleasePool();
    }
    ReservePool(oldSize, newSize, r, hint);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    Heap().pool.insert(Heap().pool.end(), bytes, bytes + n);
  }

  std::size_t Count() const {
    if (arenaEnds_) return count_;
    if (!heap_) return 0;
    return wide_ ? heap_->ends32.size() : heap_->ends16.size();
  }
  std::size_t EndAt(std::size_t i) const {
    if (arenaEnds_) return arenaEnds_[i];
    return wide_ ? heap_->ends32[i] : heap_->ends16[i];
  }
  std::size_t Start(int r) const { return r == 0 ? 0 : EndOffset(r - 1); }
  std::size_t EndOffset(int r) const {
    return static_cast<std::size_t>(r) < Count() ? EndAt(static_cast<std::size_t>(r)) : PoolSize();
  }
  void SetEnd(std::size_t i, std::size_t v) {
    if (arenaEnds_)
      arenaEnds_[i] = static_cast<std::uint16_t>(v);
    else if (wide_)
      Heap().ends32[i] = static_cast<std::uint32_t>(v);
    else
      Heap().ends16[i] = static_cast<std::uint16_t>(v);
  }
  void PushEnd(std::size_t v) {
    if (arenaEnds_)
      arenaEnds_[count_++] = static_cast<std::uint16_t>(v);
    else if (wide_)
      Heap().ends32.push_back(static_cast<std::uint32_t>(v));
    else
      Heap().ends16.push_back(static_cast<std::uint16_t>(v));
  }
  void ResizeEnds(std::size_t n) {
    if (arenaEnds_) {
      for (std::size_t i = count_; i < n; ++i) arenaEnds_[i] = 0;
      count_ = static_cast<std::uint16_t>(n);
    } else if (wide_) {
      Heap().ends32.resize(n);
    } else {
      Heap().ends16.resize(n);
    }
  }
  void ReserveEnds(std::size_t n) {
    if (arenaEnds_) return;  // room for every row of the block
    if (wide_)
      Heap().ends32.reserve(n);
    else
      Heap().ends16.reserve(n);
  }
  // 32-bit end offsets, in the heap, for a pool of 64 KiB or more.
  void Widen() {
    HeapParts& heap = Heap();
    if (arenaEnds_) {
      heap.ends32.assign(arenaEnds_, arenaEnds_ + count_);
      arenaEnds_ = nullptr;
      count_ = 0;
    } else {
      heap.ends32.assign(heap.ends16.begin(), heap.ends16.end());
    }
    heap.ends16.clear();
    heap.ends16.shrink_to_fit();
    wide_ = true;
  }

  // Row r, past every row stored, of the bytes a[0, an) then b[0, bn), at
  // the end of the pool of a block of run lists in an arena, when the arena
  // has room for them right after it; false, doing nothing, otherwise.
  bool AppendInArena(int r, const std::uint8_t* a, std::size_t an, const std::uint8_t* b,
                     std::size_t bn) {
    const std::size_t oldSize = PoolSize();
    if (plain_ || !ext_ || !arena_->Extend(ext_ + oldSize, an + bn)) return false;
    if (!wide_ && oldSize + an + bn > 0xFFFF) Widen();
    std::memcpy(ext_ + oldSize, a, an);
    if (bn > 0) std::memcpy(ext_ + oldSize + an, b, bn);
    extSize_ = oldSize + an + bn;
    ReserveEnds(kBlockRows);
    while (Count() < static_cast<std::size_t>(r)) PushEnd(oldSize);
    PushEnd(PoolSize());
    return true;
  }

  // Declared first, so that it goes last: it may hold the memory the block
  // lives in.
  std::shared_ptr<LoadArena> arena_;  // of the pool, or the one the block lives in
  std::unique_ptr<HeapParts> heap_;
  // A pool in the arena: ext_[0, extSize_).
  std::uint8_t* ext_ = nullptr;
  std::size_t extSize_ = 0;
  // The 16-bit end offsets beside a housed block, count_ of them, while it
  // is plain.
  std::uint16_t* arenaEnds_ = nullptr;
  std::uint16_t count_ = 0;
  bool housed_ = false;
  bool wide_ = false;
  bool plain_ = false;  // a plain block: each row one run from plainCol_
  int plainCol_ = 0;
  bool text_ = false;  // a row has taken a text run
};
// A run of the open row: columns [col, col + len), bytes from `start` in the
// open row's byte buffer.
struct Seg {
  int col;
  int len;
  std::size_t start;
  int End() const { return col + len; }
};

}  // namespace

// Frees a block wherever it lives.
struct BlockDelete {
  void operator()(Block* block) const {
    if (block->IsHoused())
      block->~Block();
    else
      delete block;
  }
};
using BlockPtr = std::unique_ptr<Block, BlockDelete>;

struct CellStore::Impl {
  std::vector<BlockPtr> blocks;  // by row >> kBlockShift
  std::map<std::uint64_t, std::string> longCells;

  // The row AppendCells put last and the column after its last cell, while
  // nothing else has changed the store (-1: none).
  int cellsRow = -1;
  int cellsEnd = 0;

  // The open row.
  int openRow = -1;
  bool openHasLong = false;  // may have long cells; false means surely none
  // The column at which Set may simply append to the open row's last run,
  // or -1.
  int appendCol = -1;
  std::vector<Seg> segs;
  std::vector<char> bytes;
  int lastBlock = -1;                  // block of the row packed last, compacted on leaving it
  std::size_t appendHint = 0;          // pool size of that block when it was left
  std::shared_ptr<LoadArena> reserve;  // memory taken ahead for appended rows

  // Where rows appended in order go on without a look at anything else: the
  // plain block that took the last appended row, tailRow, whose rows after
  // it are empty and have no long cells. Any other write forgets it.
  Block* tail = nullptr;
  int tailRow = -1;
  int tailBlockEnd = -1;     // the last row of the tail block
  std::size_t tailRoom = 0;  // the longest run that fits from its column
  std::vector<std::uint8_t> scratch;
  LaidOutEncoder laidOut;  // AppendCells's encoding

  // Where the last read of a packed row stopped, so that reading a row from
  // left to right does not rescan it for each cell. Reset by every change of
  // a block.
  struct ReadCache {
    int row = -1;
    const std::uint8_t* p = nullptr;
    int prevEnd = 0;
  };
  mutable ReadCache cache;

  Block* BlockOf(int row) const {
    std::size_t b = static_cast<std::size_t>(row) >> kBlockShift;
    return b < blocks.size() ? blocks[b].get() : nullptr;
  }

  void Open(int row) {
    if (row == openRow) return;
    tail = nullptr;
    cellsRow = -1;
    Close();
    const int b = row >> kBlockShift;
    if (lastBlock != b) CompactLastBlock();
    lastBlock = b;
    if (blocks.size() <= static_cast<std::size_t>(b))
      blocks.resize(static_cast<std::size_t>(b) + 1);
    segs.clear();
    bytes.clear();
    if (const Block* block = blocks[b].get()) {
      RunReader reader = block->Reader(row & kRowMask);
      RunReader::Run run;
      while (reader.Next(run)) {
        if (!run.lens) {
          segs.push_back(Seg{run.col, run.len, bytes.size()});
          const auto* data = reinterpret_cast<const char*>(run.data);
          bytes.insert(bytes.end(), data, data + run.len);
          continue;
        }
        // A text run: its one-byte cells to the runs, the others to the
        // side table.
        TextCellReader cells{run.lens, run.data};
        for (int col = run.col; col < run.col + run.len; ++col) {
          const std::string_view cell = cells.Next();
          if (cell.size() > 1) {
            longCells.emplace_hint(longCells.end(), LongKey(col, row), std::string(cell));
          } else if (cell.size() == 1) {
            if (segs.empty() || segs.back().End() != col) segs.push_back(Seg{col, 0, bytes.size()});
            ++segs.back().len;
            bytes.push_back(cell[0]);
          }
        }
      }
    }
    openHasLong = RowHasLong(row);
    openRow = row;
    UpdateAppendCol();
  }

  void UpdateAppendCol() {
    appendCol = -1;
    if (openRow >= 0 && !openHasLong && !segs.empty() && segs.back().End() <= CellStore::MaxIndex)
      appendCol = segs.back().End();
  }

  bool RowHasLong(int row) const {
    auto it = longCells.lower_bound(LongKey(0, row));
    return it != longCells.end() && static_cast<int>(it->first >> 32) == row;
  }

  // Packs the open row back into its block, its long cells with it.
  void Close() {
    if (openRow < 0) return;
    tail = nullptr;
    scratch.clear();
    bool closedText = false;
    {
      RowEncoder enc(scratch);
      const auto first = longCells.lower_bound(LongKey(0, openRow));
      const auto last = longCells.lower_bound(LongKey(0, openRow + 1));
      auto it = first;
      auto longBefore = [&](int col) {
        for (; it != last && static_cast<int>(it->first & 0xFFFFFFFFu) < col; ++it)
          enc.AddLong(static_cast<int>(it->first & 0xFFFFFFFFu), it->second);
      };
      for (const Seg& s : segs) {
        longBefore(s.col);
        enc.AddBytes(s.col, reinterpret_cast<const std::uint8_t*>(bytes.data()) + s.start, s.len);
      }
      longBefore(CellStore::MaxIndex + 1);
      enc.Finish();
      closedText = enc.WroteText();
      longCells.erase(first, last);
      openHasLong = false;
    }
    BlockPtr& block = blocks[static_cast<std::size_t>(openRow >> kBlockShift)];
    if (!block && !scratch.empty()) block.reset(new Block());
    if (block) {
      block->Replace(openRow & kRowMask, scratch.data(), scratch.size(), closedText);
      if (block->Empty()) block.reset();
    }
    cache.row = -1;
    openRow = -1;
    appendCol = -1;
    // Keep the buffers of ordinary rows for the next one, not those of a
    // huge row.
    if (bytes.capacity() > kKeepBuffer) std::vector<char>().swap(bytes);
    if (scratch.capacity() > kKeepBuffer) std::vector<std::uint8_t>().swap(scratch);
    if (segs.capacity() > kKeepBuffer / sizeof(Seg)) std::vector<Seg>().swap(segs);
  }

  void CompactLastBlock() {
    if (lastBlock >= 0 && static_cast<std::size_t>(lastBlock) < blocks.size() &&
        blocks[lastBlock]) {
      appendHint = blocks[lastBlock]->PoolSize();
      blocks[lastBlock]->Compact();
      cache.row = -1;  // the pool may have moved
    }
    lastBlock = -1;
  }

  // The loader's path: a run into a row that is empty and past every row
  // stored in its block, packed straight into the block. Returns false, and
  // does nothing but pack the open row, when the row is not such a row.
  //
  // A run that continues the last row appended, right after its last cell,
  // is added to it in place (a line that comes in pieces).
  bool AppendRow(int col, int row, std::string_view run) {
    Close();
    cellsRow = -1;
    const int b = row >> kBlockShift;
    const int r = row & kRowMask;
    Block* existing = BlockOf(row);
    const bool lastRow = existing && existing->MaterializedRows() == r + 1;
    if (existing && existing->MaterializedRows() > r && !lastRow) return false;
    if (!longCells.empty()) {
      auto it = longCells.lower_bound(LongKey(0, row));
      if (it != longCells.end() && static_cast<int>(it->first >> 32) == row) return false;
    }
    if (lastRow) {
      if (!existing->ExtendLastRow(r, col, run.data(), run.size(), appendHint)) return false;
      cache.row = -1;
      return true;
    }
    tail = nullptr;
    if (lastBlock != b) CompactLastBlock();
    lastBlock = b;
    if (blocks.size() <= static_cast<std::size_t>(b))
      blocks.resize(static_cast<std::size_t>(b) + 1);
    BlockPtr& block = blocks[static_cast<std::size_t>(b)];
    if (!block) {
      // A load's block lives in its arena while that has room.
      Block* housed = reserve ? Block::Housed(reserve, run.size()) : nullptr;
      block.reset(housed ? housed : new Block());
    }
    block->AppendRow(r, col, run.data(), run.size(), appendHint, reserve);
    cache.row = -1;
    if (block->Plain() && longCells.empty()) {
      tail = block.get();
      tailRow = row;
      tailBlockEnd = std::min(row | kRowMask, CellStore::MaxIndex);
      tailRoom = static_cast<std::size_t>(CellStore::MaxIndex - col) + 1;
    }
    return true;
  }

  void CloseAndCompact() {
    Close();
    CompactLastBlock();
  }

  // Index of the first seg that ends at or after col.
  std::size_t FirstSegEndingFrom(int col) const {
    return static_cast<std::size_t>(
        std::partition_point(segs.begin(), segs.end(),
                             [col](const Seg& s) { return s.End() < col; }) -
        segs.begin());
  }

  void FixStarts(std::size_t from) {
    std::size_t start =
        from == 0 ? 0 : segs[from - 1].start + static_cast<std::size_t>(segs[from - 1].len);
    for (std::size_t i = from; i < segs.size(); ++i) {
      segs[i].start = start;
      start += static_cast<std::size_t>(segs[i].len);
    }
  }

  // Writes one-byte cells [col, col + n) of the open row.
  void WriteOpen(int col, const char* data, int n) {
    WriteRuns(col, data, n);
    UpdateAppendCol();
  }

  // Empties one-byte cells [col0, col1] of the open row.
  void ClearOpen(int col0, int col1) {
    ClearRuns(col0, col1);
    UpdateAppendCol();
  }

  void WriteRuns(int col, const char* data, int n) {
    if (!segs.empty() && segs.back().End() == col) {  // appending
      bytes.insert(bytes.end(), data, data + n);
      segs.back().len += n;
      return;
    }
    const int end = col + n;
    std::size_t i = FirstSegEndingFrom(col);
    if (i == segs.size() || segs[i].col > end) {
      // Touches no run: a new one.
      std::size_t start = i < segs.size() ? segs[i].start : bytes.size();
      bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(start), data, data + n);
      segs.insert(segs.begin() + static_cast<std::ptrdiff_t>(i), Seg{col, n, start});
      FixStarts(i + 1);
      return;
    }
    if (segs[i].col <= col && end <= segs[i].End()) {  // inside one run
      std::memcpy(bytes.data() + segs[i].start + static_cast<std::size_t>(col - segs[i].col), data,
                  static_cast<std::size_t>(n));
      return;
    }
    // Merge runs i..j, the ones that overlap or touch [col, end), into one.
    std::size_t j = i;
    while (j + 1 < segs.size() && segs[j + 1].col <= end) ++j;
    const Seg first = segs[i];
    const Seg last = segs[j];
    const auto at = [this](std::size_t pos) {
      return bytes.begin() + static_cast<std::ptrdiff_t>(pos);
    };
    std::vector<char> merged;
    if (first.col < col)
      merged.insert(merged.end(), at(first.start),
                    at(first.start + static_cast<std::size_t>(col - first.col)));
    merged.insert(merged.end(), data, data + n);
    if (last.End() > end)
      merged.insert(merged.end(), at(last.start + static_cast<std::size_t>(end - last.col)),
                    at(last.start + static_cast<std::size_t>(last.len)));
    bytes.erase(at(first.start), at(last.start + static_cast<std::size_t>(last.len)));
    bytes.insert(at(first.start), merged.begin(), merged.end());
    segs[i] = Seg{std::min(col, first.col), static_cast<int>(merged.size()), first.start};
    segs.erase(segs.begin() + static_cast<std::ptrdiff_t>(i) + 1,
               segs.begin() + static_cast<std::ptrdiff_t>(j) + 1);
    FixStarts(i + 1);
  }

  void ClearRuns(int col0, int col1) {
    std::size_t i = FirstSegEndingFrom(col0 + 1);  // first seg with End() > col0
    if (i == segs.size() || segs[i].col > col1) return;
    std::size_t j = i;
    while (j + 1 < segs.size() && segs[j + 1].col <= col1) ++j;
    const Seg first = segs[i];
    const Seg last = segs[j];
    const std::size_t eraseFrom =
        first.start + static_cast<std::size_t>(std::max(0, col0 - first.col));
    const std::size_t eraseTo =
        last.start + static_cast<std::size_t>(std::min(last.len, col1 + 1 - last.col));
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(eraseFrom),
                bytes.begin() + static_cast<std::ptrdiff_t>(eraseTo));
    Seg pieces[2];
    int count = 0;
    if (first.col < col0) pieces[count++] = Seg{first.col, col0 - first.col, first.start};
    if (last.End() > col1 + 1) pieces[count++] = Seg{col1 + 1, last.End() - (col1 + 1), eraseFrom};
    segs.erase(segs.begin() + static_cast<std::ptrdiff_t>(i),
               segs.begin() + static_cast<std::ptrdiff_t>(j) + 1);
    segs.insert(segs.begin() + static_cast<std::ptrdiff_t>(i), pieces, pieces + count);
    FixStarts(i);
  }

  // The one-byte cell at col of the open row, or nullptr.
  const char* FindOpen(int col) const {
    auto it = std::partition_point(segs.begin(), segs.end(),
                                   [col](const Seg& s) { return s.End() <= col; });
    if (it == segs.end() || it->col > col) return nullptr;
    return bytes.data() + it->start + static_cast<std::size_t>(col - it->col);
  }

  // The cell at (col, row) of a packed row; empty when it is empty.
  std::string_view FindPacked(int col, int row) const {
    const Block* block = BlockOf(row);
    if (!block) return {};
    const int r = row & kRowMask;
    RunReader reader = block->Reader(r);
    if (cache.row == row && cache.prevEnd <= col) {
      reader.p = cache.p;
      reader.prevEnd = cache.prevEnd;
    }
    for (;;) {
      const std::uint8_t* header = reader.p;
      const int prevEnd = reader.prevEnd;
      RunReader::Run run;
      if (!reader.Next(run)) return {};
      if (col < run.col + run.len) {
        cache = ReadCache{row, header, prevEnd};
        if (col < run.col) return {};
        if (!run.lens) return View(run.data + (col - run.col), 1);
        TextCellReader cells{run.lens, run.data};
        for (int c = run.col; c < col; ++c) cells.Next();
        return cells.Next();
      }
    }
  }

  const std::string* FindLong(int col, int row) const {
    if (longCells.empty()) return nullptr;
    auto it = longCells.find(LongKey(col, row));
    return it == longCells.end() ? nullptr : &it->second;
  }

  // The cell at (col, row), wherever it is; empty when it is empty.
  std::string_view FindCell(int col, int row) const {
    if (row != openRow) return FindPacked(col, row);
    if (const char* b = FindOpen(col)) return {b, 1};
    if (const std::string* s = FindLong(col, row)) return *s;
    return {};
  }

  // Set, all but its fast path; kept out of line so that the fast path
  // stays small.
  __attribute__((noinline)) void Set(int col, int row, std::string_view s) {
    CheckIndex(col, row);
    tail = nullptr;
    if (s.empty() && FindCell(col, row).empty()) return;
    Open(row);
    if (s.size() == 1) {
      if (openHasLong) EraseLong(col, col, row);
      WriteOpen(col, s.data(), 1);
      return;
    }
    // Empty or long: no one-byte cell stays at col.
    if (FindOpen(col)) ClearOpen(col, col);
    if (s.empty()) {
      EraseLong(col, col, row);
    } else {
      longCells[LongKey(col, row)] = std::string(s);
      openHasLong = true;
      UpdateAppendCol();
    }
  }

  // Sets the cells of an empty row past every row stored in its block,
  // cell i from col on to lengths[i] bytes of `bytes` in turn, straight into
  // the block; false, with nothing done, for any other row.
  //
  // The cells that continue the row this put last, right of all its cells
  // (a huge line in pieces), are added to its encoding in place.
  bool AppendCells(int col, int row, std::string_view text,
                   std::span<const std::uint32_t> lengths) {
    if (row == openRow) return false;
    const int b = row >> kBlockShift;
    const int r = row & kRowMask;
    Block* existing = BlockOf(row);
    const bool continues = row == cellsRow && col >= cellsEnd;
    if (existing && existing->MaterializedRows() > r && !continues) return false;
    Close();
    tail = nullptr;
    bool wroteText = false;
    const std::size_t size =
        laidOut.Encode(col, reinterpret_cast<const std::uint8_t*>(text.data()), lengths.data(),
                       lengths.size(), wroteText, continues ? cellsEnd : 0);
    const std::uint8_t* enc = laidOut.Data();
    if (continues) {
      if (!existing || !existing->AppendToLastRow(r, enc, size, wroteText)) {
        cellsRow = -1;
        return false;
      }
      cache.row = -1;
      MarkCellsEnd(row, col, lengths);
      return true;
    }
    if (size == 0) return true;
    if (lastBlock != b) CompactLastBlock();
    lastBlock = b;
    if (blocks.size() <= static_cast<std::size_t>(b))
      blocks.resize(static_cast<std::size_t>(b) + 1);
    BlockPtr& block = blocks[static_cast<std::size_t>(b)];
    if (!block) {
      // A load's block lives in its arena while that has room.
      Block* housed = reserve ? Block::Housed(reserve, size) : nullptr;
      block.reset(housed ? housed : new Block());
    }
    block->AppendEncodedRow(r, enc, size, wroteText, appendHint, reserve);
    cache.row = -1;
    MarkCellsEnd(row, col, lengths);
    return true;
  }
  // The row AppendCells put last, and the column after its last cell.
  void MarkCellsEnd(int row, int col, std::span<const std::uint32_t> lengths) {
    std::size_t last = lengths.size();
    while (last > 0 && lengths[last - 1] == 0) --last;
    if (last == 0) return;  // nothing stored: the end stays where it was
    cellsRow = row;
    cellsEnd = col + static_cast<int>(last);
  }

  void EraseLong(int col0, int col1, int row) {
    longCells.erase(longCells.lower_bound(LongKey(col0, row)),
                    longCells.upper_bound(LongKey(col1, row)));
  }
};

CellStore::CellStore() : impl_(new Impl) {}
CellStore::~CellStore() {
  delete impl_;
}

std::string CellStore::Get(int col, int row) const {
  CheckIndex(col, row);
  return std::string(impl_->FindCell(col, row));
}

bool CellStore::IsEmpty(int col, int row) const {
  CheckIndex(col, row);
  return impl_->FindCell(col, row).empty();
}

void CellStore::SetCells(int col, int row, std::string_view bytes,
                         std::span<const std::uint32_t> lengths) {
  if (lengths.empty()) return;
  CheckIndex(col, row);
  if (lengths.size() - 1 > static_cast<std::size_t>(MaxIndex - col))
    throw std::out_of_range("cell run out of range");
  std::uint64_t total = 0;
  for (std::uint32_t n : lengths) total += n;  // vectorized: a small part of a load
  if (total != bytes.size()) throw std::invalid_argument("cell lengths do not add up");
  Impl& d = *impl_;
  const bool appended = d.AppendCells(col, row, bytes, lengths);
  d.laidOut.Trim(kKeepBuffer);
  if (appended) return;
  std::size_t at = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    Set(col + static_cast<int>(i), row, bytes.substr(at, lengths[i]));
    at += lengths[i];
  }
}

void CellStore::Set(int col, int row, std::string_view s) {
  Impl& d = *impl_;
  // The loader's path: the next cell of the row being written. (The open row
  // is a valid row, and col is past a stored cell, so only its top needs a
  // check.)
  if (s.size() == 1 && col == d.appendCol && row == d.openRow) {
    d.bytes.push_back(s[0]);
    ++d.segs.back().len;
    d.appendCol = col < MaxIndex ? col + 1 : -1;
    return;
  }
  d.Set(col, row, s);
}

void CellStore::SetRun(int col, int row, std::string_view bytes) {
  Impl& d = *impl_;
  // The loader's path: the next row of the tail block.
  if (d.tail && row > d.tailRow && row <= d.tailBlockEnd && col == d.tail->PlainCol() &&
      bytes.size() - 1 < d.tailRoom) {
    d.tail->AppendPlain(row & kRowMask, bytes.data(), bytes.size(), d.appendHint);
    d.tailRow = row;
    d.cache.row = -1;
    return;
  }
  if (bytes.empty()) return;
  CheckIndex(col, row);
  if (bytes.size() - 1 > static_cast<std::size_t>(MaxIndex - col))
    throw std::out_of_range("cell run out of range");
  if (row != d.openRow && d.AppendRow(col, row, bytes)) return;
  const int n = static_cast<int>(bytes.size());
  d.Open(row);
  if (d.openHasLong) d.EraseLong(col, col + n - 1, row);
  d.WriteOpen(col, bytes.data(), n);
}

void CellStore::AppendRows(int col, int firstRow, std::span<const std::string_view> rows,
                           RowsKnown known) {
  Impl& d = *impl_;
  const std::size_t count = rows.size();
  if (count == 0) return;
  if (firstRow < 0 || firstRow > MaxIndex ||
      static_cast<std::size_t>(MaxIndex - firstRow) < count - 1)
    throw std::out_of_range("cell rows out of range");
  std::size_t i = 0;
  while (i < count) {
    if (rows[i].empty()) {  // an empty row sets nothing
      ++i;
      continue;
    }
    const int row = firstRow + static_cast<int>(i);
    if (d.tail && row > d.tailRow && row <= d.tailBlockEnd && col == d.tail->PlainCol()) {
      // The rows that go to the tail block, all at once, but for empty rows
      // at the end, which need not be stored.
      std::size_t last = std::min(count - 1, i + static_cast<std::size_t>(d.tailBlockEnd - row));
      while (last > i && rows[last].empty()) --last;
      const std::span<const std::string_view> some = rows.subspan(i, last - i + 1);
      if (known.longest > 0 && known.longest <= d.tailRoom &&
          d.tail->AppendPlainRowsWithin(row & kRowMask, some, some.size() * known.longest,
                                        known.readPast)) {
        d.tailRow = firstRow + static_cast<int>(last);
        d.cache.row = -1;
        i = last + 1;
        continue;
      }
      // No row is longer than all of them together: the longest is looked
      // for only when that is too long already.
      std::size_t total = 0;
      for (std::size_t k = i; k <= last; ++k) total += rows[k].size();
      std::size_t longest = total;
      if (total > d.tailRoom) {
        longest = 0;
        for (std::size_t k = i; k <= last; ++k) longest = std::max(longest, rows[k].size());
      }
      if (longest <= d.tailRoom) {
        d.tail->AppendPlainRows(row & kRowMask, some, total, d.appendHint, known.readPast);
        d.tailRow = firstRow + static_cast<int>(last);
        d.cache.row = -1;
        i = last + 1;
        continue;
      }
    }
    SetRun(col, row, rows[i]);
    ++i;
  }
}

namespace {

// The bytes the blocks of rows firstRow to lastRow take in a reserve.
std::uint64_t HousingBytes(int firstRow, int lastRow) {
  const std::uint64_t blocks =
      static_cast<std::uint64_t>((lastRow >> kBlockShift) - (firstRow >> kBlockShift) + 1);
  return blocks * (Block::HousedBytes() + alignof(Block));
}

}  // namespace

void CellStore::ReserveForAppend(int lastRow, std::uint64_t bytes) {
  Reserve(lastRow, bytes, true);
}

void CellStore::ReserveForParts(int lastRow, std::uint64_t partBytes) {
  Reserve(lastRow, partBytes, false);
}

void CellStore::Reserve(int lastRow, std::uint64_t bytes, bool housing) {
  Impl& d = *impl_;
  d.tail = nullptr;
  d.reserve.reset();
  if (lastRow <= 0 && bytes == 0) return;
  CheckIndex(0, lastRow);
  const std::size_t blocks = (static_cast<std::size_t>(lastRow) >> kBlockShift) + 1;
  if (d.blocks.size() < blocks) d.blocks.resize(blocks);
  // Small loads keep to the heap: a huge page for a few bytes would waste it.
  constexpr std::uint64_t kArenaFrom = 1 << 20;
  if (bytes >= kArenaFrom) {
    if (bytes > std::uint64_t{SIZE_MAX} / 2) throw std::bad_alloc();
    // The blocks themselves and their end offsets live there too.
    const std::uint64_t blocksBytes = housing ? HousingBytes(0, lastRow) : 0;
    d.reserve = LoadArena::Create(static_cast<std::size_t>(bytes + blocksBytes));
  }
}

std::uint64_t CellStore::PartBytes(int firstRow, int lastRow, std::uint64_t bytes) {
  CheckIndex(0, firstRow);
  CheckIndex(0, lastRow);
  // Room to write ReadPastBytes past the last row, in whole slices.
  const std::uint64_t need = bytes + HousingBytes(firstRow, lastRow) + ReadPastBytes;
  return (need + LoadArena::SliceAlign - 1) / LoadArena::SliceAlign * LoadArena::SliceAlign;
}

void CellStore::LendReserve(CellStore& part, std::uint64_t offset, int firstRow, int lastRow,
                            std::uint64_t bytes) const {
  Impl& p = *part.impl_;
  p.tail = nullptr;
  p.reserve.reset();
  const std::size_t blocks = (static_cast<std::size_t>(lastRow) >> kBlockShift) + 1;
  if (p.blocks.size() < blocks) p.blocks.resize(blocks);
  if (!impl_->reserve) return;  // a small load: the heap
  p.reserve = LoadArena::Slice(impl_->reserve, static_cast<std::size_t>(offset),
                               static_cast<std::size_t>(PartBytes(firstRow, lastRow, bytes)));
}

void CellStore::TakeRows(CellStore& part, int firstRow, int lastRow) {
  Impl& p = *part.impl_;
  p.CloseAndCompact();
  p.tail = nullptr;
  p.reserve.reset();
  // Only the blocks' own places in this store change (reserved already, so
  // the list does not move): the rest of it is as its ReserveForParts left it.
  Impl& d = *impl_;
  const std::size_t b0 = static_cast<std::size_t>(firstRow) >> kBlockShift;
  const std::size_t b1 = static_cast<std::size_t>(lastRow) >> kBlockShift;
  if (d.blocks.size() <= b1) throw std::out_of_range("rows taken beyond the reserve");
  for (std::size_t b = b0; b <= b1 && b < p.blocks.size(); ++b)
    d.blocks[b] = std::move(p.blocks[b]);
  std::vector<BlockPtr>().swap(p.blocks);
}

void CellStore::ClearRect(int col0, int row0, int col1, int row1) {
  CheckIndex(col0, row0);
  CheckIndex(col1, row1);
  if (col0 > col1 || row0 > row1) return;
  Impl& d = *impl_;
  d.tail = nullptr;
  d.cellsRow = -1;

  d.CloseAndCompact();
  d.cache.row = -1;
  const std::size_t b1 =
      std::min(d.blocks.size(), (static_cast<std::size_t>(row1) >> kBlockShift) + 1);
  for (std::size_t b = static_cast<std::size_t>(row0) >> kBlockShift; b < b1; ++b) {
    BlockPtr& block = d.blocks[b];
    if (!block) continue;
    const int base = static_cast<int>(b) << kBlockShift;
    const int r0 = std::max(row0 - base, 0);
    const int r1 = std::min(row1 - base, kRowMask);
    // Leave the block alone when the rectangle misses all its runs.
    bool hit = false;
    for (int r = r0; r <= r1 && r < block->MaterializedRows() && !hit; ++r) {
      RunReader reader = block->Reader(r);
      RunReader::Run run;
      while (reader.Next(run) && run.col <= col1)
        if (run.col + run.len > col0) {
          hit = true;
          break;
        }
    }
    if (!hit) continue;
    block->Rebuild(r0, r1, [&](RunReader reader, std::vector<std::uint8_t>& out) {
      RowEncoder enc(out);
      RunReader::Run run;
      while (reader.Next(run)) AddRunCells(enc, run, col0, col1);
      enc.Finish();
    });
    if (block->Empty()) block.reset();
  }
}

std::size_t CellStore::LongCellCount() const {
  std::size_t n = 0;
  ForEachLongCell([&](int, int, std::string_view) { ++n; });
  return n;
}

std::size_t CellStore::MemoryUsage() const {
  const Impl& d = *impl_;
  std::size_t bytes = sizeof(Impl) + kMallocOverhead;
  bytes += d.blocks.capacity() * sizeof(d.blocks[0]);
  for (const auto& block : d.blocks)
    if (block) bytes += block->MemoryUsage();
  // A map node: three pointers and a colour, then the key and the string.
  constexpr std::size_t kNode =
      4 * sizeof(void*) + sizeof(std::pair<const std::uint64_t, std::string>);
  for (const auto& [key, s] : d.longCells) {
    bytes += kNode + kMallocOverhead;
    if (s.capacity() > 15) bytes += s.capacity() + 1 + kMallocOverhead;
  }
  bytes += d.segs.capacity() * sizeof(Seg) + d.scratch.capacity() + d.laidOut.Capacity();
  bytes += d.bytes.capacity();
  return bytes;
}

void CellStore::VisitRuns(int row, RunSink sink) const {
  const Impl& d = *impl_;
  if (row < 0 || row > MaxIndex) return;
  if (row == d.openRow) {
    for (const Seg& s : d.segs)
      sink.call(sink.context, s.col,
                std::string_view(d.bytes.data() + s.start, static_cast<std::size_t>(s.len)));
    return;
  }
  const Block* block = d.BlockOf(row);
  if (!block) return;
  RunReader reader = block->Reader(row & kRowMask);
  if (reader.plain) {  // a load's row: one run, its bytes only
    if (reader.p < reader.end)
      sink.call(sink.context, reader.plainCol,
                View(reader.p, static_cast<int>(reader.end - reader.p)));
    return;
  }
  RunReader::Run run;
  while (reader.Next(run)) {
    if (!run.lens) {
      sink.call(sink.context, run.col, View(run.data, run.len));
      continue;
    }
    // The one-byte cells of a text run, adjacent ones together (their
    // bytes are adjacent too).
    TextCellReader cells{run.lens, run.data};
    int from = -1;
    const char* start = nullptr;
    int n = 0;
    for (int col = run.col; col <= run.col + run.len; ++col) {
      const std::string_view cell = col < run.col + run.len ? cells.Next() : std::string_view();
      if (cell.size() == 1 && n > 0 && from + n == col) {
        ++n;
        continue;
      }
      if (n > 0)
        sink.call(sink.context, from, std::string_view(start, static_cast<std::size_t>(n)));
      n = 0;
      if (cell.size() == 1) {
        from = col;
        start = cell.data();
        n = 1;
      }
    }
  }
}

void CellStore::VisitLongCells(LongSink sink) const {
  const Impl& d = *impl_;
  for (const auto& [key, s] : d.longCells) {
    const int col = static_cast<int>(key & 0xFFFFFFFFu), row = static_cast<int>(key >> 32);
    const bool nextEmpty = col == MaxIndex || d.FindCell(col + 1, row).empty();
    sink.call(sink.context, col, row, s, nextEmpty);
  }
  for (std::size_t b = 0; b < d.blocks.size(); ++b) {
    const Block* block = d.blocks[b].get();
    if (!block || !block->MayHoldText()) continue;
    for (int r = 0; r < block->MaterializedRows(); ++r) {
      const int row = static_cast<int>(b << kBlockShift) + r;
      if (row == d.openRow) continue;  // its long cells are in the side table
      RunReader reader = block->Reader(r);
      RunReader::Run run;
      while (reader.Next(run)) {
        if (!run.lens) continue;
        // Whether a run follows right after this one.
        RunReader ahead = reader;
        RunReader::Run next;
        const bool adjoined = ahead.Next(next) && next.col == run.col + run.len;
        TextCellReader cells{run.lens, run.data};
        std::string_view cell = cells.Next();
        for (int col = run.col; col < run.col + run.len; ++col) {
          const bool last = col + 1 == run.col + run.len;
          const std::string_view after = last ? std::string_view() : cells.Next();
          if (cell.size() > 1)
            sink.call(sink.context, col, row, cell, last ? !adjoined : after.empty());
          cell = after;
        }
      }
    }
  }
}

void CellStore::VisitCells(int row, int col0, int col1, CellSink sink) const {
  const Impl& d = *impl_;
  if (row < 0 || row > MaxIndex || col0 > col1) return;
  col0 = std::max(col0, 0);
  if (row == d.openRow) {
    // The runs and the side table's cells, merged in column order.
    auto it = d.longCells.lower_bound(LongKey(col0, row));
    const auto last = d.longCells.upper_bound(LongKey(std::max(col1, 0), row));
    auto longBefore = [&](long long col) {
      for (; it != last && static_cast<long long>(it->first & 0xFFFFFFFFu) < col; ++it)
        sink.call(sink.context, static_cast<int>(it->first & 0xFFFFFFFFu), it->second, false);
    };
    for (std::size_t i = d.FirstSegEndingFrom(col0 + 1); i < d.segs.size(); ++i) {
      const Seg& s = d.segs[i];
      if (s.col > col1) break;
      const int from = std::max(s.col, col0), to = std::min(s.End() - 1, col1);
      longBefore(from);
      sink.call(sink.context, from,
                std::string_view(d.bytes.data() + s.start + (from - s.col),
                                 static_cast<std::size_t>(to - from + 1)),
                true);
    }
    longBefore(static_cast<long long>(col1) + 1);
    return;
  }
  const Block* block = d.BlockOf(row);
  if (!block) return;
  RunReader reader = block->Reader(row & kRowMask);
  RunReader::Run run;
  while (reader.Next(run)) {
    if (run.col > col1) break;
    const int runEnd = run.col + run.len;
    if (runEnd <= col0) continue;
    if (!run.lens) {
      const int from = std::max(run.col, col0), to = std::min(runEnd - 1, col1);
      sink.call(sink.context, from, View(run.data + (from - run.col), to - from + 1), true);
      continue;
    }
    TextCellReader cells{run.lens, run.data};
    for (int c = run.col; c < runEnd && c <= col1; ++c) {
      const std::string_view cell = cells.Next();
      if (c >= col0 && !cell.empty()) sink.call(sink.context, c, cell, cell.size() == 1);
    }
  }
}

void CellStore::VisitUsedRows(int row0, int row1, RowSink sink) const {
  const Impl& d = *impl_;
  row0 = std::max(row0, 0);
  row1 = std::min(row1, MaxIndex);
  if (row0 > row1) return;
  const std::size_t b1 =
      std::min(d.blocks.size(), (static_cast<std::size_t>(row1) >> kBlockShift) + 1);
  const int openBlock = d.openRow >= 0 ? d.openRow >> kBlockShift : -1;
  for (std::size_t b = static_cast<std::size_t>(row0) >> kBlockShift; b < b1; ++b) {
    const Block* block = d.blocks[b].get();
    const bool hasOpen = static_cast<int>(b) == openBlock;
    if (!block && !hasOpen) continue;
    const int base = static_cast<int>(b) << kBlockShift;
    int r1 = std::min(row1 - base, kRowMask);
    if (!hasOpen) r1 = std::min(r1, block->MaterializedRows() - 1);
    for (int r = std::max(row0 - base, 0); r <= r1; ++r) {
      const int row = base + r;
      const bool used = row == d.openRow ? !d.segs.empty() : block && block->RowHasByte(r);
      if (used) sink.call(sink.context, row);
    }
  }
}
