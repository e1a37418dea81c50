// The hidden text buffer `holdclip`: a list of lines with the capacity and the
// NUL rule of RichEditBuffer, a selection, and clipboard copy and paste. It is
// never shown, so it is not a widget.
//
// On the clipboard the text travels twice: its exact bytes under our own MIME
// type, and as plain text for other programs (each byte as its character in
// the code page the grid shows, PlainTextOfBytes; each line ended by LF,
// where the buffer has CR LF). Paste reads our
// own type when it is there, otherwise the plain text as UTF-8. What the
// commands make of the lines is theirs.
#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <string_view>

#include "toolkit/core/shell/richeditbuffer.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/shell/clipboardforms.h"

class TRichEdit;

// The buffer's line list: Lines() of a TRichEdit.
class TRichEditLines {
 public:
  explicit TRichEditLines(RichEditBuffer& buffer) : buffer_(buffer) {}
  void Clear() { buffer_.Clear(); }
  // Appends the line and a CR LF; throws EOutOfResources("RichEdit line
  // insertion error") when they do not fit whole or the line holds a NUL.
  void Add(std::string_view line) { buffer_.AddLine(line); }
  // Lines divided at CR LF, lone LF and lone CR; an empty last line is not
  // counted. A line reads back as at most its first 4,096 characters.
  int Count() const { return buffer_.LineCount(); }
  std::string operator[](int i) const { return buffer_.Line(i); }
  // Line i whole (RichEditBuffer::WholeLine).
  std::string Whole(int i) const { return buffer_.WholeLine(i); }

 private:
  RichEditBuffer& buffer_;
};

class TRichEdit : public QObject {
  Q_OBJECT

 public:
  // The forms of a copy (toolkit/shell/clipboardforms.h).
  static constexpr const char* CellsMimeType = ::CellsMimeType;
  static constexpr const char* Utf8TextMimeType = ::Utf8TextMimeType;

  explicit TRichEdit(QObject* owner = nullptr) : QObject(owner), lines_(buffer_) {}

  TRichEditLines& Lines() { return lines_; }
  const std::string& Text() const { return buffer_.Text(); }
  void SelectAll() { buffer_.SelectAll(); }

  // Puts the selected text on the system clipboard, replacing all it held;
  // an empty selection leaves the clipboard alone. The plain text is the
  // bytes decoded by the code page (toolkit/core/text/codepage.h).
  void CopyToClipboard(int codePage = DefaultCodePage);
  // The same with `plainText` (UTF-8, its lines ended by CR LF as the
  // buffer's) as the text for other programs.
  void CopyToClipboard(const std::string& plainText);
  // Offers `bytes` (a buffer's text) and its `plainText` (as for
  // CopyToClipboard) in the same forms as a copy as the system's PRIMARY
  // selection, which X11 and Wayland programs paste with the middle button;
  // each form is made only when a program asks for it. The clipboard itself
  // is not touched. Nothing happens for empty bytes or where the platform has
  // no such selection.
  static void OfferAsPrimarySelection(std::string bytes, std::string plainText);
  // Gives up the PRIMARY selection where this program holds it, so that it
  // holds nothing; a selection another program holds is left alone.
  static void GiveUpPrimarySelection();
  // Replaces the selection (after Lines().Clear(), the empty text) by the clipboard's
  // text, encoded in `codePage` when it is not our own type. A clipboard without
  // text leaves the buffer alone. A text that would
  // take the buffer beyond its capacity, or that holds a NUL, throws
  // EOutOfResources with a message saying so and leaves the buffer alone.
  void PasteFromClipboard(int codePage = Utf8CodePage);

  // The bytes that a paste would take from the clipboard, as described above;
  // empty when it holds no text. When the text does not arrive from the
  // program that holds the clipboard within the platform's timeout (a few
  // seconds), throws Exception saying so, and so does PasteFromClipboard; so
  // they do when a one-byte code page has no byte for a character of it.
  static std::string ClipboardBytes(int codePage = Utf8CodePage);

 private:
  RichEditBuffer buffer_;
  TRichEditLines lines_;
};
