// Read File: lays a text file out in the grid, one byte per cell, line n in
// row n and byte k in column k, both from 1 (the load, commands/loadfile.h).
//
// Three entry points, each doing the one before it and more:
//  - LoadFileIntoGrid (commands/loadfile.h): the load alone, on the calling
//    thread; a failure throws.
//  - ReadFileFromPath: what the command does with a chosen path: the load
//    on a thread of its own (BackgroundLoad), the window busy and its
//    hourglass showing while it runs, the new grid swapped in at its end,
//    and every failure shown as the load-error box. Any way of opening a
//    file by its path (a program argument, a dropped file) runs this one.
//  - ReadFileWithDialog: the command itself: a new open-file dialog, then
//    ReadFileFromPath with the path chosen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "commands/core/fileload.h"
#include "toolkit/dialogs/loadprogressdialog.h"

class TForm;
class TOpenDialog;
class TStringGrid;

// Makes the progress of one load of `path`, shown over `window`.
using ProgressFactory =
    std::function<std::unique_ptr<LoadProgressDialog>(TForm& window, const std::string& path)>;
// The program's: a LoadProgressDialog, shown once the load takes over a second.
std::unique_ptr<LoadProgressDialog> NewProgressDialog(TForm& window, const std::string& path);

// Loads the file into the grid, all of it or nothing. From the first instant
// to the end the window is busy (BusyWindow: no command, drop, file or key
// starts anything) and its cursor crHourGlass; the load runs on a thread of
// its own (`open` and `availableMemory` are called there), while the
// progress made by `newProgress` waits for it. On success the new grid
// takes the place of the old one in one step (TStringGrid::TakeContent).
// At the end the cursor is crArrow and the window active with the grid
// focused. A failure leaves the grid exactly as it was and is shown in the
// application's message box "File Loading Error" (LoadErrorText); a
// cancelled load shows nothing. During another load nothing happens. True
// when the file was loaded.
bool ReadFileFromPath(TForm& window, TStringGrid& grid, const std::string& path,
                      const FileOpener& open = OpenTextFile,
                      const ProgressFactory& newProgress = NewProgressDialog,
                      const MemoryProbe& availableMemory = SystemMemory);

// Makes this run's dialog, owned by the window.
using OpenDialogFactory = std::function<TOpenDialog*()>;

// The Read File command: a new dialog, stored in `dialogField` (the window's
// OpenFileDialog) while the command runs, asks for a text file; Cancel ends
// the command and changes nothing. The chosen file is read as
// ReadFileFromPath reads it. At the end the field is cleared and the dialog,
// still the window's, is deleted once control returns to the event loop.
// True when a file was loaded.
bool ReadFileWithDialog(TForm& window, TStringGrid& grid, TOpenDialog*& dialogField,
                        const OpenDialogFactory& newDialog, const FileOpener& open = OpenTextFile,
                        const ProgressFactory& newProgress = NewProgressDialog);

// The load-error message for `path`.
std::string LoadErrorText(const std::string& path);
