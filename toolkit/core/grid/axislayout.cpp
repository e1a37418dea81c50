/*
 * Finds the cells that fit in a room of pixels by adding up their sizes from the scroll position.
 * SetRoom fixes the scroll limit, ScrollTo clamps to it and recomputes the visible range, and the
 * hit tests and drag methods then read that range. Sums are 64-bit so that many large cells do not
 * overflow.
 */
#include "toolkit/core/grid/axislayout.h"

#include <algorithm>
#include <cstdint>

int AxisLayout::SizeOf(int index) const {
  return std::max(0, sizes_.Get(index));
}

int AxisLayout::Page() const {
  return std::max(1, lastFull_ - first_ + 1);
}

void AxisLayout::SetRoom(int room) {
  room_ = std::max(0, room);
  maxFirst_ = ComputeMaxFirst();
}

bool AxisLayout::ScrollTo(int first) {
  first = std::clamp(first, 0, maxFirst_);
  const bool moved = first != first_;
  first_ = first;
  ComputeVisible();
  return moved;
}

// Walks back from the end over the cells that fit.
int AxisLayout::ComputeMaxFirst() const {
  const int count = sizes_.Count();
  int i = count - 1;
  std::int64_t sum = 0;
  while (i >= 0) {
    const int size = SizeOf(i);
    if (sum + size > room_) break;
    sum += size;
    --i;
  }
  // With sizes 50, 50, 50 and room 100 the walk stops at i = 0, giving 1. The inner bound handles
  // a last cell larger than the room, the outer one an empty axis.
  return std::max(0, std::min(i + 1, count - 1));
}

void AxisLayout::ComputeVisible() {
  std::int64_t x = 0;
  int i = first_;
  lastFull_ = first_ - 1;
  fullEnd_ = 0;
  while (i < sizes_.Count() && x < room_) {
    x += SizeOf(i);
    if (x <= room_) {
      lastFull_ = i;
      fullEnd_ = int(x);
    }
    ++i;
  }
  lastVisible_ = i - 1;
}

long long AxisLayout::Start(int index) const {
  std::int64_t x = 0;
  for (int i = first_; i < index; ++i) x += SizeOf(i);
  return x;
}

int AxisLayout::IndexAt(int p) const {
  if (p < 0) return Before;
  std::int64_t x = 0;
  for (int i = first_; i <= lastVisible_; ++i) {
    x += SizeOf(i);
    // Strictly less, so a cell of size 0 is never hit.
    if (p < x) return i;
  }
  return Past;
}

int AxisLayout::FirstToShow(int index) const {
  if (index < first_) return index;
  if (index <= lastFull_) return first_;
  std::int64_t sum = SizeOf(index);
  int j = index;
  while (j > 0 && sum + SizeOf(j - 1) <= room_) {
    sum += SizeOf(j - 1);
    --j;
  }
  return j;
}

int AxisLayout::DragTarget(int p, int anchor) const {
  const int i = IndexAt(p);
  if (i >= 0) return i;
  if (i == Before) return std::min(anchor, first_);
  return std::max(anchor, std::max(lastFull_, first_));
}

// Compares with fullEnd_, so a pointer over a partly shown last cell already moves the anchor on.
int AxisLayout::DragStep(int p, int anchor) const {
  int next = anchor;
  if (p < 0)
    --next;
  else if (p >= fullEnd_)
    ++next;
  return std::clamp(next, 0, sizes_.Count() - 1);
}
