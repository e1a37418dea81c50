#include "commands/core/gotoline.h"

#include <cstdint>
#include <optional>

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

}  // namespace

GoToTarget ParseGoToLine(std::string_view text, int colCount, int rowCount) {
  GoToTarget target;
  const std::size_t colon = text.find(':');
  const std::string_view lineText = text.substr(0, colon);
  const std::optional<std::uint64_t> line = Number(lineText);
  std::optional<std::uint64_t> byte;
  if (colon != std::string_view::npos) byte = Number(text.substr(colon + 1));
  if (!line || (colon != std::string_view::npos && !byte)) {
    target.error = std::string("\"")
                       .append(Shown(text))
                       .append(
                           "\" is not a line number. Type a line, or a line and a byte such as "
                           "120:5.");
    return target;
  }
  const auto lastRow = static_cast<std::uint64_t>(rowCount - 1);
  const auto lastCol = static_cast<std::uint64_t>(colCount - 1);
  if (*line > lastRow) {
    target.error = std::string("There is no line ")
                       .append(Shown(lineText))
                       .append(": the grid's lines go from 0 to ")
                       .append(std::to_string(lastRow))
                       .append(".");
    return target;
  }
  if (byte && *byte > lastCol) {
    target.error = std::string("There is no byte ")
                       .append(Shown(text.substr(colon + 1)))
                       .append(": the grid's bytes go from 0 to ")
                       .append(std::to_string(lastCol))
                       .append(".");
    return target;
  }
  target.ok = true;
  target.row = static_cast<int>(*line);
  target.col = byte ? static_cast<int>(*byte) : (colCount > 1 ? 1 : 0);
  return target;
}
