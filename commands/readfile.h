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

#include <functional>
#include <string>

class TForm;
class TOpenDialog;
class TStringGrid;
class TextFileReader;

// Opens `path` in `reader` for one reading pass; called once for each pass.
// Tests pass their own, to change the file between or during the passes.
using FileOpener = std::function<void(TextFileReader& reader, const std::string& path)>;

// The program's opener: TextFileReader::Open.
void OpenTextFile(TextFileReader& reader, const std::string& path);

// Reads the file twice. The first pass counts the lines and finds the
// longest, so that the grid is resized once and cleared over the text's
// area; the second places the characters and sizes their columns and rows
// by the running maxima of the character extents. Throws (an Exception, or
// std::bad_alloc) when the file cannot be read, changes while it is read,
// does not fit in memory or the grid refuses its counts (it then changes
// neither). A failure before the counts change leaves the grid as it was;
// one in the second pass, a file found changed after it included, leaves
// the new counts, the clearing and the characters placed so far.
void LoadFileIntoGrid(TStringGrid& grid, const std::string& path,
                      const FileOpener& open = OpenTextFile);

// Sets the window's cursor to crHourGlass, loads the file, and sets it to
// crArrow. A failure is shown in the application's message box "File
// Loading Error" (LoadErrorText) and goes no further. True when the file
// was loaded.
bool ReadFileFromPath(TForm& window, TStringGrid& grid, const std::string& path,
                      const FileOpener& open = OpenTextFile);

// Makes this run's dialog, owned by the window.
using OpenDialogFactory = std::function<TOpenDialog*()>;

// The Read File command: a new dialog, stored in `dialogField` (the window's
// OpenFileDialog) while the command runs and freed at its end, asks for a
// text file; Cancel ends the command and changes nothing. The chosen file
// is read as ReadFileFromPath reads it.
void ReadFileWithDialog(TForm& window, TStringGrid& grid, TOpenDialog*& dialogField,
                        const OpenDialogFactory& newDialog, const FileOpener& open = OpenTextFile);

// The load-error message for `path`.
std::string LoadErrorText(const std::string& path);
