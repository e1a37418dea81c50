/*
 * Derives the program's title from its path and ends error messages with a full stop.
 */
#include "toolkit/core/shell/apptext.h"

#include <cctype>

std::string ApplicationTitle(const std::string& programPath) {
  std::string name = programPath;
  std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  // Searched after the directories are gone, so a dot in a folder name cannot cut the title.
  std::size_t dot = name.find('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  for (std::size_t i = 1; i < name.size(); ++i)
    name[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

std::string ErrorDisplayText(const std::string& message) {
  // "Disk full" gains a full stop, while "Stop!" stays, as "!" has a lower code.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}
