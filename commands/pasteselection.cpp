// Paste Selection: the clipboard's text goes into the grid one character per
// cell, its first line from the current cell rightwards, each further line
// one row down. After the user confirms, the grid grows (columns first, then
// rows) where the text does not fit, the lines are written and the grid is
// refitted. Only cells that receive a character change; the current cell
// stays.
#include <algorithm>

#include "app/stringform.h"
#include "commands/core/pasteplan.h"
#include "toolkit/core/exception.h"
#include "toolkit/tmessagedlg.h"
#include "toolkit/trichedit.h"
#include "toolkit/tstringgrid.h"

void TForm1::PasteSelection1Click(TObject* /*Sender*/) {
  TRichEditLines& lines = holdclip->Lines();
  lines.Clear();
  holdclip->PasteFromClipboard();

  const int lineCount = lines.Count();
  int longest = 0;
  for (int i = 0; i < lineCount; ++i) longest = std::max(longest, int(lines[i].size()));
  if (longest == 0) return;

  if (MessageDlg("Overwrite existing text?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mrYes)
    return;

  const int col = Grid->Col();
  const int row = Grid->Row();
  // Both counts are checked before either is set: a refused one changes
  // nothing.
  const int colCount = GrownCount(col, longest, Grid->ColCount());
  const int rowCount = GrownCount(row, lineCount, Grid->RowCount());
  if (colCount > TStringGrid::MaxCount || rowCount > TStringGrid::MaxCount)
    throw EInvalidGridOperation("Grid too large for operation");
  Grid->SetColCount(colCount);
  Grid->SetRowCount(rowCount);
  for (int i = 0; i < lineCount; ++i) Grid->SetCellRun(col, row + i, lines[i]);
  RefitGrid();
}
