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

}  // namespace

void ComputeRefit(const CellStore& cells, int colCount, int rowCount, const OneByteExtents& table,
                  const MeasureText& measure, const SetSizeRange& setRows,
                  const SetSizeRange& setCols, const IsWideText& isWide) {
  const int cols = std::max(1, colCount);
  const int rows = std::max(1, rowCount);
  // The running maximum starts at 0, so only positive extents can raise it.
  const int emptyHeight = std::max(0, table.empty.cy);
  const int emptyWidth = std::max(0, table.empty.cx);

  // Cells of more than one byte inside the counts, each measured once.
  std::vector<std::pair<int, LongMax>> longRows;  // sorted by row below
  std::unordered_map<int, LongMax> longRowMap, longColMap;
  auto measured = [&](int col, int row, TSize e) {
    LongMax& r = longRowMap[row];
    r.max = std::max(r.max, e.cy);
    ++r.count;
    LongMax& c = longColMap[col];
    c.max = std::max(c.max, e.cx);
    ++c.count;
  };
  cells.ForEachLongCellAndNext([&](int col, int row, std::string_view s, bool nextEmpty) {
    if (col >= cols || row >= rows) return;
    const TSize e = measure(s);
    if (isWide && nextEmpty && col + 1 < cols && isWide(s)) {
      measured(col, row, {e.cx - e.cx / 2, e.cy});
      measured(col + 1, row, {e.cx / 2, e.cy});
      return;
    }
    measured(col, row, e);
  });
  longRows.assign(longRowMap.begin(), longRowMap.end());
  std::sort(longRows.begin(), longRows.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  std::array<int, 256> widthOf{}, heightOf{};
  for (int b = 0; b < 256; ++b) {
    widthOf[b] = table.byte[b].cx;
    heightOf[b] = table.byte[b].cy;
  }
  const RangeMax widest(widthOf), tallest(heightOf);
  ByteRanges ranges;
  // Non-empty cells per column; needed only when an empty cell is wider than
  // nothing, which no real font gives.
  std::vector<int> colFilled;
  const bool countColumns = emptyWidth > 0;

  // Row pass, with the column maxima gathered on the way. Rows without a
  // stored cell are all empty and take the empty height.
  RangeEmitter rowOut(setRows);
  int nextRow = 0;  // rows below this one have been handed out
  std::size_t nextLong = 0;
  auto emitRow = [&](int row, int oneByteMax, long long filled) {
    int m = oneByteMax;
    if (nextLong < longRows.size() && longRows[nextLong].first == row) {
      m = std::max(m, longRows[nextLong].second.max);
      filled += longRows[nextLong].second.count;
      ++nextLong;
    }
    if (filled < cols) m = std::max(m, emptyHeight);
    rowOut.Add(row, row + 1, m + CellTextOffset);
    nextRow = row + 1;
  };
  // Empty rows up to `row`, except the long-cell rows among them.
  auto emitEmptyRowsBefore = [&](int row) {
    while (nextRow < row) {
      int stop = row;
      if (nextLong < longRows.size() && longRows[nextLong].first < row)
        stop = longRows[nextLong].first;
      rowOut.Add(nextRow, stop, emptyHeight + CellTextOffset);
      nextRow = stop;
      if (stop < row) emitRow(stop, 0, 0);
    }
  };

  cells.ForEachUsedRow(0, rows - 1, [&](int row) {
    emitEmptyRowsBefore(row);
    long long filled = 0;
    cells.ForEachRun(row, [&](int col, std::string_view bytes) {
      if (col >= cols) return;
      std::size_t n = std::min<std::size_t>(bytes.size(), std::size_t(cols - col));
      ranges.Grow(std::size_t(col) + n);
      if (countColumns) {
        if (colFilled.size() < std::size_t(col) + n) colFilled.resize(std::size_t(col) + n, 0);
        for (std::size_t i = 0; i < n; ++i) ++colFilled[std::size_t(col) + i];
      }
      ranges.Add(std::size_t(col), reinterpret_cast<const unsigned char*>(bytes.data()), n);
      filled += static_cast<long long>(n);
    });
    int lo, hi, m = 0;
    ranges.TakeRow(lo, hi);
    if (lo <= hi) {
      m = std::max(heightOf[lo], heightOf[hi]);
      if (tallest(lo, hi) > m) m = TallestOfRow(cells, row, cols, heightOf);
    }
    emitRow(row, std::max(m, 0), filled);
  });
  emitEmptyRowsBefore(rows);
  rowOut.Flush();

  // Column pass: the gathered maxima, the long cells, and the empty cells of
  // each column that is not full.
  const int stored = int(ranges.Size());
  std::vector<int> colWidest(static_cast<std::size_t>(stored), 0);
  bool exact = true;
  for (int col = 0; col < stored; ++col) {
    const int lo = ranges.Lo(std::size_t(col)), hi = ranges.Hi(std::size_t(col));
    if (lo > hi) continue;  // no one-byte cell
    colWidest[std::size_t(col)] = std::max({widthOf[lo], widthOf[hi], 0});
    exact = exact && widest(lo, hi) <= colWidest[std::size_t(col)];
  }
  if (!exact) WidestOfColumns(cells, rows, widthOf, colWidest);

  RangeEmitter colOut(setCols);
  for (int col = 0; col < stored; ++col) {
    int m = colWidest[std::size_t(col)];
    long long filled = countColumns ? colFilled[col] : 0;
    if (!longColMap.empty()) {
      auto it = longColMap.find(col);
      if (it != longColMap.end()) {
        m = std::max(m, it->second.max);
        filled += it->second.count;
      }
    }
    if (filled < rows) m = std::max(m, emptyWidth);
    colOut.Add(col, col + 1, m + CellTextOffset);
  }
  // Beyond the one-byte cells only long cells remain.
  std::vector<std::pair<int, LongMax>> longCols;
  for (const auto& entry : longColMap)
    if (entry.first >= stored) longCols.push_back(entry);
  std::sort(longCols.begin(), longCols.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  int nextCol = stored;
  for (const auto& [col, lm] : longCols) {
    colOut.Add(nextCol, col, emptyWidth + CellTextOffset);
    int m = lm.max;
    if (lm.count < rows) m = std::max(m, emptyWidth);
    colOut.Add(col, col + 1, m + CellTextOffset);
    nextCol = col + 1;
  }
  colOut.Add(nextCol, cols, emptyWidth + CellTextOffset);
  colOut.Flush();
}
