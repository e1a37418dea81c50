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
  AddPiece(1, line);
  EndLine(row, static_cast<int>(line.size()));
}

void RunningMaxSizer::RaiseMaxima(int col, std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  for (int i = 0; i < length; ++i) {
    if (!exceeds_[data[i]]) continue;
    const int at = col + i;
    int w = widths_[data[i]];
    int h = heights_[data[i]];
    if (w > maxWidth_) {
      maxWidth_ = w;
      if (at == 1) {
        lineStart_ = w;
      } else if (!lineSteps_.empty() && lineSteps_.back().from == at) {
        lineSteps_.back().size = w;
      } else {
        if (!lineSteps_.empty()) lineSteps_.back().to = at;
        lineSteps_.push_back({at, 0, w});
      }
    }
    maxHeight_ = std::max(maxHeight_, h);
    RefreshExceeds();
  }
}

void RunningMaxSizer::MergeLine(int length) {
  lineSteps_.insert(lineSteps_.begin(),
                    {1, lineSteps_.empty() ? 0 : lineSteps_.front().from, lineStart_});
  lineSteps_.back().to = length + 1;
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
