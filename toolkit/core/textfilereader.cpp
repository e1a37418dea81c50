/*
 * Reads text line by line through one buffer, from a file or a source function, dropping CRs and
 * ending at the first Ctrl-Z. Open and OpenSource start from the state Close resets. ReadLine and
 * SkipLine call Fill when the buffer is used up, Segment to find the next piece of the line, and
 * Advance to step past it. Between these steps pos_ <= limit_ <= end_ holds, and crAt_ is the
 * first CR from pos_ on, or limit_ if there is none.
 */
#include "toolkit/core/textfilereader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "toolkit/core/exception.h"

namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char CtrlZ = '\x1a';

std::string Describe(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

// Has nothing to do: its presence alone replaces SIGIO's default action, which would end the
// process. Fill finds a broken lease by asking for it.
void NoteLeaseBreak(int) {}

// Device and inode tell files apart; size and modification time show that the same file was
// changed.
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
  // Only the default action is replaced; a handler or an ignore setting made elsewhere stays.
  if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL) {
    struct sigaction quiet {};
    quiet.sa_handler = NoteLeaseBreak;
    quiet.sa_flags = SA_RESTART;
    sigemptyset(&quiet.sa_mask);
    sigaction(SIGIO, &quiet, nullptr);
  }
}

// At least one byte, because a read into an empty buffer returns 0 and would pass for the end of
// the file.
TextFileReader::TextFileReader(std::size_t bufferSize) : buffer_(bufferSize > 0 ? bufferSize : 1) {}

TextFileReader::~TextFileReader() {
  Close();
}

void TextFileReader::Open(const std::string& path, Lease lease) {
  Close();
  path_ = path;
  // O_NONBLOCK: opening a FIFO without a writer, or a device, must not hang.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw EInOutError(Describe("Cannot open", path, errno));
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    // Saved first, as close may overwrite errno.
    int error = errno;
    ::close(fd);
    throw EInOutError(Describe("Cannot examine", path, error));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw EInOutError("Not a regular file \"" + path + "\"");
  }

  // A read lease is granted only while nobody has the file open for writing; EAGAIN reports such a
  // conflict.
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
  // Set after Close, which clears source_.
  source_ = std::move(source);
}

void TextFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);  // releases the lease too
  fd_ = -1;
  leased_ = false;
  source_ = nullptr;
  identity_ = FileIdentity{};
  pos_ = end_ = limit_ = crAt_ = 0;
  fileEnded_ = textEnded_ = ctrlZ_ = false;
  stop_ = Stop::None;
  line_.clear();
  bytesRead_ = 0;
}

long TextFileReader::ReadSome(char* buffer, std::size_t capacity) {
  // A source follows the rules of read: the number of bytes stored, 0 at the end, negative on
  // failure with the reason in errno.
  if (source_) return source_(buffer, capacity);
  for (;;) {
    ssize_t n = ::read(fd_, buffer, capacity);
    // A signal that arrives before any data is no failure, so the read is repeated.
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

void TextFileReader::Fill() {
  pos_ = end_ = limit_ = crAt_ = 0;
  ctrlZ_ = false;
  if (fileEnded_ || !IsOpen()) {
    // Leaves pos_ equal to end_, which callers take as the end; once set, nothing more is read
    // until the reader is reopened.
    fileEnded_ = true;
    return;
  }
  long n = ReadSome(buffer_.data(), buffer_.size());
  if (n < 0) throw EInOutError(Describe("Cannot read", path_, errno));
  // A source claiming more than it was given room for would send the searches below past the
  // buffer.
  if (static_cast<std::size_t>(n) > buffer_.size()) throw EInOutError("Read overrun " + path_);
  end_ = static_cast<std::size_t>(n);
  if (n == 0) fileEnded_ = true;
  // The text ends at the first Ctrl-Z; nothing after it is looked at.
  limit_ = end_;
  if (const void* z = std::memchr(buffer_.data(), CtrlZ, end_)) {
    limit_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_.data());
    ctrlZ_ = true;
  }
  crAt_ = FindCr(0);
  // A writer that opened the file meanwhile has broken the lease; what comes
  // after may no longer be the file that was opened.
  if (leased_ && fcntl(fd_, F_GETLEASE) != F_RDLCK)
    throw EInOutError("Opened for writing while being read \"" + path_ + "\"");

  // Progress hook.
  bytesRead_ += end_;
  if (fillObserver_ && end_ > 0) fillObserver_(bytesRead_);
}

std::size_t TextFileReader::FindCr(std::size_t from) const {
  const char* base = buffer_.data();
  const void* cr = std::memchr(base + from, CR, limit_ - from);
  return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : limit_;
}

bool TextFileReader::Eof() {
  if (textEnded_) return true;
  // The end shows only by trying to read on, so this may refill the buffer and invalidate a view
  // ReadLine returned. A text ending in LF thus yields no extra empty line.
  if (pos_ == end_) Fill();
  if (pos_ == end_ || (ctrlZ_ && pos_ == limit_)) textEnded_ = true;
  return textEnded_;
}

std::size_t TextFileReader::Segment(bool& endsLine) {
  const char* start = buffer_.data() + pos_;
  std::size_t length = limit_ - pos_;
  // Advance relies on the stop_ set here, so the two go in pairs. With None the piece runs to the
  // buffer's end and the line goes on in the next one.
  stop_ = ctrlZ_ ? Stop::CtrlZ : Stop::None;
  if (const void* lf = std::memchr(start, LF, length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    stop_ = Stop::LineFeed;
  }
  endsLine = stop_ != Stop::None;
  return length;
}

void TextFileReader::Advance(std::size_t segmentLength) {
  pos_ += segmentLength;
  if (stop_ == Stop::LineFeed) ++pos_;
  if (stop_ == Stop::CtrlZ) textEnded_ = true;
  // Searched again only once passed, so a buffer without CRs is scanned for them once, not once
  // per line.
  if (crAt_ < pos_) crAt_ = FindCr(pos_);
}

// The view points into buffer_ or line_ and holds only until the next reading call. An empty line
// and the end look alike; Eof tells them apart.
std::string_view TextFileReader::ReadLine(std::size_t maxLength) {
  line_.clear();
  if (Eof()) return {};
  bool first = true;
  for (;;) {
    if (pos_ == end_) {
      Fill();
      if (pos_ == end_) {  // the end of the file ends the line and the text
        textEnded_ = true;
        break;
      }
    }
    bool endsLine = false;
    const std::size_t length = Segment(endsLine);
    const std::size_t from = pos_;
    const std::size_t to = pos_ + length;
    const char* base = buffer_.data();
    if (first && endsLine && crAt_ + 1 >= to) {
      // The common case: the whole line lies in the buffer, with no CR or
      // only one as its last byte (a CR LF line end, or a CR before Ctrl-Z).
      const std::size_t n = crAt_ + 1 == to ? length - 1 : length;
      if (n > maxLength) throw EInOutError("Line longer than expected in \"" + path_ + "\"");
      Advance(length);
      return std::string_view(base + from, n);
    }
    // From here on parts are gathered in line_; the shortcut above would lose them.
    first = false;
    std::size_t p = from;
    while (p < to) {
      // Copies the stretches between CRs: "a\rb" adds "a", then "b".
      const std::size_t partEnd = std::min(crAt_, to);
      if (line_.size() + (partEnd - p) > maxLength)
        throw EInOutError("Line longer than expected in \"" + path_ + "\"");
      line_.append(base + p, partEnd - p);
      p = partEnd;
      if (crAt_ < to) {  // drop the CR
        p = crAt_ + 1;
        crAt_ = FindCr(p);
      }
    }
    Advance(length);
    if (endsLine) break;
  }
  return line_;
}

// Returns the length ReadLine would give, without copying and without a limit: "a\rb\r\n" has a
// piece of 4 bytes less two CRs, so 2.
std::uint64_t TextFileReader::SkipLine() {
  if (Eof()) return 0;
  std::uint64_t count = 0;
  for (;;) {
    if (pos_ == end_) {
      Fill();
      if (pos_ == end_) {
        textEnded_ = true;
        break;
      }
    }
    bool endsLine = false;
    const std::size_t length = Segment(endsLine);
    const std::size_t to = pos_ + length;
    count += length;
    while (crAt_ < to) {  // CRs are not characters of the line
      --count;
      crAt_ = FindCr(crAt_ + 1);
    }
    Advance(length);
    if (endsLine) break;
  }
  return count;
}
