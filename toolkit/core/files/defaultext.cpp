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
