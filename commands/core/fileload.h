// The load of a text file as a new grid, built apart from the grid it will
// replace, one byte per cell: line n in row n and byte k in column k, both
// from 1, and one empty row and column after the text. Row 0 and column 0
// are left empty; the grid that takes the content keeps its own there
// (GridModel::TakeContent). No widget, dialog or message: the command
// (commands/readfile.h) runs the load on a thread of its own
// (BackgroundLoad) and shows those.
//
// The file is read twice. The first pass counts the lines and finds the
// longest, so that the counts are known and the store's memory taken at
// once (in chunks on several threads where the page cache holds the file); the second places the
// characters and sizes their columns and rows by the running maxima of the character extents (in
// parts on several threads where the first went in chunks). The
// file must be the same in both: without a lease the text of the two passes is compared by its
// hash.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/base/exception.h"
#include "toolkit/core/files/loadprogress.h"
#include "toolkit/core/grid/gridcontent.h"
#include "toolkit/core/text/textextent.h"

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

// The threads a load's passes use: up to 4, one where the process may run
// on one core only.
int LoadThreads();

// What one load needs besides the file's path.
struct LoadSettings {
  OneByteExtents extents;  // the canvas's, taken before the load starts
  FileOpener open = OpenTextFile;
  MemoryProbe availableMemory = SystemMemory;
  // The UTF-8 script's layout: each line with a byte of 0x80 or more in
  // display columns, a character per cell (toolkit/core/text/utf8layout.h),
  // and ColCount the longest line in cells and one more; `measure` gives
  // the extent of a character of several bytes on the load's thread.
  bool utf8Layout = false;
  std::function<TSize(std::string_view)> measure = nullptr;
  // Measures like `measure`, one for each thread of the second pass beyond
  // the load's own, each used by that thread alone: without them the UTF-8
  // layout's second pass keeps to one thread.
  std::vector<std::function<TSize(std::string_view)>> helperMeasures = {};
  // The first pass of a file the page cache holds is counted in chunks of
  // chunkBytes on `threads` threads (TallyInChunks), of a file of at least
  // two chunks; the hash of the text goes by chunks of that size too. The
  // second pass of such a file is placed in parts on as many threads
  // (PlaceInParts), where the chunks hold lines enough to cut it.
  int threads = LoadThreads();
  std::uint64_t chunkBytes = 4 << 20;
};

// Builds the grid the file gives into `content` (which starts empty), or
// throws: an Exception (EInOutError for a file that cannot be read or
// changes while it is read, EOutOfResources for one the memory cannot hold,
// EInvalidGridOperation for counts the grid refuses, ELoadCancelled) or
// std::bad_alloc. `content` is then of no use.
//
// What memory cannot hold is refused early: a file whose size alone shows
// that its characters cannot fit before anything is read, and a file that
// grows past the memory while the first pass counts it (a file that never
// ends, say) as soon as it does. `progress`, when given, hears of every
// buffer read; its answer false throws ELoadCancelled, and while a read has
// not returned the load waits through it.
void BuildGridFromFile(GridContent& content, const std::string& path, const LoadSettings& settings,
                       LoadProgress* progress = nullptr);
