// What Go to Line reads from its box: a line, or a line and a byte of it
// ("120" or "120:5"), checked against the grid's counts. Line n is row n; 0
// is the grid's margin. Where a load lays a file out a byte per cell, byte k
// is column k; where it lays it out a character per cell, byte k is the k-th
// byte of the line's cells, as the status line counts it.
#pragma once

#include <string>
#include <string_view>

class CellStore;

struct GoToTarget {
  bool ok = false;
  int col = 0, row = 0;
  std::string error;  // why not, when !ok: a sentence for a message box
};

// The cell `text` names in a grid of colCount by rowCount cells, a byte per
// cell. A line alone goes to its first byte (column 1, or 0 in a grid of one
// column). Blanks around the numbers are ignored. Anything else, or a number
// past the counts, gives !ok with the reason.
GoToTarget ParseGoToLine(std::string_view text, int colCount, int rowCount);

// The same in a grid laid out a character per cell (`cells` its cells):
// "line:byte" goes to the cell that holds that byte of the line, counted
// over its cells from column 1 (a byte inside a character to that
// character's cell, the lead cell of a wide one), byte 0 to the margin and
// the byte after the line's last to the cell after it. A byte past those is
// refused with the line's range. A line alone goes where ParseGoToLine goes.
GoToTarget ParseGoToLineInCharacters(std::string_view text, const CellStore& cells, int colCount,
                                     int rowCount);
