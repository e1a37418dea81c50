/*
 * Keeps one int per index in blocks of 4096, where a block whose sizes are all alike is a single
 * number and any other has an array. Writes expand a block when a differing size arrives and fold
 * it back when its sizes agree again, so 134217725 equal sizes need just 32768 small blocks. Slots
 * of the last block past the count hold the default size; SetCount relies on this when it grows,
 * and every write stays below the count to keep it.
 */
#include "toolkit/core/grid/sizearray.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kBlockShift = 12;
constexpr int kBlockSize = 1 << kBlockShift;  // indices per block
static_assert(kBlockSize == SizeArray::BlockSize);

// A block of kBlockSize sizes: either all `uniform`, or each in `sizes`.
struct Block {
  // Counts only while `sizes` is null; once the block is expanded this number is stale until a
  // collapse or a whole-block fill sets it again.
  int uniform = 0;
  std::unique_ptr<int[]> sizes;
};

}  // namespace

struct SizeArray::Impl {
  int defaultSize;
  int count = 0;
  std::vector<Block> blocks;

  int& Slot(int index) {
    Block& block = blocks[static_cast<std::size_t>(index >> kBlockShift)];
    return block.sizes[static_cast<std::size_t>(index & (kBlockSize - 1))];
  }
  // Gives the block its own array of sizes, filled with its uniform size.
  void Expand(Block& block) {
    if (block.sizes) return;
    block.sizes = std::make_unique<int[]>(kBlockSize);
    std::fill_n(block.sizes.get(), kBlockSize, block.uniform);
  }
  // Back to one number when all the block's sizes are alike.
  void MaybeCollapse(Block& block) {
    // Stops at the first size that differs from slot 0, so only a block that is alike or nearly so
    // costs a full scan.
    if (!block.sizes) return;
    const int first = block.sizes[0];
    if (std::all_of(block.sizes.get(), block.sizes.get() + kBlockSize,
                    [first](int s) { return s == first; })) {
      block.uniform = first;
      block.sizes.reset();
    }
  }
  // The range is half-open: from == to is accepted, even at the count itself, and the loops of the
  // callers then do nothing.
  void CheckRange(int from, int to) const {
    if (from < 0 || to > count || from > to) throw std::out_of_range("size range out of range");
  }
  void CheckIndex(int index) const {
    if (index < 0 || index >= count) throw std::out_of_range("size index out of range");
  }
};

SizeArray::SizeArray(int defaultSize, int count) : impl_(new Impl{defaultSize, 0, {}}) {
  // The destructor does not run for an object whose constructor throws, so impl_ has to be freed
  // here.
  try {
    SetCount(count);
  } catch (...) {
    delete impl_;
    throw;
  }
}
SizeArray::~SizeArray() {
  delete impl_;
}

int SizeArray::DefaultSize() const {
  return impl_->defaultSize;
}
int SizeArray::Count() const {
  return impl_->count;
}

void SizeArray::SetCount(int count) {
  if (count < 0) throw std::out_of_range("negative size count");
  Impl& d = *impl_;
  if (count == d.count) return;
  // Rounds up to whole blocks: 0 gives 0, 4096 gives 1, 4097 gives 2.
  const std::size_t blocks = (static_cast<std::size_t>(count) + kBlockSize - 1) >> kBlockShift;
  if (count < d.count) {
    d.blocks.resize(blocks);
    // Indices past the count in the last block return to the default, so
    // that a later growth finds them there.
    if (count & (kBlockSize - 1)) {
      Block& last = d.blocks.back();
      if (last.sizes || last.uniform != d.defaultSize) {
        d.Expand(last);
        std::fill(last.sizes.get() + (count & (kBlockSize - 1)), last.sizes.get() + kBlockSize,
                  d.defaultSize);
        d.MaybeCollapse(last);
      }
    }
  } else {
    const std::size_t first = d.blocks.size();
    d.blocks.resize(blocks);
    // The block that was last before needs no work: its slots past the old count already hold the
    // default.
    for (std::size_t i = first; i < blocks; ++i) d.blocks[i].uniform = d.defaultSize;
  }
  d.count = count;
}

int SizeArray::Get(int index) const {
  impl_->CheckIndex(index);
  // Index 5000 lies in block 1 (5000 >> 12) at slot 904 (5000 & 4095).
  const Block& block = impl_->blocks[static_cast<std::size_t>(index >> kBlockShift)];
  return block.sizes ? block.sizes[static_cast<std::size_t>(index & (kBlockSize - 1))]
                     : block.uniform;
}

bool SizeArray::Set(int index, int size) {
  impl_->CheckIndex(index);
  Block& block = impl_->blocks[static_cast<std::size_t>(index >> kBlockShift)];
  if (!block.sizes) {
    if (block.uniform == size) return false;
    impl_->Expand(block);
  }
  int& slot = block.sizes[static_cast<std::size_t>(index & (kBlockSize - 1))];
  if (slot == size) return false;
  slot = size;
  // Sizes set one by one in order, all alike, fold back into one number.
  if ((index & (kBlockSize - 1)) == kBlockSize - 1) impl_->MaybeCollapse(block);
  return true;
}

bool SizeArray::Fill(int from, int to, int size) {
  Impl& d = *impl_;
  d.CheckRange(from, to);
  bool changed = false;
  while (from < to) {
    Block& block = d.blocks[static_cast<std::size_t>(from >> kBlockShift)];
    const int offset = from & (kBlockSize - 1);
    // Filling [4000, 9000) takes slots 4000 to 4095 of block 0, all of block 1 and slots 0 to 807
    // of block 2. As offset is never more than `from`, the sum cannot exceed `to` and so cannot
    // overflow.
    const int end = std::min(kBlockSize, offset + (to - from));
    if (offset == 0 && end == kBlockSize) {
      changed |= block.sizes || block.uniform != size;
      block.sizes.reset();
      block.uniform = size;
    } else if (block.sizes || block.uniform != size) {
      d.Expand(block);
      for (int i = offset; i < end; ++i) {
        changed |= block.sizes[static_cast<std::size_t>(i)] != size;
        block.sizes[static_cast<std::size_t>(i)] = size;
      }
      d.MaybeCollapse(block);
    }
    from += end - offset;
  }
  return changed;
}

std::int64_t SizeArray::Sum(int from, int to) const {
  const Impl& d = *impl_;
  d.CheckRange(from, to);
  // Needs 64 bits: the largest grid at 64 pixels a column is about 2^33 wide. A uniform block adds
  // one product instead of up to 4096 terms.
  std::int64_t sum = 0;
  while (from < to) {
    const Block& block = d.blocks[static_cast<std::size_t>(from >> kBlockShift)];
    const int offset = from & (kBlockSize - 1);
    const int end = std::min(kBlockSize, offset + (to - from));
    if (block.sizes)
      for (int i = offset; i < end; ++i) sum += block.sizes[static_cast<std::size_t>(i)];
    else
      sum += static_cast<std::int64_t>(block.uniform) * (end - offset);
    from += end - offset;
  }
  return sum;
}

std::size_t SizeArray::MemoryUsage() const {
  // Uses the vector's capacity, since shrinking the count does not give its memory back.
  std::size_t bytes = sizeof(Impl) + impl_->blocks.capacity() * sizeof(Block);
  for (const Block& block : impl_->blocks)
    if (block.sizes) bytes += kBlockSize * sizeof(int);
  return bytes;
}

void SizeArray::CopyFrom(const SizeArray& other) {
  const Impl& from = *other.impl_;
  // The copy, default size included, is complete before the old data is deleted, so a failed
  // allocation leaves this array unchanged and copying an array onto itself works.
  auto copy = std::make_unique<Impl>(Impl{from.defaultSize, from.count, {}});
  copy->blocks.resize(from.blocks.size());
  for (std::size_t i = 0; i < from.blocks.size(); ++i) {
    copy->blocks[i].uniform = from.blocks[i].uniform;
    if (from.blocks[i].sizes) {
      copy->blocks[i].sizes = std::make_unique<int[]>(kBlockSize);
      std::copy_n(from.blocks[i].sizes.get(), kBlockSize, copy->blocks[i].sizes.get());
    }
  }
  delete impl_;
  impl_ = copy.release();
}

void SizeArray::Swap(SizeArray& other) noexcept {
  // Only pointers change hands, so nothing is allocated and references to either SizeArray stay
  // valid.
  std::swap(impl_, other.impl_);
}
