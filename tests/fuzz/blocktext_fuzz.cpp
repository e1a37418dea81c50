// libFuzzer target: the block text of a selection, over a cell store built
// from the input, against a plain model of the cells.
//
// Input:
//   byte 0, 1   column count and row count: 1 + 2b for b < 224 (up to 447,
//               past the store's 256-row blocks), else the largest grid
//               less (b - 224), so that the far edges of the index range
//               are reached too
//   byte 2      the line limit: 0 none, 1..127 a limit of b - 1, 128..255 the
//               buffer's capacity less (b - 128)
//   byte 3-6    the block's left, right, top and bottom (coordinates, below)
//   then        operations on the store until the input ends, each a byte k
//               (kind k & 3, n = k >> 2), a column and a row coordinate:
//                 0  Set of the next n % 8 bytes (none empties the cell,
//                    two or more make a long cell)
//                 1  SetRun of the next n + 1 bytes
//                 2  SetRun of copies of the next byte: n + 1 of them, or
//                    for n >= 60 (n - 59) * 4096, enough for lines beyond
//                    the buffer's capacity
//                 3  ClearRect to a second column and row coordinate
// A coordinate byte c against a count N: its low 6 bits o, its top 2 bits
// the place: o from the near edge, N - 1 - o from the far edge, N + o beyond
// the count (cells the grid keeps outside its counts), or N / 2 - 32 + o in
// the middle; the block's coordinates stay inside the count.
//
// The walk is checked line by line with and without its limit, BlockText
// against the joined lines, the walk that also makes the plain text against
// the walk alone (its plain text that of the rows before the first cut
// line), the walk into the clipboard buffer (as Copy Selection does it)
// against the buffer's rules and the model's plain text, and the block's
// plain text: in a one-byte
// script (from byte 2) it encodes back to the block's bytes, and in the
// UTF-8 script cells beyond the column count change nothing.
//
// CTest runs it briefly. To run it longer: make fuzz FUZZ_SECONDS=600, or
// from the fuzz build directory (build/fuzz)
//   mkdir -p my-corpus
//   tests/fuzz/bin/blocktext_fuzz my-corpus ../../tests/fuzz/corpus/blocktext_fuzz
// A failing input is written as crash-*; replay it with
//   tests/fuzz/bin/blocktext_fuzz crash-<hash>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/core/blocktext.h"
#include "toolkit/core/base/exception.h"
#include "toolkit/core/grid/cellstore.h"
#include "toolkit/core/grid/tgridrect.h"
#include "toolkit/core/shell/richeditbuffer.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8layout.h"
#include "toolkit/core/text/utf8sequence.h"

namespace {

constexpr long long kMaxIndex = CellStore::MaxIndex;
constexpr std::size_t kCapacity = RichEditBuffer::Capacity;
// The walk is stopped after this many lines, by an exception from the sink.
constexpr int kMaxLines = 3000;

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Input {
  const std::uint8_t* p;
  const std::uint8_t* end;
  bool Has(std::size_t n) const { return std::size_t(end - p) >= n; }
  std::uint8_t Byte() { return *p++; }
  std::string Bytes(std::size_t n) {
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    return s;
  }
};

long long CountOf(std::uint8_t b) {
  return b < 224 ? 1 + 2 * b : kMaxIndex + 1 - (b - 224);
}

long long Coordinate(std::uint8_t c, long long count, bool inside) {
  const long long o = c & 63;
  long long v = 0;
  switch (c >> 6) {
    case 0:
      v = o;
      break;
    case 1:
      v = count - 1 - o;
      break;
    case 2:
      v = inside ? count - 1 : count + o;
      break;
    default:
      v = count / 2 - 32 + o;
      break;
  }
  return std::clamp(v, 0LL, inside ? count - 1 : kMaxIndex);
}

// The model: by row, its non-empty cells as (column, string) in column order.
using Row = std::vector<std::pair<int, std::string>>;
using Model = std::map<int, Row>;

Row::iterator AtColumn(Row& cells, long long col) {
  return std::partition_point(cells.begin(), cells.end(),
                              [col](const auto& cell) { return cell.first < col; });
}

// Gives the cells from col on the texts, one each; an empty text empties its
// cell.
void ModelSet(Model& model, int col, int row, const std::vector<std::string>& texts) {
  Row fresh;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (!texts[i].empty()) fresh.emplace_back(col + int(i), texts[i]);
  Row& cells = model[row];
  auto first = AtColumn(cells, col);
  auto last = AtColumn(cells, col + (long long)texts.size());
  cells.insert(cells.erase(first, last), fresh.begin(), fresh.end());
}

void ModelClear(Model& model, int col0, int row0, int col1, int row1) {
  for (auto& [row, cells] : model)
    if (row >= row0 && row <= row1)
      std::erase_if(cells,
                    [&](const auto& cell) { return cell.first >= col0 && cell.first <= col1; });
}

// The block line of a row: its cells from the left to the right column.
std::string PlainLine(const Model& model, int row, int left, int right) {
  std::string line;
  auto found = model.find(row);
  if (found == model.end()) return line;
  for (const auto& [col, text] : found->second)
    if (col >= left && col <= right) line += text;
  return line;
}

// The UTF-8 script's plain text of the block, cell by cell from the model:
// a cell of valid UTF-8 as itself, other bytes as Western shows them, a
// wide character whose empty second cell lies right of the block (inside
// the column count) or whose first lies left of it as one U+FFFD; each row
// ended by CR LF.
std::string ModelUtf8PlainText(const Model& model, const TGridRect& rect, long long colCount) {
  const std::string replacement = "\xEF\xBF\xBD";
  std::string out;
  for (long long row = rect.Top; row <= rect.Bottom; ++row) {
    auto found = model.find(int(row));
    const Row empty;
    const Row& cells = found == model.end() ? empty : found->second;
    auto at = [&](long long col) -> std::string_view {
      auto it = std::partition_point(cells.begin(), cells.end(),
                                     [col](const auto& cell) { return cell.first < col; });
      return it != cells.end() && it->first == col ? std::string_view(it->second) : "";
    };
    if (rect.Left > 0 && at(rect.Left).empty() && IsWideCharacter(at(rect.Left - 1)))
      out += replacement;
    for (const auto& [col, text] : cells) {
      if (col < rect.Left || col > rect.Right) continue;
      if (!IsValidUtf8(text)) {
        for (unsigned char b : text) {
          const char16_t c = b < 0x80 ? char16_t(b) : ByteToUnicode(b, DefaultCodePage);
          AppendUtf8(out, c ? char32_t(c) : char32_t(0xFFFD));
        }
      } else if (IsWideCharacter(text) && col == rect.Right && col + 1 < colCount &&
                 at(col + 1).empty()) {
        out += replacement;
      } else {
        out += text;
      }
    }
    out += "\r\n";
  }
  return out;
}

struct StopWalk {};

// The walk alone, and the walk that also makes the plain text (in a one-byte
// code page): the same lines, and the plain text of the rows before the
// first cut line.
void CheckWalk(const CellStore& store, const Model& model, const TGridRect& rect, std::size_t limit,
               int codePage) {
  std::vector<std::string> lines;
  bool stopped = false;
  try {
    ForEachBlockLine(
        store, rect,
        [&](std::string_view line) {
          lines.emplace_back(line);
          if (lines.size() == kMaxLines) throw StopWalk();
        },
        limit);
  } catch (const StopWalk&) {
    stopped = true;
  }
  const long long rows = (long long)rect.Bottom - rect.Top + 1;
  Check(stopped == (rows >= kMaxLines));
  Check((long long)lines.size() == std::min<long long>(rows, kMaxLines));
  std::string plainBytes;  // the rows before the first cut line
  bool cut = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string expected = PlainLine(model, rect.Top + int(i), rect.Left, rect.Right);
    // A line beyond the limit is cut one byte past it.
    cut = cut || expected.size() > limit;
    if (!cut) plainBytes += expected + "\r\n";
    if (expected.size() > limit) expected.resize(limit + 1);
    Check(lines[i] == expected);
  }
  if (!stopped) {
    std::vector<std::string> both;
    const std::string plain = ForEachBlockLineWithPlainText(
        store, rect, codePage, int(kMaxIndex),
        [&](std::string_view line) { both.emplace_back(line); }, limit);
    Check(both == lines);
    Check(plain == PlainTextOfBytes(plainBytes, codePage));
  }
  if (limit == std::string::npos && rows < kMaxLines) {
    std::string joined;
    for (const std::string& l : lines) joined += l + "\r\n";
    Check(BlockText(store, rect) == joined);
  }
}

// Copy Selection's walk: the lines into the buffer until one does not fit
// whole with its CR LF or holds a NUL; the rows before it stay. When all
// go in, the plain text is that of the block: in a one-byte script the
// bytes' text, in the UTF-8 script the model's cell by cell.
void CheckCopy(const CellStore& store, const Model& model, const TGridRect& rect,
               long long colCount, int codePage) {
  RichEditBuffer buffer;
  bool failed = false;
  std::string plain;
  try {
    plain = ForEachBlockLineWithPlainText(
        store, rect, codePage, int(colCount), [&](std::string_view line) { buffer.AddLine(line); },
        kCapacity);
  } catch (const EOutOfResources&) {
    failed = true;
  }
  std::string expected;
  bool expectFail = false;
  for (long long row = rect.Top; row <= rect.Bottom; ++row) {
    std::string line = PlainLine(model, int(row), rect.Left, rect.Right);
    if (line.find('\0') != std::string::npos || expected.size() + line.size() + 2 > kCapacity) {
      expectFail = true;
      break;
    }
    expected += line + "\r\n";
  }
  Check(failed == expectFail);
  Check(buffer.Text() == expected);
  if (!failed)
    Check(codePage == Utf8CodePage ? plain == ModelUtf8PlainText(model, rect, colCount)
                                   : plain == PlainTextOfBytes(expected, codePage));
}

// The plain text of the block: in a one-byte script it pastes back as the
// block's bytes (every byte round-trips); in the UTF-8 script it is made
// of the shown cells alone, so cells beyond the column count change
// nothing. Clears those cells of the block's rows.
void CheckPlainText(CellStore& store, const TGridRect& rect, long long colCount, int codePage) {
  if ((long long)rect.Bottom - rect.Top + 1 >= kMaxLines) return;
  const std::string bytes = BlockText(store, rect);
  std::string back;
  char32_t missing = 0;
  Check(EncodeInCodePage(BlockPlainText(store, rect, codePage, int(colCount)), codePage, back,
                         missing));
  Check(back == bytes);
  const std::string utf8 = BlockPlainText(store, rect, Utf8CodePage, int(colCount));
  if (colCount > kMaxIndex) return;
  store.ClearRect(int(colCount), rect.Top, int(kMaxIndex), rect.Bottom);
  Check(BlockPlainText(store, rect, Utf8CodePage, int(colCount)) == utf8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, data + size};
  if (!in.Has(7)) return 0;
  const long long colCount = CountOf(in.Byte());
  const long long rowCount = CountOf(in.Byte());
  const std::uint8_t limitByte = in.Byte();
  const std::size_t limit = limitByte == 0    ? std::string::npos
                            : limitByte < 128 ? std::size_t(limitByte - 1)
                                              : kCapacity - (limitByte - 128);
  long long left = Coordinate(in.Byte(), colCount, true);
  long long right = Coordinate(in.Byte(), colCount, true);
  long long top = Coordinate(in.Byte(), rowCount, true);
  long long bottom = Coordinate(in.Byte(), rowCount, true);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const TGridRect rect{int(left), int(top), int(right), int(bottom)};

  CellStore store;
  Model model;
  while (in.Has(3)) {
    const std::uint8_t k = in.Byte();
    const unsigned n = k >> 2;
    const int col = int(Coordinate(in.Byte(), colCount, false));
    const int row = int(Coordinate(in.Byte(), rowCount, false));
    std::string bytes;
    switch (k & 3) {
      case 0:
        if (!in.Has(n % 8)) return 0;
        bytes = in.Bytes(n % 8);
        store.Set(col, row, bytes);
        ModelSet(model, col, row, {bytes});
        continue;
      case 1:
        if (!in.Has(n + 1)) return 0;
        bytes = in.Bytes(n + 1);
        break;
      case 2:
        if (!in.Has(1)) return 0;
        bytes.assign(n < 60 ? n + 1 : (n - 59) * 4096, char(in.Byte()));
        break;
      default: {
        if (!in.Has(2)) return 0;
        const int col1 = int(Coordinate(in.Byte(), colCount, false));
        const int row1 = int(Coordinate(in.Byte(), rowCount, false));
        store.ClearRect(col, row, col1, row1);
        ModelClear(model, col, row, col1, row1);
        continue;
      }
    }
    // A run stops at the last column the store has.
    bytes.resize(std::min<std::size_t>(bytes.size(), std::size_t(kMaxIndex - col + 1)));
    store.SetRun(col, row, bytes);
    std::vector<std::string> texts;
    for (char b : bytes) texts.emplace_back(1, b);
    ModelSet(model, col, row, texts);
  }

  constexpr int kCodePages[] = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874};
  const int codePage = kCodePages[limitByte % 10];
  CheckWalk(store, model, rect, limit, codePage);
  if (limit != std::string::npos) CheckWalk(store, model, rect, std::string::npos, codePage);
  CheckCopy(store, model, rect, colCount, codePage);
  CheckCopy(store, model, rect, colCount, Utf8CodePage);
  CheckPlainText(store, rect, colCount, codePage);
  return 0;
}
