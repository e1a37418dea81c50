#include "commands/core/runningmaxsizer.h"

#include <algorithm>

#include "toolkit/core/textextent.h"

RunningMaxSizer::RunningMaxSizer(const std::array<int, 256>& widths,
                                 const std::array<int, 256>& heights)
    : widths_(widths), heights_(heights) {
  RefreshExceeds();
}

void RunningMaxSizer::RefreshExceeds() {
  anyExceeds_ = false;
  for (int b = 0; b < 256; ++b) {
    exceeds_[b] = widths_[b] > maxWidth_ || heights_[b] > maxHeight_;
    anyExceeds_ = anyExceeds_ || exceeds_[b];
  }
}

void RunningMaxSizer::AddLine(int row, std::string_view line) {
  if (line.empty()) return;
  const int length = static_cast<int>(line.size());

  // The prefix maxima of the widths along the line, as steps (from, to, max).
  lineSteps_.clear();
  lineSteps_.push_back({1, length + 1, maxWidth_});
  if (anyExceeds_) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    for (int i = 0; i < length; ++i) {
      if (!exceeds_[bytes[i]]) continue;
      int w = widths_[bytes[i]];
      int h = heights_[bytes[i]];
      if (w > maxWidth_) {
        maxWidth_ = w;
        if (lineSteps_.back().from == i + 1) {
          lineSteps_.back().size = w;
        } else {
          lineSteps_.back().to = i + 1;
          lineSteps_.push_back({i + 1, length + 1, w});
        }
      }
      maxHeight_ = std::max(maxHeight_, h);
      RefreshExceeds();
    }
  }

  // The line overwrites columns 1 to length; the spans beyond keep theirs.
  while (!columns_.empty() && columns_.back().to <= length + 1) columns_.pop_back();
  if (!columns_.empty() && columns_.back().from <= length) columns_.back().from = length + 1;
  for (auto step = lineSteps_.rbegin(); step != lineSteps_.rend(); ++step) {
    if (!columns_.empty() && columns_.back().size == step->size &&
        columns_.back().from == step->to) {
      columns_.back().from = step->from;
    } else {
      columns_.push_back(*step);
    }
  }

  if (!rows_.empty() && rows_.back().to == row && rows_.back().size == maxHeight_)
    ++rows_.back().to;
  else
    rows_.push_back({row, row + 1, maxHeight_});
}

std::vector<RunningMaxSizer::Span> RunningMaxSizer::ColumnWidths() const {
  std::vector<Span> spans(columns_.rbegin(), columns_.rend());
  for (auto& span : spans) span.size += CellTextOffset;
  return spans;
}

std::vector<RunningMaxSizer::Span> RunningMaxSizer::TakeRowHeights() {
  std::vector<Span> spans;
  spans.swap(rows_);
  for (auto& span : spans) span.size += CellTextOffset;
  return spans;
}
