// The refit: every row of the grid gets its tallest cell text plus
// CellTextOffset, then every column its widest, over all rows and columns
// from 0, measured on the grid's canvas in the canvas font. The arithmetic is
// presentation/core/refitsizes.h; this applies its sizes to the grid.
#pragma once

class TStringGrid;

void RefitStringGrid(TStringGrid& grid);
