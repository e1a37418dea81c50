/*
 * Feeds bytes to a running XXH3 state and, when a piece size is set, ends that state at each
 * piece's end and feeds its digest to a second state, from which the final hash is taken.
 */
#include "toolkit/core/files/contenthash.h"

#include <xxhash.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

struct FreeState {
  void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

void AddDigest(XXH3_state_t* pieces, std::uint64_t digest) {
  XXH3_64bits_update(pieces, &digest, sizeof digest);
}

}  // namespace

ContentHash::ContentHash(std::uint64_t pieceBytes)
    : state_(XXH3_createState()), pieceBytes_(pieceBytes) {
  if (!state_) throw std::bad_alloc();
  if (pieceBytes_ != NoPieces && !(pieces_ = XXH3_createState())) {
    // The destructor does not run when the constructor throws, so the first state is freed here.
    XXH3_freeState(state_);
    throw std::bad_alloc();
  }
  Reset();
}

ContentHash::~ContentHash() {
  XXH3_freeState(state_);
  if (pieces_) XXH3_freeState(pieces_);
}

void ContentHash::Add(const char* data, std::size_t n) {
  while (n > 0) {
    std::size_t take = n;
    if (pieces_)
      take = static_cast<std::size_t>(std::min<std::uint64_t>(n, pieceBytes_ - inPiece_));
    XXH3_64bits_update(state_, data, take);
    bytes_ += take;
    inPiece_ += take;
    data += take;
    n -= take;
    // A full piece is closed at once, not at the next byte, so Digest finds no empty piece on an
    // exact boundary. With pieces of 4, ten bytes close two and leave 2 bytes open.
    if (pieces_ && inPiece_ == pieceBytes_) {
      AddDigest(pieces_, XXH3_64bits_digest(state_));
      XXH3_64bits_reset(state_);
      inPiece_ = 0;
    }
  }
}

void ContentHash::AddPiece(std::uint64_t digest, std::uint64_t bytes) {
  // Add never closes an empty piece, so counting one here would change the hash.
  if (bytes == 0) return;
  AddDigest(pieces_, digest);
  bytes_ += bytes;
}

void ContentHash::Reset() {
  XXH3_64bits_reset(state_);
  if (pieces_) XXH3_64bits_reset(pieces_);
  bytes_ = inPiece_ = 0;
}

std::uint64_t ContentHash::Digest() const {
  if (!pieces_) return XXH3_64bits_digest(state_);
  // The current piece, when it has begun, counts as the last.
  if (inPiece_ == 0) return XXH3_64bits_digest(pieces_);
  std::unique_ptr<XXH3_state_t, FreeState> all(XXH3_createState());
  if (!all) throw std::bad_alloc();
  // Working on a copy leaves pieces_ as it was, so more bytes can be added after a Digest.
  XXH3_copyState(all.get(), pieces_);
  AddDigest(all.get(), XXH3_64bits_digest(state_));
  return XXH3_64bits_digest(all.get());
}
