// Go to Line: a dialog asks for a line, or "line:byte" (commands/core/
// gotoline.h), and that cell becomes the current cell, scrolled into view,
// with the anchor on it. A text that names no cell of the grid is refused
// with the reason while the dialog stays open; Cancel changes nothing.
#pragma once

#include <functional>

#include "toolkit/dialogs/gotolinedialog.h"

class TStringGrid;

// Makes this run's dialog, owned by the window, with the check of its text.
using GoToLineDialogFactory = std::function<GoToLineDialog*(GoToLineDialog::Check check)>;

void GoToLineWithDialog(TStringGrid& grid, const GoToLineDialogFactory& newDialog);
