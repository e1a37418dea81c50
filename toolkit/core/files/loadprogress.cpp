/*
 * Builds the progress line from the pass number and whole-megabyte counts.
 */
#include "toolkit/core/files/loadprogress.h"

namespace {

std::string Megabytes(std::uint64_t bytes) {
  return std::to_string(bytes / 1000000) + " MB";
}

}  // namespace

std::string LoadProgressText(const std::string& path, int pass, std::uint64_t bytesDone,
                             std::uint64_t bytesTotal) {
  std::string text = "Reading \"" + path + "\": " + (pass == 1 ? "first" : "second") + " pass, " +
                     Megabytes(bytesDone);
  // A total of 0 counts as unknown; 1,999,999 bytes of 5,000,000 gives "1 MB of 5 MB".
  if (bytesTotal > 0 && bytesDone <= bytesTotal) text += " of " + Megabytes(bytesTotal);
  return text;
}
