#include "commands/gotoline.h"

#include <memory>
#include <string>

#include "commands/core/gotoline.h"
#include "toolkit/grid/tstringgrid.h"

void GoToLineWithDialog(TStringGrid& grid, const GoToLineDialogFactory& newDialog) {
  auto check = [&grid](const std::string& text) {
    return ParseGoToLine(text, grid.ColCount(), grid.RowCount()).error;
  };
  const std::unique_ptr<GoToLineDialog> dialog(newDialog(check));
  if (!dialog->Execute(std::to_string(grid.Row()))) return;
  const GoToTarget target = ParseGoToLine(dialog->Text(), grid.ColCount(), grid.RowCount());
  if (target.ok) grid.SetCurrentCell(target.col, target.row);
}
