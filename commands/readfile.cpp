// Read File: asks for a text file and lays it out in the grid, one byte per
// cell, line n in row n and byte k in column k, both from 1.
//
// The file is read twice. The first pass counts the lines and finds the
// longest, so that the grid is resized once and cleared over the text's
// area; the second places the characters and sizes their columns and rows
// by the running maxima of the character extents (RunningMaxSizer). Every
// failure ends in one message box, and the grid keeps what the load had
// done to it by then.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "app/stringform.h"
#include "commands/core/loadmemory.h"
#include "commands/core/runningmaxsizer.h"
#include "commands/readfilehooks.h"
#include "toolkit/core/exception.h"
#include "toolkit/core/textfilereader.h"
#include "toolkit/tapplication.h"
#include "toolkit/topendialog.h"
#include "toolkit/tstringgrid.h"

std::function<void()> ReadFileHooks::BetweenPasses;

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
  FileShape shape;
  while (!reader.Eof()) {
    ++shape.lines;
    std::uint64_t length = reader.SkipLine();
    shape.bytes += length;
    shape.longest = std::max(shape.longest, length);
  }
  return shape;
}

// Second pass: each line into its row from column 1, sized as it arrives.
// The file must be the one the first pass counted; a line more, or longer,
// than counted is a read error.
void PlaceLines(TStringGrid& grid, TextFileReader& reader, int lines, int longest) {
  const OneByteExtents& extents = grid.Canvas().Extents();
  std::array<int, 256> widths{}, heights{};
  for (int b = 0; b < 256; ++b) {
    widths[b] = extents.byte[b].cx;
    heights[b] = extents.byte[b].cy;
  }
  RunningMaxSizer sizer(widths, heights);
  try {
    int row = 0;
    while (!reader.Eof()) {
      if (row == lines) throw EInOutError("More lines than the first pass counted");
      ++row;
      std::string_view line = reader.ReadLine(static_cast<std::size_t>(longest));
      sizer.AddLine(row, line);
      grid.SetCellRun(1, row, line);
      if (row % RowsPerHeightFlush == 0) ApplyRowHeights(grid, sizer);
    }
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

void LoadTextFile(TStringGrid& grid, const std::string& path) {
  TextFileReader reader;
  reader.Open(path);
  const FileShape shape = MeasureFile(reader);
  const FileIdentity identity = reader.Identity();

  // Before the grid grows: a file the memory cannot hold is refused.
  if (auto available = AvailableMemory();
      available && !FitsInMemory(LoadMemoryNeed(shape), *available))
    throw EOutOfResources("Not enough memory to load \"" + path + "\"");

  // Both counts are checked before either is set, so that a refused one
  // leaves the grid as it was.
  const int rowCount = CountFor(shape.lines);
  const int colCount = CountFor(shape.longest);
  if (rowCount > TStringGrid::MaxCount || colCount > TStringGrid::MaxCount)
    throw EInvalidGridOperation("Grid too large for operation");
  grid.SetRowCount(rowCount);
  grid.SetColCount(colCount);
  const int lines = static_cast<int>(shape.lines);
  const int longest = static_cast<int>(shape.longest);
  grid.ClearCells(1, 1, longest + 1, lines + 1);

  // Read the file again from its first byte.
  reader.Close();
  if (ReadFileHooks::BetweenPasses) ReadFileHooks::BetweenPasses();
  reader.Open(path);
  if (!(reader.Identity() == identity))
    throw EInOutError("\"" + path + "\" changed between the two passes");
  PlaceLines(grid, reader, lines, longest);
  reader.Close();
}

std::string LoadErrorText(const std::string& path) {
  return "\"" + path + "\" is not a valid Vantorel text file.\nFile not loaded.";
}

}  // namespace

void TForm1::ReadFile1Click(TObject* /*Sender*/) {
  // This run's dialog takes the place of the stored one, and is freed at the
  // end however the command ends.
  auto* dialog = new TOpenDialog(this);
  OpenFileDialog = dialog;
  struct FreeDialog {
    TForm1* form;
    TOpenDialog* dialog;
    ~FreeDialog() {
      delete dialog;
      form->OpenFileDialog = nullptr;
    }
  } freeDialog{this, dialog};

  bool busy = false;
  bool failed = false;
  try {
    dialog->SetFileName("");
    dialog->SetDefaultExt("txt");
    dialog->SetFilter("Text Files(*.txt)|*.txt|All Files (*.*)|*.*");
    dialog->SetFilterIndex(1);
    dialog->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofEnableSizing);
    if (!dialog->Execute()) return;
    const std::string path = dialog->FileName();
    SetCursor(crHourGlass);
    busy = true;
    LoadTextFile(*Grid, path);
    SetCursor(crArrow);
  } catch (const std::exception&) {  // std::bad_alloc too
    failed = true;
  }
  // Shown outside the handler, once whatever failed has released its memory.
  if (failed) {
    if (busy) SetCursor(crArrow);
    Application->MessageBox(LoadErrorText(dialog->FileName()), "File Loading Error",
                            MB_OK | MB_ICONERROR);
  }
}
