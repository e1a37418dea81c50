// Copy Selection: the selected block of cells goes to the clipboard through
// the hidden buffer, one line per selected row, each ended by CR LF. The grid
// is only read. A line the buffer cannot take ends the command with the
// buffer's error; the rows before stay in the buffer and the clipboard keeps
// what it held. A selection of one cell copies nothing.
#pragma once

class TRichEdit;
class TStringGrid;

void CopySelectionToClipboard(const TStringGrid& grid, TRichEdit& buffer);
