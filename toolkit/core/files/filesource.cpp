#include "toolkit/core/files/filesource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "toolkit/core/base/exception.h"

namespace {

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

FileSource::FileSource(const std::string& path, Lease lease) : path_(path) {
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

FileSource::~FileSource() {
  readAhead_.reset();
  ::close(fd_);  // releases the lease too
}

FileIdentity FileSource::CurrentIdentity() const {
  struct stat st {};
  if (fstat(fd_, &st) != 0) throw EInOutError(Describe("Cannot examine", path_, errno));
  return IdentityOf(st);
}

std::size_t FileSource::Next(const char*& data, char* scratch, std::size_t capacity,
                             std::size_t spare) {
  if (!readAhead_ && inline_ && ReadInline(data, scratch, capacity)) return Checked(inlineRead_);
  if (!readAhead_) {
    // The thread reads through a descriptor of its own, which outlives
    // this one when it is abandoned; it shares the file offset, set to
    // where the reads here stopped.
    if (lseek(fd_, static_cast<off_t>(offset_), SEEK_SET) < 0)
      throw EInOutError(Describe("Cannot read", path_, errno));
    const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw EInOutError(Describe("Cannot read", path_, errno));
    readAhead_ = std::make_unique<ReadAhead>(fd, capacity, spare);
  }
  int error = 0;
  const long n = readAhead_->Next(data, error, waiter_);
  if (n < 0) throw EInOutError(Describe("Cannot read", path_, error));
  return Checked(static_cast<std::size_t>(n));
}

// What the page cache holds is read at once, here on the caller's thread,
// with no hand-off between threads (whose cost depends on where the system
// puts the two threads: from nothing to more than the read itself). The
// first read that would wait for the file system, and every read after it,
// goes to the read-ahead's thread; so does each read of a file system that
// cannot tell (FUSE), and a read error, which that thread's read reports.
bool FileSource::ReadInline(const char*& data, char* scratch, std::size_t capacity) {
  const long n = ReadPromptly(scratch, capacity, offset_);
  if (n < 0) return false;
  offset_ += static_cast<std::uint64_t>(n);
  inlineRead_ = static_cast<std::size_t>(n);
  data = scratch;
  return true;
}

long FileSource::ReadPromptly(char* into, std::size_t capacity, std::uint64_t offset) {
  iovec to{into, capacity};
  for (;;) {
    const ssize_t n = preadv2(fd_, &to, 1, static_cast<off_t>(offset), RWF_NOWAIT);
    if (n >= 0 || errno != EINTR) return n >= 0 ? static_cast<long>(n) : -1;
  }
}

// A writer that opened the file since the last buffer has broken the lease:
// what comes after may no longer be the file that was opened.
std::size_t FileSource::Checked(std::size_t n) const {
  if (leased_ && fcntl(fd_, F_GETLEASE) != F_RDLCK)
    throw EInOutError("Opened for writing while being read \"" + path_ + "\"");
  return n;
}
