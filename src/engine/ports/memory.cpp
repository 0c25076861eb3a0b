// The installed memory port.
#include "engine/ports/memory.h"

namespace eng {

namespace {
// Keeps the installed memory port in a static slot that starts as a NullMemory; Install refills it
// even for null, so Get has an object to dereference.
std::shared_ptr<Memory>& MemorySlot() {
  static std::shared_ptr<Memory> memory = std::make_shared<NullMemory>();
  return memory;
}
}  // namespace

Memory& Memory::Get() { return *MemorySlot(); }

std::shared_ptr<Memory> Memory::Install(std::shared_ptr<Memory> memory) {
  auto old = std::move(MemorySlot());
  MemorySlot() = memory ? std::move(memory) : std::make_shared<NullMemory>();
  return old;
}

}  // namespace eng
