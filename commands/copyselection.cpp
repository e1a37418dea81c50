// Copy Selection: the selected block of cells goes to the clipboard through
// the hidden buffer, one line per selected row, each ended by CR LF. The grid
// is only read. A line the buffer cannot take ends the command with the
// buffer's error; the rows before stay in the buffer and the clipboard keeps
// what it held.
#include "app/stringform.h"
#include "commands/core/blocktext.h"
#include "toolkit/trichedit.h"
#include "toolkit/tstringgrid.h"

void TForm1::CopySelection2Click(TObject* /*Sender*/) {
  TGridRect selection = Grid->Selection();
  if (selection.Left == selection.Right && selection.Top == selection.Bottom) return;

  holdclip->Lines().Clear();
  // A line longer than the capacity can never go in; building it whole from
  // a huge row would be work in vain.
  ForEachBlockLine(
      Grid->Store(), selection, [this](std::string_view line) { holdclip->Lines().Add(line); },
      RichEditBuffer::Capacity);
  holdclip->SelectAll();
  holdclip->CopyToClipboard(Grid->Canvas().CodePage());
}
