// Where a reader's bytes come from: one reading of a file from its first
// byte to its end, a buffer at a time. The line rules are the reader's
// (textfilereader.h); a source only hands out bytes.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next bytes: sets `data` to them and returns how many, at most
  // `capacity`, 0 at the end. They may lie in `scratch` (which has `capacity`
  // bytes) or in a buffer of the source's own; either way `spare` readable
  // bytes follow them and they stay valid until the next call. A read error
  // throws EInOutError.
  virtual std::size_t Next(const char*& data, char* scratch, std::size_t capacity,
                           std::size_t spare) = 0;
};

// A source whose bytes may also be read at any offset, from several threads
// at once, as long as each read returns at once: a regular file's bytes in
// the page cache. A read that would wait is not made.
class PromptRandomAccess {
 public:
  virtual ~PromptRandomAccess() = default;
  // The source's size when it was opened.
  virtual std::uint64_t SizeAtOpen() const = 0;
  // Reads up to `capacity` bytes at `offset` into `into`: how many, 0 at the
  // end, or -1 where the read would wait or fails (the sequential reading
  // then meets the failure again and reports it).
  virtual long ReadPromptly(char* into, std::size_t capacity, std::uint64_t offset) = 0;
  // Throws EInOutError when what was read may no longer be the source that
  // was opened (a lease broken since).
  virtual void CheckUnbroken() const {}
};
