#include "commands/core/utf8rowcells.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "toolkit/core/text/utf8layout.h"

namespace {

constexpr std::size_t kFirstSlots = 1024;

std::uint64_t KeyOf(std::string_view cell) {
  std::uint64_t key = 0;
  std::memcpy(&key, cell.data(), cell.size());
  return key ^ (std::uint64_t(cell.size()) << 60);
}

std::size_t Hash(std::uint64_t key) {
  return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32);
}

}  // namespace

Utf8RowCells::Utf8RowCells(const OneByteExtents& bytes, Measure measure)
    : bytes_(bytes), measure_(std::move(measure)), slots_(kFirstSlots) {}

void Utf8RowCells::LayOut(std::string_view line) {
  // No more cells than bytes (a wide character has three bytes or more),
  // written through a pointer, without a check of the capacity each.
  if (lengths_.size() < line.size() + 1) lengths_.resize(line.size() + 1);
  std::uint32_t* out = lengths_.data();
  std::uint32_t* const begin = out;
  LayOutUtf8Line(line, [&out](std::size_t, std::size_t length, int columns) {
    *out++ = static_cast<std::uint32_t>(length);
    if (columns == 2) *out++ = 0;
  });
  cells_ = static_cast<std::size_t>(out - begin);
}

TSize Utf8RowCells::ExtentOf(std::string_view cell) {
  if (cell.size() <= 3) {
    const auto* p = reinterpret_cast<const unsigned char*>(cell.data());
    const utf8layout::Short c = utf8layout::DecodeShort(p, cell.size());
    if (c.length == cell.size()) {
      if (bmp_.empty()) bmp_.assign(0x10000, 0);
      std::uint32_t& slot = bmp_[c.code];
      if (slot == 0) {
        const TSize e = measure_(cell);
        slot = std::uint32_t(std::clamp(e.cx, 0, 0x7FFF)) << 16 |
               std::uint32_t(std::clamp(e.cy, 0, 0xFFFE) + 1);
      }
      return {int(slot >> 16), int(slot & 0xFFFF) - 1};
    }
  }
  if (cell.size() > 8) return measure_(cell);
  const std::uint64_t key = KeyOf(cell);
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    if (slots_[i].key == key) return slots_[i].size;
    if (slots_[i].key != 0) continue;
    const TSize size = measure_(cell);
    if (2 * (used_ + 1) > slots_.size()) {  // at most half full: grow, then place
      std::vector<Slot> old(slots_.size() * 2);
      old.swap(slots_);
      mask = slots_.size() - 1;
      for (const Slot& s : old)
        if (s.key != 0) {
          std::size_t k = Hash(s.key) & mask;
          while (slots_[k].key != 0) k = (k + 1) & mask;
          slots_[k] = s;
        }
      i = Hash(key) & mask;
      while (slots_[i].key != 0) i = (i + 1) & mask;
    }
    slots_[i] = {key, size};
    ++used_;
    return size;
  }
}

void Utf8RowCells::Size(RunningMaxSizer& sizer, std::string_view line, int row, int col) {
  SizePiece(sizer, line, Lengths(), col);
  sizer.EndLine(row, col - 1 + static_cast<int>(cells_));
}

void Utf8RowCells::SizePiece(RunningMaxSizer& sizer, std::string_view line,
                             std::span<const std::uint32_t> cells, int col) {
  std::size_t at = 0;
  const std::size_t n = cells.size();
  const std::uint32_t* lengths = cells.data();
  for (std::size_t i = 0; i < n;) {
    if (lengths[i] == 1) {  // one-byte cells, together
      std::size_t k = i;
      while (k < n && lengths[k] == 1) ++k;
      sizer.AddPiece(col, line.substr(at, k - i));
      at += k - i;
      col += int(k - i);
      i = k;
      continue;
    }
    TSize e;
    const auto* p = reinterpret_cast<const unsigned char*>(line.data()) + at;
    const utf8layout::Short c = utf8layout::DecodeShort(p, lengths[i]);
    if (c.length == lengths[i] && !bmp_.empty() && bmp_[c.code] != 0)
      e = {int(bmp_[c.code] >> 16), int(bmp_[c.code] & 0xFFFF) - 1};  // the common case
    else
      e = ExtentOf(line.substr(at, lengths[i]));
    at += lengths[i];
    if (i + 1 < n && lengths[i + 1] == 0) {  // a wide character's two cells
      sizer.AddExtent(col, e.cx - e.cx / 2, e.cy);
      sizer.AddExtent(col + 1, e.cx / 2, e.cy);
      col += 2;
      i += 2;
    } else {
      sizer.AddExtent(col, e.cx, e.cy);
      ++col;
      ++i;
    }
  }
}
