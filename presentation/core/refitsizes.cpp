#include "presentation/core/refitsizes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The largest of values[lo..hi], for any 0 <= lo <= hi < 256, in two
// lookups (a sparse table).
class RangeMax {
 public:
  explicit RangeMax(const std::array<int, 256>& values) {
    level_[0] = values;
    for (int k = 1; k < kLevels; ++k)
      for (int i = 0; i + (1 << k) <= 256; ++i)
        level_[k][i] = std::max(level_[k - 1][i], level_[k - 1][i + (1 << (k - 1))]);
  }
  int operator()(int lo, int hi) const {
    const int k = 31 - __builtin_clz(static_cast<unsigned>(hi - lo + 1));
    return std::max(level_[k][lo], level_[k][hi - (1 << k) + 1]);
  }

 private:
  static constexpr int kLevels = 9;
  std::array<std::array<int, 256>, kLevels> level_{};
};

// The smallest and largest byte of each column and of a row, gathered 16
// bytes at a time. The extent of a byte is no function of its value, but
// both ends of a range are present: where they measure as much as the
// widest byte of the whole range, that is the exact maximum.
class ByteRanges {
 public:
  void Grow(std::size_t cols) {
    if (lo_.size() < cols) {
      lo_.resize(cols, 0xFF);
      hi_.resize(cols, 0);
    }
  }
  // One run of a row's bytes from column col; the row's range accumulates.
  // A run of 16 bytes or more is taken 16 at a time, its last 16 overlapping
  // the 16 before: a byte taken twice changes neither a minimum nor a
  // maximum.
  void Add(std::size_t col, const unsigned char* bytes, std::size_t n) {
    std::uint8_t* lo = lo_.data() + col;
    std::uint8_t* hi = hi_.data() + col;
#if defined(__SSE2__)
    if (n >= 16) {
      __m128i rowLo = rowLoV_, rowHi = rowHiV_;
      auto step = [&](std::size_t i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        auto* l = reinterpret_cast<__m128i*>(lo + i);
        auto* h = reinterpret_cast<__m128i*>(hi + i);
        _mm_storeu_si128(l, _mm_min_epu8(_mm_loadu_si128(l), v));
        _mm_storeu_si128(h, _mm_max_epu8(_mm_loadu_si128(h), v));
        rowLo = _mm_min_epu8(rowLo, v);
        rowHi = _mm_max_epu8(rowHi, v);
      };
      for (std::size_t i = 0; i + 16 <= n; i += 16) step(i);
      if (n % 16 != 0) step(n - 16);
      rowLoV_ = rowLo;
      rowHiV_ = rowHi;
      return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) {
      lo[i] = std::min(lo[i], bytes[i]);
      hi[i] = std::max(hi[i], bytes[i]);
      rowLo_ = std::min(rowLo_, bytes[i]);
      rowHi_ = std::max(rowHi_, bytes[i]);
    }
  }
  // The range of the row added since the last call, lo > hi if none.
  void TakeRow(int& lo, int& hi) {
#if defined(__SSE2__)
    // The smallest and largest of the 16 lanes, halving the lanes each step.
    __m128i l = rowLoV_, h = rowHiV_;
    l = _mm_min_epu8(l, _mm_srli_si128(l, 8));
    h = _mm_max_epu8(h, _mm_srli_si128(h, 8));
    l = _mm_min_epu8(l, _mm_srli_si128(l, 4));
    h = _mm_max_epu8(h, _mm_srli_si128(h, 4));
    l = _mm_min_epu8(l, _mm_srli_si128(l, 2));
    h = _mm_max_epu8(h, _mm_srli_si128(h, 2));
    l = _mm_min_epu8(l, _mm_srli_si128(l, 1));
    h = _mm_max_epu8(h, _mm_srli_si128(h, 1));
    rowLo_ = std::min(rowLo_, static_cast<std::uint8_t>(_mm_cvtsi128_si32(l) & 0xFF));
    rowHi_ = std::max(rowHi_, static_cast<std::uint8_t>(_mm_cvtsi128_si32(h) & 0xFF));
    rowLoV_ = _mm_set1_epi8(static_cast<char>(0xFF));
    rowHiV_ = _mm_setzero_si128();
#endif
    lo = rowLo_;
    hi = rowHi_;
    rowLo_ = 0xFF;
    rowHi_ = 0;
  }
  std::size_t Size() const {
    return lo_.size();
  }
  int Lo(std::size_t col) const {
    return lo_[col];
  }
  int Hi(std::size_t col) const {
    return hi_[col];
  }

 private:
  std::vector<std::uint8_t> lo_, hi_;
  std::uint8_t rowLo_ = 0xFF, rowHi_ = 0;
#if defined(__SSE2__)
  // The row's range so far from runs of 16 bytes or more, lane by lane.
  __m128i rowLoV_ = _mm_set1_epi8(static_cast<char>(0xFF));
  __m128i rowHiV_ = _mm_setzero_si128();
#endif
};

// Hands sizes index by index to a SetSizeRange, joining equal neighbours.
class RangeEmitter {
 public:
  explicit RangeEmitter(const SetSizeRange& sink) : sink_(sink) {}
  // Indices must come in ascending order without gaps.
  void Add(int from, int to, int size) {
    if (from >= to) return;
    if (size_ == size && to_ == from) {
      to_ = to;
      return;
    }
    Flush();
    from_ = from;
    to_ = to;
    size_ = size;
  }
  void Flush() {
    if (from_ < to_) sink_(from_, to_, size_);
    from_ = to_ = 0;
  }

 private:
  const SetSizeRange& sink_;
  int from_ = 0, to_ = 0, size_ = 0;
};

// The largest of the measured values of a long cell's row or column, and how
// many long cells it has there.
struct LongMax {
  int max = 0;
  int count = 0;
};

// The tallest one-byte cell of a row, cell by cell.
int TallestOfRow(const CellStore& cells, int row, int cols, const std::array<int, 256>& heightOf) {
  int m = 0;
  cells.ForEachRun(row, [&](int col, std::string_view bytes) {
    if (col >= cols) return;
    std::size_t n = std::min<std::size_t>(bytes.size(), std::size_t(cols - col));
    for (std::size_t i = 0; i < n; ++i)
      m = std::max(m, heightOf[static_cast<unsigned char>(bytes[i])]);
  });
  return m;
}

// The widest one-byte cell of each column below colWidest.size(), cell by
// cell, for fonts whose ranges of bytes do not tell.
void WidestOfColumns(const CellStore& cells, int rows, const std::array<int, 256>& widthOf,
                     std::vector<int>& colWidest) {
  const std::size_t stored = colWidest.size();
  std::fill(colWidest.begin(), colWidest.end(), 0);
  cells.ForEachUsedRow(0, rows - 1, [&](int row) {
    cells.ForEachRun(row, [&](int col, std::string_view bytes) {
      if (std::size_t(col) >= stored) return;
      std::size_t n = std::min<std::size_t>(bytes.size(), stored - std::size_t(col));
      int* widest = colWidest.data() + col;
      for (std::size_t i = 0; i < n; ++i)
        widest[i] = std::max(widest[i], widthOf[static_cast<unsigned char>(bytes[i])]);
    });
  });
}

// One refit of one grid: its three steps share what the first measures.
class Refit {
 public:
  Refit(const CellStore& cells, int colCount, int rowCount, const OneByteExtents& table)
      : cells_(cells),
        cols_(std::max(1, colCount)),
        rows_(std::max(1, rowCount)),
        // The running maximum starts at 0, so only positive extents can raise it.
        emptyHeight_(std::max(0, table.empty.cy)),
        emptyWidth_(std::max(0, table.empty.cx)),
        widthOf_(Extents(table, &TSize::cx)),
        heightOf_(Extents(table, &TSize::cy)),
        widest_(widthOf_),
        tallest_(heightOf_),
        countColumns_(emptyWidth_ > 0) {}

  // Cells of more than one byte inside the counts, each measured once; a
  // wide character before an empty cell shares its extent with that cell.
  void MeasureLongCells(const MeasureText& measure, const IsWideText& isWide) {
    std::unordered_map<int, LongMax> longRowMap;
    auto measured = [&](int col, int row, TSize e) {
      LongMax& r = longRowMap[row];
      r.max = std::max(r.max, e.cy);
      ++r.count;
      LongMax& c = longColMap_[col];
      c.max = std::max(c.max, e.cx);
      ++c.count;
    };
    cells_.ForEachLongCellAndNext([&](int col, int row, std::string_view s, bool nextEmpty) {
      if (col >= cols_ || row >= rows_) return;
      const TSize e = measure(s);
      if (isWide && nextEmpty && col + 1 < cols_ && isWide(s)) {
        measured(col, row, {e.cx - e.cx / 2, e.cy});
        measured(col + 1, row, {e.cx / 2, e.cy});
        return;
      }
      measured(col, row, e);
    });
    longRows_.assign(longRowMap.begin(), longRowMap.end());
    SortByIndex(longRows_);
  }

  // Row pass, with the column ranges gathered on the way. Rows without a
  // stored cell are all empty and take the empty height.
  void Rows(const SetSizeRange& setRows) {
    RangeEmitter rowOut(setRows);
    cells_.ForEachUsedRow(0, rows_ - 1, [&](int row) {
      EmitRowsWithoutBytesBefore(rowOut, row);
      long long filled = 0;
      cells_.ForEachRun(row, [&](int col, std::string_view bytes) {
        if (col >= cols_) return;
        std::size_t n = std::min<std::size_t>(bytes.size(), std::size_t(cols_ - col));
        ranges_.Grow(std::size_t(col) + n);
        if (countColumns_) {
          if (colFilled_.size() < std::size_t(col) + n) colFilled_.resize(std::size_t(col) + n, 0);
          for (std::size_t i = 0; i < n; ++i) ++colFilled_[std::size_t(col) + i];
        }
        ranges_.Add(std::size_t(col), reinterpret_cast<const unsigned char*>(bytes.data()), n);
        filled += static_cast<long long>(n);
      });
      EmitRow(rowOut, row, TallestOneByteCell(row), filled);
    });
    EmitRowsWithoutBytesBefore(rowOut, rows_);
    rowOut.Flush();
  }

  // Column pass: the gathered maxima, the long cells, and the empty cells of
  // each column that is not full.
  void Columns(const SetSizeRange& setCols) {
    const std::vector<int> colWidest = WidestOneByteCells();
    const int stored = int(colWidest.size());
    RangeEmitter colOut(setCols);
    for (int col = 0; col < stored; ++col) {
      int m = colWidest[std::size_t(col)];
      long long filled = countColumns_ ? colFilled_[std::size_t(col)] : 0;
      if (!longColMap_.empty()) {
        auto it = longColMap_.find(col);
        if (it != longColMap_.end()) {
          m = std::max(m, it->second.max);
          filled += it->second.count;
        }
      }
      if (filled < rows_) m = std::max(m, emptyWidth_);
      colOut.Add(col, col + 1, m + CellTextOffset);
    }
    // Beyond the one-byte cells only long cells remain.
    std::vector<std::pair<int, LongMax>> longCols;
    for (const auto& entry : longColMap_)
      if (entry.first >= stored) longCols.push_back(entry);
    SortByIndex(longCols);
    int nextCol = stored;
    for (const auto& [col, lm] : longCols) {
      colOut.Add(nextCol, col, emptyWidth_ + CellTextOffset);
      int m = lm.max;
      if (lm.count < rows_) m = std::max(m, emptyWidth_);
      colOut.Add(col, col + 1, m + CellTextOffset);
      nextCol = col + 1;
    }
    colOut.Add(nextCol, cols_, emptyWidth_ + CellTextOffset);
    colOut.Flush();
  }

 private:
  static std::array<int, 256> Extents(const OneByteExtents& table, int TSize::*axis) {
    std::array<int, 256> out{};
    for (int b = 0; b < 256; ++b) out[b] = table.byte[b].*axis;
    return out;
  }
  static void SortByIndex(std::vector<std::pair<int, LongMax>>& v) {
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  // The tallest one-byte cell of the row the pass has just added to the
  // ranges: the taller of its smallest and largest byte where no byte
  // between them is taller, else measured cell by cell.
  int TallestOneByteCell(int row) {
    int lo, hi, m = 0;
    ranges_.TakeRow(lo, hi);
    if (lo <= hi) {
      m = std::max(heightOf_[lo], heightOf_[hi]);
      if (tallest_(lo, hi) > m) m = TallestOfRow(cells_, row, cols_, heightOf_);
    }
    return std::max(m, 0);
  }

  // Hands `row` to out, whose one-byte cells are oneByteMax tall and `filled`
  // in number, with its long cells if it has any.
  void EmitRow(RangeEmitter& out, int row, int oneByteMax, long long filled) {
    int m = oneByteMax;
    if (nextLong_ < longRows_.size() && longRows_[nextLong_].first == row) {
      m = std::max(m, longRows_[nextLong_].second.max);
      filled += longRows_[nextLong_].second.count;
      ++nextLong_;
    }
    if (filled < cols_) m = std::max(m, emptyHeight_);
    out.Add(row, row + 1, m + CellTextOffset);
    nextRow_ = row + 1;
  }

  // Hands out the rows up to `row` that hold no one-byte cell: empty ones,
  // and those of long cells only.
  void EmitRowsWithoutBytesBefore(RangeEmitter& out, int row) {
    while (nextRow_ < row) {
      int stop = row;
      if (nextLong_ < longRows_.size() && longRows_[nextLong_].first < row)
        stop = longRows_[nextLong_].first;
      out.Add(nextRow_, stop, emptyHeight_ + CellTextOffset);
      nextRow_ = stop;
      if (stop < row) EmitRow(out, stop, 0, 0);
    }
  }

  // The widest one-byte cell of each column the row pass reached: from the
  // ranges where they tell, else cell by cell.
  std::vector<int> WidestOneByteCells() const {
    const std::size_t stored = ranges_.Size();
    std::vector<int> colWidest(stored, 0);
    bool exact = true;
    for (std::size_t col = 0; col < stored; ++col) {
      const int lo = ranges_.Lo(col), hi = ranges_.Hi(col);
      if (lo > hi) continue;  // no one-byte cell
      colWidest[col] = std::max({widthOf_[lo], widthOf_[hi], 0});
      exact = exact && widest_(lo, hi) <= colWidest[col];
    }
    if (!exact) WidestOfColumns(cells_, rows_, widthOf_, colWidest);
    return colWidest;
  }

  const CellStore& cells_;
  const int cols_, rows_;
  const int emptyHeight_, emptyWidth_;
  const std::array<int, 256> widthOf_, heightOf_;
  const RangeMax widest_, tallest_;
  // Non-empty cells per column; needed only when an empty cell is wider than
  // nothing, which no real font gives.
  const bool countColumns_;
  std::vector<int> colFilled_;

  std::vector<std::pair<int, LongMax>> longRows_;  // ascending by row
  std::unordered_map<int, LongMax> longColMap_;
  ByteRanges ranges_;

  // The row pass: the rows handed out lie below nextRow_, the long rows
  // taken below nextLong_.
  int nextRow_ = 0;
  std::size_t nextLong_ = 0;
};

}  // namespace

void ComputeRefit(const CellStore& cells, int colCount, int rowCount, const OneByteExtents& table,
                  const MeasureText& measure, const SetSizeRange& setRows,
                  const SetSizeRange& setCols, const IsWideText& isWide) {
  Refit refit(cells, colCount, rowCount, table);
  refit.MeasureLongCells(measure, isWide);
  refit.Rows(setRows);
  refit.Columns(setCols);
}
