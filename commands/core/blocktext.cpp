#include "commands/core/blocktext.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8sequence.h"

namespace {

struct LongCell {
  int row;
  int col;
  std::string_view text;
  bool operator<(const LongCell& o) const { return std::tie(row, col) < std::tie(o.row, o.col); }
};

// The pieces of each row of the block in column order: the part
// [from, to) of each run of one-byte cells (the whole run given, from its
// column `col`, for what lies around the block), each long cell, then the
// row's end.
struct BlockPieces {
  std::function<void(std::string_view run, int col, std::size_t from, std::size_t to)> run;
  std::function<void(std::string_view text)> longCell;
  std::function<void()> rowEnd;
};

void WalkBlock(const CellStore& cells, const TGridRect& rect, const BlockPieces& pieces) {
  // The long cells inside the block, in row and column order; the views
  // stay valid as nothing changes the store during the walk.
  std::vector<LongCell> longCells;
  cells.ForEachLongCell([&](int col, int row, std::string_view s) {
    if (col >= rect.Left && col <= rect.Right && row >= rect.Top && row <= rect.Bottom)
      longCells.push_back({row, col, s});
  });
  std::sort(longCells.begin(), longCells.end());
  auto nextLong = longCells.begin();

  for (int row = rect.Top; row <= rect.Bottom; ++row) {
    // Long cells of this row that stand left of a column.
    auto longBefore = [&](long long col) {
      while (nextLong != longCells.end() && nextLong->row == row && nextLong->col < col) {
        pieces.longCell(nextLong->text);
        ++nextLong;
      }
    };
    cells.ForEachRun(row, [&](int col, std::string_view bytes) {
      long long first = std::max<long long>(col, rect.Left);
      long long last = std::min<long long>(col + (long long)bytes.size() - 1, rect.Right);
      if (first > last) return;
      longBefore(first);
      pieces.run(bytes, col, std::size_t(first - col), std::size_t(last - col + 1));
    });
    longBefore((long long)rect.Right + 1);
    pieces.rowEnd();
  }
}

// Appends bytes[from, to) of a row's cells as UTF-8 script text: see
// BlockPlainText.
void AppendUtf8Script(std::string& out, std::string_view bytes, std::size_t from, std::size_t to) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
  std::size_t i = from;
  // A character begun left of the block: one U+FFFD for its bytes in it.
  if (const Utf8Place place = Utf8SequenceCovering(bytes, from);
      place.sequence && place.lead < from) {
    out += kReplacement;
    i = std::min(to, place.lead + std::size_t(place.sequence.length));
  }
  while (i < to) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += char(b);
      ++i;
      continue;
    }
    if (const Utf8Sequence s = Utf8SequenceAt(bytes, i)) {
      const std::size_t end = i + std::size_t(s.length);
      // Ending right of the block: cut, one U+FFFD.
      if (end <= to)
        out.append(bytes.substr(i, std::size_t(s.length)));
      else
        out += kReplacement;
      i = std::min(end, to);
      continue;
    }
    const char16_t c = ByteToUnicode(b, DefaultCodePage);
    AppendUtf8(out, c ? char32_t(c) : char32_t(0xFFFD));
    ++i;
  }
}

}  // namespace

void ForEachBlockLine(const CellStore& cells, const TGridRect& rect,
                      const std::function<void(std::string_view line)>& addLine,
                      std::size_t maxLineLength) {
  std::string line;
  auto append = [&](std::string_view s) {
    if (line.size() > maxLineLength) return;
    // One byte beyond the limit is enough to show that the line is too long.
    std::size_t room = maxLineLength - line.size();
    line.append(s.substr(0, s.size() <= room ? s.size() : room + 1));
  };
  WalkBlock(cells, rect,
            {[&](std::string_view run, int, std::size_t from, std::size_t to) {
               append(run.substr(from, to - from));
             },
             append,
             [&] {
               addLine(line);
               line.clear();
             }});
}

std::string BlockText(const CellStore& cells, const TGridRect& rect) {
  std::string text;
  ForEachBlockLine(cells, rect, [&](std::string_view line) {
    text.append(line);
    text.append("\r\n");
  });
  return text;
}

std::string BlockPlainText(const CellStore& cells, const TGridRect& rect, int codePage,
                           int colCount) {
  if (codePage != Utf8CodePage) return PlainTextOfBytes(BlockText(cells, rect), codePage);
  std::string text;
  WalkBlock(cells, rect,
            {[&](std::string_view run, int col, std::size_t from, std::size_t to) {
               const std::string_view shown = ShownCells(run, col, colCount);
               AppendUtf8Script(text, shown, std::min(from, shown.size()),
                                std::min(to, shown.size()));
             },
             [&](std::string_view s) { AppendUtf8Script(text, s, 0, s.size()); },
             [&] { text.append("\r\n"); }});
  return text;
}
