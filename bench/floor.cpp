// What a load cannot do without, timed in the same runs as the program, and
// the memory regime those runs are taken in (bench/run):
//   strandel_floor copy FILE   reads the file twice, through a 64 KiB buffer
//                              and then into a fresh block of the store's
//                              kind (LoadArena) the file's size, keeping the
//                              second copy: seconds
//   strandel_floor prime MB    touches MB megabytes of fresh memory and lets
//                              go of it, so that the next process finds
//                              memory the machine has just backed
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/core/grid/loadarena.h"

namespace {

constexpr std::size_t kBuffer = 64 << 10;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Copy(const char* path) {
  const auto start = std::chrono::steady_clock::now();
  const int fd = open(path, O_RDONLY);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    std::perror(path);
    return 1;
  }
  std::vector<char> buffer(kBuffer);
  while (read(fd, buffer.data(), buffer.size()) > 0) {
  }
  auto arena = LoadArena::Create(static_cast<std::size_t>(st.st_size) + 1);
  lseek(fd, 0, SEEK_SET);
  for (;;) {
    const std::size_t n = std::min(kBuffer, arena->Remaining());
    const ssize_t got = read(fd, arena->Tail(), n);
    if (got <= 0) break;
    arena->Extend(arena->Tail(), static_cast<std::size_t>(got));
  }
  close(fd);
  const std::size_t kept = arena->Capacity() - arena->Remaining();
  if (kept != static_cast<std::size_t>(st.st_size)) {
    std::fprintf(stderr, "%s: kept %zu bytes of %lld\n", path, kept,
                 static_cast<long long>(st.st_size));
    return 1;
  }
  std::printf("seconds=%.6f\n", Seconds(start));
  return 0;
}

int Prime(std::size_t megabytes) {
  const std::size_t bytes = megabytes << 20;
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return 1;
  madvise(p, bytes, MADV_HUGEPAGE);
  std::memset(p, 1, bytes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "copy") == 0) return Copy(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "prime") == 0)
    return Prime(std::strtoull(argv[2], nullptr, 10));
  std::fprintf(stderr, "usage: strandel_floor copy FILE | prime MB\n");
  return 2;
}
