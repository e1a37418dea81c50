/*
 * Collects a load's settings from the grid's canvas, builds the content in a local GridContent and
 * hands it over last, so a throw while building never reaches the grid.
 */
#include "commands/loadfile.h"

#include "toolkit/core/text/codepage.h"
#include "toolkit/grid/tstringgrid.h"

LoadSettings GridLoadSettings(const TStringGrid& grid, const FileOpener& open,
                              const MemoryProbe& availableMemory) {
  LoadSettings settings{grid.Canvas().Extents(), open, availableMemory};
  settings.utf8Layout = grid.Canvas().CodePage() == Utf8CodePage;
  if (settings.utf8Layout) {
    settings.measure = grid.Canvas().CellMeasurer();
    // Counts from 1 because settings.measure already serves one thread: with threads at 4, three
    // helper measures are added.
    for (int t = 1; t < settings.threads; ++t)
      settings.helperMeasures.push_back(grid.Canvas().CellMeasurer());
  }
  return settings;
}

void LoadFileIntoGrid(TStringGrid& grid, const std::string& path, const FileOpener& open,
                      LoadProgress* progress, const MemoryProbe& availableMemory) {
  const LoadSettings settings = GridLoadSettings(grid, open, availableMemory);
  GridContent content;
  BuildGridFromFile(content, path, settings, progress);
  grid.TakeContent(content);
}
