// The text of the hidden clipboard buffer: bytes with a capacity, a selection
// (or caret) and a division into lines. One byte is one character; a CR LF
// line break counts as two characters against the capacity, a lone CR or LF
// as one. The buffer cannot hold the NUL byte.
//
// The buffer knows nothing of the clipboard or of any grid: TRichEdit moves
// its text to and from the clipboard, the commands fill and read its lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class RichEditBuffer {
 public:
  // The most characters the text holds, line breaks included.
  static constexpr std::size_t Capacity = 65536;
  // The most characters of a line that Line() reads back.
  static constexpr std::size_t MaxLineRead = 4096;

  const std::string& Text() const { return text_; }
  std::size_t Size() const { return text_.size(); }

  // Empties the text; the caret goes to its start.
  void Clear();

  // Appends line followed by CR LF at the end of the text; the caret goes
  // behind it. Throws EOutOfResources("RichEdit line insertion error") and
  // leaves the text as it was when the line and its CR LF do not fit whole
  // or the line holds a NUL.
  void AddLine(std::string_view line);

  // Whether text can replace the selection: it holds no NUL and the result
  // stays within the capacity.
  bool HoldsNul(std::string_view text) const;
  bool FitsInSelection(std::string_view text) const;
  // Replaces the selection by text and puts the caret behind it. The caller
  // checks HoldsNul and FitsInSelection first; a text that fails either
  // throws EOutOfResources and changes nothing.
  void ReplaceSelection(std::string_view text);

  void SelectAll();
  std::size_t SelStart() const { return selStart_; }
  std::size_t SelLength() const { return selLength_; }
  std::string SelectedText() const { return text_.substr(selStart_, selLength_); }

  // Lines: the text divided at its line breaks, where CR LF, a lone LF and a
  // lone CR each end a line. The count leaves out an empty last line, so ""
  // has none, "a" one, "a\r\n" one, "\r\n" one and "a\r\n\r\n" two.
  int LineCount() const;
  // Line i (0 <= i < LineCount()) without its line break, at most its first
  // MaxLineRead characters.
  std::string Line(int i) const;
  // Line i whole, however long: the UTF-8 script lays a pasted line out in
  // characters and cuts it there, never inside a character.
  std::string WholeLine(int i) const;

 private:
  struct LineSpan {
    std::size_t start;
    std::size_t length;
  };
  const std::vector<LineSpan>& Lines() const;

  std::string text_;
  std::size_t selStart_ = 0;
  std::size_t selLength_ = 0;
  // The line division of text_, rebuilt on the first read after a change.
  mutable std::vector<LineSpan> lines_;
  mutable bool linesValid_ = true;  // the empty text has no lines
};
