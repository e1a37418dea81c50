#include "commands/core/gotoline.h"

#include <cstdint>
#include <optional>

#include "toolkit/core/grid/cellstore.h"
#include "toolkit/core/text/utf8layout.h"

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The number `s` holds (digits only), capped above any count; none when
// it is no number.
std::optional<std::uint64_t> Number(std::string_view s) {
  s = Trimmed(s);
  if (s.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
    if (n > (std::uint64_t{1} << 40)) n = std::uint64_t{1} << 40;
  }
  return n;
}

std::string Shown(std::string_view s) {
  return std::string(Trimmed(s));
}

// The line and the byte a text names, the line checked against the rows;
// the byte is left to the caller.
struct Request {
  GoToTarget target;  // ok with the row, or the error
  std::optional<std::uint64_t> byte;
  std::string byteText;  // as typed, for a message
};

Request Read(std::string_view text, int colCount, int rowCount) {
  Request r;
  const std::size_t colon = text.find(':');
  const std::string_view lineText = text.substr(0, colon);
  const std::optional<std::uint64_t> line = Number(lineText);
  if (colon != std::string_view::npos) {
    r.byte = Number(text.substr(colon + 1));
    r.byteText = Shown(text.substr(colon + 1));
  }
  if (!line || (colon != std::string_view::npos && !r.byte)) {
    r.target.error = std::string("\"")
                         .append(Shown(text))
                         .append(
                             "\" is not a line number. Type a line, or a line and a byte such as "
                             "120:5.");
    return r;
  }
  const auto lastRow = static_cast<std::uint64_t>(rowCount - 1);
  if (*line > lastRow) {
    r.target.error = std::string("There is no line ")
                         .append(Shown(lineText))
                         .append(": the grid's lines go from 0 to ")
                         .append(std::to_string(lastRow))
                         .append(".");
    return r;
  }
  r.target.ok = true;
  r.target.row = static_cast<int>(*line);
  if (!r.byte) r.target.col = colCount > 1 ? 1 : 0;
  return r;
}

std::string NoByte(const std::string& byteText, const std::string& whose, std::uint64_t last) {
  return std::string("There is no byte ")
      .append(byteText)
      .append(": ")
      .append(whose)
      .append(" bytes go from 0 to ")
      .append(std::to_string(last))
      .append(".");
}

}  // namespace

GoToTarget ParseGoToLine(std::string_view text, int colCount, int rowCount) {
  Request r = Read(text, colCount, rowCount);
  if (!r.target.ok || !r.byte) return r.target;
  const auto lastCol = static_cast<std::uint64_t>(colCount - 1);
  if (*r.byte > lastCol) return GoToTarget{false, 0, 0, NoByte(r.byteText, "the grid's", lastCol)};
  r.target.col = static_cast<int>(*r.byte);
  return r.target;
}

GoToTarget ParseGoToLineInCharacters(std::string_view text, const CellStore& cells, int colCount,
                                     int rowCount) {
  Request r = Read(text, colCount, rowCount);
  if (!r.target.ok || !r.byte || *r.byte == 0) return r.target;  // byte 0: col 0, the margin
  const std::uint64_t byte = *r.byte;
  // The bytes of the line's cells, and the cell holding `byte`.
  std::uint64_t bytes = 0;
  int holding = -1, end = 1;  // end: the cell after the line's last character
  cells.ForEachCell(r.target.row, 1, colCount - 1, [&](int col, std::string_view s) {
    if (holding < 0 && byte <= bytes + s.size()) holding = col;
    bytes += s.size();
    // A wide character's second cell is the empty one right of it.
    const bool wide =
        IsWideCharacter(s) && col + 1 < colCount && cells.IsEmpty(col + 1, r.target.row);
    end = col + (wide ? 2 : 1);
  });
  if (holding >= 0) {
    r.target.col = holding;
    return r.target;
  }
  // The byte after the last is the cell after the line, as the status line
  // counts it there, when the grid has that cell.
  const bool hasEnd = end < colCount;
  if (byte == bytes + 1 && hasEnd) {
    r.target.col = end;
    return r.target;
  }
  const std::string whose = "line " + std::to_string(r.target.row) + "'s";
  return GoToTarget{false, 0, 0, NoByte(r.byteText, whose, hasEnd ? bytes + 1 : bytes)};
}
