#include "commands/core/blocktext.h"

#include <algorithm>

#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8layout.h"
#include "toolkit/core/text/utf8sequence.h"

namespace {

// The pieces of each row of the block in column order: runs of one-byte
// cells and cells of more than one byte, each with its column, then the
// row's end.
struct BlockPieces {
  std::function<void(int col, std::string_view s, bool run)> piece;
  std::function<void()> rowEnd;
};

void WalkBlock(const CellStore& cells, const TGridRect& rect, const BlockPieces& pieces) {
  for (int row = rect.Top; row <= rect.Bottom; ++row) {
    cells.ForEachCellPiece(row, rect.Left, rect.Right, pieces.piece);
    pieces.rowEnd();
  }
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Bytes as the UTF-8 script shows them in one-byte cells: ASCII as itself,
// other bytes as Western shows them.
void AppendAsWestern(std::string& out, std::string_view bytes) {
  for (unsigned char b : bytes) {
    if (b < 0x80) {
      out += char(b);
      continue;
    }
    const char16_t c = ByteToUnicode(b, DefaultCodePage);
    AppendUtf8(out, c ? char32_t(c) : char32_t(0xFFFD));
  }
}

// A row's cells as UTF-8 script text: see BlockPlainText. A wide character
// takes the empty cell right of it; the block cuts it when it holds only one
// of the two.
class Utf8RowText {
 public:
  Utf8RowText(const CellStore& cells, const TGridRect& rect, int colCount, std::string& out)
      : cells_(cells), rect_(rect), colCount_(colCount), out_(out) {}

  void Begin(int row) {
    row_ = row;
    wideCol_ = -1;
    next_ = rect_.Left;
    // The empty first cell of the block may be the second half of a wide
    // character left of it.
    if (rect_.Left > 0 && cells_.IsEmpty(rect_.Left, row)) {
      const std::string c = cells_.Get(rect_.Left - 1, row);
      if (IsWide(c)) {
        out_ += kReplacement;
        next_ = rect_.Left + 1;
      }
    }
  }
  void Piece(int col, std::string_view s, bool run) {
    if (col < next_) return;  // the half of a wide character said already
    EndWide(col);
    if (run) {
      AppendAsWestern(out_, s);
      return;
    }
    if (!IsValidUtf8(s)) {
      AppendAsWestern(out_, s);
      return;
    }
    if (IsWide(s)) {
      wideCol_ = col;
      wide_ = s;
      return;
    }
    out_.append(s);
  }
  void End() { EndWide(-1); }

 private:
  static bool IsWide(std::string_view s) { return IsWideCharacter(s); }
  // The wide character waiting for what follows it: whole when the cell
  // right of it is empty and in the block, cut when that cell is empty but
  // right of the block; a character in that cell, or the column count's
  // end, leaves it one cell.
  void EndWide(int nextCol) {
    if (wideCol_ < 0) return;
    const int second = wideCol_ + 1;
    if (nextCol == second || second <= rect_.Right || second >= colCount_)
      out_.append(wide_);
    else if (cells_.IsEmpty(second, row_))
      out_ += kReplacement;
    else
      out_.append(wide_);
    wideCol_ = -1;
  }

  const CellStore& cells_;
  const TGridRect& rect_;
  int colCount_;
  std::string& out_;
  int row_ = 0;
  int next_ = 0;
  int wideCol_ = -1;
  std::string_view wide_;
};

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
            {[&](int, std::string_view s, bool) { append(s); },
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
  for (int row = rect.Top; row <= rect.Bottom; ++row) {
    Utf8RowText rowText(cells, rect, colCount, text);
    rowText.Begin(row);
    cells.ForEachCellPiece(row, rect.Left, rect.Right, [&](int col, std::string_view s, bool run) {
      rowText.Piece(col, s, run);
    });
    rowText.End();
    text.append("\r\n");
  }
  return text;
}
