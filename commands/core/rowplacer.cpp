#include "commands/core/rowplacer.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "toolkit/core/files/textfilereader.h"
#include "toolkit/core/grid/cellstore.h"
#include "toolkit/core/text/textextent.h"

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
    : content_(content),
      cells_(content.cells),
      sizer_(SizerFor(extents)),
      lines_(lines),
      longest_(longest),
      utf8_(utf8),
      layout_(extents, std::move(measure)) {}

int RowPlacer::LongestCells() const {
  const auto widths = sizer_.ColumnWidths();
  return widths.empty() ? 0 : widths.back().to - 1;
}

void RowPlacer::GatherPiece(std::string_view piece) {
  if (!gathering_) {
    // What came of the line before is ASCII, a cell per byte, and placed.
    // (A combining mark right after such a piece, at a buffer's end or
    // after a lone CR, so takes a cell of its own rather than join the
    // letter before it.)
    Flush();
    if (col_ > 1) direct_ = true;
    gathering_ = true;
    gatherCol_ = col_;
    gathered_ = piece;
    copied_ = false;
    return;
  }
  if (!copied_) KeepGathered();
  line_.append(piece);
  gathered_ = line_;
}

void RowPlacer::PlaceGatheredLine() {
  gathering_ = false;
  laidOut_ = true;
  const int row = row_ + 1;
  layout_.LayOutAndPlace(
      sizer_, gathered_, row, gatherCol_,
      [&](int col, std::string_view bytes, std::span<const std::uint32_t> lengths) {
        cells_.SetCells(col, row, bytes, lengths);
      });
  // The line end that follows has nothing more to size.
  col_ = 1;
  direct_ = false;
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
