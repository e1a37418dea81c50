#include "commands/core/rowplacer.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "toolkit/core/files/textfilereader.h"
#include "toolkit/core/grid/cellstore.h"
#include "toolkit/core/text/textextent.h"
#include "toolkit/core/text/utf8layout.h"

namespace {

RunningMaxSizer SizerFor(const OneByteExtents& extents) {
  std::array<int, 256> widths{}, heights{};
  for (int b = 0; b < 256; ++b) {
    widths[b] = extents.byte[b].cx;
    heights[b] = extents.byte[b].cy;
  }
  return RunningMaxSizer(widths, heights);
}

// Adds a span, joined to the last one when it goes on from it at its size.
void AddSpan(std::vector<SizeSpan>& spans, const RunningMaxSizer::Span& span) {
  if (span.from >= span.to) return;
  if (!spans.empty() && spans.back().to == span.from && spans.back().size == span.size)
    spans.back().to = span.to;
  else
    spans.push_back({span.from, span.to, span.size});
}

}  // namespace

RowPlacer::RowPlacer(GridContent& content, const OneByteExtents& extents, int lines, int longest,
                     bool utf8, Utf8RowCells::Measure measure)
    : RowPlacer(content, extents, 1, lines, longest, utf8, std::move(measure)) {}

RowPlacer::RowPlacer(GridContent& content, const OneByteExtents& extents, int firstRow, int lastRow,
                     int longest, bool utf8, Utf8RowCells::Measure measure)
    : content_(content),
      cells_(content.cells),
      sizer_(SizerFor(extents)),
      lines_(lastRow),
      longest_(longest),
      batch_(firstRow),
      row_(firstRow - 1),
      utf8_(utf8),
      layout_(extents, std::move(measure)) {}

int RowPlacer::LongestCells() const {
  const auto widths = sizer_.ColumnWidths();
  return widths.empty() ? 0 : widths.back().to - 1;
}

void RowPlacer::GatherPiece(std::string_view piece) {
  if (!gathering_) {
    // A line's second piece: its first waits in the batch (in the UTF-8
    // layout a line that has begun is not placed before it ends).
    if (col_ > 1) {
      GatherFirstPiece(batch_.TakeOpenRow());
      Flush();
      GatherPiece(piece);
      return;
    }
    Flush();  // the rows before it go first
    gathering_ = true;
    gatherCol_ = 1;
    gathered_ = piece;
    copied_ = false;
    return;
  }
  if (!copied_) KeepGathered();
  if ((gatherCol_ == 1 || straight_) && !HasHighByte(piece.data(), piece.size()) &&
      IsOneCellPerByte(line_)) {
    // A line of ASCII so far: it goes straight into its row, all but the
    // piece's last byte, which a mark may yet join.
    if (!line_.empty()) PlaceGathered(line_, false);
    if (piece.size() > 1) PlaceGathered(piece.substr(0, piece.size() - 1), false);
    line_.assign(1, piece.back());
    gathered_ = line_;
    return;
  }
  line_.append(piece);
  gathered_ = line_;
  if (line_.size() >= GatherCutBytes) PlaceGatheredPrefix();
}

void RowPlacer::GatherFirstPiece(std::string_view piece) {
  gathering_ = true;
  gatherCol_ = 1;
  line_.assign(piece);
  gathered_ = line_;
  copied_ = true;
}

void RowPlacer::PlaceGatheredPrefix() {
  const std::size_t cut = Utf8LastSureBreak(gathered_);
  if (cut == 0) return;
  PlaceGathered(gathered_.substr(0, cut), false);
  line_.erase(0, cut);
  gathered_ = line_;
}

void RowPlacer::PlaceGatheredLine() {
  gathering_ = false;
  PlaceGathered(gathered_, true);
  // The line end that follows has nothing more to size.
  col_ = 1;
  direct_ = false;
}

void RowPlacer::PlaceGathered(std::string_view text, bool endsLine) {
  const int row = row_ + 1;
  // ASCII that begins its line goes in as it would in Western (a line
  // across buffers, the most common gathered line, is often huge).
  if ((gatherCol_ == 1 || straight_) && IsOneCellPerByte(text)) {
    straight_ = true;
    sizer_.AddPiece(gatherCol_, text);
    cells_.SetRun(gatherCol_, row, text);
    gatherCol_ += static_cast<int>(text.size());
    if (endsLine) sizer_.EndLine(row, gatherCol_ - 1);
    return;
  }
  straight_ = false;
  // (A line of ASCII alone has a byte a cell, however it came.)
  laidOut_ = laidOut_ || !IsOneCellPerByte(text);
  gatherCol_ = layout_.LayOutAndPlace(
      sizer_, text, row, gatherCol_,
      [&](int col, std::string_view bytes, std::span<const std::uint32_t> lengths) {
        cells_.SetCells(col, row, bytes, lengths);
      },
      endsLine);
}

void RowPlacer::Finish() {
  if (row_ < lines_) throw EInOutError("Fewer lines than the first pass counted");
  Flush();
}

void RowPlacer::ApplySizes() {
  content_.colWidths.clear();
  for (const auto& span : sizer_.ColumnWidths()) AddSpan(content_.colWidths, span);
  ApplyRowHeights();
}

void RowPlacer::ApplyRowHeights() {
  for (const auto& span : sizer_.TakeRowHeights()) AddSpan(content_.rowHeights, span);
}

// A piece that the batch does not take: the second piece of a line. The
// rows gathered go first, the line's first piece with them, and the line
// goes on straight into its row.
void RowPlacer::PieceStraight(std::string_view piece) {
  if (!direct_) {
    Flush();
    direct_ = true;
  }
  sizer_.AddPiece(col_, piece);
  cells_.SetRun(col_, row_ + 1, piece);
}

void RowPlacer::LinesOneByOne(const char* base, std::size_t start, std::size_t at,
                              std::uint64_t lf) {
  for (; lf; lf &= lf - 1) {
    const std::size_t q = at + static_cast<std::size_t>(__builtin_ctzll(lf));
    if (q > start) Piece(std::string_view(base + start, q - start));
    start = q + 1;
    LineEnd();
  }
}

// The rows gathered, and the first piece of the row being gathered, to the
// sizer and the store.
void RowPlacer::Flush() {
  if (batch_.Empty()) return;
  struct Clear {
    RowBatch& batch;
    ~Clear() { batch.Clear(); }
  } clear{batch_};
  const std::span<const std::string_view> rows = batch_.Rows();
  std::size_t longest = batch_.Longest();
  if (batch_.EndsWithOpenRow()) {
    sizer_.AddBufferLines(batch_.FirstRow(), rows.first(rows.size() - 1), longest,
                          batch_.Shortest());
    sizer_.AddPiece(1, rows.back());
    longest = std::max(longest, rows.back().size());
  } else {
    sizer_.AddBufferLines(batch_.FirstRow(), rows, longest, batch_.Shortest());
  }
  // The rows, without LFs or CRs, lie in order in the reader's buffer, which
  // has bytes to spare after them.
  static_assert(TextFileReader::ReadPastBytes >= CellStore::ReadPastBytes);
  static_assert(TextFileReader::ReadPastBytes >= RunningMaxSizer::ReadPastBytes);
  cells_.AppendRows(1, batch_.FirstRow(), rows, {.readPast = true, .longest = longest});
}
