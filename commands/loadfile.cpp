#include "commands/loadfile.h"

#include "toolkit/grid/tstringgrid.h"

void LoadFileIntoGrid(TStringGrid& grid, const std::string& path, const FileOpener& open,
                      LoadProgress* progress, const MemoryProbe& availableMemory) {
  const LoadSettings settings{grid.Canvas().Extents(), open, availableMemory};
  GridContent content;
  BuildGridFromFile(content, path, settings, progress);
  grid.TakeContent(content);
}
