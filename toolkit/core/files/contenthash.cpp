#include "toolkit/core/files/contenthash.h"

#include <xxhash.h>

#include <new>

ContentHash::ContentHash() : state_(XXH3_createState()) {
  if (!state_) throw std::bad_alloc();
  XXH3_64bits_reset(state_);
}

ContentHash::~ContentHash() {
  XXH3_freeState(state_);
}

void ContentHash::Add(const char* data, std::size_t n) {
  if (n == 0) return;
  XXH3_64bits_update(state_, data, n);
  bytes_ += n;
}

void ContentHash::Reset() {
  XXH3_64bits_reset(state_);
  bytes_ = 0;
}

std::uint64_t ContentHash::Digest() const {
  return XXH3_64bits_digest(state_);
}
