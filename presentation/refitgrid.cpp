/*
 * Hands the grid's cells, counts and canvas measurements to ComputeRefit and applies the sizes it
 * reports straight to the grid, through one callback for rows and one for columns.
 */
#include "presentation/refitgrid.h"

#include <string_view>

#include "presentation/core/refitsizes.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8layout.h"
#include "toolkit/grid/tstringgrid.h"

void RefitStringGrid(TStringGrid& grid) {
  TCanvas& canvas = grid.Canvas();
  ComputeRefit(
      grid.Store(), grid.ColCount(), grid.RowCount(), canvas.Extents(),
      [&canvas](std::string_view s) { return canvas.TextExtent(s); },
      [&grid](int from, int to, int height) {
        // The range stops before `to`: from 5, to 6 is row 5 alone.
        if (to - from == 1)
          grid.SetRowHeights(from, height);
        else
          grid.SetRowHeightRange(from, to, height);
      },
      [&grid](int from, int to, int width) {
        if (to - from == 1)
          grid.SetColWidths(from, width);
        else
          grid.SetColWidthRange(from, to, width);
      },
      canvas.CodePage() == Utf8CodePage ? IsWideText(IsWideCharacter) : IsWideText());
}
