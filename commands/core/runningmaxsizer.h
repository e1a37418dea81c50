// The sizes a file load gives the grid's columns and rows, by the load's
// running-maximum rule: as each character of the file arrives, in reading
// order, the running maxima of the character widths and heights grow, the
// column that takes the character is set to the width maximum plus
// CellTextOffset and its row to the height maximum plus CellTextOffset
// (toolkit/core/text/textextent.h). Maxima are never reset, neither per line
// nor per column.
//
// The sizer gives exactly the sizes of that rule without a step per
// character and column: a line overwrites the widths of columns 1 to its
// length with the prefix maxima of its characters, which change only where
// a character wider than all before it stands, so the widths are kept as a
// short list of spans. Heights are gathered as runs of consecutive rows.
// Applying the sizes to a grid is left to the caller.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

class RunningMaxSizer {
 public:
  // Columns or rows [from, to) of one size (the maximum plus CellTextOffset).
  struct Span {
    int from = 0;
    int to = 0;
    int size = 0;
    bool operator==(const Span&) const = default;
  };

  // widths[b] and heights[b]: the text extent of the string of the byte b.
  RunningMaxSizer(const std::array<int, 256>& widths, const std::array<int, 256>& heights);

  // The line placed in `row`, its characters in columns 1 to line.size().
  // Rows come in reading order.
  void AddLine(int row, std::string_view line);
  // The same for a line that comes in pieces: AddPiece for each, from column
  // 1 on without gaps, then EndLine with the line's length (0 for an empty
  // line, which has no pieces).
  void AddPiece(int col, std::string_view bytes) {
    if (col == 1) {
      lineSteps_.clear();
      lineStart_ = maxWidth_;
    }
    // Most bytes raise nothing: go on from the first that does.
    const std::size_t i = FirstExceeding(bytes);
    if (i < bytes.size()) RaiseMaxima(col + static_cast<int>(i), bytes.substr(i));
  }
  // A cell of the line whose extent is no one byte's (a character of a
  // UTF-8 line, or its share of a wide one): as AddPiece for one byte of
  // that width and height. Pieces and extents come in column order.
  void AddExtent(int col, int width, int height) {
    if (col == 1) {
      lineSteps_.clear();
      lineStart_ = maxWidth_;
    }
    if (width > maxWidth_ || height > maxHeight_) RaiseMaximum(col, width, height);
  }
  // AddLine(firstRow + i, lines[i]) for each line i in order, in one pass:
  // lines that raise no maximum cost a look at each byte and a step per
  // line.
  void AddLines(int firstRow, std::span<const std::string_view> lines);
  // AddLines for lines of a reader's buffer: they hold no LF or CR and lie
  // in ascending order in one block of memory that may be read up to
  // ReadPastBytes past the last line's end; `longest` and `shortest` are
  // the lengths of the longest and the shortest of them. The bytes from the
  // first line's start to the last one's end are looked at together, 16 at
  // a time, and when none of them but LFs and CRs would raise a maximum,
  // the lines cost no step each.
  static constexpr std::size_t ReadPastBytes = 16;
  void AddBufferLines(int firstRow, std::span<const std::string_view> lines, std::size_t longest,
                      std::size_t shortest);
  void EndLine(int row, int length) {
    if (length == 0) return;
    CoverColumns(length);
    AddRowHeights(row, row + 1);
  }

  // The largest character width and height so far.
  int MaxWidth() const { return maxWidth_; }
  int MaxHeight() const { return maxHeight_; }

  // The width of every column that has received a character, in ascending
  // column order: the widths the rule has given so far.
  std::vector<Span> ColumnWidths() const;
  // The heights of the rows added since the last call (rows of empty lines
  // get none), in ascending order.
  std::vector<Span> TakeRowHeights();

 private:
  void RefreshExceeds();
  // AddPiece for bytes that may raise a maximum.
  void RaiseMaxima(int col, std::string_view bytes);
  // A character at `at` of that width and height raises the maxima.
  void RaiseMaximum(int at, int w, int h);
  // Gives columns 1 to length the line's prefix maxima. The common case,
  // kept inline: no new maximum on the line, and every column so far of
  // that one width.
  void CoverColumns(int length) {
    if (lineSteps_.empty() && columns_.size() == 1 && columns_[0].size == lineStart_) {
      if (columns_[0].to < length + 1) columns_[0].to = length + 1;
    } else {
      MergeLine(length);
    }
  }
  // Puts the line's steps over columns 1 to length.
  void MergeLine(int length);
  // Gives rows [from, to) the height maximum.
  void AddRowHeights(int from, int to) {
    if (!rows_.empty() && rows_.back().to == from && rows_.back().size == maxHeight_)
      rows_.back().to = to;
    else
      rows_.push_back({from, to, maxHeight_});
  }
  // The index of the first byte of `bytes` that would raise a maximum, or
  // bytes.size().
  std::size_t FirstExceeding(std::string_view bytes) const;
  // Whether no byte of `bytes` but LFs and CRs would raise a maximum, when
  // it may be read ReadPastBytes past its end; false when that takes more
  // than one look at 16 bytes.
  bool NoneExceedsBut(std::string_view bytes) const;
  // The heights of lines [firstRow, firstRow + lines.size()), which raise
  // no maximum, and their columns: `longest` the longest of them,
  // `shortest` the shortest.
  void AddPlainLines(int firstRow, std::span<const std::string_view> lines, std::size_t longest,
                     std::size_t shortest);

  std::array<int, 256> widths_;
  std::array<int, 256> heights_;
  int maxWidth_ = 0;
  int maxHeight_ = 0;
  // exceeds_[b]: the byte b would raise a maximum.
  std::array<bool, 256> exceeds_{};
  bool anyExceeds_ = true;
  // The longest range of byte values none of which would raise a maximum,
  // [rangeFrom_, rangeFrom_ + rangeLength_), for a test of 16 bytes at once
  // (most text keeps to a range such as the printable ASCII characters).
  int rangeFrom_ = 0;
  int rangeLength_ = 0;

  // Column spans by descending column: back() starts at column 1.
  std::vector<Span> columns_;
  std::vector<Span> rows_;
  // The prefix maxima of the current line: lineStart_ from column 1, then
  // each of lineSteps_ (whose last `to` MergeLine sets).
  int lineStart_ = 0;
  std::vector<Span> lineSteps_;
};
