#include "toolkit/core/files/loadprogress.h"

namespace {

// A size in the unit that `scale` fits: bytes below 1 KB, kilobytes (of
// 1,000 bytes) below 1 MB, megabytes (of 1,000,000) from there on, rounded
// down.
std::string Size(std::uint64_t bytes, std::uint64_t scale) {
  if (scale < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  if (scale < 1000000) return std::to_string(bytes / 1000) + " KB";
  return std::to_string(bytes / 1000000) + " MB";
}

}  // namespace

std::string LoadProgressText(const std::string& path, int pass, std::uint64_t bytesDone,
                             std::uint64_t bytesTotal) {
  const bool withTotal = bytesTotal > 0 && bytesDone <= bytesTotal;
  // Both sizes in the unit of the larger.
  const std::uint64_t scale = withTotal ? bytesTotal : bytesDone;
  std::string text = "Reading \"" + path + "\": " + (pass == 1 ? "first" : "second") + " pass, " +
                     Size(bytesDone, scale);
  if (withTotal) text += " of " + Size(bytesTotal, scale);
  return text;
}
