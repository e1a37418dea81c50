// The tally of a text's lines (TextFileReader::TallyLines) taken in chunks on
// several threads: each thread reads chunks of the source where it has them
// at hand (PromptRandomAccess: a file's bytes in the page cache) and tallies
// each apart (TextFileReader::TallyPiece); the chunks' edges are then joined
// in order, so that the tally, and the text's hash, are exactly those of one
// reading in order: a CR LF across an edge, a Ctrl-Z that ends the text in a
// chunk (nothing after it counts), a line across many chunks.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/core/files/bytesource.h"
#include "toolkit/core/files/contenthash.h"
#include "toolkit/core/files/textfilereader.h"

struct ChunkPlan {
  std::uint64_t chunkBytes = 4 << 20;
  int threads = 1;  // the caller's own among them
};

// Tallies the source's bytes up to SizeAtOpen() into `tally` (which starts
// empty) and, when given, adds their text to `hash` (a ContentHash with
// pieces of plan.chunkBytes). Returns false, with `tally` and `hash` of no
// use, where a read would wait or fails, or the source holds more than its
// size at open: the caller then reads the source in order. `progress` hears
// of the bytes tallied so far on the caller's thread, after each of its
// chunks; what it throws leaves the call once the other threads stopped.
//
// `lines`, when given, is told where lines begin in each chunk, for a second
// reading in parts; it is left empty where a Ctrl-Z ends the text.
struct ChunkLines {
  bool lineEnd = false;            // the chunk holds an LF
  std::uint64_t lineAfterEnd = 0;  // the number (from 1) of the line after its first LF
  std::uint64_t characters = 0;    // its bytes but LFs and CRs
};
bool TallyInChunks(PromptRandomAccess& source, const ChunkPlan& plan,
                   TextFileReader::LineTally& tally, ContentHash* hash,
                   const std::function<void(std::uint64_t bytesDone)>& progress,
                   std::vector<ChunkLines>* lines = nullptr);
