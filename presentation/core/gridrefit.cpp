#include "presentation/core/gridrefit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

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

}  // namespace

void ComputeRefit(const CellStore& cells, int colCount, int rowCount, const OneByteExtents& table,
                  const MeasureText& measure, const SetSizeRange& setRows,
                  const SetSizeRange& setCols) {
  const int cols = std::max(1, colCount);
  const int rows = std::max(1, rowCount);
  // The running maximum starts at 0, so only positive extents can raise it.
  const int emptyHeight = std::max(0, table.empty.cy);
  const int emptyWidth = std::max(0, table.empty.cx);

  // Cells of more than one byte inside the counts, each measured once.
  std::vector<std::pair<int, LongMax>> longRows;  // sorted by row below
  std::unordered_map<int, LongMax> longRowMap, longColMap;
  cells.ForEachLongCell([&](int col, int row, std::string_view s) {
    if (col >= cols || row >= rows) return;
    TSize e = measure(s);
    LongMax& r = longRowMap[row];
    r.max = std::max(r.max, e.cy);
    ++r.count;
    LongMax& c = longColMap[col];
    c.max = std::max(c.max, e.cx);
    ++c.count;
  });
  longRows.assign(longRowMap.begin(), longRowMap.end());
  std::sort(longRows.begin(), longRows.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  // Columns keep the rank of their widest one-byte cell: the rank of a byte
  // is the place of its width among the distinct positive widths (0 for
  // none), so a column costs two bytes however wide the grid is.
  std::vector<int> rankWidth{0};
  for (const TSize& e : table.byte)
    if (e.cx > 0) rankWidth.push_back(e.cx);
  std::sort(rankWidth.begin(), rankWidth.end());
  rankWidth.erase(std::unique(rankWidth.begin(), rankWidth.end()), rankWidth.end());
  std::array<std::uint16_t, 256> rankOf{};
  std::array<int, 256> heightOf{};
  for (int b = 0; b < 256; ++b) {
    int w = table.byte[b].cx;
    rankOf[b] = w > 0 ? std::uint16_t(std::lower_bound(rankWidth.begin(), rankWidth.end(), w) -
                                      rankWidth.begin())
                      : 0;
    heightOf[b] = table.byte[b].cy;
  }
  std::vector<std::uint16_t> colRank;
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
    int m = 0;
    long long filled = 0;
    cells.ForEachRun(row, [&](int col, std::string_view bytes) {
      if (col >= cols) return;
      std::size_t n = std::min<std::size_t>(bytes.size(), std::size_t(cols - col));
      if (colRank.size() < std::size_t(col) + n) {
        colRank.resize(std::size_t(col) + n, 0);
        if (countColumns) colFilled.resize(std::size_t(col) + n, 0);
      }
      std::uint16_t* rank = colRank.data() + col;
      for (std::size_t i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        m = std::max(m, heightOf[b]);
        rank[i] = std::max(rank[i], rankOf[b]);
      }
      if (countColumns)
        for (std::size_t i = 0; i < n; ++i) ++colFilled[std::size_t(col) + i];
      filled += static_cast<long long>(n);
    });
    emitRow(row, m, filled);
  });
  emitEmptyRowsBefore(rows);
  rowOut.Flush();

  // Column pass: the gathered maxima, the long cells, and the empty cells of
  // each column that is not full.
  RangeEmitter colOut(setCols);
  const int stored = int(colRank.size());
  for (int col = 0; col < stored; ++col) {
    int m = rankWidth[colRank[col]];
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
