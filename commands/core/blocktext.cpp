#include "commands/core/blocktext.h"

#include <utility>

#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8layout.h"
#include "toolkit/core/text/utf8sequence.h"

namespace {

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

  // Each row of the block in turn, from Begin through its pieces in column
  // order to End.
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

// The plain text of a block, row by row from its pieces: in a one-byte code
// page each byte as PlainTextOfBytes gives it, in the UTF-8 script as
// Utf8RowText makes it; each row ended by CR LF.
class PlainTextMaker {
 public:
  PlainTextMaker(const CellStore& cells, const TGridRect& rect, int codePage, int colCount)
      : codePage_(codePage), utf8_(cells, rect, colCount, text_) {}

  void Begin(int row) {
    if (codePage_ == Utf8CodePage) utf8_.Begin(row);
  }
  void Piece(int col, std::string_view s, bool run) {
    if (codePage_ == Utf8CodePage)
      utf8_.Piece(col, s, run);
    else
      AppendPlainTextOfBytes(text_, s, codePage_);
  }
  void End() {
    if (codePage_ == Utf8CodePage) utf8_.End();
    text_.append("\r\n");
  }
  // Leaves out the row begun last: the text holds the rows before it.
  void DropRow(std::size_t rowStart) { text_.resize(rowStart); }
  std::size_t Size() const { return text_.size(); }
  std::string Take() { return std::move(text_); }

 private:
  int codePage_;
  std::string text_;
  Utf8RowText utf8_;
};

// The one walk of a block: each row's line to addLine, cut one byte beyond
// maxLineLength (enough to show that it is too long), and each piece of a
// line not cut to `plain` when there is one. A cut line stops the plain
// text before its row.
void WalkBlock(const CellStore& cells, const TGridRect& rect, PlainTextMaker* plain,
               const std::function<void(std::string_view line)>& addLine,
               std::size_t maxLineLength) {
  std::string line;
  for (int row = rect.Top; row <= rect.Bottom; ++row) {
    line.clear();
    const std::size_t rowStart = plain ? plain->Size() : 0;
    if (plain) plain->Begin(row);
    cells.ForEachCellPiece(row, rect.Left, rect.Right, [&](int col, std::string_view s, bool run) {
      if (line.size() > maxLineLength) return;
      const std::size_t room = maxLineLength - line.size();
      if (s.size() > room) {
        line.append(s.substr(0, room + 1));
        return;
      }
      line.append(s);
      if (plain) plain->Piece(col, s, run);
    });
    if (plain) {
      if (line.size() > maxLineLength) {
        plain->DropRow(rowStart);
        plain = nullptr;
      } else {
        plain->End();
      }
    }
    addLine(line);
  }
}

}  // namespace

void ForEachBlockLine(const CellStore& cells, const TGridRect& rect,
                      const std::function<void(std::string_view line)>& addLine,
                      std::size_t maxLineLength) {
  WalkBlock(cells, rect, nullptr, addLine, maxLineLength);
}

std::string ForEachBlockLineWithPlainText(const CellStore& cells, const TGridRect& rect,
                                          int codePage, int colCount,
                                          const std::function<void(std::string_view line)>& addLine,
                                          std::size_t maxLineLength) {
  PlainTextMaker plain(cells, rect, codePage, colCount);
  WalkBlock(cells, rect, &plain, addLine, maxLineLength);
  return plain.Take();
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
  return ForEachBlockLineWithPlainText(cells, rect, codePage, colCount, [](std::string_view) {});
}
