#include "commands/offerselection.h"

#include <string>
#include <utility>

#include "commands/core/blocktext.h"
#include "toolkit/core/base/exception.h"
#include "toolkit/core/shell/richeditbuffer.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/trichedit.h"

void OfferSelectionAsPrimary(const TStringGrid& grid) {
  const TGridRect selection = grid.Selection();
  if (selection.Left == selection.Right && selection.Top == selection.Bottom) return;
  // The block's bytes, gathered as a copy gathers them into its buffer, in a
  // buffer of this offer's own, and its plain text, in one walk: at most the
  // capacity, so a huge block stops at its first line beyond it.
  RichEditBuffer block;
  std::string plainText;
  try {
    plainText = ForEachBlockLineWithPlainText(
        grid.Store(), selection, grid.Canvas().CodePage(), grid.ColCount(),
        [&block](std::string_view line) { block.AddLine(line); }, RichEditBuffer::Capacity);
  } catch (const EOutOfResources&) {
    // No older block may stay there in place of this one.
    TRichEdit::GiveUpPrimarySelection();
    return;
  }
  TRichEdit::OfferAsPrimarySelection(block.Text(), std::move(plainText));
}
