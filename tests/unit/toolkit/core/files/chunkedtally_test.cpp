// The tally in chunks against one reading in order: the counts and the hash
// of the text come out the same whatever the chunks' size, the threads and
// the reads' lengths, at every kind of chunk edge; a read that would wait,
// or a source grown since its open, leaves the pass to a reading in order.
#include "toolkit/core/files/chunkedtally.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/memorysource.h"
#include "toolkit/core/files/contenthash.h"
#include "toolkit/core/files/textfilereader.h"

namespace {

using namespace std::string_literals;

// What one pass found, in a form that compares as a whole. Hashes are comparable only between
// passes with the same chunk size, as the text is hashed by pieces of that size.
struct Counts {
  std::uint64_t lines, characters, longest, textBytes, hash;
  bool operator==(const Counts&) const = default;
};

// The hash is left out, so a failure that prints two identical texts means that only the hashes
// differ.
std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << c.lines << " lines, " << c.characters << " characters, longest " << c.longest << ", "
            << c.textBytes << " text bytes";
}

// One reading in order, its text hashed by pieces of `chunk`.
Counts InOrder(const std::string& bytes, std::uint64_t chunk) {
  // The 7-byte buffer makes the reference reading refill often, mostly at other places than the
  // chunks' edges.
  TextFileReader reader(7);
  reader.SetContentHashing(true, chunk);
  MemorySource source(bytes);
  reader.OpenSource(source);
  TextFileReader::LineTally t;
  reader.TallyLines(t);
  return {t.lines, t.characters, t.longest, reader.TextBytesHashed(), reader.TextHash()};
}

// Returns false and leaves `out` untouched when the chunked pass gives up; the caller must not
// compare `out` then.
bool InChunks(MemorySource& source, std::uint64_t chunk, int threads, Counts& out) {
  ContentHash hash(chunk);
  TextFileReader::LineTally t;
  if (!TallyInChunks(source, {chunk, threads}, t, &hash, nullptr)) return false;
  out = {t.lines, t.characters, t.longest, hash.Bytes(), hash.Digest()};
  return true;
}

// `lines` and `longest` are written by hand; the characters, bytes and hash are checked only
// against InOrder.
struct EdgeCase {
  const char* name;
  std::string bytes;
  std::uint64_t chunk;
  std::uint64_t lines, longest;  // as the line rules give them
};

TEST(ChunkedTally, EveryKindOfChunkEdgeCountsAsOneReadingInOrder) {
  // With chunks of 4, the first text falls into "abc\r", "\ndef" and "\r\n": the CR and its LF lie
  // in different chunks, yet the result is 2 lines, the longest of 3. The literal with Ctrl-Z in
  // chunk 2 is split in two because "\x1aef" would be read as one longer hex escape.
  const std::vector<EdgeCase> cases = {
      {"CR LF split across an edge", "abc\r\ndef\r\n", 4, 2, 3},
      {"CR alone at an edge joins the lines' halves", "ab\rcd\nef", 3, 2, 4},
      {"Ctrl-Z in chunk 2 of 3",
       "ab\ncd\x1a"
       "ef\ngh\n",
       4, 2, 2},
      {"Ctrl-Z right after an edge ends a begun line", "abcd\x1axyz\n", 4, 1, 4},
      {"Ctrl-Z at an edge after an LF", "abc\n\x1a\nxyz\n", 4, 1, 3},
      {"a line across 3 chunks", "0123456789ab\nz\n", 4, 2, 12},
      {"a line across 3 chunks without an end", "x\n0123456789", 4, 2, 10},
      {"empty chunks: only line ends", "ab\n\n\n\n\n\n\n\ncd", 3, 9, 2},
      {"empty chunks: only CRs", "ab\r\r\r\r\r\r\r\rcd\n", 3, 1, 4},
      {"only CRs after the last LF", "ab\n\r\r\r\r\r", 3, 2, 2},
      {"an edge right after an LF", "abc\ndefg\nhij\n", 4, 3, 4},
      {"an edge right after every LF", "abc\nabc\nabc\n", 4, 3, 3},
      {"the longest line's end in another chunk", "a\nbcdefghij\nk", 5, 3, 9},
      {"a chunk of one byte", "a\r\nb\r\n\x1a", 1, 2, 1},
  };
  for (const EdgeCase& c : cases) {
    for (int threads : {1, 2, 3, 8}) {
      MemorySource source(c.bytes, 2);
      Counts got{};
      ASSERT_TRUE(InChunks(source, c.chunk, threads, got)) << c.name;
      const Counts want = InOrder(c.bytes, c.chunk);
      EXPECT_EQ(got, want) << c.name << ", " << threads << " threads";
      // Agreement with InOrder alone would miss a mistake that both readings share, so the counts
      // are also held against the literals.
      EXPECT_EQ(got.lines, c.lines) << c.name;
      EXPECT_EQ(got.longest, c.longest) << c.name;
    }
  }
}

TEST(ChunkedTally, RandomTextsCountAsOneReadingInOrder) {
  std::uint32_t seed = 12345;
  // A linear congruential generator modulo 2^32 with a fixed seed, so each run sees the same
  // texts. The low bits of such a generator repeat after short cycles, hence only the upper 16 are
  // used.
  const auto next = [&] { return seed = seed * 1103515245 + 12345, seed >> 16; };
  const char alphabet[] = {'a', 'b', '\n', '\n', '\r', '\x1a', 'c', '\n'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes(next() % 300, 'x');
    const bool ctrlZ = round % 3 == 0;
    // The first five entries hold no Ctrl-Z, so two rounds in three use their whole text; with all
    // eight, one byte in eight on average would end it.
    for (char& b : bytes) b = alphabet[next() % (ctrlZ ? 8 : 5)];
    const std::uint64_t chunk = 1 + next() % 40;
    MemorySource source(bytes, 1 + next() % 9);
    Counts got{};
    // The thread count cycles through 1 to 4 while Ctrl-Z comes every third round, so every
    // pairing of the two occurs within 12 rounds.
    ASSERT_TRUE(InChunks(source, chunk, 1 + round % 4, got));
    EXPECT_EQ(got, InOrder(bytes, chunk)) << "round " << round;
  }
}

TEST(ChunkedTally, AReadThatWouldWaitOrASourceGrownLeavesItToAReadingInOrder) {
  const std::string bytes = "one\ntwo\nthree\nfour\n";
  Counts got{};
  MemorySource waits(bytes, 3, 10);
  EXPECT_FALSE(InChunks(waits, 4, 3, got)) << "a read would wait";
  MemorySource grown(bytes);
  grown.Append("five\n");
  EXPECT_FALSE(InChunks(grown, 4, 3, got)) << "more than its size at open";
  // The Ctrl-Z is byte 20 of the 20 present before the append, so the text ends inside the size at
  // open and the growth does not matter.
  MemorySource endsEarly(bytes + "\x1a");
  endsEarly.Append("after the text's end\n");
  EXPECT_TRUE(InChunks(endsEarly, 4, 3, got)) << "what follows a Ctrl-Z is never read";
  EXPECT_EQ(got.lines, 4u);
}

// 4001 bytes in chunks of 16 make 251 chunks, so the third progress call throws with most of the
// text still ahead. The exception must reach the caller with its type kept, and `heard` staying at
// 3 shows that no further call follows the throw.
TEST(ChunkedTally, WhatTheProgressThrowsLeavesOnceTheThreadsStopped) {
  MemorySource source(std::string(4000, 'a') + "\n");
  TextFileReader::LineTally t;
  int heard = 0;
  EXPECT_THROW(TallyInChunks(source, {16, 4}, t, nullptr,
                             [&](std::uint64_t) {
                               if (++heard == 3) throw std::runtime_error("cancelled");
                             }),
               std::runtime_error);
  EXPECT_EQ(heard, 3);
}

}  // namespace
