#include "commands/readfile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "commands/core/loadmemory.h"
#include "commands/core/rowbatch.h"
#include "commands/core/runningmaxsizer.h"
#include "commands/gridcounts.h"
#include "toolkit/core/files/loadprogress.h"
#include "toolkit/core/files/textfilereader.h"
#include "toolkit/core/grid/sizearray.h"
#include "toolkit/core/shell/exception.h"
#include "toolkit/dialogs/loadprogressdialog.h"
#include "toolkit/dialogs/topendialog.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/tapplication.h"
#include "toolkit/shell/tform.h"

namespace {

// Row heights go to the grid for rows up to each multiple of this, where the
// grid keeps its sizes in blocks, so that it takes whole blocks at once.
constexpr int RowsPerHeightFlush = SizeArray::BlockSize;
// Pieces up to this long go through a RowBatch (measured: longer ones are
// as fast straight into the grid, without the batch's copy).
constexpr std::size_t ShortPiece = 256;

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

// How often the first pass compares what it has counted with the memory.
constexpr std::uint64_t MemoryCheckBytes = 16 << 20;

std::uint64_t SizeOf(const FileIdentity& identity) {
  return identity.size > 0 ? static_cast<std::uint64_t>(identity.size) : 0;
}

void ThrowIfTooLarge(std::uint64_t need, const MemoryProbe& availableMemory,
                     const std::string& path) {
  if (auto available = availableMemory(); available && !FitsInMemory(need, *available))
    throw EOutOfResources("Not enough memory to load \"" + path + "\"");
}

// Hands each buffer the reader fills to the progress; false cancels.
void Report(LoadProgress* progress, int pass, std::uint64_t bytesRead, std::uint64_t size) {
  if (progress && !progress->Continue(pass, bytesRead, size))
    throw ELoadCancelled("Load cancelled");
}

// Sets the reader's fill observer for one pass and removes it at the end,
// however the pass ends.
class ObservedPass {
 public:
  ObservedPass(TextFileReader& reader, TextFileReader::FillObserver observer) : reader_(reader) {
    reader_.SetFillObserver(std::move(observer));
  }
  ~ObservedPass() { reader_.SetFillObserver(nullptr); }
  ObservedPass(const ObservedPass&) = delete;
  ObservedPass& operator=(const ObservedPass&) = delete;

 private:
  TextFileReader& reader_;
};

// First pass: the lines, the longest line and the characters in all. Every
// MemoryCheckBytes the shape so far, the line being read included, is held
// against the memory, so a file that grows without end stops in time.
FileShape MeasureFile(TextFileReader& reader, const std::string& path, std::uint64_t size,
                      LoadProgress* progress, const MemoryProbe& availableMemory) {
  TextFileReader::LineTally tally;
  std::uint64_t readBefore = 0;  // bytes read before the buffer just filled
  std::uint64_t nextCheck = MemoryCheckBytes;
  ObservedPass observed(reader, [&](std::uint64_t bytesRead) {
    if (bytesRead >= nextCheck) {
      nextCheck = bytesRead + MemoryCheckBytes;
      // The line being read holds at least the bytes read since the last
      // line end up to this buffer (its CRs counted as characters).
      const std::uint64_t partial =
          readBefore > tally.readAtLineEnd ? readBefore - tally.readAtLineEnd : 0;
      FileShape soFar{tally.lines, tally.characters + partial, std::max(tally.longest, partial)};
      ThrowIfTooLarge(LoadMemoryNeed(soFar), availableMemory, path);
    }
    readBefore = bytesRead;
    Report(progress, 1, bytesRead, size);
  });
  reader.TallyLines(tally);
  return FileShape{tally.lines, tally.characters, tally.longest};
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
  // Short lines gather in a batch that is sized, and taken by the grid, a
  // block of rows at a time; a long piece goes straight into its row, and so
  // does the rest of its line.
  struct Place {
    TStringGrid& grid;
    RunningMaxSizer& sizer;
    int lines;
    int longest;
    RowBatch batch{1};
    int row = 0;          // the last row ended
    int col = 1;          // where the next piece of the current line goes
    bool direct = false;  // the current line goes straight into its row
    // Per piece and per line end, so kept inline in the reader's loop.
    __attribute__((always_inline)) void Piece(std::string_view piece) {
      if (row == lines) throw EInOutError("More lines than the first pass counted");
      if (piece.size() > static_cast<std::size_t>(longest - (col - 1)))
        throw EInOutError("A line longer than the first pass counted");
      if (direct || piece.size() > ShortPiece || !batch.Add(piece)) PieceStraight(piece);
      col += static_cast<int>(piece.size());
    }
    __attribute__((always_inline)) void LineEnd() {
      if (row == lines) throw EInOutError("More lines than the first pass counted");
      ++row;
      batch.EndRow();
      if (direct) {
        sizer.EndLine(row, col - 1);
        direct = false;
      }
      col = 1;
      if ((row + 1) % RowsPerHeightFlush == 0) {
        Flush();
        ApplyRowHeights(grid, sizer);
      } else if (batch.Full()) {
        Flush();
      }
    }
    // A piece that the batch does not take. The rows gathered go first; a
    // line that has just begun starts a new batch, any other goes on
    // straight into its row.
    __attribute__((noinline)) void PieceStraight(std::string_view piece) {
      if (!direct) {
        Flush();
        if (col == 1 && piece.size() <= ShortPiece && batch.Add(piece)) return;
        direct = true;
      }
      sizer.AddPiece(col, piece);
      grid.AppendCellRun(col, row + 1, piece);
    }
    // The rows gathered, and the beginning of the row being gathered, to
    // the sizer and the grid.
    __attribute__((noinline)) void Flush() {
      if (batch.Empty()) return;
      struct Clear {
        RowBatch& batch;
        ~Clear() { batch.Clear(); }
      } clear{batch};
      const std::string_view bytes = batch.Bytes();
      const std::span<const std::uint32_t> ends = batch.Ends();
      if (batch.EndsWithOpenRow()) {
        const std::span<const std::uint32_t> ended = ends.first(ends.size() - 1);
        sizer.AddLines(batch.FirstRow(), bytes, ended);
        sizer.AddPiece(1, bytes.substr(ended.empty() ? 0 : ended.back()));
      } else {
        sizer.AddLines(batch.FirstRow(), bytes, ends);
      }
      grid.AppendCellRuns(1, batch.FirstRow(), bytes, ends);
    }
  } place{grid, sizer, lines, longest};
  try {
    reader.ReadLines(place);
    if (place.row < lines) throw EInOutError("Fewer lines than the first pass counted");
    place.Flush();
  } catch (...) {
    // The cells and sizes of the characters placed so far stay.
    try {
      place.Flush();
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

std::optional<std::uint64_t> SystemMemory() {
  return AvailableMemory();
}

std::unique_ptr<LoadProgress> NewProgressDialog(TForm& window, const std::string& path) {
  return std::make_unique<LoadProgressDialog>(&window, path);
}

void LoadFileIntoGrid(TStringGrid& grid, const std::string& path, const FileOpener& open,
                      LoadProgress* progress, const MemoryProbe& availableMemory) {
  TextFileReader reader;
  open(reader, path);
  // A file whose size already shows that its characters cannot fit is not
  // read at all (a huge sparse file, say).
  const std::uint64_t size = SizeOf(reader.Identity());
  ThrowIfTooLarge(CellMemoryNeed(size), availableMemory, path);
  const FileShape shape = MeasureFile(reader, path, size, progress, availableMemory);
  const FileIdentity identity = reader.Identity();

  // Before the grid grows: a file the memory cannot hold is refused.
  ThrowIfTooLarge(LoadMemoryNeed(shape), availableMemory, path);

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
  {
    ObservedPass observed(reader,
                          [&](std::uint64_t bytesRead) { Report(progress, 2, bytesRead, size); });
    PlaceLines(grid, reader, lines, longest);
  }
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
                      const FileOpener& open, const ProgressFactory& newProgress,
                      const MemoryProbe& availableMemory) {
  bool failed = false;
  bool cancelled = false;
  window.SetCursor(crHourGlass);
  try {
    // The progress, and its dialog if it showed one, ends with the load.
    std::unique_ptr<LoadProgress> progress = newProgress ? newProgress(window, path) : nullptr;
    LoadFileIntoGrid(grid, path, open, progress.get(), availableMemory);
  } catch (const ELoadCancelled&) {
    cancelled = true;
  } catch (const std::exception&) {  // std::bad_alloc too
    failed = true;
  }
  window.SetCursor(crArrow);
  // Shown outside the handler, once whatever failed has released its memory.
  if (failed) ShowLoadError(path);
  return !failed && !cancelled;
}

void ReadFileWithDialog(TForm& window, TStringGrid& grid, TOpenDialog*& dialogField,
                        const OpenDialogFactory& newDialog, const FileOpener& open,
                        const ProgressFactory& newProgress) {
  // This run's dialog takes the place of the stored one. At the end, however
  // the command ends, the field no longer refers to it, and the dialog is
  // deleted from the event loop: deleting Qt's file dialog can block for a
  // while, which the command need not wait for.
  TOpenDialog* dialog = newDialog();
  dialogField = dialog;
  struct FreeDialog {
    TOpenDialog*& field;
    TOpenDialog* dialog;
    ~FreeDialog() {
      dialog->deleteLater();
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
  if (chosen) ReadFileFromPath(window, grid, dialog->FileName(), open, newProgress);
}
