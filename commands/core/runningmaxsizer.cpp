/*
 * Turns lines of bytes into spans of column widths and row heights, from a width and a height for
 * each byte value. Bytes are first tested against a table of those that would still raise a
 * maximum: lines without one are taken in groups, while a line with one records a step at each new
 * width. The line's end merges those steps into the column spans and adds its row. The table
 * depends on both maxima, so it is rebuilt at each raise, and lines must come in order because
 * each starts from the maxima the earlier ones left.
 */
#include "commands/core/runningmaxsizer.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/core/text/textextent.h"

RunningMaxSizer::RunningMaxSizer(const std::array<int, 256>& widths,
                                 const std::array<int, 256>& heights)
    : widths_(widths), heights_(heights) {
  RefreshExceeds();
}

// Must run after every change of maxWidth_ or maxHeight_. An equal size does not exceed, and of
// two equally long ranges the lower one is kept.
void RunningMaxSizer::RefreshExceeds() {
  anyExceeds_ = false;
  rangeFrom_ = rangeLength_ = 0;
  int runFrom = 0;
  for (int b = 0; b < 256; ++b) {
    exceeds_[b] = widths_[b] > maxWidth_ || heights_[b] > maxHeight_;
    anyExceeds_ = anyExceeds_ || exceeds_[b];
    if (exceeds_[b]) {
      runFrom = b + 1;
    } else if (b + 1 - runFrom > rangeLength_) {
      rangeFrom_ = runFrom;
      rangeLength_ = b + 1 - runFrom;
    }
  }
}

void RunningMaxSizer::AddLine(int row, std::string_view line) {
  AddPiece(1, line);
  EndLine(row, static_cast<int>(line.size()));
}

std::size_t RunningMaxSizer::FirstExceeding(std::string_view bytes) const {
  if (!anyExceeds_) return bytes.size();
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  // 16 bytes at once where all are in the range; the table only for the 16
  // that are not.
  if (rangeLength_ > 0) {
    // The subtraction wraps, so a byte below the range becomes large. With from 32 and length 95,
    // 'A' gives 33, which saturates to 0 against 94, while a tab (9) gives 233 and leaves 139.
    const __m128i from = _mm_set1_epi8(static_cast<char>(rangeFrom_));
    const __m128i last = _mm_set1_epi8(static_cast<char>(rangeLength_ - 1));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      // x - from, unsigned, is at most rangeLength_ - 1 in the range.
      const __m128i beyond = _mm_subs_epu8(_mm_sub_epi8(x, from), last);
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(beyond, zero)) == 0xFFFF) continue;
      // A byte outside the range need not exceed, as only the longest range is kept; if the table
      // clears all 16, the scan goes on.
      for (std::size_t k = i; k < i + 16; ++k)
        if (exceeds_[data[k]]) return k;
    }
  }
#endif
  for (; i < n; ++i)
    if (exceeds_[data[i]]) return i;
  return n;
}

bool RunningMaxSizer::NoneExceedsBut(std::string_view bytes) const {
  if (!anyExceeds_) return true;
#if defined(__SSE2__)
  static_assert(ReadPastBytes == 16);
  // A length of 0 would make `last` 0xFF and let every byte pass as in range.
  if (rangeLength_ == 0) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const __m128i from = _mm_set1_epi8(static_cast<char>(rangeFrom_));
  const __m128i last = _mm_set1_epi8(static_cast<char>(rangeLength_ - 1));
  const __m128i zero = _mm_setzero_si128();
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i in =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(x, from), last), zero),
                     _mm_or_si128(_mm_cmpeq_epi8(x, lineFeed), _mm_cmpeq_epi8(x, carriageReturn)));
    auto outside = ~static_cast<unsigned>(_mm_movemask_epi8(in)) & 0xFFFFu;
    // With n = 20 the second load starts at 16, so only its low 4 bits are kept.
    if (n - i < 16) outside &= (1u << (n - i)) - 1;  // the bytes past the end do not count
    if (outside != 0) return false;
  }
  return true;
#else
  (void)bytes;
  return false;
#endif
}

void RunningMaxSizer::AddPlainLines(int firstRow, std::span<const std::string_view> lines,
                                    std::size_t longest, std::size_t shortest) {
  if (longest == 0) return;
  // The same start as AddPiece makes at column 1; steps left by an earlier line would otherwise be
  // merged again.
  lineSteps_.clear();
  lineStart_ = maxWidth_;
  // One call does for all the lines: the maxima stay put, so a shorter line would only write the
  // same width over fewer columns.
  CoverColumns(static_cast<int>(longest));
  if (shortest > 0) {  // no empty line among them
    AddRowHeights(firstRow, firstRow + static_cast<int>(lines.size()));
    return;
  }
  for (std::size_t k = 0; k < lines.size();) {
    if (lines[k].empty()) {  // empty lines get no height
      ++k;
      continue;
    }
    std::size_t run = k + 1;  // lines [k, run) are not empty
    while (run < lines.size() && !lines[run].empty()) ++run;
    AddRowHeights(firstRow + static_cast<int>(k), firstRow + static_cast<int>(run));
    k = run;
  }
}

void RunningMaxSizer::AddBufferLines(int firstRow, std::span<const std::string_view> lines,
                                     std::size_t longest, std::size_t shortest) {
  if (longest == 0) return;  // empty lines only: no sizes
  // The bytes from the first line that is not empty to the last.
  std::size_t first = 0, last = lines.size();
  // Both loops stop because longest > 0 means some line is not empty.
  if (shortest == 0) {
    while (lines[first].empty()) ++first;
    while (lines[last - 1].empty()) --last;
  }
  const char* begin = lines[first].data();
  const char* end = lines[last - 1].data() + lines[last - 1].size();
  if (NoneExceedsBut(std::string_view(begin, static_cast<std::size_t>(end - begin))))
    AddPlainLines(firstRow, lines, longest, shortest);
  else
    AddLines(firstRow, lines);
}

void RunningMaxSizer::AddLines(int firstRow, std::span<const std::string_view> lines) {
  std::size_t i = 0;  // the next line
  while (i < lines.size()) {
    // The lines before the first that holds a byte to raise a maximum all
    // have the prefix maxima of one width: together they set columns 1 to
    // the longest of them, and each that is not empty gets the same height.
    std::size_t plainEnd = i;
    std::size_t longest = 0, shortest = SIZE_MAX;
    for (; plainEnd < lines.size(); ++plainEnd) {
      const std::string_view line = lines[plainEnd];
      if (FirstExceeding(line) < line.size()) break;
      longest = std::max(longest, line.size());
      shortest = std::min(shortest, line.size());
    }
    // With no plain lines before the raising one, longest is 0 and this does nothing.
    AddPlainLines(firstRow + static_cast<int>(i), lines.subspan(i, plainEnd - i), longest,
                  shortest);
    if (plainEnd == lines.size()) break;
    // The line with the byte that raises a maximum, on its own.
    AddLine(firstRow + static_cast<int>(plainEnd), lines[plainEnd]);
    i = plainEnd + 1;
  }
}

// RaiseMaximum rebuilds exceeds_ during the loop, so later bytes meet the new maxima: widths 5, 7,
// 7 from a maximum of 4 raise it twice, not three times.
void RunningMaxSizer::RaiseMaxima(int col, std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  for (int i = 0; i < length; ++i) {
    if (!exceeds_[data[i]]) continue;
    RaiseMaximum(col + i, widths_[data[i]], heights_[data[i]]);
  }
}

// Only a wider character makes a step; a height alone changes no column. A step's `to` stays 0
// until the next step or MergeLine closes it.
void RunningMaxSizer::RaiseMaximum(int at, int w, int h) {
  if (w > maxWidth_) {
    maxWidth_ = w;
    if (at == 1) {
      lineStart_ = w;
    } else if (!lineSteps_.empty() && lineSteps_.back().from == at) {
      // A second raise in the same column replaces the size, which avoids an empty span.
      lineSteps_.back().size = w;
    } else {
      if (!lineSteps_.empty()) lineSteps_.back().to = at;
      lineSteps_.push_back({at, 0, w});
    }
  }
  maxHeight_ = std::max(maxHeight_, h);
  RefreshExceeds();
}

// Needs length > 0 and no step beyond it. For example, columns 1 to 10 of width 8 and a line of 4
// that reaches 9 at column 3 give [1, 3) of 8, [3, 5) of 9 and [5, 11) of 8.
void RunningMaxSizer::MergeLine(int length) {
  lineSteps_.insert(lineSteps_.begin(),
                    {1, lineSteps_.empty() ? 0 : lineSteps_.front().from, lineStart_});
  lineSteps_.back().to = length + 1;
  // The line overwrites columns 1 to length; the spans beyond keep theirs.
  while (!columns_.empty() && columns_.back().to <= length + 1) columns_.pop_back();
  // At most one span can straddle the line's end, since the spans do not overlap.
  if (!columns_.empty() && columns_.back().from <= length) columns_.back().from = length + 1;
  // Backwards, because columns_ is descending and column 1 must end up at the back.
  for (auto step = lineSteps_.rbegin(); step != lineSteps_.rend(); ++step) {
    // Joining equal neighbours keeps the list short and lets CoverColumns take its inline path
    // again once one width is left.
    if (!columns_.empty() && columns_.back().size == step->size &&
        columns_.back().from == step->to) {
      columns_.back().from = step->from;
    } else {
      columns_.push_back(*step);
    }
  }
}

// The offset goes on the copies only; columns_ keeps the bare maxima that later lines are compared
// with.
std::vector<RunningMaxSizer::Span> RunningMaxSizer::ColumnWidths() const {
  std::vector<Span> spans(columns_.rbegin(), columns_.rend());
  for (auto& span : spans) span.size += CellTextOffset;
  return spans;
}

// Empties rows_ but leaves the maxima and columns alone, so loading can go on; the next row then
// opens a new span even if its height is the same.
std::vector<RunningMaxSizer::Span> RunningMaxSizer::TakeRowHeights() {
  std::vector<Span> spans;
  spans.swap(rows_);
  for (auto& span : spans) span.size += CellTextOffset;
  return spans;
}
