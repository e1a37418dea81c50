// Text rules of the application object.
#pragma once

#include <string>

// The title from the program file's full path: the part after the last "/",
// cut at its first ".", every character after the first in lower
// case: "/opt/GridCut.exe" gives "Gridcut", "Text.Cut.exe" gives "Text".
std::string ApplicationTitle(const std::string& programPath);

// The text the error display shows: the message with "." appended when it
// is not empty and its last character's code is greater than that of ".".
std::string ErrorDisplayText(const std::string& message);
