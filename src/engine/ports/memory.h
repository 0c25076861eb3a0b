// The memory port: after a scene load the last scene's objects, pictures and texts are freed,
// and the platform's allocator is asked to hand what it keeps of them back to the system (glibc
// keeps freed memory for reuse, so the resident size would only grow with each stage).
#pragma once

#include <cstdint>
#include <memory>

namespace eng {

class Memory {
 public:
  virtual ~Memory() = default;
  // Returns freed memory the allocator holds to the system; may do nothing.
  virtual void GiveBackFreed() = 0;
  // The process's resident memory in bytes; 0 when unknown (for benches and the log).
  virtual uint64_t ResidentBytes() = 0;

  static Memory& Get();
  // Installs `memory` (null: back to one that does nothing); returns the one it replaces.
  static std::shared_ptr<Memory> Install(std::shared_ptr<Memory> memory);
};

class NullMemory : public Memory {
 public:
  void GiveBackFreed() override {}
  uint64_t ResidentBytes() override { return 0; }
};

}  // namespace eng
