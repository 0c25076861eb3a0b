// The running frame driver's wake, for ports whose results wait for the main thread. Apart from
// frame.cpp so a program with ports but no world (the store's fuzzer) links it alone.
#include <atomic>

#include "engine/ports/frame.h"

namespace eng {

namespace {
std::atomic<FrameWaker> waker{nullptr};
}  // namespace

void WakeFrames() {
  if (FrameWaker w = waker.load(std::memory_order_acquire)) w();
}

void SetFrameWaker(FrameWaker w) { waker.store(w, std::memory_order_release); }

}  // namespace eng
