// Paste Selection: the clipboard's text goes into the grid one character per
// cell, its first line from the current cell rightwards, each further line
// one row down, read through the hidden buffer. After the user confirms, the
// grid grows (columns first, then rows) where the text does not fit, the
// lines are written and the grid is refitted. Only cells that receive a
// character change; the current cell stays. Clipboard text of nothing but
// line breaks ends the command without a question.
#pragma once

#include <functional>

class TRichEdit;
class TStringGrid;

// `refit` refits the grid to its text once the lines are in.
void PasteClipboardIntoGrid(TStringGrid& grid, TRichEdit& buffer,
                            const std::function<void()>& refit);
