#include "toolkit/core/files/filesource.h"

#include <fcntl.h>
#include <sys/stat.h>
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

std::size_t FileSource::Next(const char*& data, char*, std::size_t capacity, std::size_t spare) {
  if (!readAhead_) {
    // The thread reads through a descriptor of its own, which outlives
    // this one when it is abandoned.
    const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw EInOutError(Describe("Cannot read", path_, errno));
    readAhead_ = std::make_unique<ReadAhead>(fd, capacity, spare);
  }
  int error = 0;
  const long n = readAhead_->Next(data, error, waiter_);
  if (n < 0) throw EInOutError(Describe("Cannot read", path_, error));
  if (leased_ && fcntl(fd_, F_GETLEASE) != F_RDLCK)
    throw EInOutError("Opened for writing while being read \"" + path_ + "\"");
  return static_cast<std::size_t>(n);
}
