#include "tests/ui/support/referencegrid.h"

#include <algorithm>
#include <cstdio>

namespace {

int Clamp(std::int64_t v, int lo, int hi) {
  return int(std::min<std::int64_t>(std::max<std::int64_t>(v, lo), hi));
}

}  // namespace

ModelRect ReferenceGrid::Selection() const {
  return {std::min(col, anchorCol), std::min(row, anchorRow), std::max(col, anchorCol),
          std::max(row, anchorRow)};
}

std::string ReferenceGrid::Cell(int c, int r) const {
  auto it = cells.find({r, c});
  return it == cells.end() ? std::string() : it->second;
}

void ReferenceGrid::SetCell(int c, int r, std::string_view s) {
  if (s.empty())
    cells.erase({r, c});
  else
    cells[{r, c}] = std::string(s);
}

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

void ReferenceGrid::Load(std::string_view bytes) {
  const std::vector<std::string> lines = FileLines(bytes);
  int longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, int(l.size()));
  const int n = int(lines.size());
  SetRowCount(n + 2);
  SetColCount(longest + 2);
  // The text's area is emptied first: columns 1..longest+1, rows 1..n+1.
  for (auto it = cells.begin(); it != cells.end();) {
    const auto [r, c] = it->first;
    if (r >= 1 && r <= n + 1 && c >= 1 && c <= longest + 1)
      it = cells.erase(it);
    else
      ++it;
  }
  for (int i = 0; i < n; ++i)
    for (std::size_t k = 0; k < lines[i].size(); ++k)
      SetCell(1 + int(k), 1 + i, std::string(1, lines[i][k]));
}

std::vector<std::string> ReferenceGrid::SelectionLines() const {
  const ModelRect s = Selection();
  std::vector<std::string> lines;
  for (int r = s.top; r <= s.bottom; ++r) {
    std::string line;
    for (int c = s.left; c <= s.right; ++c) line += Cell(c, r);
    lines.push_back(line);
  }
  return lines;
}

ReferenceGrid::CopyResult ReferenceGrid::Copy() {
  const ModelRect s = Selection();
  if (s.left == s.right && s.top == s.bottom) return CopyResult::Nothing;
  buffer.clear();
  for (const std::string& line : SelectionLines()) {
    // The buffer takes a line with its CR LF whole, and never a NUL; the
    // lines before a refused one stay in it.
    if (line.find('\0') != std::string::npos || buffer.size() + line.size() + 2 > BufferCapacity)
      return CopyResult::Error;
    buffer += line + "\r\n";
  }
  clipboard = buffer;
  return CopyResult::Copied;
}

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

ReferenceGrid::PasteResult ReferenceGrid::PlanPaste() {
  buffer.clear();
  if (clipboard.find('\0') != std::string::npos || clipboard.size() > BufferCapacity)
    return PasteResult::Error;
  buffer = clipboard;
  for (const std::string& line : ClipboardLines(clipboard))
    if (!line.empty()) return PasteResult::Ask;
  return PasteResult::Nothing;
}

void ReferenceGrid::ApplyPaste() {
  std::vector<std::string> lines = ClipboardLines(clipboard);
  int longest = 0;
  for (std::string& line : lines) {
    if (line.size() > MaxLineRead) line.resize(MaxLineRead);
    longest = std::max(longest, int(line.size()));
  }
  const int n = int(lines.size());
  // A count the text does not fit grows to one beyond the text; when the
  // grid refuses either count, neither changes.
  const int newCols = col + longest > cols ? col + longest + 1 : cols;
  const int newRows = row + n > rows ? row + n + 1 : rows;
  if (newCols > MaxCount || newRows > MaxCount) return;
  SetColCount(newCols);
  SetRowCount(newRows);
  for (int i = 0; i < n; ++i)
    for (std::size_t k = 0; k < lines[i].size(); ++k)
      SetCell(col + int(k), row + i, std::string(1, lines[i][k]));
}

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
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
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
  return out;
}
