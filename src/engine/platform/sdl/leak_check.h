// Sanitizer builds: allocations made by system libraries while SDL brings up video (libdbus,
// the GL driver, which is unloaded at exit) are not ours and are never freed; LSan skips them.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TETHER_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TETHER_LSAN 1
#endif
#endif

#ifdef TETHER_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace eng::sdl {

class SystemAllocations {
 public:
#ifdef TETHER_LSAN
  SystemAllocations() { __lsan_disable(); }
  ~SystemAllocations() { __lsan_enable(); }
#else
  // User-provided, so a guard variable never counts as unused.
  SystemAllocations() {}
  ~SystemAllocations() {}
#endif
  SystemAllocations(const SystemAllocations&) = delete;
  SystemAllocations& operator=(const SystemAllocations&) = delete;
};

}  // namespace eng::sdl
