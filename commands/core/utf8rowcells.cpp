#include "commands/core/utf8rowcells.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void Utf8RowCells::InitFast() {
  using namespace utf8layout;
  const std::uint8_t* traits = BmpTraits();
  fast_.assign(0x10002, 0);
  for (std::uint32_t c = 0; c < 0x10000; ++c)
    if (!(traits[c] & kJoinsAlone)) fast_[c] = kFree;
  fast_[kNotUtf8] = kFree;  // a lead of four may begin an emoji modifier
  for (std::uint32_t b = 0; b < 0x80; ++b) NoteExtent(b, bytes_.byte[b]);
  if (!bmp_.empty())
    for (std::uint32_t c = 0x80; c < 0x10000; ++c)
      if (bmp_[c] != 0) NoteExtent(c, {int(bmp_[c] >> 16), int(bmp_[c] & 0xFFFF) - 1});
}

void Utf8RowCells::FindAsciiRange(int maxW, int maxH) {
  rangeW_ = maxW;
  rangeH_ = maxH;
  rangeFrom_ = rangeLength_ = 0;
  const std::uint32_t ceiling = std::uint32_t(std::min(maxW, 0x7FFF)) << 16 |
                                std::uint32_t(std::min(maxH, 0x7FF)) << 4 | 0x80008000u;
  int runFrom = 0;
  for (int b = 0; b < 0x80; ++b) {
    const std::uint32_t f = fast_[static_cast<std::uint32_t>(b)];
    const bool fits = (f & kKnown) && ((ceiling - (f & kExtentBits)) & 0x80008000u) == 0x80008000u;
    if (!fits) {
      runFrom = b + 1;
    } else if (b + 1 - runFrom > rangeLength_) {
      rangeFrom_ = runFrom;
      rangeLength_ = b + 1 - runFrom;
    }
  }
}

void Utf8RowCells::NoteExtent(std::uint32_t code, TSize extent) {
  using namespace utf8layout;
  if (fast_.empty()) return;
  const std::uint8_t t = BmpTraits()[code];
  // Extents that do not fit take the path of each cluster.
  if (!(t & kStandsAlone) || extent.cx < 0 || extent.cx > 0x7FFF || extent.cy < 0 ||
      extent.cy > 0x7FF)
    return;
  const bool wide = (t & kColumns) == 2;
  const std::uint32_t first = std::uint32_t(wide ? extent.cx - extent.cx / 2 : extent.cx);
  std::uint32_t v = (fast_[code] & kFree) | kKnown | first << 16 | std::uint32_t(extent.cy) << 4;
  if (wide) v |= kWide | (extent.cx % 2 ? kOdd : 0);
  fast_[code] = v;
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
        NoteExtent(c.code, {int(slot >> 16), int(slot & 0xFFFF) - 1});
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

#if defined(__SSE2__)
namespace {

// Masks of the 16 bytes at q, a bit each.
struct ByteClasses {
  std::uint32_t high, cont, two, three, faulty;
  std::uint32_t inRange;  // in [from, from + length)
};
inline __attribute__((always_inline)) ByteClasses ClassesOf16(const unsigned char* q, __m128i from,
                                                              __m128i lastOfRange) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
  auto bytes = [](int b) { return _mm_set1_epi8(static_cast<char>(b)); };
  auto mask = [](__m128i m) { return static_cast<std::uint32_t>(_mm_movemask_epi8(m)); };
  // (Signed compares: 0x80 to 0xFF are below 0.)
  const __m128i two = _mm_and_si128(_mm_cmpgt_epi8(v, bytes(0xC1)), _mm_cmpgt_epi8(bytes(0xE0), v));
  const __m128i three =
      _mm_and_si128(_mm_cmpgt_epi8(v, bytes(0xDF)), _mm_cmpgt_epi8(bytes(0xF0), v));
  // An overlong form (E0 then 80 to 9F) or a surrogate (ED then A0 to BF).
  const __m128i overlong =
      _mm_and_si128(_mm_cmpeq_epi8(v, bytes(0xE0)), _mm_cmpgt_epi8(bytes(0xA0), next));
  const __m128i surrogate =
      _mm_and_si128(_mm_cmpeq_epi8(v, bytes(0xED)), _mm_cmpgt_epi8(next, bytes(0x9F)));
  const __m128i inRange =
      _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(v, from), lastOfRange), _mm_setzero_si128());
  return {mask(v),
          mask(_mm_cmpeq_epi8(_mm_and_si128(v, bytes(0xC0)), bytes(0x80))),
          mask(two),
          mask(three),
          mask(_mm_or_si128(overlong, surrogate)),
          mask(inRange)};
}

}  // namespace
#endif

std::size_t Utf8RowCells::LayOutCluster(RunningMaxSizer& sizer, std::string_view line,
                                        std::size_t at, int cell, std::size_t& count,
                                        std::size_t& limit) {
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  std::uint32_t* const lengths = lengths_.data();
  // A character that is a cluster by itself and not followed by one that
  // may join it.
  auto codeAt = [&](std::size_t i) {
    const utf8layout::Short c = utf8layout::DecodeShort(p + i, n - i);
    return c.length ? c : utf8layout::Short{p[i] >= 0xF0 && p[i] <= 0xF4 ? kFourByte : kNotUtf8, 1};
  };
  const utf8layout::Short cur = codeAt(at);
  const std::size_t next = at + cur.length;
  const std::uint32_t after = next < n ? codeAt(next).code : kNotUtf8;
  const std::uint32_t f = fast_[cur.code];
  if ((f & kKnown) && (fast_[after] & kFree)) {
    lengths[count++] = static_cast<std::uint32_t>(cur.length);
    const int w = static_cast<int>(f >> 16), h = static_cast<int>(f >> 4 & 0x7FF);
    sizer.AddExtent(cell, w, h);
    if (f & kWide) {
      lengths[count++] = 0;
      sizer.AddExtent(cell + 1, w - static_cast<int>(f >> 3 & 1), h);
    }
    return next;
  }
  // Else utf8proc's cluster, in the text up to where two ASCII bytes meet
  // (the first text after `at` that ends so; kept for the clusters before it).
  auto isAscii = [p](std::size_t i) { return p[i] < 0x80; };
  if (at >= limit) {
    limit = at + 1;
    while (limit < n && !(isAscii(limit - 1) && isAscii(limit))) ++limit;
  }
  const Utf8Cluster c = Utf8ClusterAt(line.substr(0, limit), at);
  lengths[count++] = static_cast<std::uint32_t>(c.length);
  if (c.length == 1) {
    const TSize& e = bytes_.byte[p[at]];
    sizer.AddExtent(cell, e.cx, e.cy);
  } else {
    const TSize e = ExtentOf(line.substr(at, c.length));
    if (c.columns == 2) {
      lengths[count++] = 0;
      sizer.AddExtent(cell, e.cx - e.cx / 2, e.cy);
      sizer.AddExtent(cell + 1, e.cx / 2, e.cy);
    } else {
      sizer.AddExtent(cell, e.cx, e.cy);
    }
  }
  return at + c.length;
}

std::size_t Utf8RowCells::LayOutRun(RunningMaxSizer& sizer, const unsigned char* q,
                                    std::uint32_t end, int cell, std::size_t& count, int& maxW,
                                    int& maxH) {
#if !defined(__SSE2__)
  (void)sizer, (void)q, (void)end, (void)cell, (void)count, (void)maxW, (void)maxH;
  return 0;  // each cluster on its own
#else
  if (maxW != rangeW_ || maxH != rangeH_) FindAsciiRange(maxW, maxH);
  const __m128i from = _mm_set1_epi8(static_cast<char>(rangeFrom_));
  const __m128i lastOfRange = _mm_set1_epi8(static_cast<char>(rangeLength_ - 1));
  std::uint64_t high = 0, cont = 0, two = 0, three = 0, faulty = 0, inRange = 0;
  for (int i = 0; i < 4; ++i) {
    const ByteClasses c = ClassesOf16(q + 16 * i, from, lastOfRange);
    const int at = 16 * i;
    high |= std::uint64_t(c.high) << at;
    cont |= std::uint64_t(c.cont) << at;
    two |= std::uint64_t(c.two) << at;
    three |= std::uint64_t(c.three) << at;
    faulty |= std::uint64_t(c.faulty) << at;
    inRange |= std::uint64_t(c.inRange) << at;
  }
  std::uint64_t leads = ~cont;
  if (end < 64) leads &= (2ull << end) - 1;
  // The last character that begins here ends the run, and needs only be
  // one that joins nothing.
  const std::uint32_t last = 63 - static_cast<std::uint32_t>(__builtin_clzll(leads | 1));
  const std::uint64_t before = (1ull << last) - 1;
  const std::uint64_t upto = before << 1 | 1;  // bits 0 to last
  // Each lead followed by as many continuation bytes as it says, no byte
  // that begins no character, no overlong form or surrogate.
  const std::uint64_t expected = two << 1 | three << 1 | three << 2;
  faulty |= high & ~cont & ~two & ~three;
  if (!(leads & 1) || last == 0 || ((cont ^ expected) & upto) != 0 || (faulty & before) != 0 ||
      (faulty >> last & 1) != 0)
    return 0;
  const std::uint32_t* const fast = fast_.data();
  std::uint32_t* const lengths = lengths_.data();
  // The code of the character at q[i], valid (but for the last: as if).
  auto codeAt = [q](std::uint32_t i) {
    std::uint32_t w;
    std::memcpy(&w, q + i, 4);
    const std::uint32_t b0 = w & 0xFF, b1 = w >> 8 & 0x3F, b2 = w >> 16 & 0x3F;
    const std::uint32_t c2 = (b0 & 0x1F) << 6 | b1;
    const std::uint32_t c3 = (b0 & 0x0F) << 12 | b1 << 6 | b2;
    std::uint32_t c = b0;
    c = b0 >= 0xC0 ? c2 : c;
    c = b0 >= 0xE0 ? c3 : c;
    return c;
  };
  const std::uint32_t ceiling = std::uint32_t(std::min(maxW, 0x7FFF)) << 16 |
                                std::uint32_t(std::min(maxH, 0x7FF)) << 4 | 0x80008000u;
  std::uint32_t traits = ~0u, below = ~0u;
  std::size_t k = count;
  std::uint32_t pos = 0;
  if (rangeLength_ > 0 && (~high & ~inRange & before) == 0) {
    // Its ASCII bytes all of known extents within the maxima (most text):
    // a cell of one byte each, written together, the others in their
    // places among them.
    const __m128i ones = _mm_set1_epi32(1);
    for (std::size_t i = 0; i < 64; i += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lengths + count + i), ones);
    std::uint64_t others = leads & high & before;
    std::uint32_t after = 0;  // the byte after the last character placed
    while (others) {
      pos = static_cast<std::uint32_t>(__builtin_ctzll(others));
      others &= others - 1;
      k += pos - after;  // the ASCII before it
      const std::uint32_t length = 2 + (three >> pos & 1);
      const std::uint32_t f = fast[codeAt(pos)] | (pos == 0 ? kFree : 0);
      traits &= f;
      below &= ceiling - (f & kExtentBits);
      const std::uint32_t wide = f >> 2 & 1;
      lengths[k] = length;
      lengths[k + 1] = 1 - wide;
      k += 1 + wide;
      after = pos + length;
    }
    k += last - after;
    pos = last;
    traits &= fast[codeAt(last)] | kKnown;
  } else {
    std::uint64_t rest = leads & (leads - 1);
    std::uint32_t f = fast[codeAt(0)] | kFree;
    while (rest) {
      const std::uint32_t next = static_cast<std::uint32_t>(__builtin_ctzll(rest));
      rest &= rest - 1;
      const std::uint32_t g = fast[codeAt(next)];
      traits &= f;
      below &= ceiling - (f & kExtentBits);
      lengths[k] = next - pos;
      lengths[k + 1] = 0;
      k += 1 + (f >> 2 & 1);
      pos = next;
      f = g;
    }
    traits &= f | kKnown;
  }
  if ((traits & (kFree | kKnown)) != (kFree | kKnown)) return 0;
  if ((below & 0x80008000u) != 0x80008000u) {
    // A new maximum: each cell to the sizer, in turn.
    std::uint32_t at = 0;
    for (std::size_t i = count; i < k;) {
      const std::uint32_t e = fast[codeAt(at)];
      const int w = static_cast<int>(e >> 16), h = static_cast<int>(e >> 4 & 0x7FF);
      sizer.AddExtent(cell + static_cast<int>(i - count), w, h);
      if (e & kWide)
        sizer.AddExtent(cell + static_cast<int>(i - count) + 1, w - int(e >> 3 & 1), h);
      at += lengths[i];
      i += e & kWide ? 2 : 1;
    }
    maxW = sizer.MaxWidth();
    maxH = sizer.MaxHeight();
  }
  count = k;
  return pos;
#endif
}

std::size_t Utf8RowCells::LayOutPiece(RunningMaxSizer& sizer, std::string_view line,
                                      std::size_t from, int col, std::size_t& count) {
  // Room for a run's cells past the piece's end, overwritten.
  if (lengths_.size() < PieceCells + 72) lengths_.resize(PieceCells + 72);
  if (fast_.empty()) InitFast();
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  count = 0;
  // A cell whose extent raises no maximum has nothing to tell the sizer,
  // but the line's start.
  if (from == 0 && col == 1) sizer.AddExtent(1, 0, 0);
  int maxW = sizer.MaxWidth(), maxH = sizer.MaxHeight();
  auto isAscii = [p](std::size_t i) { return p[i] < 0x80; };
  // The cells are those of the line laid out whole, but that two ASCII
  // bytes are two cells whatever they are (a CR and an LF too).
  std::size_t limit = 0;  // LayOutCluster's
  std::size_t at = from;
  // 64 bytes at a time: their characters as a run (the last, which may
  // go on past them, begins the next run), or, when that fails, one cluster.
  constexpr std::size_t kRunCells = 66;  // a run's cells at most, and one
  while (at < n && count + kRunCells <= PieceCells) {
    std::size_t took;
    const int cell = col + static_cast<int>(count);
    if (at + 67 <= n) {
      took = LayOutRun(sizer, p + at, 64, cell, count, maxW, maxH);
    } else {
      // The line's last bytes, with zeros after them (which join nothing).
      unsigned char tail[128] = {};
      const std::size_t left = n - at;
      std::memcpy(tail, p + at, left);
      took = LayOutRun(sizer, tail, static_cast<std::uint32_t>(std::min<std::size_t>(left, 64)),
                       cell, count, maxW, maxH);
    }
    if (took == 0) {
      at = LayOutCluster(sizer, line, at, cell, count, limit);
      maxW = sizer.MaxWidth();
      maxH = sizer.MaxHeight();
    } else {
      at += took;
    }
  }
  // Near the piece's end, a cluster at a time: a byte amid ASCII may take
  // its last cell; anything else needs room for two.
  while (at < n) {
    const bool amidAscii =
        isAscii(at) && (at + 1 == n || isAscii(at + 1)) && (at == 0 || isAscii(at - 1));
    if (count == PieceCells || (count + 1 >= PieceCells && !amidAscii)) break;
    at = LayOutCluster(sizer, line, at, col + static_cast<int>(count), count, limit);
  }
  return at;
}
