// A rectangle of grid cells: left and right columns, top and bottom rows,
// each from 0 and inclusive, with Left <= Right and Top <= Bottom.
#pragma once

struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};
