// SIGXFSZ set to ignore: see the header.
#include "engine/prefs/file_size_limit.h"

#include <csignal>

namespace eng {

void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace eng
