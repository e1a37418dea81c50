#include "presentation/fontcommand.h"

#include "toolkit/dialogs/rundialog.h"
#include "toolkit/dialogs/tfontdialog.h"
#include "toolkit/grid/tstringgrid.h"

void ChooseGridFont(TStringGrid& grid, TFontDialog*& dialogField,
                    const FontDialogFactory& newDialog, const std::function<void()>& refit) {
  // Freed at the end of the run, also when something on the way throws.
  RunDialog<TFontDialog> dialog(dialogField, newDialog(), FreeDialog::Now);

  // Sizes convert at one pixels-per-inch setting in every font of the run:
  // the grid font's.
  const int ppi = grid.Font().PixelsPerInch();
  dialog->Font().SetPixelsPerInch(ppi);
  grid.Canvas().Font().SetPixelsPerInch(ppi);

  dialog->Font().Assign(grid.Font());
  dialog->Execute();
  grid.Font().Assign(dialog->Font());
  grid.Canvas().Font().Assign(dialog->Font());
  refit();
}
