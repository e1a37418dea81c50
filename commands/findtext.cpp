/*
 * Both commands end in Search, which turns the request into bytes of the grid's code page, steps a
 * GridSearch through the store and selects the hit. The request belongs to the caller: the dialog
 * writes the text and case choice into it, and a repeated search reads them back. The grid's
 * current cell carries the position from one search to the next, and the selection changes only
 * after a hit.
 */
#include "commands/findtext.h"

#include <QChar>
#include <QString>
#include <memory>

#include "toolkit/core/shell/busyscope.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8layout.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

using Direction = GridSearch::Direction;

std::string Quoted(const std::string& text) {
  return std::string("\u201C").append(text).append("\u201D");
}

// Asks for the text to find; false when the user cancelled.
bool AskForText(FindRequest& last, const FindDialogFactory& newDialog) {
  const std::unique_ptr<FindDialog> dialog(newDialog());
  if (!dialog->Execute(last.text, last.matchCase)) return false;
  last.text = dialog->Text();
  last.matchCase = dialog->MatchCase();
  return true;
}

void Search(TStringGrid& grid, const FindRequest& request, Direction direction, int col, int row,
            const FindNote& note, const SearchPace& pace) {
  const int codePage = grid.Canvas().CodePage();
  std::string bytes;
  if (codePage == Utf8CodePage) {
    bytes = request.text;
  } else {
    // Receives the code of a character the code page lacks; the note shows it in hex with at least
    // four digits, so 0x3B1 reads U+03B1.
    char32_t missing = 0;
    if (!EncodeInCodePage(request.text, codePage, bytes, missing)) {
      // The grid cannot hold the text in its script, so it is not there.
      note(Quoted(request.text) + " not found: the font's script has no byte for U+" +
           QString::number(static_cast<uint>(missing), 16)
               .toUpper()
               .rightJustified(4, '0')
               .toStdString() +
           ".");
      return;
    }
  }
  const ByteFold fold = request.matchCase ? IdentityFold() : CaseFoldOf(codePage);
  // The progress lets the event loop run: nothing else starts meanwhile (a
  // command, a drop, a screen reader's action), so the grid stays as it is.
  const BusyScope busy;
  GridSearch search(grid.Store(), grid.ColCount(), grid.RowCount(), bytes, fold, direction, col,
                    row);
  TaskProgressDialog progress(
      grid.window(),
      QString::fromStdString(
          std::string("Searching for ").append(Quoted(request.text)).append("\u2026")),
      pace.showProgressAfterMs);
  // Step returns true once the search has ended, so Hit is read only after this loop; a cancel
  // leaves before that, with the selection untouched.
  while (!search.Step(pace.stepBytes)) {
    if (!progress.Continue(search.Progress())) {
      note(std::string("Search for ").append(Quoted(request.text)).append(" cancelled."));
      return;
    }
  }
  const std::optional<SearchHit>& hit = search.Hit();
  if (!hit) {
    note(Quoted(request.text) + " not found.");
    return;
  }
  // A wide character ends the match: the block takes the empty cell right
  // of it too, the second column the character spans.
  int last = hit->Last;
  // The bound is tested first, so no column past the last is read. With a wide character in column
  // 7 and column 8 empty, the block ends at 8; if column 8 holds text, it stays out.
  if (codePage == Utf8CodePage && last + 1 < grid.ColCount() &&
      IsWideCharacter(grid.Store().Get(last, hit->Row)) && grid.Store().IsEmpty(last + 1, hit->Row))
    ++last;
  grid.SelectBlock(last, hit->Row, hit->First, hit->Row);
  if (!search.Wrapped())
    note("");
  else if (direction == Direction::Forward)
    note("Passed the end of the grid; found from the top.");
  else
    note("Passed the start of the grid; found from the end.");
}

}  // namespace

ByteFold CaseFoldOf(int codePage) {
  if (codePage == Utf8CodePage) return FoldAsciiCase();
  ByteFold fold = IdentityFold();
  for (int b = 0; b < 256; ++b) {
    const char16_t c = ByteToUnicode(static_cast<unsigned char>(b), codePage);
    const char16_t lower = QChar(c).toLower().unicode();
    if (c == 0 || lower == c) continue;
    // The first byte that decodes to the lower-case letter wins. In Windows-1252, 0xC4 (Ä) folds
    // to 0xE4 (ä); a letter whose lower case has no byte there keeps its identity entry.
    for (int to = 0; to < 256; ++to)
      if (ByteToUnicode(static_cast<unsigned char>(to), codePage) == lower) {
        fold[b] = static_cast<unsigned char>(to);
        break;
      }
  }
  return fold;
}

void FindWithDialog(TStringGrid& grid, FindRequest& last, const FindDialogFactory& newDialog,
                    const FindNote& note, const SearchPace& pace) {
  if (!AskForText(last, newDialog)) return;
  Search(grid, last, Direction::Forward, grid.Col(), grid.Row(), note, pace);
}

void FindAgain(TStringGrid& grid, FindRequest& last, Direction direction,
               const FindDialogFactory& newDialog, const FindNote& note, const SearchPace& pace) {
  if (last.text.empty() && !AskForText(last, newDialog)) return;
  // After a hit in columns 5 to 8 the current cell is 5, so going forward starts at 6 and can find
  // an overlapping match. From the last column this passes ColCount(), one past the end.
  const int col = direction == Direction::Forward ? grid.Col() + 1 : grid.Col();
  Search(grid, last, direction, col, grid.Row(), note, pace);
}
