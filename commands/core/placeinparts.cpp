#include "commands/core/placeinparts.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "commands/core/rowplacer.h"
#include "toolkit/core/files/contenthash.h"
#include "toolkit/core/files/textfilereader.h"
#include "toolkit/core/grid/sizearray.h"
#include "toolkit/core/text/textextent.h"

namespace {

// A read that would wait: the load reads in order instead.
struct WouldWait {};
// Another thread failed or was cancelled: this one stops.
struct Stopped {};

constexpr int kBlockRows = 256;  // the store's rows per block
constexpr std::size_t kScanBytes = 1 << 16;

// One part: rows [firstRow, lastRow] from bytes [from, to); it hashes the
// chunks [firstChunk, endChunk).
struct Part {
  std::uint64_t from = 0, to = 0;
  int firstRow = 1, lastRow = 0;
  std::size_t firstChunk = 0, endChunk = 0;
  std::uint64_t characters = 0;  // its bytes but LFs and CRs
  std::uint64_t reserveAt = 0;
  std::unique_ptr<GridContent> content = std::make_unique<GridContent>();
  int maxWidth = 0, maxHeight = 0;
  bool laidOut = false;
};

// The digest and bytes of each chunk's text.
struct ChunkHash {
  std::uint64_t digest = 0;
  std::uint64_t bytes = 0;
};

// Reads [at, to) of the source promptly, hashing the bytes before hashEnd
// by chunks into `hashes`.
class PartSource : public ByteSource {
 public:
  PartSource(PromptRandomAccess& source, std::uint64_t at, std::uint64_t to,
             std::uint64_t chunkBytes, std::vector<ChunkHash>* hashes, std::uint64_t hashEnd)
      : source_(source),
        at_(at),
        to_(to),
        chunkBytes_(chunkBytes),
        hashes_(hashes),
        hashEnd_(hashEnd),
        hashedTo_(at) {}

  std::size_t Next(const char*& data, char* scratch, std::size_t capacity, std::size_t) override {
    data = scratch;
    const std::size_t n = Read(scratch, capacity);
    Hash(scratch, n);
    return n;
  }
  // The bytes from chunkStart up to where it reads from, to the hash.
  void HashFrom(std::uint64_t chunkStart) {
    std::vector<char> buffer(kScanBytes);
    hashedTo_ = chunkStart;
    while (hashedTo_ < at_) {
      const auto want =
          static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), at_ - hashedTo_));
      const long n = source_.ReadPromptly(buffer.data(), want, hashedTo_);
      if (n <= 0) throw WouldWait{};
      Hash(buffer.data(), static_cast<std::size_t>(n));
    }
  }
  // The last chunk begun, when the text ends inside it.
  void FinishHash() {
    if (hashes_ && inChunk_ > 0) (*hashes_)[chunk_] = {piece_.Digest(), inChunk_};
  }

 private:
  std::size_t Read(char* into, std::size_t capacity) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, to_ - at_));
    if (want == 0) return 0;
    const long n = source_.ReadPromptly(into, want, at_);
    if (n <= 0) throw WouldWait{};  // an error, or a file cut short: read in order
    at_ += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
  }
  // Bytes that follow those hashed so far.
  void Hash(const char* data, std::size_t n) {
    if (!hashes_) return;
    while (n > 0 && hashedTo_ < hashEnd_) {
      chunk_ = static_cast<std::size_t>(hashedTo_ / chunkBytes_);
      const std::uint64_t chunkEnd = (chunk_ + 1) * chunkBytes_;
      const auto take = static_cast<std::size_t>(
          std::min<std::uint64_t>({n, chunkEnd - hashedTo_, hashEnd_ - hashedTo_}));
      piece_.Add(data, take);
      inChunk_ += take;
      hashedTo_ += take;
      data += take;
      n -= take;
      if (hashedTo_ == chunkEnd) {
        (*hashes_)[chunk_] = {piece_.Digest(), inChunk_};
        piece_.Reset();
        inChunk_ = 0;
      }
    }
  }

  PromptRandomAccess& source_;
  std::uint64_t at_, to_;
  std::uint64_t chunkBytes_;
  std::vector<ChunkHash>* hashes_;
  std::uint64_t hashEnd_;
  std::uint64_t hashedTo_;
  std::size_t chunk_ = 0;  // the chunk being hashed
  std::uint64_t inChunk_ = 0;
  ContentHash piece_;
};

// Runs work(i, thread) for i from 0 to count - 1 on up to `threads` threads,
// the caller's (thread 0) among them, each taking the next i in turn. The
// first exception thrown stops the others (their next Stopped() throws) and
// leaves the call once all have ended.
class Workers {
 public:
  explicit Workers(int threads) : threads_(std::clamp(threads, 1, 64)) {}

  template <class Work>
  void Run(std::size_t count, Work&& work) {
    next_ = 0;
    const auto take = [&](int thread) {
      try {
        for (;;) {
          if (stop_.load(std::memory_order_relaxed)) return;
          const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
          if (i >= count) return;
          work(i, thread);
        }
      } catch (const Stopped&) {
      } catch (...) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::current_exception();
        stop_ = true;
      }
    };
    {
      std::vector<std::jthread> helpers;
      for (int t = 1; t < threads_ && static_cast<std::size_t>(t) < count; ++t) {
        try {
          helpers.emplace_back(take, t);
        } catch (const std::system_error&) {
          break;  // fewer threads then
        }
      }
      take(0);
    }
    if (error_) std::rethrow_exception(error_);
  }
  bool Stopping() const { return stop_.load(std::memory_order_relaxed); }

 private:
  int threads_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::exception_ptr error_;
  std::mutex mutex_;
};

// Where the line numbered `row` begins in the chunk [from, to), the line
// after its first LF being numbered `after`, and the characters before it
// there (its bytes but LFs and CRs); none when that line does not begin in
// the chunk.
struct LineStart {
  std::uint64_t at = 0;
  std::uint64_t characters = 0;
};
std::optional<LineStart> LineStartInChunk(PromptRandomAccess& source, std::uint64_t from,
                                          std::uint64_t to, std::uint64_t after,
                                          std::uint64_t row) {
  std::uint64_t ends = row - after + 1;  // LFs to pass
  std::uint64_t returns = 0;
  std::vector<char> buffer(kScanBytes);
  for (std::uint64_t at = from; at < to;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), to - at));
    const long n = source.ReadPromptly(buffer.data(), want, at);
    if (n <= 0) throw WouldWait{};
    const char* p = buffer.data();
    const char* end = p + n;
    while (const char* lf =
               static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) {
      returns += static_cast<std::uint64_t>(std::count(p, lf, '\r'));
      p = lf + 1;
      if (--ends == 0) {
        const std::uint64_t start = at + static_cast<std::uint64_t>(p - buffer.data());
        return LineStart{start, start - from - (row - after + 1) - returns};
      }
    }
    returns += static_cast<std::uint64_t>(std::count(p, end, '\r'));
    at += static_cast<std::uint64_t>(n);
  }
  return std::nullopt;
}

// Cuts the source into parts, each from a line whose row starts a block;
// their characters counted from the chunks'.
std::vector<Part> CutIntoParts(PromptRandomAccess& source, const PartsPlan& plan,
                               Workers& workers) {
  const std::size_t count = plan.chunks.size();
  std::vector<std::optional<LineStart>> cuts(count);
  std::vector<int> rows(count, 0);
  const std::uint64_t size = source.SizeAtOpen();
  workers.Run(count, [&](std::size_t i, int) {
    const ChunkLines& chunk = plan.chunks[i];
    if (i == 0 || !chunk.lineEnd) return;
    const std::uint64_t row = (chunk.lineAfterEnd + kBlockRows - 1) / kBlockRows * kBlockRows;
    if (row > static_cast<std::uint64_t>(plan.lines)) return;
    const std::uint64_t from = i * plan.chunkBytes;
    const std::uint64_t to = std::min(size, from + plan.chunkBytes);
    cuts[i] = LineStartInChunk(source, from, to, chunk.lineAfterEnd, row);
    rows[i] = static_cast<int>(row);
  });
  std::vector<Part> parts(1);
  parts[0].firstRow = 1;
  std::uint64_t characters = 0;  // of the chunks before chunk i, from the last cut on
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && cuts[i] && rows[i] > parts.back().firstRow) {
      parts.back().to = cuts[i]->at;
      parts.back().lastRow = rows[i] - 1;
      parts.back().endChunk = i;
      parts.back().characters = characters + cuts[i]->characters;
      characters = -cuts[i]->characters;  // modulo 2^64: the chunks after add up to it
      Part& part = parts.emplace_back();
      part.from = cuts[i]->at;
      part.firstRow = rows[i];
      part.firstChunk = i;
    }
    characters += plan.chunks[i].characters;
  }
  parts.back().to = size;
  parts.back().lastRow = plan.lines;
  parts.back().endChunk = count;
  parts.back().characters = characters;
  // A file rewritten since the first pass (caught later, by its hash) may
  // give a part's count from the cuts that the chunks' do not bear out: a
  // part has no more characters than bytes.
  for (Part& part : parts) part.characters = std::min(part.characters, part.to - part.from);
  return parts;
}

// Adds a span, joined to the last one when it goes on from it at its size.
void AddSpan(std::vector<SizeSpan>& spans, const SizeSpan& span) {
  if (span.from >= span.to) return;
  if (!spans.empty() && spans.back().to == span.from && spans.back().size == span.size)
    spans.back().to = span.to;
  else
    spans.push_back(span);
}

// The part's sizes over those of the parts before it, whose maxima were
// width and height.
void JoinSizes(GridContent& content, const GridContent& part, int width, int height) {
  for (const SizeSpan& span : part.rowHeights)
    AddSpan(content.rowHeights, {span.from, span.to, std::max(span.size, height + CellTextOffset)});
  if (part.colWidths.empty()) return;
  // The part's lines overwrite the columns they reach; those after keep
  // what the parts before gave them.
  const int reach = part.colWidths.back().to;
  std::vector<SizeSpan> widths;
  for (const SizeSpan& span : part.colWidths)
    AddSpan(widths, {span.from, span.to, std::max(span.size, width + CellTextOffset)});
  for (const SizeSpan& span : content.colWidths)
    if (span.to > reach) AddSpan(widths, {std::max(span.from, reach), span.to, span.size});
  content.colWidths.swap(widths);
}

// Each part's slice of the block reserved for the cells. The slice is lent
// to the part's store when the part is placed: a store lent one holds a list
// of the blocks up to its last, so only the parts being placed hold one.
void ReserveSlices(GridContent& content, std::vector<Part>& parts, const PartsPlan& plan) {
  std::uint64_t reserve = 0;
  for (Part& part : parts) {
    part.reserveAt = reserve;
    reserve += CellStore::PartBytes(part.firstRow, part.lastRow, part.characters);
  }
  content.cells.ReserveForParts(plan.lines, reserve);
}

// The placed parts' sizes joined in order, and the text's hash from its
// chunks'.
PartsResult JoinParts(GridContent& content, const std::vector<Part>& parts, const PartsPlan& plan,
                      const std::vector<ChunkHash>& hashes) {
  PartsResult result;
  int width = 0, height = 0;
  for (const Part& part : parts) {
    JoinSizes(content, *part.content, width, height);
    width = std::max(width, part.maxWidth);
    height = std::max(height, part.maxHeight);
    content.characterCells = content.characterCells || part.laidOut;
  }
  if (!content.colWidths.empty()) result.longestCells = content.colWidths.back().to - 1;
  if (plan.hashed) {
    ContentHash all(plan.chunkBytes);
    for (const ChunkHash& chunk : hashes) all.AddPiece(chunk.digest, chunk.bytes);
    result.hashBytes = all.Bytes();
    result.hash = all.Digest();
  }
  return result;
}

}  // namespace

std::optional<PartsResult> PlaceInParts(
    GridContent& content, PromptRandomAccess& source, const PartsPlan& plan,
    const OneByteExtents& extents, bool utf8, const std::vector<Utf8RowCells::Measure>& measures,
    const std::function<void(std::uint64_t bytesDone)>& progress) {
  const int threads =
      utf8 ? std::min<int>(plan.threads, static_cast<int>(measures.size())) : plan.threads;
  if (threads < 2 || plan.chunks.size() < 2 || plan.chunkBytes == 0) return std::nullopt;
  std::vector<Part> parts;
  try {
    Workers cutting(threads);
    parts = CutIntoParts(source, plan, cutting);
  } catch (const WouldWait&) {
    return std::nullopt;
  }
  if (parts.size() < 2) return std::nullopt;

  ReserveSlices(content, parts, plan);
  std::vector<ChunkHash> hashes(plan.hashed ? plan.chunks.size() : 0);

  // The bytes of the parts read so far. Whichever thread reads on tells the
  // progress, one at a time, so that a cancel is heard, and the count moves,
  // while any part is still read (the first thread's may end long before).
  std::atomic<std::uint64_t> done{0};
  std::mutex telling;
  const auto tell = [&] {
    if (!progress) return;
    std::unique_lock lock(telling, std::try_to_lock);
    if (lock.owns_lock()) progress(done.load(std::memory_order_relaxed));
  };
  Workers placing(threads);
  const auto place = [&](std::size_t i, int thread) {
    Part& part = parts[i];
    content.cells.LendReserve(part.content->cells, part.reserveAt, part.firstRow, part.lastRow,
                              part.characters);
    const std::uint64_t hashEnd = std::min(source.SizeAtOpen(), part.endChunk * plan.chunkBytes);
    PartSource bytes(source, part.from, part.to, plan.chunkBytes, plan.hashed ? &hashes : nullptr,
                     hashEnd);
    if (plan.hashed) bytes.HashFrom(part.firstChunk * plan.chunkBytes);
    TextFileReader reader;
    reader.OpenSource(bytes);
    std::uint64_t counted = 0;  // of the part's bytes, in `done`
    const auto count = [&](std::uint64_t read) {
      if (read > counted) done.fetch_add(read - counted, std::memory_order_relaxed);
      counted = std::max(counted, read);
      tell();
    };
    reader.SetFillObserver([&](std::uint64_t read) {
      if (placing.Stopping()) throw Stopped{};
      count(read);
    });
    RowPlacer placer(*part.content, extents, part.firstRow, part.lastRow, plan.longest, utf8,
                     utf8 ? measures[static_cast<std::size_t>(thread)] : nullptr);
    reader.ReadLines(placer);
    placer.Finish();
    placer.ApplySizes();
    part.maxWidth = placer.MaxWidth();
    part.maxHeight = placer.MaxHeight();
    part.laidOut = placer.LaidOutCharacters();
    bytes.FinishHash();
    // Its blocks into the content now, so that its own list of them goes.
    content.cells.TakeRows(part.content->cells, part.firstRow, part.lastRow);
    count(part.to - part.from);
  };
  // The blocks the parts placed leave the content again where it is read in
  // order instead.
  const auto inOrder = [&content]() -> std::optional<PartsResult> {
    CellStore empty;
    content.cells.Swap(empty);
    return std::nullopt;
  };
  try {
    placing.Run(parts.size(), place);
  } catch (const WouldWait&) {
    return inOrder();
  }
  if (progress) progress(done.load());
  // A file that has grown since it was opened is read in order, as far as
  // it goes.
  char more;
  if (source.ReadPromptly(&more, 1, source.SizeAtOpen()) != 0) return inOrder();
  source.CheckUnbroken();

  return JoinParts(content, parts, plan, hashes);
}
