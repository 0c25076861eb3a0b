// Process age from /proc/self/stat (start time in clock ticks since boot).
#include "startup_clock.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace app {

namespace {
// Gets a value during static initialisation, so a reading taken before MarkMainStart() still
// counts from a real moment.
std::chrono::steady_clock::time_point mainStart = std::chrono::steady_clock::now();
}

double MillisecondsSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string stat;
  if (!std::getline(in, stat)) return -1;
  // Field 2 (the command) may hold spaces; fields after its closing ')' are plain.
  size_t close = stat.rfind(')');
  // The last ')' is the one searched for, since the command itself may contain brackets.
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  // Twenty reads, fields 3 to 22, each overwriting `field`; what remains is field 22, the start
  // time.
  for (int i = 3; i <= 22; ++i)
    if (!(rest >> field)) return -1;
  long ticks = sysconf(_SC_CLK_TCK);
  timespec now{};
  // CLOCK_BOOTTIME counts from boot and includes suspended time, as the start time does, so the
  // two can be subtracted.
  if (ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  // At 100 ticks a second, 12345 ticks become 123450 ms.
  double started = std::stod(field) / static_cast<double>(ticks) * 1000.0;
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - started;
}

void MarkMainStart() { mainStart = std::chrono::steady_clock::now(); }

double MillisecondsSinceMain() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mainStart).count();
}

}  // namespace app

namespace app {

void StartupMark(const char* what) {
  // Read once, on the first call; an empty value counts as off.
  static const bool on = [] {
    const char* v = std::getenv("TETHER_STARTUP_TIMING");
    return v && *v;
  }();
  if (on) std::fprintf(stderr, "tether: %-28s %7.1f ms after main\n", what, MillisecondsSinceMain());
}

}  // namespace app
