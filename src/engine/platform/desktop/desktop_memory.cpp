// The desktop's memory port.
#include "engine/platform/desktop/desktop_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace eng::desktop {

void MapLargeBlocksApart() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

void EndMappingLargeBlocksApart() {
#if defined(__GLIBC__)
  // glibc's own rule raises the threshold to each freed mapping's size and trims at twice it; the
  // title's biggest picture is 3 MB, and the sprite sheet's 10 MB of texels stay mapped apart.
  mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
}

void DesktopMemory::GiveBackFreed() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

uint64_t DesktopMemory::ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long pages = 0, resident = 0;
  const bool read = std::fscanf(f, "%llu %llu", &pages, &resident) == 2;
  std::fclose(f);
  return read ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace eng::desktop
