/*
 * Works on typed names as plain strings; the file system is consulted only through the exists
 * callback, and only for a name that would otherwise get the extension.
 */
#include "toolkit/core/files/defaultext.h"

bool HasExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  return dot != std::string::npos && dot > start;
}

std::string NameWithDefaultExt(const std::string& path, const std::string& defaultExt,
                               const std::function<bool(const std::string&)>& exists) {
  if (defaultExt.empty() || path.empty() || path.back() == '/' || HasExtension(path) ||
      exists(path))
    return path;
  return path + "." + defaultExt;
}

bool IsNamePattern(const std::string& name) {
  return name.find_first_of("*?[") != std::string::npos;
}

std::vector<std::string> NamePatterns(const std::string& name) {
  std::vector<std::string> patterns;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find(';', start);
    if (end == std::string::npos) end = name.size();
    const std::size_t first = name.find_first_not_of(' ', start);
    // For a blank piece the first non-space lies at or past end, or is npos, so the piece is
    // skipped. In "*.txt; *.log" the second piece has start 6 and first 7.
    if (first < end) {
      const std::size_t last = name.find_last_not_of(' ', end - 1);
      patterns.push_back(name.substr(first, last - first + 1));
    }
    start = end + 1;
  }
  return patterns;
}
