// The desktop's memory port: glibc's malloc_trim, and the resident size from /proc.
#pragma once

#include "engine/ports/memory.h"

namespace eng::desktop {

// Until the first frame is shown, blocks of 64 KiB and up are mapped apart and unmapped when
// freed: the start's passing buffers (decoded pictures, their upload copies, file reads) would
// otherwise stay resident in the heap and count in the title's peak. After it, the thresholds
// glibc's own rule would have reached, so a frame's driver buffers are not mapped and zeroed
// each time (a fixed 64 KiB made the window's frame a third slower).
void MapLargeBlocksApart();
void EndMappingLargeBlocksApart();

class DesktopMemory : public Memory {
 public:
  void GiveBackFreed() override;
  uint64_t ResidentBytes() override;
};

}  // namespace eng::desktop
