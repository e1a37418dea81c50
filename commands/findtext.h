// Find, Find Next and Find Previous: text in the grid's script, searched
// from the current cell on (commands/core/gridsearch.h) and round the grid;
// the match becomes the selected block, its first cell current, scrolled
// into view. What happened goes to `note` (the status line): a search that
// wrapped round the grid's end, one that found nothing (the grid then stays
// as it was), one cancelled. A search that takes long shows its progress
// with a Cancel button; the program is busy (BusyScope) while it runs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "commands/core/gridsearch.h"
#include "toolkit/dialogs/finddialog.h"
#include "toolkit/dialogs/taskprogressdialog.h"

class TStringGrid;

// What was asked last: the window keeps it for Find Next and Find Previous.
struct FindRequest {
  std::string text;  // UTF-8
  bool matchCase = false;
};

// How a search goes: when its progress shows, and how much text it reads
// between two looks at the progress (tests make both small).
struct SearchPace {
  int showProgressAfterMs = TaskProgressDialog::DefaultShowAfterMs;
  std::size_t stepBytes = GridSearch::DefaultStepBytes;
};

using FindDialogFactory = std::function<FindDialog*()>;
using FindNote = std::function<void(const std::string& text)>;

// Find: the dialog asks for the text, preset with the last one; the search
// starts at the current cell itself. Cancel changes nothing.
void FindWithDialog(TStringGrid& grid, FindRequest& last, const FindDialogFactory& newDialog,
                    const FindNote& note, const SearchPace& pace = {});

// Find Next (forward, from the cell after the current one) and Find
// Previous (backward, from the cell before it) with the last text; without
// one, the dialog asks for it first.
void FindAgain(TStringGrid& grid, FindRequest& last, GridSearch::Direction direction,
               const FindDialogFactory& newDialog, const FindNote& note,
               const SearchPace& pace = {});

// The byte fold of a search that ignores case in code page `codePage`: each
// letter's byte to its lower-case letter's byte in the same code page; in
// the UTF-8 script the letters A to Z.
ByteFold CaseFoldOf(int codePage);
