#include "commands/core/fileload.h"

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "commands/core/loadmemory.h"
#include "commands/core/placeinparts.h"
#include "commands/core/rowplacer.h"
#include "toolkit/core/base/exception.h"
#include "toolkit/core/files/chunkedtally.h"
#include "toolkit/core/files/contenthash.h"
#include "toolkit/core/files/loadprogress.h"
#include "toolkit/core/files/readahead.h"
#include "toolkit/core/files/textfilereader.h"
#include "toolkit/core/grid/gridlimits.h"

namespace {

// How often the first pass compares what it has counted with the memory.
constexpr std::uint64_t MemoryCheckBytes = 16 << 20;

// The count a grid needs for n lines (or characters) and one more: n + 2.
// Throws the grid's own error for a count it refuses.
int CountFor(std::uint64_t n) {
  if (n > static_cast<std::uint64_t>(GridMaxCount - 2))
    throw EInvalidGridOperation("Grid too large for operation");
  return static_cast<int>(n + 2);
}

std::uint64_t SizeOf(const FileIdentity& identity) {
  return identity.size > 0 ? static_cast<std::uint64_t>(identity.size) : 0;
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

// Waits for the reader's next buffer through the progress; a cancel there
// cancels the load.
class ProgressWaiter : public ReadWaiter {
 public:
  ProgressWaiter(LoadProgress& progress, const TextFileReader& reader, const int& pass,
                 const std::uint64_t& size)
      : progress_(progress), reader_(reader), pass_(pass), size_(size) {}
  void Wait(const std::function<bool()>& ready) override {
    if (!progress_.WaitForRead(pass_, reader_.BytesRead(), size_, ready))
      throw ELoadCancelled("Load cancelled");
  }
  void Wake() override { progress_.Wake(); }

 private:
  LoadProgress& progress_;
  const TextFileReader& reader_;
  const int& pass_;
  const std::uint64_t& size_;
};

// One load of one file into one content, its steps run in order by Run.
// The arguments outlive it (it lives in BuildGridFromFile's call).
class FileLoad {
 public:
  FileLoad(GridContent& content, const std::string& path, const LoadSettings& settings,
           LoadProgress* progress)
      : content_(content), path_(path), settings_(settings), progress_(progress) {
    if (progress_ && progress_->WaitsForReads()) {
      waiter_.emplace(*progress_, reader_, pass_, size_);
      reader_.SetReadWaiter(&*waiter_);
    }
  }

  void Run() {
    OpenFirstPass();
    const FileShape shape = MeasurePass();
    // Before the store grows: a file the memory cannot hold is refused.
    ThrowIfTooLarge(LoadMemoryNeed(shape));
    OpenSecondPass();
    const int cols = CountFor(shape.longest), rows = CountFor(shape.lines);
    // The cells' memory in one piece (PlacePass takes it); what is not used
    // is let go of at the end, however the load ends.
    struct Release {
      CellStore& cells;
      ~Release() { cells.ReserveForAppend(0, 0); }
    } release{content_.cells};
    const int cells = PlacePass(shape);
    CheckUnchanged();
    reader_.Close();
    // In the UTF-8 layout a line takes fewer cells than it has bytes.
    content_.colCount = settings_.utf8Layout ? CountFor(static_cast<std::uint64_t>(cells)) : cols;
    content_.rowCount = rows;
  }

 private:
  // A file whose size already shows that its characters cannot fit is not
  // read at all (a huge sparse file, say).
  void OpenFirstPass() {
    settings_.open(reader_, path_);
    size_ = SizeOf(reader_.Identity());
    ThrowIfTooLarge(CellMemoryNeed(size_));
    // Without a lease a writer goes unseen, and one that keeps the size and
    // sets the time stamp back leaves the identity as it was: the text of
    // the two passes is compared instead.
    compareContent_ = !reader_.HasLease();
    reader_.SetContentHashing(compareContent_, settings_.chunkBytes);
  }

  // The lines, the longest line and the characters in all. Every
  // MemoryCheckBytes the shape so far, the line being read included, is
  // held against the memory, so a file that grows without end stops in time.
  FileShape MeasurePass() {
    pass_ = 1;
    identity_ = reader_.Identity();
    if (auto shape = MeasureInChunks()) return *shape;
    TextFileReader::LineTally tally;
    std::uint64_t readBefore = 0;  // bytes read before the buffer just filled
    std::uint64_t nextCheck = MemoryCheckBytes;
    ObservedPass observed(reader_, [&](std::uint64_t bytesRead) {
      if (bytesRead >= nextCheck) {
        nextCheck = bytesRead + MemoryCheckBytes;
        // The line being read holds at least the bytes read since the last
        // line end up to this buffer (its CRs counted as characters).
        const std::uint64_t partial =
            readBefore > tally.readAtLineEnd ? readBefore - tally.readAtLineEnd : 0;
        FileShape soFar{tally.lines, tally.characters + partial, std::max(tally.longest, partial)};
        ThrowIfTooLarge(LoadMemoryNeed(soFar));
      }
      readBefore = bytesRead;
      BufferFilled(1, bytesRead);
    });
    reader_.TallyLines(tally);
    firstBytes_ = reader_.TextBytesHashed();
    firstHash_ = reader_.TextHash();
    return FileShape{tally.lines, tally.characters, tally.longest};
  }

  // The first pass in chunks on several threads, where the page cache holds
  // the file; nothing where it does not.
  std::optional<FileShape> MeasureInChunks() {
    PromptRandomAccess* source = reader_.RandomAccess();
    if (!source || settings_.threads < 2 || source->SizeAtOpen() < 2 * settings_.chunkBytes)
      return std::nullopt;
    std::optional<ContentHash> hash;
    if (compareContent_) hash.emplace(settings_.chunkBytes);
    TextFileReader::LineTally tally;
    if (!TallyInChunks(
            *source, {settings_.chunkBytes, settings_.threads}, tally, hash ? &*hash : nullptr,
            [&](std::uint64_t done) { BufferFilled(1, done); }, &chunkLines_))
      return std::nullopt;
    inChunks_ = true;
    firstBytes_ = hash ? hash->Bytes() : 0;
    firstHash_ = hash ? hash->Digest() : 0;
    return FileShape{tally.lines, tally.characters, tally.longest};
  }

  // The file again from its first byte: it must be the one counted.
  void OpenSecondPass() {
    reader_.Close();
    reader_.SetPromptReadsHere(false);
    settings_.open(reader_, path_);
    if (!(reader_.Identity() == identity_))
      throw EInOutError("\"" + path_ + "\" changed between the two passes");
  }

  // Each line into its row from column 1, sized as it arrives; returns the
  // cells of the longest line.
  int PlacePass(const FileShape& shape) {
    pass_ = 2;
    if (auto parts = PlaceInParts(shape)) {
      partsHash_ = {parts->hashBytes, parts->hash};
      return parts->longestCells;
    }
    content_.cells.ReserveForAppend(static_cast<int>(shape.lines), shape.bytes);
    ObservedPass observed(reader_, [&](std::uint64_t bytesRead) { BufferFilled(2, bytesRead); });
    RowPlacer placer(content_, settings_.extents, static_cast<int>(shape.lines),
                     static_cast<int>(shape.longest), settings_.utf8Layout, settings_.measure);
    reader_.ReadLines(placer);
    placer.Finish();
    placer.ApplySizes();
    content_.characterCells = placer.LaidOutCharacters();
    return placer.LongestCells();
  }

  // The second pass in parts where the first went in chunks; nothing where
  // it cannot go so.
  std::optional<PartsResult> PlaceInParts(const FileShape& shape) {
    PromptRandomAccess* source = reader_.RandomAccess();
    if (!inChunks_ || chunkLines_.empty() || !source) return std::nullopt;
    PartsPlan plan{settings_.chunkBytes,
                   chunkLines_,
                   static_cast<int>(shape.lines),
                   static_cast<int>(shape.longest),
                   settings_.threads,
                   compareContent_};
    std::vector<Utf8RowCells::Measure> measures;
    if (settings_.utf8Layout) {
      measures.push_back(settings_.measure);
      measures.insert(measures.end(), settings_.helperMeasures.begin(),
                      settings_.helperMeasures.end());
    }
    return ::PlaceInParts(content_, *source, plan, settings_.extents, settings_.utf8Layout,
                          measures, [&](std::uint64_t done) { BufferFilled(2, done); });
  }

  // Where the system grants no lease, a writer goes unnoticed while the file
  // is read: a file changed in the meantime shows in its identity, or in a
  // text that differs from the first pass's.
  void CheckUnchanged() {
    const auto [bytes, hash] =
        partsHash_ ? *partsHash_ : std::pair{reader_.TextBytesHashed(), reader_.TextHash()};
    if (!(reader_.CurrentIdentity() == identity_) ||
        (compareContent_ && (bytes != firstBytes_ || hash != firstHash_)))
      throw EInOutError("\"" + path_ + "\" changed while it was read");
  }

  // After each buffer the reader fills in `pass` (1 or 2), `bytesRead` of the
  // pass in all: the progress hears of it, and its false cancels.
  void BufferFilled(int pass, std::uint64_t bytesRead) {
    if (progress_ && !progress_->Continue(pass, bytesRead, size_))
      throw ELoadCancelled("Load cancelled");
  }

  void ThrowIfTooLarge(std::uint64_t need) const {
    if (!settings_.availableMemory) return;
    if (auto available = settings_.availableMemory(); available && !FitsInMemory(need, *available))
      throw EOutOfResources("Not enough memory to load \"" + path_ + "\"");
  }

  GridContent& content_;
  const std::string& path_;
  const LoadSettings& settings_;
  LoadProgress* progress_;
  TextFileReader reader_;
  int pass_ = 1;
  std::uint64_t size_ = 0;  // the file's size when the load began
  std::optional<ProgressWaiter> waiter_;
  FileIdentity identity_;  // the file the first pass counted
  // Without a lease: the first pass's text, to compare the second's with.
  bool compareContent_ = false;
  std::uint64_t firstBytes_ = 0;
  std::uint64_t firstHash_ = 0;
  // The first pass in chunks, and where lines begin in them.
  bool inChunks_ = false;
  std::vector<ChunkLines> chunkLines_;
  // The text's bytes and hash of a second pass in parts.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> partsHash_;
};

}  // namespace

void OpenTextFile(TextFileReader& reader, const std::string& path) {
  reader.Open(path);
}

int LoadThreads() {
  // The cores the process may run on (taskset), not all the machine has.
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const int count = sched_getaffinity(0, sizeof cores, &cores) == 0
                        ? CPU_COUNT(&cores)
                        : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(count, 1, 4);
}

std::optional<std::uint64_t> SystemMemory() {
  return AvailableMemory();
}

void BuildGridFromFile(GridContent& content, const std::string& path, const LoadSettings& settings,
                       LoadProgress* progress) {
  FileLoad(content, path, settings, progress).Run();
}
