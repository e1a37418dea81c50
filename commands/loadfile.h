// A file load into a grid on the calling thread, for a caller that may wait
// as long as the file system does (tests, tools): the grid the file gives
// is built apart (BuildGridFromFile, commands/core/fileload.h) and put in
// place in one step, or on any failure the grid stays exactly as it was.
// The Read File command runs the same load on a thread of its own
// (commands/readfile.h).
#pragma once

#include <string>

#include "commands/core/fileload.h"
#include "toolkit/core/files/loadprogress.h"

class TStringGrid;

// The settings of a load into `grid`: its canvas's extents, and in the UTF-8
// script its layout in display columns with the canvas's measure of
// characters, taken on the GUI thread for the load's own.
LoadSettings GridLoadSettings(const TStringGrid& grid, const FileOpener& open,
                              const MemoryProbe& availableMemory);

// Throws what BuildGridFromFile throws, or the grid's own error.
void LoadFileIntoGrid(TStringGrid& grid, const std::string& path,
                      const FileOpener& open = OpenTextFile, LoadProgress* progress = nullptr,
                      const MemoryProbe& availableMemory = SystemMemory);
