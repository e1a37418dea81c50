/*
 * Holds one byte string with a selection and derives its line spans only when a line is read. Each
 * insertion tests its limits before touching the text, so a refusal leaves everything as it was;
 * each edit then clears linesValid_, and the next read rebuilds the spans.
 */
#include "toolkit/core/shell/richeditbuffer.h"

#include <algorithm>

#include "toolkit/core/base/exception.h"

void RichEditBuffer::Clear() {
  text_.clear();
  selStart_ = selLength_ = 0;
  linesValid_ = false;
}

// Testing by subtraction cannot wrap, since the text never exceeds Capacity and the last test runs
// only if the line alone fits. With 65530 bytes held, a line of 4 just fits and one of 5 throws.
void RichEditBuffer::AddLine(std::string_view line) {
  // Only a line that goes in whole, with its CR LF, counts as inserted.
  if (HoldsNul(line) || line.size() > Capacity - text_.size() ||
      Capacity - text_.size() - line.size() < 2)
    throw EOutOfResources("RichEdit line insertion error");
  text_.append(line);
  text_.append("\r\n");
  selStart_ = text_.size();
  selLength_ = 0;
  linesValid_ = false;
}

bool RichEditBuffer::HoldsNul(std::string_view text) const {
  return text.find('\0') != std::string_view::npos;
}

bool RichEditBuffer::FitsInSelection(std::string_view text) const {
  return text.size() <= Capacity - (text_.size() - selLength_);
}

void RichEditBuffer::ReplaceSelection(std::string_view text) {
  if (HoldsNul(text) || !FitsInSelection(text))
    throw EOutOfResources("RichEdit text insertion error");
  text_.replace(selStart_, selLength_, text);
  selStart_ += text.size();
  selLength_ = 0;
  linesValid_ = false;
}

void RichEditBuffer::SelectAll() {
  selStart_ = 0;
  selLength_ = text_.size();
}

const std::vector<RichEditBuffer::LineSpan>& RichEditBuffer::Lines() const {
  if (linesValid_) return lines_;
  lines_.clear();
  std::size_t start = 0, i = 0, n = text_.size();
  while (i < n) {
    char c = text_[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines_.push_back({start, i - start});
    // Taking CR LF in one step avoids a false empty line. "a\r\n\r\n" gives the spans {0, 1} and
    // {3, 0}.
    i += (c == '\r' && i + 1 < n && text_[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  // The text after the last line break is a line unless it is empty.
  if (start < n) lines_.push_back({start, n - start});
  linesValid_ = true;
  return lines_;
}

int RichEditBuffer::LineCount() const {
  return int(Lines().size());
}

// A negative i converts to a huge index, so at() throws std::out_of_range for it too.
std::string RichEditBuffer::WholeLine(int i) const {
  const LineSpan& span = Lines().at(std::size_t(i));
  return text_.substr(span.start, span.length);
}

std::string RichEditBuffer::Line(int i) const {
  const LineSpan& span = Lines().at(std::size_t(i));
  return text_.substr(span.start, std::min(span.length, MaxLineRead));
}
