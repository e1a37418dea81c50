// What Go to Line reads from its box: a line, or a line and a byte of it
// ("120" or "120:5"), checked against the grid's counts. Line n is row n and
// byte k column k, as a load lays a file out; 0 is the grid's margin.
#pragma once

#include <string>
#include <string_view>

struct GoToTarget {
  bool ok = false;
  int col = 0, row = 0;
  std::string error;  // why not, when !ok: a sentence for a message box
};

// The cell `text` names in a grid of colCount by rowCount cells. A line
// alone goes to its first byte (column 1, or 0 in a grid of one column).
// Blanks around the numbers are ignored. Anything else, or a number past
// the counts, gives !ok with the reason.
GoToTarget ParseGoToLine(std::string_view text, int colCount, int rowCount);
