// The desktop's memory port.
#include "engine/platform/desktop/desktop_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace eng::desktop {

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
