// A text file opened for one reading pass: the open itself (only an existing
// regular file, read-only, without blocking on FIFOs or devices), the read
// lease where the system grants one, the file's identity, and its bytes:
// what the page cache holds read at once on the caller's thread, and from
// the first read that would wait on, a few buffers ahead on a thread of its
// own (ReadAhead).
//
// With a lease, a file that another process has open for writing is
// refused, and a writer that opens it while it is read ends the reading
// with an error. Every failure is an EInOutError. Every call, the open and
// the close included, may wait as long as the file system does: a caller
// that must not wait runs the source on a thread of its own.
//
// A lease break is signalled with SIGIO, whose default action ends the
// process: a program that opens files calls KeepLeaseBreakSignalHarmless
// once at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/core/files/bytesource.h"
#include "toolkit/core/files/readahead.h"

// What identifies one version of a file: a file replaced, grown, shrunk or
// rewritten in between gives another identity (a rewrite of the same size
// within one tick of the system's file clock, a few milliseconds, does not).
// The change time is left out: a rename, a link, an unlink or a chmod sets
// it on a file whose bytes stay as they were.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtimeSec = 0;
  std::int64_t mtimeNsec = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Makes SIGIO harmless for the process, unless someone has installed a
// handler of their own: the source notices a lease break by asking for the
// lease state, so the signal itself need do nothing. A process-wide setting,
// made once at start-up.
void KeepLeaseBreakSignalHarmless();

class FileSource : public ByteSource, public PromptRandomAccess {
 public:
  // Whether Open asks for a read lease.
  enum class Lease { IfGranted, None };

  // Opens the file at `path`. Throws EInOutError when it does not exist,
  // cannot be opened, is not a regular file, or is open for writing
  // elsewhere (where leases work). Lease::None reads as on a file system
  // without leases (for tests of that case).
  explicit FileSource(const std::string& path, Lease lease = Lease::IfGranted);
  // Closes the file, which releases the lease; a read still in progress is
  // abandoned (its thread closes its own descriptor when the read returns).
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // The file as it was when opened.
  const FileIdentity& Identity() const { return identity_; }
  // The open file as it is now; throws EInOutError when the system cannot
  // tell.
  FileIdentity CurrentIdentity() const;
  bool HasLease() const { return leased_; }

  // While no buffer is ready the source waits through `waiter`, or else
  // blocks.
  void SetReadWaiter(ReadWaiter* waiter) { waiter_ = waiter; }
  // Whether what the page cache holds is read on the caller's thread (on
  // by default) or every read goes to the read-ahead's thread.
  void SetPromptReadsHere(bool on) { inline_ = on; }

  // Throws also when a writer has broken the lease since the last buffer:
  // what comes after may no longer be the file that was opened.
  std::size_t Next(const char*& data, char* scratch, std::size_t capacity,
                   std::size_t spare) override;

  // From the page cache only (RWF_NOWAIT), at any offset, on any thread.
  std::uint64_t SizeAtOpen() const override { return SizeOf(identity_); }
  long ReadPromptly(char* into, std::size_t capacity, std::uint64_t offset) override;
  void CheckUnbroken() const override { Checked(0); }

 private:
  static std::uint64_t SizeOf(const FileIdentity& identity) {
    return identity.size > 0 ? static_cast<std::uint64_t>(identity.size) : 0;
  }
  bool ReadInline(const char*& data, char* scratch, std::size_t capacity);
  std::size_t Checked(std::size_t n) const;

  std::string path_;
  int fd_ = -1;
  bool leased_ = false;
  FileIdentity identity_;
  bool inline_ = true;
  std::uint64_t offset_ = 0;    // of the next read made here
  std::size_t inlineRead_ = 0;  // the bytes it read
  std::unique_ptr<ReadAhead> readAhead_;
  ReadWaiter* waiter_ = nullptr;
};
