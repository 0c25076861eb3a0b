// The desktop's memory port: glibc's malloc_trim, and the resident size from /proc.
#pragma once

#include "engine/ports/memory.h"

namespace eng::desktop {

class DesktopMemory : public Memory {
 public:
  void GiveBackFreed() override;
  uint64_t ResidentBytes() override;
};

}  // namespace eng::desktop
