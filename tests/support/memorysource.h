// A file's bytes in memory as a source that also reads at any offset
// promptly (as a file the page cache holds), in reads of at most `piece`
// bytes: for the tally in chunks and a load that takes it. A read that
// reaches `waitsFrom` would wait. No Qt: unit, widget and fuzz tests use it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/core/files/bytesource.h"

class MemorySource : public ByteSource, public PromptRandomAccess {
 public:
  static constexpr std::uint64_t NeverWaits = static_cast<std::uint64_t>(-1);

  explicit MemorySource(std::string bytes, std::size_t piece = 4096,
                        std::uint64_t waitsFrom = NeverWaits)
      : bytes_(std::move(bytes)), piece_(std::max<std::size_t>(piece, 1)), waitsFrom_(waitsFrom) {}

  std::size_t Next(const char*& data, char* scratch, std::size_t capacity, std::size_t) override {
    const std::size_t n = Copy(scratch, capacity, at_);
    at_ += n;
    data = scratch;
    return n;
  }
  std::uint64_t SizeAtOpen() const override { return sizeAtOpen_; }
  long ReadPromptly(char* into, std::size_t capacity, std::uint64_t offset) override {
    if (offset + std::min<std::uint64_t>(capacity, piece_) > waitsFrom_) return -1;
    return static_cast<long>(Copy(into, capacity, offset));
  }
  // The bytes grow after the open (SizeAtOpen stays).
  void Append(const std::string& more) { bytes_ += more; }

 private:
  std::size_t Copy(char* into, std::size_t capacity, std::uint64_t offset) const {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min({capacity, piece_, bytes_.size() - std::size_t(offset)});
    std::copy_n(bytes_.data() + offset, n, into);
    return n;
  }

  std::string bytes_;
  std::size_t piece_;
  std::uint64_t waitsFrom_;
  std::uint64_t sizeAtOpen_ = bytes_.size();
  std::uint64_t at_ = 0;
};
