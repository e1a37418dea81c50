// The second pass of a file load (RowPlacer's work) in parts on several
// threads, where the first pass was counted in chunks (TallyInChunks) and
// the page cache holds the file: the file is cut where a line begins whose
// row starts a block of the store (a multiple of 256), one cut in each chunk
// where it holds such a line, so that no line, and so no cluster, lies in
// two parts. Each part is placed into a store of its own, its blocks in its
// slice of the load's reserved block, with running maxima of its own, its
// blocks moved into the content as it ends; then, in order, their sizes join:
// a row's height and a column's width are the larger of the part's and the
// maximum of all the parts before it, the later parts' columns over the
// earlier ones'. So the content is exactly the one placing in order gives.
//
// The text's hash goes by the first pass's chunks, each hashed by the part
// that reads its first byte, so that it compares with the first pass's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/core/utf8rowcells.h"
#include "toolkit/core/files/bytesource.h"
#include "toolkit/core/files/chunkedtally.h"
#include "toolkit/core/grid/gridcontent.h"
#include "toolkit/core/text/textextent.h"

struct PartsPlan {
  std::uint64_t chunkBytes = 0;    // the first pass's chunks
  std::vector<ChunkLines> chunks;  // what the first pass found in them
  int lines = 0;                   // lines counted
  int longest = 0;                 // bytes of the longest line
  int threads = 1;                 // the caller's own among them
  bool hashed = false;             // the text's hash is wanted
};

struct PartsResult {
  int longestCells = 0;  // cells of the longest line
  std::uint64_t hashBytes = 0;
  std::uint64_t hash = 0;
};

// Places the source's lines into `content` (which starts empty, its cells'
// block not yet reserved) as RowPlacer would, each thread t measuring by
// measures[t] in the UTF-8 layout (the threads are as many as the measures
// then). Returns nothing, with `content` as it was, where that cannot be
// done so (too few lines to cut, a read that would wait, a file grown
// since it was opened): the caller then reads in order. Throws what
// RowPlacer throws, and what `progress` throws; `progress` hears of the
// bytes read so far from whichever thread reads on, never from two at once.
std::optional<PartsResult> PlaceInParts(
    GridContent& content, PromptRandomAccess& source, const PartsPlan& plan,
    const OneByteExtents& extents, bool utf8, const std::vector<Utf8RowCells::Measure>& measures,
    const std::function<void(std::uint64_t bytesDone)>& progress);
