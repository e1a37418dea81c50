#include "commands/copyselection.h"

#include "commands/core/blocktext.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/trichedit.h"

void CopySelectionToClipboard(const TStringGrid& grid, TRichEdit& buffer) {
  TGridRect selection = grid.Selection();
  if (selection.Left == selection.Right && selection.Top == selection.Bottom) return;

  buffer.Lines().Clear();
  // A line longer than the capacity can never go in; building it whole from
  // a huge row would be work in vain.
  ForEachBlockLine(
      grid.Store(), selection, [&buffer](std::string_view line) { buffer.Lines().Add(line); },
      RichEditBuffer::Capacity);
  buffer.SelectAll();
  buffer.CopyToClipboard(
      BlockPlainText(grid.Store(), selection, grid.Canvas().CodePage(), grid.ColCount()));
}
