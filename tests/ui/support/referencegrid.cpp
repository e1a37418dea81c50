/*
 * Models a grid's behaviour in plain data: a current cell and an anchor that span the selection, a
 * sparse map of non-empty cells keyed row first, and a buffer standing between the grid and the
 * clipboard. Keys and wheel notches work out a target and pass it to MoveCurrent, which clamps it
 * to the counts. Loading and pasting both settle the counts first and then write one character per
 * cell through SetCell. A paste takes two steps, because PlanPaste fills the buffer that
 * ApplyPaste later reads. The free functions at the end turn Windows-1252 bytes into UTF-8 text or
 * into printable escapes.
 */
#include "tests/ui/support/referencegrid.h"

#include <algorithm>
#include <cstdio>

namespace {

// Narrows to int only after limiting, so a 64-bit target far outside the grid still lands on an
// edge.
int Clamp(std::int64_t v, int lo, int hi) {
  return int(std::min<std::int64_t>(std::max<std::int64_t>(v, lo), hi));
}

}  // namespace

// Both corners are inclusive, so a selection of one cell has left == right and top == bottom.
ModelRect ReferenceGrid::Selection() const {
  return {std::min(col, anchorCol), std::min(row, anchorRow), std::max(col, anchorCol),
          std::max(row, anchorRow)};
}

std::string ReferenceGrid::Cell(int c, int r) const {
  auto it = cells.find({r, c});
  return it == cells.end() ? std::string() : it->second;
}

// An empty string removes the entry, so the map holds non-empty cells only and Cell() answers
// empty for the rest. The counts are not consulted here.
void ReferenceGrid::SetCell(int c, int r, std::string_view s) {
  if (s.empty())
    cells.erase({r, c});
  else
    cells[{r, c}] = std::string(s);
}

// A real change pulls the current column inside and collapses the selection onto the current cell,
// in both directions: going from 10 columns to 4 with the current column at 7 leaves it at 3.
// Setting the same count returns early and keeps the selection. Cells beyond a smaller count stay
// in the map.
bool ReferenceGrid::SetColCount(int n) {
  if (n < 1 || n > MaxCount) return false;
  if (n == cols) return true;
  cols = n;
  col = std::min(col, n - 1);
  anchorCol = col;
  anchorRow = row;
  return true;
}

bool ReferenceGrid::SetRowCount(int n) {
  if (n < 1 || n > MaxCount) return false;
  if (n == rows) return true;
  rows = n;
  row = std::min(row, n - 1);
  anchorCol = col;
  anchorRow = row;
  return true;
}

// With keepAnchor the anchor stays put and the selection stretches to the new cell; without it the
// selection collapses there.
void ReferenceGrid::MoveCurrent(std::int64_t c, std::int64_t r, bool keepAnchor) {
  col = Clamp(c, 0, cols - 1);
  row = Clamp(r, 0, rows - 1);
  if (!keepAnchor) {
    anchorCol = col;
    anchorRow = row;
  }
}

void ReferenceGrid::MoveAnchor(int c, int r) {
  anchorCol = Clamp(c, 0, cols - 1);
  anchorRow = Clamp(r, 0, rows - 1);
}

void ReferenceGrid::Key(ModelKey key, bool shift, bool ctrl, const ModelView& view) {
  // 64-bit copies let a page step run past either end before MoveCurrent clamps it.
  std::int64_t c = col, r = row;
  switch (key) {
    case ModelKey::Up:
      if (ctrl) return;  // scrolls the view only
      --r;
      break;
    case ModelKey::Down:
      if (ctrl) return;
      ++r;
      break;
    case ModelKey::Left:
      c -= ctrl ? view.pageCols : 1;
      break;
    case ModelKey::Right:
      c += ctrl ? view.pageCols : 1;
      break;
    case ModelKey::PageUp:
      r = ctrl ? view.topRow : r - view.pageRows;
      break;
    case ModelKey::PageDown:
      // With Ctrl this is the last row of the page in view: top row 5 and 10 rows a page give row
      // 14.
      r = ctrl ? view.topRow + view.pageRows - 1 : r + view.pageRows;
      break;
    case ModelKey::Home:
      c = 0;
      if (ctrl) r = 0;
      break;
    case ModelKey::End:
      c = cols - 1;
      if (ctrl) r = rows - 1;
      break;
    case ModelKey::Tab:
    case ModelKey::Backtab: {
      if (ctrl) return;
      // Along the rows, wrapping at both ends; the selection collapses.
      const bool back = key == ModelKey::Backtab || shift;
      if (back) {
        if (--c < 0) {
          c = cols - 1;
          if (--r < 0) r = rows - 1;
        }
      } else if (++c > cols - 1) {
        // In a grid of 3 columns and 2 rows, Tab from column 2, row 1 passes both ends and arrives
        // at column 0, row 0.
        c = 0;
        if (++r > rows - 1) r = 0;
      }
      MoveCurrent(c, r, false);
      return;
    }
  }
  MoveCurrent(c, r, shift);
}

void ReferenceGrid::WheelNotch(bool down) {
  MoveCurrent(col, row + (down ? 1 : -1), false);
}

// Reading stops at the first 0x1a byte, and a CR is dropped wherever it stands. A final LF adds no
// empty line, but empty lines between others count: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> ReferenceGrid::FileLines(std::string_view bytes) {
  std::string_view text = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    std::string_view raw =
        text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    std::string line;
    for (char ch : raw)
      if (ch != '\r') line += ch;
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return lines;
}

bool ReferenceGrid::Load(std::string_view bytes) {
  const std::vector<std::string> lines = FileLines(bytes);
  std::size_t longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, l.size());
  // The counts come first because LoadCounts also clears the old text area; a refusal there leaves
  // the grid untouched.
  if (!LoadCounts(lines.size(), longest)) return false;
  PlaceLines(lines);
  return true;
}

bool ReferenceGrid::LoadCounts(std::uint64_t lines, std::uint64_t longest) {
  // Both limits are tested before either count is set. The 2 covers row or column 0 and one spare
  // at the end: 3 lines with a longest of 5 make 5 rows and 7 columns, and no lines at all make 2
  // by 2.
  if (lines + 2 > std::uint64_t(MaxCount) || longest + 2 > std::uint64_t(MaxCount)) return false;
  const int n = int(lines), width = int(longest);
  SetRowCount(n + 2);
  SetColCount(width + 2);
  // A load leaves the file's text and row 0 and column 0, and nothing else,
  // inside the counts or beyond them.
  for (auto it = cells.begin(); it != cells.end();) {
    const auto [r, c] = it->first;
    if (r >= 1 && c >= 1)
      it = cells.erase(it);
    else
      ++it;
  }
  return true;
}

void ReferenceGrid::PlaceLines(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t k = 0; k < lines[i].size(); ++k)
      SetCell(1 + int(k), 1 + int(i), std::string(1, lines[i][k]));
}

// Keys sort by row and then column, so the selected cells of one row lie together in the map.
// Empty cells have no entry and add nothing: "a", empty, "c" reads "ac".
std::string ReferenceGrid::SelectionLine(int r) const {
  const ModelRect s = Selection();
  std::string line;
  for (auto it = cells.lower_bound({r, s.left});
       it != cells.end() && it->first.first == r && it->first.second <= s.right; ++it)
    line += it->second;
  return line;
}

ReferenceGrid::CopyResult ReferenceGrid::Copy() {
  const ModelRect s = Selection();
  // A single cell returns before the buffer is cleared, so both buffer and clipboard keep what
  // they held.
  if (s.left == s.right && s.top == s.bottom) return CopyResult::Nothing;
  buffer.clear();
  for (int r = s.top; r <= s.bottom; ++r) {
    // The buffer takes a line with its CR LF whole, and never a NUL; the
    // lines before a refused one stay in it. (Every line takes 2 or more,
    // so a tall block ends early.)
    const std::string line = SelectionLine(r);
    if (line.find('\0') != std::string::npos || buffer.size() + line.size() + 2 > BufferCapacity)
      return CopyResult::Error;
    buffer += line + "\r\n";
  }
  // Reached only when every line fitted; after an error the clipboard still has its former
  // content.
  clipboard = buffer;
  return CopyResult::Copied;
}

// Unlike FileLines, a lone CR also ends a line here, and CR LF counts as one break. Text ending in
// a break adds no further line.
std::vector<std::string> ReferenceGrid::ClipboardLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // characters since the last line break
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += ch;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

namespace {

// UTF-8 text in Windows-1252: ASCII, U+00A0 to U+00FF and the euro sign,
// the characters the tests' clipboards hold; false for any other.
bool InWindows1252(std::string_view utf8, std::string& bytes) {
  bytes.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      bytes += char(b);
      ++i;
    } else if ((b == 0xc2 || b == 0xc3) && i + 1 < utf8.size()) {
      const unsigned char t = static_cast<unsigned char>(utf8[i + 1]);
      // The two bytes 0xc3 0xa9 give (3 << 6) | 0x29 = 0xe9, which is also the Windows-1252 byte.
      const int cp = ((b & 0x1f) << 6) | (t & 0x3f);
      // Below 0xa0 lie the C1 controls, whose numbers Windows-1252 mostly uses for other
      // characters.
      if (cp < 0xa0) return false;
      bytes += char(cp);
      i += 2;
    } else if (utf8.substr(i, 3) == "\xe2\x82\xac") {
      bytes += '\x80';
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

ReferenceGrid::PasteResult ReferenceGrid::PlanPaste() {
  // Cleared before any check, so a refused paste leaves the buffer empty.
  buffer.clear();
  std::string bytes = clipboard;
  if (clipboardIsText && !InWindows1252(clipboard, bytes)) return PasteResult::Error;
  if (bytes.find('\0') != std::string::npos || bytes.size() > BufferCapacity)
    return PasteResult::Error;
  buffer = bytes;
  // Text made only of line breaks, or no text, has nothing to paste, though the buffer keeps it.
  for (const std::string& line : ClipboardLines(buffer))
    if (!line.empty()) return PasteResult::Ask;
  return PasteResult::Nothing;
}

// Writes from the current cell, not from the selection's top left corner. Cells to the right of a
// shorter line keep their content.
bool ReferenceGrid::ApplyPaste() {
  std::vector<std::string> lines = ClipboardLines(buffer);
  int longest = 0;
  for (std::string& line : lines) {
    if (line.size() > MaxLineRead) line.resize(MaxLineRead);
    longest = std::max(longest, int(line.size()));
  }
  const int n = int(lines.size());
  // A count the text does not fit grows to one beyond the text; both counts
  // are taken, or neither.
  const std::int64_t needCols = std::int64_t(col) + longest, needRows = std::int64_t(row) + n;
  // With the current column at 3 and 7 columns, a longest line of 4 needs 7 and fits; one of 5
  // needs 8, so the count becomes 9.
  const std::int64_t newCols = needCols > cols ? needCols + 1 : cols;
  const std::int64_t newRows = needRows > rows ? needRows + 1 : rows;
  if (newCols > MaxCount || newRows > MaxCount) return false;
  // Neither count shrinks here, so the current cell, which the loop below counts from, does not
  // move.
  SetColCount(int(newCols));
  SetRowCount(int(newRows));
  for (int i = 0; i < n; ++i)
    for (std::size_t k = 0; k < lines[i].size(); ++k)
      SetCell(col + int(k), row + i, std::string(1, lines[i][k]));
  return true;
}

namespace {

// Handles code points below 0x10000, in up to three bytes: 0x20ac becomes e2 82 ac. The largest
// one passed in here is 0x2122.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xc0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3f));
  } else {
    out += char(0xe0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  }
}

}  // namespace

namespace {

// Drops a CR only when an LF follows directly; a lone CR stays, so "\r\r\n" becomes "\r\n".
std::string WithLfLineEnds(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// Each byte as its Windows-1252 character; a byte it leaves undefined as the
// C1 control of the same number.
std::string DecodedText(std::string_view bytes) {
  // 0x80..0x9f of Windows-1252; 0 where it defines no character.
  static const std::uint16_t high[32] = {
      0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
      0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};
  std::string out;
  // Unsigned, so bytes from 0x80 up stay positive for the range test and the table index.
  for (unsigned char b : bytes) {
    std::uint32_t cp = b;
    if (b >= 0x80 && b < 0xa0 && high[b - 0x80]) cp = high[b - 0x80];
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace

std::string PlainTextOf(std::string_view bytes) {
  return WithLfLineEnds(DecodedText(bytes));
}

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    // The backslash is escaped too, so one in the data cannot be mistaken for the start of an
    // escape.
    if (b == '\\') {
      out += "\\\\";
    } else if (b == '"') {
      out += "\\\"";
    } else if (b >= 0x20 && b < 0x7f) {
      out += char(b);
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == 0) {
      out += "\\0";
    } else {
      char hex[8];
      // The byte is unsigned, so this writes exactly four characters, such as \x7f, and the buffer
      // has room to spare.
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
  return out;
}
