// libFuzzer target: lines of any bytes laid out in the UTF-8 script's cells
// and stored, against the layout itself.
//
// Input: byte 0 the first column (0 to 255), then the text, whose LFs end
// its lines (row 0, 1, ...). Each line is laid out (LayOutUtf8Line), its
// cells set in one call (CellStore::SetCells), half of them in two pieces
// of a row, as a huge line comes.
//
// Checked: the clusters cover each line in order, a cluster laid out again
// on its own is the same one; the load's layout (Utf8RowCells, in runs of
// characters that are clusters by themselves) gives the same cells; every cell reads back as its
// cluster (a wide character's second cell empty), through Get, ForEachCell and the block's exact
// text; one cell overwritten in a row changes that cell alone; and the block's plain text in the
// UTF-8 script is valid UTF-8.
//
// CTest runs it briefly; `make fuzz` runs it longer (tests/fuzz/run).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "commands/core/blocktext.h"
#include "commands/core/runningmaxsizer.h"
#include "commands/core/utf8rowcells.h"
#include "toolkit/core/grid/cellstore.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8layout.h"
#include "toolkit/core/text/utf8sequence.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int first = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  CellStore store;
  std::array<int, 256> widths{}, heights{};
  for (int b = 0; b < 256; ++b) {
    widths[b] = 5 + b % 3;
    heights[b] = 10;
  }
  RunningMaxSizer sizer(widths, heights);
  // Once for all inputs: its table of characters takes a while to make.
  static Utf8RowCells load(
      [&] {
        OneByteExtents bytes;
        for (int b = 0; b < 256; ++b) bytes.byte[b] = {widths[b], heights[b]};
        return bytes;
      }(),
      [](std::string_view cell) {
        return TSize{int(cell.size()), 12};
      });
  std::vector<std::vector<std::string>> rows;  // the cells expected, "" for empty
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const int row = static_cast<int>(rows.size());
    std::vector<std::uint32_t> lengths;
    std::vector<std::string> cells;
    std::size_t next = 0;
    LayOutUtf8Line(line, [&](std::size_t at, std::size_t length, int columns) {
      Check(at == next && length > 0);
      next = at + length;
      const std::string_view cell = line.substr(at, length);
      const Utf8Cluster again = Utf8ClusterOf(cell);
      Check(again.length == length && again.columns == columns);
      lengths.push_back(static_cast<std::uint32_t>(length));
      cells.emplace_back(cell);
      if (columns == 2) {
        lengths.push_back(0);
        cells.emplace_back();
      }
    });
    Check(next == line.size());
    std::vector<std::uint32_t> loaded;
    load.LayOutAndPlace(sizer, line, row + 1, 1,
                        [&](int, std::string_view, std::span<const std::uint32_t> cells) {
                          loaded.insert(loaded.end(), cells.begin(), cells.end());
                        });
    Check(loaded == lengths);
    // Odd rows in two pieces, split at a cell.
    if (row % 2 && lengths.size() > 1) {
      const std::size_t half = lengths.size() / 2;
      std::size_t bytes = 0;
      for (std::size_t i = 0; i < half; ++i) bytes += lengths[i];
      store.SetCells(first, row, line.substr(0, bytes), {lengths.data(), half});
      store.SetCells(first + static_cast<int>(half), row, line.substr(bytes),
                     {lengths.data() + half, lengths.size() - half});
    } else {
      store.SetCells(first, row, line, lengths);
    }
    rows.push_back(std::move(cells));
    start = end + 1;
  }

  const int last = static_cast<int>(rows.size()) - 1;
  std::size_t widest = 0;
  for (const auto& cells : rows) widest = std::max(widest, cells.size());
  const TGridRect rect{0, 0, first + static_cast<int>(widest), last};
  std::string exact;
  for (int row = 0; row <= last; ++row) {
    const std::vector<std::string>& cells = rows[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < cells.size(); ++i)
      Check(store.Get(first + static_cast<int>(i), row) == cells[i]);
    Check(store.IsEmpty(first + static_cast<int>(cells.size()), row));
    std::size_t seen = 0;
    store.ForEachCell(row, 0, CellStore::MaxIndex, [&](int col, std::string_view cell) {
      const std::size_t i = static_cast<std::size_t>(col - first);
      Check(col >= first && i < cells.size() && cells[i] == cell && !cell.empty());
      ++seen;
    });
    std::size_t filled = 0;
    for (const std::string& cell : cells) {
      filled += !cell.empty();
      exact += cell;
    }
    Check(seen == filled);
    exact += "\r\n";
  }
  Check(BlockText(store, rect) == exact);
  Check(IsValidUtf8(BlockPlainText(store, rect, Utf8CodePage, rect.Right + 1)));

  // One cell of the middle of row 0 overwritten: the others stay.
  if (!rows[0].empty()) {
    const std::size_t k = rows[0].size() / 2;
    store.Set(first + static_cast<int>(k), 0, "x");
    for (std::size_t i = 0; i < rows[0].size(); ++i)
      Check(store.Get(first + static_cast<int>(i), 0) == (i == k ? "x" : rows[0][i]));
  }
  return 0;
}
