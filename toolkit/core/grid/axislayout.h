// One axis of a grid's view, columns or rows: which cells show in a room of
// so many pixels when the view starts at a given first cell, how far the view
// may scroll, and which cell lies under a pixel. The view scrolls by whole
// cells, so the first visible cell is the scroll position.
//
// It reads the sizes it is given and keeps nothing of them: after a change
// of the sizes or the room, SetRoom brings it up to date. Every walk goes over
// the visible cells (or those that fit in the room), never over all of them.
// A negative size takes no room.
#pragma once

#include "toolkit/core/grid/sizearray.h"

class AxisLayout {
 public:
  explicit AxisLayout(const SizeArray& sizes) : sizes_(sizes) {}

  // The room in pixels, and with it MaxFirst. The first cell and the visible
  // cells wait for Refresh, so that trying several rooms (with and without a
  // scroll bar) loses no scroll position.
  void SetRoom(int room);
  // Cuts the first cell to 0..MaxFirst and recomputes the visible cells.
  void Refresh() { ScrollTo(first_); }
  // Scrolls to `first`, cut to 0..MaxFirst. Returns whether it moved.
  bool ScrollTo(int first);

  int Room() const { return room_; }
  int First() const { return first_; }
  // The largest first cell that still shows the last cell whole (the last
  // cell itself when that one alone is larger than the room).
  int MaxFirst() const { return maxFirst_; }
  // The last cell that shows at all, and the last that shows whole (each
  // First() - 1 when none does).
  int LastVisible() const { return lastVisible_; }
  int LastFull() const { return lastFull_; }
  // The pixel just past the last whole cell.
  int FullEnd() const { return fullEnd_; }
  // How many cells from First() on show whole; at least 1.
  int Page() const;

  bool Shows(int index) const { return index >= first_ && index <= lastVisible_; }
  // Whether any index of [from, to] shows.
  bool ShowsAny(int from, int to) const { return to >= first_ && from <= lastVisible_; }

  // The pixel where a visible cell starts.
  long long Start(int index) const;
  // The cell's size as it takes room: negative sizes as 0.
  int SizeOf(int index) const;

  // The cell under pixel p: -1 before the cells, -2 past the visible ones.
  static constexpr int Before = -1;
  static constexpr int Past = -2;
  int IndexAt(int p) const;
  // The first cell that shows `index` whole, First() when it does already.
  int FirstToShow(int index) const;
  // The cell a drag points at: the cell under the pointer, or, with the
  // pointer before or past the visible cells, the nearest whole cell that way
  // (the anchor stays where it is when it already lies beyond it).
  int DragTarget(int p, int anchor) const;
  // Where the drag timer moves the anchor next: one cell on while the pointer
  // lies beyond the whole cells, cut to the cells there are.
  int DragStep(int p, int anchor) const;

 private:
  void ComputeVisible();
  int ComputeMaxFirst() const;

  const SizeArray& sizes_;
  int room_ = 0;
  int first_ = 0;
  int maxFirst_ = 0;
  int lastVisible_ = -1;
  int lastFull_ = -1;
  int fullEnd_ = 0;
};
