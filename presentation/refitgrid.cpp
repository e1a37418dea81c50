#include <string_view>

#include "app/stringform.h"
#include "presentation/core/gridrefit.h"
#include "toolkit/tstringgrid.h"

// Every row gets its tallest cell text plus 2, then every column its widest
// cell text plus 2, measured on the grid's canvas in the canvas font. The
// arithmetic walks only the stored cells (presentation/core/gridrefit.h).
void TForm1::RefitGrid() {
  TCanvas& canvas = Grid->Canvas();
  const OneByteExtents& extents = canvas.Extents();
  ExtentTable table;
  table.empty = {extents.empty.cx, extents.empty.cy};
  for (int b = 0; b < 256; ++b) table.byte[b] = {extents.byte[b].cx, extents.byte[b].cy};

  ComputeRefit(
      Grid->Store(), Grid->ColCount(), Grid->RowCount(), table,
      [&canvas](std::string_view s) {
        TSize e = canvas.TextExtent(s);
        return Extent{e.cx, e.cy};
      },
      [this](int from, int to, int height) {
        if (to - from == 1)
          Grid->SetRowHeights(from, height);
        else
          Grid->SetRowHeightRange(from, to, height);
      },
      [this](int from, int to, int width) {
        if (to - from == 1)
          Grid->SetColWidths(from, width);
        else
          Grid->SetColWidthRange(from, to, width);
      });
}
