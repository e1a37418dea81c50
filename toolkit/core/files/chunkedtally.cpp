#include "toolkit/core/files/chunkedtally.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// What one chunk gives.
struct ChunkTally {
  TextFileReader::LineTally tally;
  TextFileReader::PieceEdges edges;
  std::uint64_t textBytes = 0;  // its text, up to a Ctrl-Z
  std::uint64_t hash = 0;
};

// A read of the chunk that would wait.
struct WouldWait {};

// The bytes of [from, to) of the source, read promptly.
class ChunkSource : public ByteSource {
 public:
  ChunkSource(PromptRandomAccess& source, std::uint64_t from, std::uint64_t to)
      : source_(source), at_(from), to_(to) {}
  std::size_t Next(const char*& data, char* scratch, std::size_t capacity, std::size_t) override {
    data = scratch;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, to_ - at_));
    if (want == 0) return 0;
    const long n = source_.ReadPromptly(scratch, want, at_);
    if (n <= 0) throw WouldWait{};  // an error, or a file cut short: read in order
    at_ += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
  }

 private:
  PromptRandomAccess& source_;
  std::uint64_t at_;
  std::uint64_t to_;
};

// Tallies one chunk; false where a read of it would wait.
bool TallyChunk(PromptRandomAccess& source, std::uint64_t from, std::uint64_t to, bool hashed,
                ChunkTally& out) {
  ChunkSource chunk(source, from, to);
  TextFileReader reader;
  reader.SetContentHashing(hashed);
  reader.OpenSource(chunk);
  try {
    reader.TallyPiece(out.tally, out.edges);
  } catch (const WouldWait&) {
    return false;
  }
  out.textBytes = reader.TextBytesHashed();
  out.hash = reader.TextHash();
  return true;
}

// Adds one chunk to the tally of the chunks before it, whose last line has
// begun when `begun`: the chunk's head ends that line, or goes on with it.
void Join(TextFileReader::LineTally& tally, bool& begun, const ChunkTally& chunk) {
  const TextFileReader::LineTally& c = chunk.tally;
  if (chunk.edges.lineEnd) {
    const std::uint64_t line = tally.current + chunk.edges.head;
    tally.lines += 1 + c.lines;
    tally.characters += line + c.characters;
    tally.longest = std::max({tally.longest, line, c.longest});
    tally.current = c.current;
    begun = chunk.edges.lastBegun;
  } else {
    tally.current += c.current;
    begun = begun || chunk.edges.lastBegun;
  }
}

}  // namespace

bool TallyInChunks(PromptRandomAccess& source, const ChunkPlan& plan,
                   TextFileReader::LineTally& tally, ContentHash* hash,
                   const std::function<void(std::uint64_t bytesDone)>& progress,
                   std::vector<ChunkLines>* lines) {
  const std::uint64_t size = source.SizeAtOpen();
  const std::uint64_t chunkBytes = std::max<std::uint64_t>(plan.chunkBytes, 1);
  const std::size_t count = static_cast<std::size_t>((size + chunkBytes - 1) / chunkBytes);
  std::vector<ChunkTally> chunks(count);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false}, failed{false};
  std::atomic<std::uint64_t> done{0};
  std::exception_ptr error;
  std::mutex errorMutex;

  // Takes chunks in order until none is left or the work stops.
  const auto work = [&](bool reports) {
    while (!stop.load(std::memory_order_relaxed)) {
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return;
      const std::uint64_t from = i * chunkBytes, to = std::min(size, from + chunkBytes);
      if (!TallyChunk(source, from, to, hash != nullptr, chunks[i])) {
        failed = true;
        stop = true;
        return;
      }
      done.fetch_add(to - from, std::memory_order_relaxed);
      if (reports && progress) progress(done.load(std::memory_order_relaxed));
    }
  };
  const auto guarded = [&](bool reports) {
    try {
      work(reports);
    } catch (...) {
      std::lock_guard lock(errorMutex);
      if (!error) error = std::current_exception();
      stop = true;
    }
  };
  {
    std::vector<std::jthread> helpers;
    const int extra = std::clamp(plan.threads, 1, 64) - 1;
    for (int t = 0; t < extra && static_cast<std::size_t>(t + 1) < count; ++t) {
      try {
        helpers.emplace_back([&] { guarded(false); });
      } catch (const std::system_error&) {
        break;  // fewer threads then
      }
    }
    guarded(true);
  }  // the helpers have ended
  if (error) std::rethrow_exception(error);
  if (failed) return false;

  bool begun = false, ended = false;
  if (lines) lines->assign(count, ChunkLines{});
  for (std::size_t i = 0; i < count; ++i) {
    const ChunkTally& chunk = chunks[i];
    const TextFileReader::LineTally& c = chunk.tally;
    if (lines)
      (*lines)[i] = {chunk.edges.lineEnd, tally.lines + 2,
                     c.characters + c.current + (chunk.edges.lineEnd ? chunk.edges.head : 0)};
    Join(tally, begun, chunk);
    if (hash) hash->AddPiece(chunk.hash, chunk.textBytes);
    if ((ended = chunk.edges.textEnds)) break;
  }
  // A source that has grown since it was opened is read in order, as far
  // as it goes.
  char more;
  if (!ended && source.ReadPromptly(&more, 1, size) != 0) return false;
  if (ended && lines) lines->clear();
  if (begun) {
    ++tally.lines;
    tally.characters += tally.current;
    tally.longest = std::max(tally.longest, tally.current);
  }
  tally.current = 0;
  source.CheckUnbroken();
  return true;
}
