/*
 * Gathers the clipboard's lines in the buffer and measures them before asking, so the grid changes
 * only after a Yes.
 */
#include "commands/pasteselection.h"

#include <algorithm>

#include "commands/core/pasteplan.h"
#include "commands/gridcounts.h"
#include "toolkit/dialogs/tmessagedlg.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/trichedit.h"

void PasteClipboardIntoGrid(TStringGrid& grid, TRichEdit& buffer,
                            const std::function<void()>& refit) {
  TRichEditLines& lines = buffer.Lines();
  // The buffer's earlier lines are lost even when the user then answers No.
  lines.Clear();
  buffer.PasteFromClipboard(grid.Canvas().CodePage());

  const int lineCount = lines.Count();
  int longest = 0;
  for (int i = 0; i < lineCount; ++i) longest = std::max(longest, int(lines[i].size()));
  if (longest == 0) return;

  if (MessageDlg("Overwrite existing text?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mrYes)
    return;

  const int col = grid.Col();
  const int row = grid.Row();
  // Sized once for the longest line, before any write: from column 3, a longest line of 5 ends in
  // column 7.
  SetGridCounts(grid, GrownCount(col, longest, grid.ColCount()),
                GrownCount(row, lineCount, grid.RowCount()), CountOrder::ColumnsFirst);
  for (int i = 0; i < lineCount; ++i) grid.SetCellRun(col, row + i, lines[i]);
  refit();
}
