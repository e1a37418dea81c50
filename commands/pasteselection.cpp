#include "commands/pasteselection.h"

#include <algorithm>
#include <vector>

#include "commands/core/pasteplan.h"
#include "commands/gridcounts.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/dialogs/tmessagedlg.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/trichedit.h"

void PasteClipboardIntoGrid(TStringGrid& grid, TRichEdit& buffer,
                            const std::function<void()>& refit) {
  TRichEditLines& lines = buffer.Lines();
  lines.Clear();
  buffer.PasteFromClipboard(grid.Canvas().CodePage());

  const int lineCount = lines.Count();
  // In the UTF-8 script each line is laid out as reading a UTF-8 file lays
  // it out, a character per cell, and cut at as many cells as the buffer
  // reads characters of a line; elsewhere a byte per cell.
  const bool utf8 = grid.Canvas().CodePage() == Utf8CodePage;
  std::vector<PastedCells> laidOut;
  int longest = 0;
  for (int i = 0; i < lineCount; ++i) {
    if (utf8) {
      laidOut.push_back(Utf8PastedCells(lines.Whole(i), RichEditBuffer::MaxLineRead));
      longest = std::max(longest, int(laidOut.back().lengths.size()));
    } else {
      longest = std::max(longest, int(lines[i].size()));
    }
  }
  if (longest == 0) return;

  if (MessageDlg("Overwrite existing text?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mrYes)
    return;

  const int col = grid.Col();
  const int row = grid.Row();
  SetGridCounts(grid, GrownCount(col, longest, grid.ColCount()),
                GrownCount(row, lineCount, grid.RowCount()), CountOrder::ColumnsFirst);
  for (int i = 0; i < lineCount; ++i) {
    if (utf8)
      grid.SetCellSequence(col, row + i, laidOut[std::size_t(i)].bytes,
                           laidOut[std::size_t(i)].lengths);
    else
      grid.SetCellRun(col, row + i, lines[i]);
  }
  refit();
}
