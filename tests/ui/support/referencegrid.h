// A plain reference model of the main window's grid, for the random-operations
// test: the counts, every stored cell (inside the counts or not), the current
// cell and the anchor, and the bytes the clipboard holds for a paste. Each
// operation is written out from the rules the user sees (what a load, a key,
// a paste does), in the simplest form: a map of cells, whole-string work.
//
// It knows nothing of Qt or of the real grid. Where a rule depends on the view
// (a page of rows, the first visible column) the caller passes the view in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ModelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ModelRect&) const = default;
};

// What the keys see of the view: the first visible column and row, and how
// many columns and rows from there show whole (at least 1).
struct ModelView {
  int leftCol = 0, topRow = 0;
  int pageCols = 1, pageRows = 1;
};

enum class ModelKey { Up, Down, Left, Right, Home, End, PageUp, PageDown, Tab, Backtab };

class ReferenceGrid {
 public:
  static constexpr int MaxCount = 134217725;
  // The hidden clipboard buffer: characters in all (line breaks included),
  // and the longest part of a line a paste reads back.
  static constexpr std::size_t BufferCapacity = 65536;
  static constexpr std::size_t MaxLineRead = 4096;

  int cols = 20, rows = 20;
  int col = 0, row = 0;
  int anchorCol = 0, anchorRow = 0;
  // Non-empty cells only, keyed by (row, column).
  std::map<std::pair<int, int>, std::string> cells;
  // What a paste would take from the clipboard (empty: nothing to paste).
  std::string clipboard;
  // The clipboard holds another program's text (UTF-8), not our own cells:
  // a paste takes it in Windows-1252, the script the tests' grid starts in,
  // and refuses a character that code page lacks.
  bool clipboardIsText = false;
  // The text of the hidden clipboard buffer, which Copy fills line by line
  // and Paste fills from the clipboard.
  std::string buffer;

  ModelRect Selection() const;
  std::string Cell(int c, int r) const;
  void SetCell(int c, int r, std::string_view s);

  // A count outside 1..MaxCount is refused (returns false, changes
  // nothing). A real change keeps the current cell inside and puts the
  // anchor on it.
  bool SetColCount(int n);
  bool SetRowCount(int n);

  // The current cell moves (cut to the grid); the anchor follows unless kept.
  void MoveCurrent(std::int64_t c, std::int64_t r, bool keepAnchor);
  void MoveAnchor(int c, int r);

  void Key(ModelKey key, bool shift, bool ctrl, const ModelView& view);
  // One wheel notch: down moves one row down.
  void WheelNotch(bool down);

  // The lines of a file as Read File sees them: the text ends at the first
  // Ctrl-Z, LF ends a line, every CR is dropped, and bytes after the last LF
  // are a line when there are any.
  static std::vector<std::string> FileLines(std::string_view bytes);
  // Read File of a file holding `bytes`; false when the grid refuses the
  // counts, which changes nothing.
  bool Load(std::string_view bytes);
  // Read File in the two steps the command takes, for a load that fails in
  // between. The counts for `lines` lines whose longest has `longest` bytes,
  // and the clearing of every cell outside row 0 and column 0: refused
  // (false, nothing changes) when either count is more than MaxCount. Then
  // the lines placed.
  bool LoadCounts(std::uint64_t lines, std::uint64_t longest);
  void PlaceLines(const std::vector<std::string>& lines);

  // Copy Selection. Returns what the user sees.
  enum class CopyResult { Nothing, Copied, Error };
  CopyResult Copy();
  // Row r of the selected block: its cells joined, empty cells add nothing.
  std::string SelectionLine(int r) const;

  // Paste Selection, in two steps: what happens before the confirmation
  // (the buffer takes the clipboard's text), and the change on Yes.
  enum class PasteResult { Nothing, Ask, Error };
  PasteResult PlanPaste();
  // False when a grown count would pass MaxCount: then nothing changes.
  bool ApplyPaste();
  // Clipboard text divided into lines: CR LF, a lone CR and a lone LF each
  // end a line; an empty last line is not counted.
  static std::vector<std::string> ClipboardLines(std::string_view text);
};

// The plain text other programs get for a copied block, as UTF-8: each byte
// as its Windows-1252 character, the five bytes it leaves undefined as the
// C1 controls of the same number; each CR LF made an LF.
std::string PlainTextOf(std::string_view bytes);

// Bytes written so that every one of them can be read: printable ASCII as
// is, others as \r, \n, \0 or \xHH.
std::string Escaped(std::string_view bytes);
