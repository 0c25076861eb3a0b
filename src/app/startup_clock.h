// How long the process has been running, for the first-frame time.
#pragma once

namespace app {

// Milliseconds since the kernel started this process (10 ms steps on Linux), or -1.
double MillisecondsSinceProcessStart();
// Milliseconds since main() began (call MarkMainStart first).
void MarkMainStart();
double MillisecondsSinceMain();
// With TETHER_STARTUP_TIMING set, prints how far into start-up `what` was reached.
void StartupMark(const char* what);

}  // namespace app
