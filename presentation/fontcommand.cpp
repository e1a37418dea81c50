#include "app/stringform.h"
#include "toolkit/tfontdialog.h"
#include "toolkit/tstringgrid.h"

// The Font command: a new dialog preset from the grid's font; whatever the
// answer, its font goes into the grid's font and into the canvas font (so
// that the refit measures in it), the grid is refitted, and the dialog is
// freed.
void TForm1::Font1Click(TObject* /*Sender*/) {
  FontDialog = new TFontDialog(this);
  // Freed at the end of the run, also when something on the way throws.
  struct FreeDialog {
    TForm1* form;
    ~FreeDialog() {
      delete form->FontDialog;
      form->FontDialog = nullptr;
    }
  } freeDialog{this};

  // Sizes convert at one pixels-per-inch setting in every font of the run:
  // the grid font's.
  const int ppi = Grid->Font().PixelsPerInch();
  FontDialog->Font().SetPixelsPerInch(ppi);
  Grid->Canvas().Font().SetPixelsPerInch(ppi);

  FontDialog->Font().Assign(Grid->Font());
  FontDialog->Execute();
  Grid->Font().Assign(FontDialog->Font());
  Grid->Canvas().Font().Assign(FontDialog->Font());
  RefitGrid();
}
