// Global operator new/delete with a live-bytes counter, for memory figures.
#include "heap_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> live{0}, peak{0}, base{0};

void* Take(size_t n) {
  // A header in front of each block records its size.
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  const size_t now = live.fetch_add(n) + n;
  size_t old = peak.load();
  while (now > old && !peak.compare_exchange_weak(old, now)) {
  }
  return static_cast<char*>(p) + 16;
}

void Give(void* q) {
  if (!q) return;
  void* p = static_cast<char*>(q) - 16;
  live.fetch_sub(*static_cast<size_t*>(p));
  std::free(p);
}

}  // namespace

void* operator new(size_t n) { return Take(n); }
void* operator new[](size_t n) { return Take(n); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }

namespace stagegen::bench {

void ResetHeapPeak() {
  base = live.load();
  peak = base.load();
}

size_t HeapPeakSince() { return peak.load() - base.load(); }

}  // namespace stagegen::bench
