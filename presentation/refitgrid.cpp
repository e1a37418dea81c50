#include <string_view>

#include "app/stringform.h"
#include "presentation/core/gridrefit.h"
#include "toolkit/tstringgrid.h"

// Every row gets its tallest cell text plus 2, then every column its widest
// cell text plus 2, measured on the grid's canvas in the canvas font. The
// arithmetic walks only the stored cells (presentation/core/gridrefit.h).
void TForm1::RefitGrid() {
  TCanvas& canvas = Grid->Canvas();
  ComputeRefit(
      Grid->Store(), Grid->ColCount(), Grid->RowCount(), canvas.Extents(),
      [&canvas](std::string_view s) { return canvas.TextExtent(s); },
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
