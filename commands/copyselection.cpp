#include "commands/copyselection.h"

#include <string>

#include "commands/core/blocktext.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/trichedit.h"

void CopySelectionToClipboard(const TStringGrid& grid, TRichEdit& buffer) {
  TGridRect selection = grid.Selection();
  if (selection.Left == selection.Right && selection.Top == selection.Bottom) return;

  buffer.Lines().Clear();
  // One walk fills the buffer and makes the plain text. A line longer than
  // the capacity can never go in; building it whole from a huge row would be
  // work in vain.
  const std::string plainText = ForEachBlockLineWithPlainText(
      grid.Store(), selection, grid.Canvas().CodePage(), grid.ColCount(),
      [&buffer](std::string_view line) { buffer.Lines().Add(line); }, RichEditBuffer::Capacity);
  buffer.SelectAll();
  buffer.CopyToClipboard(plainText);
}
