// A 64-bit hash (XXH3) of a stream of bytes, taken as they come: the same
// bytes give the same hash however they are cut into pieces.
#pragma once

#include <cstddef>
#include <cstdint>

struct XXH3_state_s;

class ContentHash {
 public:
  // Throws std::bad_alloc when its state cannot be had.
  ContentHash();
  ~ContentHash();
  ContentHash(const ContentHash&) = delete;
  ContentHash& operator=(const ContentHash&) = delete;

  void Add(const char* data, std::size_t n);
  // Starts again as if nothing had been added.
  void Reset();
  std::uint64_t Digest() const;
  std::uint64_t Bytes() const { return bytes_; }

 private:
  XXH3_state_s* state_;
  std::uint64_t bytes_ = 0;
};
