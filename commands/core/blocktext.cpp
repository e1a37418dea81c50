#include "commands/core/blocktext.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

struct LongCell {
  int row;
  int col;
  std::string_view text;
  bool operator<(const LongCell& o) const { return std::tie(row, col) < std::tie(o.row, o.col); }
};

}  // namespace

void ForEachBlockLine(const CellStore& cells, const TGridRect& rect,
                      const std::function<void(std::string_view line)>& addLine,
                      std::size_t maxLineLength) {
  // The long cells inside the block, in row and column order; the views
  // stay valid as nothing changes the store during the walk.
  std::vector<LongCell> longCells;
  cells.ForEachLongCell([&](int col, int row, std::string_view s) {
    if (col >= rect.Left && col <= rect.Right && row >= rect.Top && row <= rect.Bottom)
      longCells.push_back({row, col, s});
  });
  std::sort(longCells.begin(), longCells.end());
  auto nextLong = longCells.begin();

  std::string line;
  for (int row = rect.Top; row <= rect.Bottom; ++row) {
    line.clear();
    auto append = [&](std::string_view s) {
      if (line.size() > maxLineLength) return;
      // One byte beyond the limit is enough to show that the line is too long.
      std::size_t room = maxLineLength - line.size();
      line.append(s.substr(0, s.size() <= room ? s.size() : room + 1));
    };
    // Long cells of this row that stand left of a column.
    auto appendLongBefore = [&](long long col) {
      while (nextLong != longCells.end() && nextLong->row == row && nextLong->col < col) {
        append(nextLong->text);
        ++nextLong;
      }
    };
    cells.ForEachRun(row, [&](int col, std::string_view bytes) {
      long long first = std::max<long long>(col, rect.Left);
      long long last = std::min<long long>(col + (long long)bytes.size() - 1, rect.Right);
      if (first > last) return;
      appendLongBefore(first);
      append(bytes.substr(std::size_t(first - col), std::size_t(last - first + 1)));
    });
    appendLongBefore((long long)rect.Right + 1);
    addLine(line);
  }
}

std::string BlockText(const CellStore& cells, const TGridRect& rect) {
  std::string text;
  ForEachBlockLine(cells, rect, [&](std::string_view line) {
    text.append(line);
    text.append("\r\n");
  });
  return text;
}
