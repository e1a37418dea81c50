// The Font command: a new font dialog, preset from the grid's font, is shown;
// whatever the answer, its font goes into the grid's font and into the canvas
// font (so that the refit measures in it), the grid is refitted, and the
// dialog is freed.
#pragma once

#include <functional>

class TFontDialog;
class TStringGrid;

// Makes this run's dialog, owned by the window.
using FontDialogFactory = std::function<TFontDialog*()>;

// `dialogField` refers to this run's dialog while the command runs (the
// window's FontDialog) and is null afterwards, however the command ends.
// `refit` refits the grid to its text.
void ChooseGridFont(TStringGrid& grid, TFontDialog*& dialogField,
                    const FontDialogFactory& newDialog, const std::function<void()>& refit);
