#include "commands/core/runningmaxsizer.h"

#include <algorithm>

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

void RunningMaxSizer::AddPiece(int col, std::string_view bytes) {
  if (col == 1) {
    lineSteps_.clear();
    lineSteps_.push_back({1, 0, maxWidth_});
  }
  if (!anyExceeds_) return;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  for (int i = 0; i < length; ++i) {
    if (!exceeds_[data[i]]) continue;
    const int at = col + i;
    int w = widths_[data[i]];
    int h = heights_[data[i]];
    if (w > maxWidth_) {
      maxWidth_ = w;
      if (lineSteps_.back().from == at) {
        lineSteps_.back().size = w;
      } else {
        lineSteps_.back().to = at;
        lineSteps_.push_back({at, 0, w});
      }
    }
    maxHeight_ = std::max(maxHeight_, h);
    RefreshExceeds();
  }
}

void RunningMaxSizer::EndLine(int row, int length) {
  if (length == 0) return;
  lineSteps_.back().to = length + 1;

  // The common case: no new maximum on the line, and every column so far of
  // that one width.
  if (lineSteps_.size() == 1 && columns_.size() == 1 && columns_[0].size == maxWidth_ &&
      lineSteps_[0].size == maxWidth_) {
    columns_[0].to = std::max(columns_[0].to, length + 1);
  } else {
    MergeLine(length);
  }
  if (!rows_.empty() && rows_.back().to == row && rows_.back().size == maxHeight_)
    ++rows_.back().to;
  else
    rows_.push_back({row, row + 1, maxHeight_});
}

void RunningMaxSizer::MergeLine(int length) {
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
  for (auto& span : spans) span.size += 2;
  return spans;
}

std::vector<RunningMaxSizer::Span> RunningMaxSizer::TakeRowHeights() {
  std::vector<Span> spans;
  spans.swap(rows_);
  for (auto& span : spans) span.size += 2;
  return spans;
}
