#include "commands/readfile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "commands/core/loadmemory.h"
#include "commands/core/runningmaxsizer.h"
#include "commands/gridcounts.h"
#include "toolkit/core/exception.h"
#include "toolkit/core/textfilereader.h"
#include "toolkit/tapplication.h"
#include "toolkit/tform.h"
#include "toolkit/topendialog.h"
#include "toolkit/tstringgrid.h"

namespace {

constexpr int RowsPerHeightFlush = 4096;

// A count the grid is asked to take: n + 2, or a value it refuses.
int CountFor(std::uint64_t n) {
  return n > static_cast<std::uint64_t>(INT_MAX - 2) ? INT_MAX : static_cast<int>(n + 2);
}

void ApplyRowHeights(TStringGrid& grid, RunningMaxSizer& sizer) {
  for (const auto& span : sizer.TakeRowHeights())
    grid.SetRowHeightRange(span.from, span.to, span.size);
}

void ApplySizes(TStringGrid& grid, RunningMaxSizer& sizer) {
  for (const auto& span : sizer.ColumnWidths())
    grid.SetColWidthRange(span.from, span.to, span.size);
  ApplyRowHeights(grid, sizer);
}

// First pass: the lines, the longest line and the characters in all.
FileShape MeasureFile(TextFileReader& reader) {
  struct Measure {
    FileShape shape;
    std::uint64_t length = 0;  // of the current line so far
    void Piece(std::string_view piece) { length += piece.size(); }
    void LineEnd() {
      ++shape.lines;
      shape.bytes += length;
      shape.longest = std::max(shape.longest, length);
      length = 0;
    }
  } measure;
  reader.ReadLines(measure);
  return measure.shape;
}

// Second pass: each line into its row from column 1, sized as it arrives.
// The file must be the one the first pass counted; a line more, or longer,
// than counted, or a line less, is a read error.
void PlaceLines(TStringGrid& grid, TextFileReader& reader, int lines, int longest) {
  const OneByteExtents& extents = grid.Canvas().Extents();
  std::array<int, 256> widths{}, heights{};
  for (int b = 0; b < 256; ++b) {
    widths[b] = extents.byte[b].cx;
    heights[b] = extents.byte[b].cy;
  }
  RunningMaxSizer sizer(widths, heights);
  // A line's pieces go straight into its row, one after the other.
  struct Place {
    TStringGrid& grid;
    RunningMaxSizer& sizer;
    int lines;
    int longest;
    int row = 0;  // the last row ended
    int col = 1;  // where the next piece of the current line goes
    void Piece(std::string_view piece) {
      if (row == lines) throw EInOutError("More lines than the first pass counted");
      if (piece.size() > static_cast<std::size_t>(longest - (col - 1)))
        throw EInOutError("A line longer than the first pass counted");
      sizer.AddPiece(col, piece);
      grid.SetCellRun(col, row + 1, piece);
      col += static_cast<int>(piece.size());
    }
    void LineEnd() {
      if (row == lines) throw EInOutError("More lines than the first pass counted");
      ++row;
      sizer.EndLine(row, col - 1);
      col = 1;
      if (row % RowsPerHeightFlush == 0) ApplyRowHeights(grid, sizer);
    }
  } place{grid, sizer, lines, longest};
  try {
    reader.ReadLines(place);
    if (place.row < lines) throw EInOutError("Fewer lines than the first pass counted");
  } catch (...) {
    // The sizes of the characters placed so far stay, as the cells do.
    try {
      ApplySizes(grid, sizer);
    } catch (...) {
    }
    throw;
  }
  ApplySizes(grid, sizer);
}

}  // namespace

void OpenTextFile(TextFileReader& reader, const std::string& path) {
  reader.Open(path);
}

void LoadFileIntoGrid(TStringGrid& grid, const std::string& path, const FileOpener& open) {
  TextFileReader reader;
  open(reader, path);
  const FileShape shape = MeasureFile(reader);
  const FileIdentity identity = reader.Identity();

  // Before the grid grows: a file the memory cannot hold is refused.
  if (auto available = AvailableMemory();
      available && !FitsInMemory(LoadMemoryNeed(shape), *available))
    throw EOutOfResources("Not enough memory to load \"" + path + "\"");

  SetGridCounts(grid, CountFor(shape.longest), CountFor(shape.lines), CountOrder::RowsFirst);
  const int lines = static_cast<int>(shape.lines);
  const int longest = static_cast<int>(shape.longest);
  grid.ClearCells(1, 1, longest + 1, lines + 1);

  // Read the file again from its first byte.
  reader.Close();
  open(reader, path);
  if (!(reader.Identity() == identity))
    throw EInOutError("\"" + path + "\" changed between the two passes");
  // The cells' memory in one piece, let go of however the pass ends.
  grid.ReserveCellRuns(lines, shape.bytes);
  struct Release {
    TStringGrid& grid;
    ~Release() { grid.ReserveCellRuns(0, 0); }
  } release{grid};
  PlaceLines(grid, reader, lines, longest);
  // Where the system grants no lease, a writer goes unnoticed while the file
  // is read: a file changed in the meantime shows in its identity.
  if (!(reader.CurrentIdentity() == identity))
    throw EInOutError("\"" + path + "\" changed while it was read");
  reader.Close();
}

std::string LoadErrorText(const std::string& path) {
  return "\"" + path + "\" is not a valid Vantorel text file.\nFile not loaded.";
}

namespace {

void ShowLoadError(const std::string& path) {
  Application->MessageBox(LoadErrorText(path), "File Loading Error", MB_OK | MB_ICONERROR);
}

}  // namespace

bool ReadFileFromPath(TForm& window, TStringGrid& grid, const std::string& path,
                      const FileOpener& open) {
  bool failed = false;
  window.SetCursor(crHourGlass);
  try {
    LoadFileIntoGrid(grid, path, open);
  } catch (const std::exception&) {  // std::bad_alloc too
    failed = true;
  }
  window.SetCursor(crArrow);
  // Shown outside the handler, once whatever failed has released its memory.
  if (failed) ShowLoadError(path);
  return !failed;
}

void ReadFileWithDialog(TForm& window, TStringGrid& grid, TOpenDialog*& dialogField,
                        const OpenDialogFactory& newDialog, const FileOpener& open) {
  // This run's dialog takes the place of the stored one, and is freed at the
  // end however the command ends.
  TOpenDialog* dialog = newDialog();
  dialogField = dialog;
  struct FreeDialog {
    TOpenDialog*& field;
    TOpenDialog* dialog;
    ~FreeDialog() {
      delete dialog;
      field = nullptr;
    }
  } freeDialog{dialogField, dialog};

  bool chosen = false;
  bool failed = false;
  try {
    dialog->SetFileName("");
    dialog->SetDefaultExt("txt");
    dialog->SetFilter("Text Files(*.txt)|*.txt|All Files (*.*)|*.*");
    dialog->SetFilterIndex(1);
    dialog->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofEnableSizing);
    chosen = dialog->Execute();
  } catch (const std::exception&) {
    failed = true;
  }
  if (failed) ShowLoadError(dialog->FileName());
  if (chosen) ReadFileFromPath(window, grid, dialog->FileName(), open);
}
