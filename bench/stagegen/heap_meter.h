// Counts live and peak heap bytes of the benchmark process (replaces global new).
#pragma once

#include <cstddef>

namespace stagegen::bench {

// Resets the peak to the bytes live now.
void ResetHeapPeak();
// Peak bytes live since the last reset, minus what was live then.
size_t HeapPeakSince();

}  // namespace stagegen::bench
