#include "commands/core/runningmaxsizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Span = RunningMaxSizer::Span;
using Sizes = std::map<int, int>;  // index -> size, only the indices that were set

// The rule step by step: every character raises the maxima and sets its
// column and row.
void Reference(const std::array<int, 256>& w, const std::array<int, 256>& h,
               const std::vector<std::string>& lines, Sizes& cols, Sizes& rows) {
  int maxW = 0, maxH = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    int column = 0;
    for (unsigned char b : lines[n]) {
      if (w[b] > maxW) maxW = w[b];
      if (h[b] > maxH) maxH = h[b];
      ++column;
      cols[column] = maxW + 2;
      rows[static_cast<int>(n) + 1] = maxH + 2;
    }
  }
}

Sizes Expand(const std::vector<Span>& spans) {
  Sizes sizes;
  for (const auto& s : spans)
    for (int i = s.from; i < s.to; ++i) sizes[i] = s.size;
  return sizes;
}

void Check(const std::array<int, 256>& w, const std::array<int, 256>& h,
           const std::vector<std::string>& lines) {
  Sizes cols, rows;
  Reference(w, h, lines, cols, rows);
  RunningMaxSizer sizer(w, h);
  std::vector<Span> rowSpans;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    sizer.AddLine(static_cast<int>(n) + 1, lines[n]);
    if (n % 3 == 0)  // taking the heights in between changes nothing
      for (const auto& s : sizer.TakeRowHeights()) rowSpans.push_back(s);
  }
  for (const auto& s : sizer.TakeRowHeights()) rowSpans.push_back(s);
  EXPECT_EQ(Expand(sizer.ColumnWidths()), cols);
  EXPECT_EQ(Expand(rowSpans), rows);

  // The same lines in pieces of every length, as a file read in buffers
  // hands them over.
  for (std::size_t piece : {1u, 2u, 3u, 7u}) {
    RunningMaxSizer pieces(w, h);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      for (std::size_t at = 0; at < lines[n].size(); at += piece)
        pieces.AddPiece(static_cast<int>(at) + 1, std::string_view(lines[n]).substr(at, piece));
      pieces.EndLine(static_cast<int>(n) + 1, static_cast<int>(lines[n].size()));
    }
    EXPECT_EQ(Expand(pieces.ColumnWidths()), cols) << "pieces of " << piece;
    EXPECT_EQ(Expand(pieces.TakeRowHeights()), rows) << "pieces of " << piece;
  }

  // The same lines in batches, as a load gathers short lines; with `split`,
  // now and then a batch ends after the first byte of a line, whose rest
  // then comes as a piece. With `inBuffer`, each batch as a reader's buffer
  // holds it (lines without LFs or CRs only): the lines one after another,
  // LF or CR LF after each, and bytes to spare after the last.
  const bool lineEndsInside = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find_first_of("\r\n") != std::string::npos;
  });
  for (std::size_t size : {1u, 3u, 64u}) {
    for (bool split : {false, true}) {
      for (bool inBuffer : {false, true}) {
        if (inBuffer && lineEndsInside) continue;
        RunningMaxSizer batched(w, h);
        std::vector<Span> heights;
        std::vector<std::string_view> batch;
        int first = 1;
        auto flush = [&] {
          if (inBuffer) {
            std::string buffer;
            std::vector<std::pair<std::size_t, std::size_t>> places;
            std::size_t longest = 0, shortest = SIZE_MAX;
            for (std::size_t k = 0; k < batch.size(); ++k) {
              places.emplace_back(buffer.size(), batch[k].size());
              buffer += batch[k];
              buffer += k % 2 ? "\r\n" : "\n";
              longest = std::max(longest, batch[k].size());
              shortest = std::min(shortest, batch[k].size());
            }
            buffer.append(RunningMaxSizer::ReadPastBytes, '\xFF');
            std::vector<std::string_view> views;
            for (const auto& [start, length] : places)
              views.push_back(std::string_view(buffer).substr(start, length));
            batched.AddBufferLines(first, views, longest, shortest);
          } else {
            batched.AddLines(first, batch);
          }
          first += static_cast<int>(batch.size());
          batch.clear();
          for (const auto& s : batched.TakeRowHeights()) heights.push_back(s);
        };
        for (std::size_t n = 0; n < lines.size(); ++n) {
          const std::string& line = lines[n];
          if (split && line.size() > 1 && n % 3 == 1) {
            flush();
            batched.AddPiece(1, std::string_view(line).substr(0, 1));
            batched.AddPiece(2, std::string_view(line).substr(1));
            batched.EndLine(first++, static_cast<int>(line.size()));
            continue;
          }
          batch.push_back(line);
          if (batch.size() == size) flush();
        }
        flush();
        EXPECT_EQ(Expand(batched.ColumnWidths()), cols)
            << "batches of " << size << ", " << split << ", " << inBuffer;
        EXPECT_EQ(Expand(heights), rows)
            << "batches of " << size << ", " << split << ", " << inBuffer;
      }
    }
  }
}

std::array<int, 256> Filled(int value) {
  std::array<int, 256> a;
  a.fill(value);
  return a;
}

TEST(RunningMaxSizer, ProportionalFontNarrowThenWide) {
  auto w = Filled(7);
  auto h = Filled(13);
  w['i'] = 3;
  w['W'] = 11;
  RunningMaxSizer sizer(w, h);
  sizer.AddLine(1, "ii");
  sizer.AddLine(2, "W");
  EXPECT_EQ(sizer.ColumnWidths(), (std::vector<Span>{{1, 2, 13}, {2, 3, 5}}));
  EXPECT_EQ(sizer.TakeRowHeights(), (std::vector<Span>{{1, 3, 15}}));

  RunningMaxSizer swapped(w, h);
  swapped.AddLine(1, "W");
  swapped.AddLine(2, "ii");
  EXPECT_EQ(swapped.ColumnWidths(), (std::vector<Span>{{1, 3, 13}}));
}

TEST(RunningMaxSizer, EmptyLinesAndRowsAreNotSized) {
  auto w = Filled(7);
  auto h = Filled(13);
  h['T'] = 20;
  RunningMaxSizer sizer(w, h);
  sizer.AddLine(1, "");
  sizer.AddLine(2, "ab");
  sizer.AddLine(3, "");
  sizer.AddLine(4, "xT");
  sizer.AddLine(5, "a");
  EXPECT_EQ(sizer.ColumnWidths(), (std::vector<Span>{{1, 3, 9}}));
  EXPECT_EQ(sizer.TakeRowHeights(), (std::vector<Span>{{2, 3, 15}, {4, 6, 22}}));
  EXPECT_TRUE(sizer.TakeRowHeights().empty());
}

TEST(RunningMaxSizer, MatchesTheRuleOnRandomFiles) {
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    std::array<int, 256> w{}, h{};
    int spread = 1 + round % 9;
    for (int b = 0; b < 256; ++b) {
      w[b] = random() % (spread + 1);
      h[b] = 10 + random() % spread;
    }
    // Every third round text: printable ASCII of one size, now and then
    // another byte, in lines long enough to be looked at 16 bytes at once.
    const bool text = round % 3 == 2;
    if (text)
      for (int b = ' '; b <= '~'; ++b) w[b] = h[b] = 5;
    std::vector<std::string> lines(random() % 30);
    for (auto& line : lines) {
      int length = random() % 4 == 0 ? 0 : random() % (text ? 100 : 40);
      for (int i = 0; i < length; ++i) {
        int b = random() % (round % 2 ? 256 : 8);
        if (text && random() % 40 != 0) b = ' ' + random() % 95;
        line += static_cast<char>(b);
      }
    }
    SCOPED_TRACE("round " + std::to_string(round));
    Check(w, h, lines);
  }
}

TEST(RunningMaxSizer, ManyLinesKeepFewSpans) {
  auto w = Filled(7);
  auto h = Filled(13);
  RunningMaxSizer sizer(w, h);
  for (int row = 1; row <= 100000; ++row) sizer.AddLine(row, std::string(1 + row % 97, 'x'));
  EXPECT_EQ(sizer.ColumnWidths(), (std::vector<Span>{{1, 98, 9}}));
  EXPECT_EQ(sizer.TakeRowHeights(), (std::vector<Span>{{1, 100001, 15}}));
}

}  // namespace
