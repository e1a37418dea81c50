// Where a reader's bytes come from: one reading of a file from its first
// byte to its end, a buffer at a time. The line rules are the reader's
// (textfilereader.h); a source only hands out bytes.
#pragma once

#include <cstddef>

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
