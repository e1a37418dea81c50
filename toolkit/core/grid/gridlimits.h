// The largest grid there is.
#pragma once

// The most columns, and the most rows, a grid accepts; a larger count is
// refused with "Grid too large for operation". The figure is the limit of the
// grid this program reproduces: 2^27 - 3, just below MaxInt / 16 (2^27 - 1),
// the most entries a list of that 32-bit platform could hold, and its grid
// kept its column widths and row heights in such lists.
inline constexpr int GridMaxCount = 134217725;
