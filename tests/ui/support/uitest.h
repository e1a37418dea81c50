// Helpers for widget tests: a fresh main window, and a way to answer the
// modal dialogs a command opens (message boxes: tests/ui/support/boxrecorder.h).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/stringform.h"

class QFileDialog;
class QLineEdit;
class TStringGrid;

// A new main window, shown and exposed so that the grid has painted once
// (its canvas then holds the grid's font). Set as Form1 for its lifetime.
std::unique_ptr<TForm1> ShowNewForm();

// Shows `grid` as a window of its own, of the size it has in the main
// window, activated and focused, with the events of its first layout
// handled. False when the window was not exposed.
bool ShowGridAlone(TStringGrid& grid);

// Queues `answer` to run on the next modal widget that opens (polling for
// it), then returns. The callback gets the modal widget; it may fill it in
// and must close it. After `timeoutMs` without a modal widget it records a
// test failure.
void WhenModalOpens(std::function<void(QWidget*)> answer, int timeoutMs = 5000);

// Runs `command` (for example a menu handler) while `answer` handles the
// dialog it opens. Fails the test if no dialog opened.
void RunWithModal(const std::function<void()>& command, std::function<void(QWidget*)> answer);

// Types `path` into the name box of an open-file dialog as a user does, in
// the focused box (the dialog writes the names it selects while it lists a
// folder into the box only while the box does not have the focus). Returns
// the box, or null (a test failure) when `dialog` has none.
QLineEdit* TypeFileName(QFileDialog* dialog, const std::string& path);

// Processes events until `done` is true or `timeoutMs` passes.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Delivers what is queued (posted events, zero timers) until a round changes
// nothing of `grid`'s geometry: a scroll bar shown or hidden resizes the
// viewport only from the event loop, and a hit test before that would aim at
// cells that are about to move.
void SettleEvents(TStringGrid* grid);
