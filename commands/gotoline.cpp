#include "commands/gotoline.h"

#include <memory>
#include <string>

#include "commands/core/gotoline.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

// A grid a load laid out a character per cell counts a line's bytes over
// its cells, as the status line does.
GoToTarget Target(const TStringGrid& grid, const std::string& text) {
  if (grid.Model().CharacterCells())
    return ParseGoToLineInCharacters(text, grid.Store(), grid.ColCount(), grid.RowCount());
  return ParseGoToLine(text, grid.ColCount(), grid.RowCount());
}

}  // namespace

void GoToLineWithDialog(TStringGrid& grid, const GoToLineDialogFactory& newDialog) {
  auto check = [&grid](const std::string& text) { return Target(grid, text).error; };
  const std::unique_ptr<GoToLineDialog> dialog(newDialog(check));
  if (!dialog->Execute(std::to_string(grid.Row()))) return;
  const GoToTarget target = Target(grid, dialog->Text());
  if (target.ok) grid.SetCurrentCell(target.col, target.row);
}
