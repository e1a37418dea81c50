// Read File: lays a text file out in the grid, one byte per cell, line n in
// row n and byte k in column k, both from 1; row 0 and column 0 are never
// written. One empty row and column follow the text.
//
// Three entry points, each doing the one before it and more:
//  - LoadFileIntoGrid: the load alone; a failure throws.
//  - ReadFileFromPath: what the command does with a chosen path: the
//    window's hourglass while the file loads, and every failure shown as the
//    load-error box. Any way of opening a file by its path (a program
//    argument, a dropped file) runs this one.
//  - ReadFileWithDialog: the command itself: a new open-file dialog, then
//    ReadFileFromPath with the path chosen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/core/files/loadprogress.h"
#include "toolkit/core/shell/exception.h"

class TForm;
class TOpenDialog;
class TStringGrid;
class TextFileReader;

// Opens `path` in `reader` for one reading pass; called once for each pass.
// Tests pass their own, to change the file between or during the passes.
using FileOpener = std::function<void(TextFileReader& reader, const std::string& path)>;

// The program's opener: TextFileReader::Open.
void OpenTextFile(TextFileReader& reader, const std::string& path);

// The memory the process may still take (AvailableMemory of
// commands/core/loadmemory.h); tests pass a small one.
using MemoryProbe = std::function<std::optional<std::uint64_t>()>;
std::optional<std::uint64_t> SystemMemory();

// Makes the progress of one load of `path`, shown over `window`.
using ProgressFactory =
    std::function<std::unique_ptr<LoadProgress>(TForm& window, const std::string& path)>;
// The program's: a LoadProgressDialog, shown once the load takes over a second.
std::unique_ptr<LoadProgress> NewProgressDialog(TForm& window, const std::string& path);

// A load the user cancelled; it shows no message.
class ELoadCancelled : public Exception {
 public:
  using Exception::Exception;
};

// Reads the file twice. The first pass counts the lines and finds the
// longest, so that the grid is resized once and cleared over the text's
// area; the second places the characters and sizes their columns and rows
// by the running maxima of the character extents. Throws (an Exception, or
// std::bad_alloc) when the file cannot be read, changes while it is read,
// does not fit in memory or the grid refuses its counts (it then changes
// neither). A failure before the counts change leaves the grid as it was;
// one in the second pass, a file found changed after it included, leaves
// the new counts, the clearing and the characters placed so far.
//
// What memory cannot hold is refused early: a file whose size alone shows
// that its characters cannot fit before anything is read, and a file that
// grows past the memory while the first pass counts it (a file that never
// ends, say) as soon as it does. `progress`, when given, hears of every
// buffer read; its answer false throws ELoadCancelled, which leaves the grid
// as a failure at that point does.
void LoadFileIntoGrid(TStringGrid& grid, const std::string& path,
                      const FileOpener& open = OpenTextFile, LoadProgress* progress = nullptr,
                      const MemoryProbe& availableMemory = SystemMemory);

// Sets the window's cursor to crHourGlass, loads the file with a progress
// made by `newProgress`, and sets it to crArrow. A failure is shown in the
// application's message box "File Loading Error" (LoadErrorText) and goes
// no further; a cancelled load shows nothing. True when the file was loaded.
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
void ReadFileWithDialog(TForm& window, TStringGrid& grid, TOpenDialog*& dialogField,
                        const OpenDialogFactory& newDialog, const FileOpener& open = OpenTextFile,
                        const ProgressFactory& newProgress = NewProgressDialog);

// The load-error message for `path`.
std::string LoadErrorText(const std::string& path);
