// The load of a text file into the grid, one byte per cell, line n in row n
// and byte k in column k, both from 1; row 0 and column 0 are never written.
// One empty row and column follow the text. No dialog, cursor or message:
// the command (commands/readfile.h) shows those. The load tells how far it
// has read, and learns whether to go on, through a LoadProgress.
//
// The steps of a load are the members of FileLoad (loadfile.cpp), run in
// order: each pass is one loop of the reader over its buffers, the second
// placing the lines through a RowPlacer (commands/rowplacer.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/core/files/loadprogress.h"
#include "toolkit/core/shell/exception.h"

class TStringGrid;
class TextFileReader;

// Opens `path` in `reader` for one reading pass; called once for each pass.
// Tests pass their own, to change the file between or during the passes.
using FileOpener = std::function<void(TextFileReader& reader, const std::string& path)>;

// The program's opener: TextFileReader::Open.
void OpenTextFile(TextFileReader& reader, const std::string& path);

// The memory the process may still take (AvailableMemory of
// commands/core/loadmemory.h); tests pass a small one.
using MemoryProbe = std::function<std::optional<std::uint64_t>()>;
std::optional<std::uint64_t> SystemMemory();

// A load the user cancelled; it shows no message.
class ELoadCancelled : public Exception {
 public:
  using Exception::Exception;
};

// Reads the file twice. The first pass counts the lines and finds the
// longest, so that the grid is resized once and cleared over the text's
// area; the second places the characters and sizes their columns and rows
// by the running maxima of the character extents. Throws (an Exception, or
// std::bad_alloc) when the file cannot be read, changes while it is read,
// does not fit in memory or the grid refuses its counts (it then changes
// neither). The second pass opens the file, and finds it the one counted,
// before the grid changes: a failure up to there (a file that changed
// between the passes or cannot be opened again included) leaves the grid as
// it was; one while the second pass reads, a file found changed after it
// included, leaves the new counts, the clearing and the characters placed
// so far.
//
// What memory cannot hold is refused early: a file whose size alone shows
// that its characters cannot fit before anything is read, and a file that
// grows past the memory while the first pass counts it (a file that never
// ends, say) as soon as it does. `progress`, when given, hears of every
// buffer read; its answer false throws ELoadCancelled, which leaves the grid
// as a failure at that point does.
void LoadFileIntoGrid(TStringGrid& grid, const std::string& path,
                      const FileOpener& open = OpenTextFile, LoadProgress* progress = nullptr,
                      const MemoryProbe& availableMemory = SystemMemory);
