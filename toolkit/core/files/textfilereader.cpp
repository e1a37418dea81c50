#include "toolkit/core/files/textfilereader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

#include "toolkit/core/shell/exception.h"

namespace {

constexpr char CtrlZ = '\x1a';

std::string Describe(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

void NoteLeaseBreak(int) {}

FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::int64_t>(st.st_size),
                      static_cast<std::int64_t>(st.st_mtim.tv_sec),
                      static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

void KeepLeaseBreakSignalHarmless() {
  struct sigaction current {};
  if (sigaction(SIGIO, nullptr, &current) != 0) return;
  if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL) {
    struct sigaction quiet {};
    quiet.sa_handler = NoteLeaseBreak;
    quiet.sa_flags = SA_RESTART;
    sigemptyset(&quiet.sa_mask);
    sigaction(SIGIO, &quiet, nullptr);
  }
}

TextFileReader::TextFileReader(std::size_t bufferSize)
    : buffer_((bufferSize > 0 ? bufferSize : 1) + kScanBytes),
      data_(buffer_.data()),
      bufferSize_(bufferSize > 0 ? bufferSize : 1) {}

TextFileReader::~TextFileReader() {
  Close();
  SetContentHashing(false);
}

void TextFileReader::SetContentHashing(bool on) {
  if (on && !hash_) {
    hash_ = XXH3_createState();
    if (!hash_) throw std::bad_alloc();
    XXH3_64bits_reset(hash_);
  } else if (!on && hash_) {
    XXH3_freeState(hash_);
    hash_ = nullptr;
  }
}

std::uint64_t TextFileReader::ContentHash() const {
  return hash_ ? XXH3_64bits_digest(hash_) : 0;
}

void TextFileReader::Open(const std::string& path, Lease lease) {
  Close();
  path_ = path;
  // O_NONBLOCK: opening a FIFO without a writer, or a device, must not hang.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw EInOutError(Describe("Cannot open", path, errno));
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    throw EInOutError(Describe("Cannot examine", path, error));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw EInOutError("Not a regular file \"" + path + "\"");
  }

  if (lease == Lease::IfGranted && fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    leased_ = true;
  } else if (lease == Lease::IfGranted && errno == EAGAIN) {
    ::close(fd);
    throw EInOutError("Open for writing elsewhere \"" + path + "\"");
  }
  // Any other refusal (not the file's owner, a file system without leases)
  // means reading without a lease.

  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  identity_ = IdentityOf(st);
  fd_ = fd;
}

FileIdentity TextFileReader::CurrentIdentity() const {
  if (fd_ < 0) return identity_;
  struct stat st {};
  if (fstat(fd_, &st) != 0) throw EInOutError(Describe("Cannot examine", path_, errno));
  return IdentityOf(st);
}

void TextFileReader::OpenSource(ReadFunction source) {
  Close();
  path_ = "(source)";
  source_ = std::move(source);
}

void TextFileReader::Close() {
  // A read still in progress is abandoned; its thread closes its own
  // descriptor, and with it the lease, when the read returns.
  readAhead_.reset();
  data_ = buffer_.data();
  if (fd_ >= 0) ::close(fd_);  // releases the lease too
  fd_ = -1;
  leased_ = false;
  source_ = nullptr;
  identity_ = FileIdentity{};
  pos_ = end_ = 0;
  fileEnded_ = textEnded_ = lineStarted_ = false;
  line_.clear();
  bytesRead_ = 0;
  if (hash_) XXH3_64bits_reset(hash_);
}

long TextFileReader::ReadSome(char* buffer, std::size_t capacity) {
  if (source_) {
    data_ = buffer;
    return source_(buffer, capacity);
  }
  if (!readAhead_) {
    // The thread reads through a descriptor of its own, which outlives
    // this one when it is abandoned.
    const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return -1;
    readAhead_ = std::make_unique<ReadAhead>(fd, bufferSize_, kScanBytes);
  }
  int error = 0;
  const long n = readAhead_->Next(data_, error, waiter_);
  if (n < 0) errno = error;
  return n;
}

void TextFileReader::Fill() {
  pos_ = end_ = 0;
  if (fileEnded_ || !IsOpen()) {
    fileEnded_ = true;
    return;
  }
  long n = ReadSome(buffer_.data(), bufferSize_);
  if (n < 0) throw EInOutError(Describe("Cannot read", path_, errno));
  if (static_cast<std::size_t>(n) > bufferSize_) throw EInOutError("Read overrun " + path_);
  end_ = static_cast<std::size_t>(n);
  if (n == 0) fileEnded_ = true;
  // A writer that opened the file meanwhile has broken the lease; what comes
  // after may no longer be the file that was opened.
  if (leased_ && fcntl(fd_, F_GETLEASE) != F_RDLCK)
    throw EInOutError("Opened for writing while being read \"" + path_ + "\"");

  if (hash_) XXH3_64bits_update(hash_, data_, end_);

  // Progress hook.
  bytesRead_ += end_;
  if (fillObserver_ && end_ > 0) fillObserver_(bytesRead_);
}

void TextFileReader::ThrowTooLong() const {
  throw EInOutError("Line longer than expected in \"" + path_ + "\"");
}

bool TextFileReader::Eof() {
  if (textEnded_) return true;
  if (pos_ == end_) Fill();
  if (pos_ == end_ || data_[pos_] == CtrlZ) textEnded_ = true;
  return textEnded_;
}

std::string_view TextFileReader::ReadLine(std::size_t maxLength) {
  line_.clear();
  struct Collect {
    TextFileReader& reader;
    std::size_t maxLength;
    void Piece(std::string_view piece) {
      if (piece.size() > maxLength - reader.line_.size()) reader.ThrowTooLong();
      reader.line_.append(piece);
    }
    void LineEnd() {}
  } collect{*this, maxLength};
  if (!Eof()) Scan(collect, true);
  return line_;
}

void TextFileReader::TallyLines(LineTally& tally) {
  Tally sink{*this, tally};
  ReadLines(sink);
}

namespace {

// Whether `bits` has a run of at least n set bits (n from 1 to 64).
bool HasRun(std::uint64_t bits, int n) {
  // After each step bit i stands for bits i to i + have - 1.
  for (int have = 1; have < n && bits;) {
    const int step = std::min(have, n - have);
    bits &= bits >> step;
    have += step;
  }
  return bits != 0;
}

}  // namespace

std::size_t TextFileReader::Tally::LineEnds(std::size_t start, std::size_t at, std::uint64_t lf) {
  const int first = __builtin_ctzll(lf);
  const int last = 63 - __builtin_clzll(lf);
  const int count = __builtin_popcountll(lf);
  // The line being read ends at the first line end.
  tally.current += at + static_cast<std::size_t>(first) - start;
  tally.longest = std::max(tally.longest, tally.current);
  tally.characters += tally.current;
  tally.current = 0;
  // The lines between the first and the last line end: their characters are
  // the bytes between, less the line ends; a new longest line among them is
  // a run of more bytes than the longest so far without a line end.
  if (count > 1) {
    tally.characters += static_cast<std::uint64_t>(last - first + 1 - count);
    const std::uint64_t between =
        ~lf & (((std::uint64_t{1} << last) - 1) & ~((std::uint64_t{2} << first) - 1));
    if (tally.longest < 62 && HasRun(between, static_cast<int>(tally.longest) + 1)) {
      int from = first;  // the line end before the next line
      for (std::uint64_t rest = lf & (lf - 1); rest; rest &= rest - 1) {
        const int q = __builtin_ctzll(rest);
        tally.longest = std::max(tally.longest, static_cast<std::uint64_t>(q - from - 1));
        from = q;
      }
    }
  }
  tally.lines += static_cast<std::uint64_t>(count);
  tally.readAtLineEnd = reader.BytesRead();
  return at + static_cast<std::size_t>(last) + 1;
}

std::uint64_t TextFileReader::SkipLine() {
  struct Count {
    std::uint64_t length = 0;
    void Piece(std::string_view piece) { length += piece.size(); }
    void LineEnd() {}
  } count;
  if (!Eof()) Scan(count, true);
  return count.length;
}
