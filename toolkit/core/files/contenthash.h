// A 64-bit hash (XXH3) of a stream of bytes, taken as they come: the same
// bytes give the same hash however they are cut into pieces.
//
// With a piece size, the stream is hashed in pieces of that many bytes (the
// last one shorter), and the hash is that of the pieces' hashes in order:
// so pieces hashed apart, on other threads, join into the hash the stream
// taken in order gives (AddPiece).
#pragma once

#include <cstddef>
#include <cstdint>

struct XXH3_state_s;

class ContentHash {
 public:
  static constexpr std::uint64_t NoPieces = 0;

  // Throws std::bad_alloc when its state cannot be had.
  explicit ContentHash(std::uint64_t pieceBytes = NoPieces);
  ~ContentHash();
  ContentHash(const ContentHash&) = delete;
  ContentHash& operator=(const ContentHash&) = delete;

  void Add(const char* data, std::size_t n);
  // A piece hashed apart (the Digest of a ContentHash without pieces of its
  // `bytes`), for a hash with pieces where the stream is at a piece's start:
  // a whole piece, or the last, shorter one.
  void AddPiece(std::uint64_t digest, std::uint64_t bytes);
  // Starts again as if nothing had been added.
  void Reset();
  std::uint64_t Digest() const;
  std::uint64_t Bytes() const { return bytes_; }

 private:
  XXH3_state_s* state_;             // the bytes, or those of the current piece
  XXH3_state_s* pieces_ = nullptr;  // the hashes of the pieces before it
  std::uint64_t pieceBytes_;
  std::uint64_t bytes_ = 0;
  std::uint64_t inPiece_ = 0;  // bytes of the current piece
};
