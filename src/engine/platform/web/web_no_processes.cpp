// A page starts no programs: posix_spawnp, which the browser's C library leaves undefined, always
// refuses, so the desktop's link opener fails cleanly here until the device port opens links.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}
