// Read File from the point its dialog has returned a path: the hourglass,
// the two-pass load into the grid, and the "File Loading Error" box when the
// file cannot be loaded. Every way into a load goes through here.
#pragma once

#include <string>

class TForm1;

void ReadFileFromPath(TForm1& form, const std::string& path);
