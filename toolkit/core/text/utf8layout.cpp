#include "toolkit/core/text/utf8layout.h"

#include <utf8proc.h>

#include <array>

namespace {

// The character at line[at] as RFC 3629 has it (no overlong form, no
// surrogate, nothing above U+10FFFF); length 0 when the bytes there are none.
struct Decoded {
  char32_t code = 0;
  std::size_t length = 0;
};

Decoded DecodeAt(std::string_view line, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(line.data()) + at;
  const std::size_t left = line.size() - at;
  const unsigned char b = p[0];
  if (b < 0x80) return {b, 1};
  auto cont = [&](std::size_t k) { return k < left && (p[k] & 0xC0) == 0x80; };
  if (b >= 0xC2 && b <= 0xDF) {
    if (!cont(1)) return {};
    return {char32_t((b & 0x1F) << 6 | (p[1] & 0x3F)), 2};
  }
  if (b >= 0xE0 && b <= 0xEF) {
    if (!cont(1) || !cont(2)) return {};
    const char32_t c = char32_t((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return {};
    return {c, 3};
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return {};
    const char32_t c =
        char32_t((b & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F));
    if (c < 0x10000 || c > 0x10FFFF) return {};
    return {c, 4};
  }
  return {};
}

// utf8proc's width (bits 0 to 1) and grapheme break class (bits 2 to 7) of
// each character of the Basic Multilingual Plane, looked up once: utf8proc's
// property lookup costs more than the rest of a layout.
struct Traits {
  int width;
  int boundclass;
};

class BmpTable {
 public:
  BmpTable() {
    for (std::size_t c = 0; c < table_.size(); ++c) {
      const auto code = static_cast<utf8proc_int32_t>(c);
      const int width = utf8proc_charwidth(code);
      const int boundclass = utf8proc_get_property(code)->boundclass;
      table_[c] = static_cast<std::uint8_t>(width | boundclass << 2);
    }
  }
  Traits Of(char32_t c) const {
    if (c < table_.size()) return {table_[c] & 3, table_[c] >> 2};
    const auto code = static_cast<utf8proc_int32_t>(c);
    return {utf8proc_charwidth(code), static_cast<int>(utf8proc_get_property(code)->boundclass)};
  }

 private:
  std::array<std::uint8_t, 0x10000> table_{};
};

const BmpTable& Table() {
  static const BmpTable table;
  return table;
}

// The fast path's traits (utf8layout::BmpTraits).
struct FastTraits {
  std::array<std::uint8_t, 0x10000> traits{};
  FastTraits() {
    const BmpTable& table = Table();
    for (std::uint32_t c = 0; c < traits.size(); ++c) {
      const Traits t = table.Of(c);
      const int bc = t.boundclass;
      std::uint8_t v = static_cast<std::uint8_t>(t.width >= 2 ? 2 : 1);
      // A Hangul syllable is joined only by what may join (a vowel or a
      // final jamo, marks), so stands alone too.
      if (bc == UTF8PROC_BOUNDCLASS_OTHER || bc == UTF8PROC_BOUNDCLASS_CONTROL ||
          bc == UTF8PROC_BOUNDCLASS_LV || bc == UTF8PROC_BOUNDCLASS_LVT)
        v |= utf8layout::kStandsAlone;
      if (bc != UTF8PROC_BOUNDCLASS_OTHER && bc != UTF8PROC_BOUNDCLASS_CONTROL &&
          bc != UTF8PROC_BOUNDCLASS_CR && bc != UTF8PROC_BOUNDCLASS_LF &&
          bc != UTF8PROC_BOUNDCLASS_PREPEND && bc != UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC)
        v |= utf8layout::kMayJoin;
      // What joins only a jamo or an indicator before it.
      if ((v & utf8layout::kMayJoin) && bc != UTF8PROC_BOUNDCLASS_L &&
          bc != UTF8PROC_BOUNDCLASS_LV && bc != UTF8PROC_BOUNDCLASS_LVT &&
          bc != UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR)
        v |= utf8layout::kJoinsAlone;
      traits[c] = v;
    }
  }
};

bool IsAsciiControl(char32_t c) {
  return c < 0x20 || c == 0x7F;
}

}  // namespace

const std::uint8_t* utf8layout::BmpTraits() {
  static const FastTraits fast;
  return fast.traits.data();
}

Utf8Cluster Utf8ClusterAt(std::string_view line, std::size_t at) {
  const Decoded first = DecodeAt(line, at);
  if (first.length == 0) {
    return {1, 1, Utf8Cluster::Byte, static_cast<unsigned char>(line[at])};
  }
  const BmpTable& table = Table();
  Traits prev = table.Of(first.code);
  Utf8Cluster cluster{first.length, 1, Utf8Cluster::Character, first.code};
  if (IsAsciiControl(first.code)) {
    cluster.kind = Utf8Cluster::Byte;
    return cluster;  // a control breaks from what follows
  }
  // A cluster is as wide as its base character: combining marks, joiners
  // and emoji modifiers after another base add nothing.
  const int width = prev.width;
  int regional = prev.boundclass == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR ? 1 : 0;
  bool emojiStyle = false;  // U+FE0F after a pictograph
  // The characters that U+FE0F turns into wide emoji: pictographs, and the
  // keycap bases.
  const bool pictograph = prev.boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC ||
                          (first.code >= '0' && first.code <= '9') || first.code == '#' ||
                          first.code == '*';
  utf8proc_int32_t state = 0;
  char32_t prevCode = first.code;
  std::size_t end = at + first.length;
  while (end < line.size()) {
    const Decoded next = DecodeAt(line, end);
    if (next.length == 0) break;  // a byte that is not UTF-8 stands alone
    const Traits traits = table.Of(next.code);
    // Most characters begin a cluster whatever comes before them (anything
    // but a prepended mark): no need to ask utf8proc.
    const bool begins = (traits.boundclass == UTF8PROC_BOUNDCLASS_OTHER ||
                         traits.boundclass == UTF8PROC_BOUNDCLASS_CONTROL) &&
                        prev.boundclass != UTF8PROC_BOUNDCLASS_PREPEND;
    if (begins ||
        utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prevCode),
                                         static_cast<utf8proc_int32_t>(next.code), &state))
      break;
    if (traits.boundclass == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR) ++regional;
    if (next.code == 0xFE0F && pictograph) emojiStyle = true;
    prev = traits;
    prevCode = next.code;
    end += next.length;
  }
  cluster.length = end - at;
  // A flag (or a regional indicator alone) and a pictograph in emoji style are as
  // wide as other emoji, as terminals show them.
  const int columns = regional > 0 || emojiStyle ? 2 : width;
  if (columns == 0) {
    cluster.kind = Utf8Cluster::Placeholder;
  } else {
    cluster.columns = columns >= 2 ? 2 : 1;
  }
  if (cluster.length == 1) cluster.kind = Utf8Cluster::Byte;
  return cluster;
}

std::size_t Utf8LineCells(std::string_view line) {
  std::size_t cells = 0;
  LayOutUtf8Line(line, [&](std::size_t, std::size_t, int columns) {
    cells += static_cast<std::size_t>(columns);
  });
  return cells;
}

std::size_t Utf8LastSureBreak(std::string_view text) {
  using namespace utf8layout;
  // A character that begins a cluster after anything but a prepended mark
  // (kStandsAlone), after one that stands alone too (so no such mark).
  const std::uint8_t* traits = BmpTraits();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::size_t stop = n > 4096 ? n - 4096 : 0;
  for (std::size_t at = n; at-- > stop + 1;) {
    if ((p[at] & 0xC0) == 0x80) continue;  // inside a character
    const Short c = DecodeShort(p + at, n - at);
    if (c.length == 0 || !(traits[c.code] & kStandsAlone)) continue;
    std::size_t before = at - 1;
    while (before > 0 && at - before < 3 && (p[before] & 0xC0) == 0x80) --before;
    const Short b = DecodeShort(p + before, at - before);
    if (b.length == at - before && (traits[b.code] & kStandsAlone)) return at;
  }
  return 0;
}

bool IsCombiningMark(char32_t c) {
  if (c > 0x10FFFF) return false;
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
         category == UTF8PROC_CATEGORY_ME;
}

bool IsWideCharacter(std::string_view cell) {
  if (cell.size() < 2) return false;
  const Utf8Cluster c = Utf8ClusterAt(cell, 0);
  return c.columns == 2 && c.length == cell.size() && c.kind == Utf8Cluster::Character;
}
