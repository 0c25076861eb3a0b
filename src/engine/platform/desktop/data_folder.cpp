// The desktop's data folder: --data-dir, then TETHER_DATA_DIR, then the XDG data folder.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/platform/desktop/file_storage.h"

namespace eng::desktop {
namespace {

namespace fs = std::filesystem;

// Unset and empty mean the same, as XDG asks.
std::optional<fs::path> FromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return fs::path(value);
}

fs::path HomeFolder() {
  if (auto home = FromEnv("HOME")) return *home;
  // No HOME (some service launchers): ask the user database.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir) {
    return fs::path(found->pw_dir);
  }
  return {};
}

fs::path ChooseFolder(const std::optional<fs::path>& override_dir) {
  if (override_dir) {
    if (!override_dir->empty()) return *override_dir;
    Log::Error("prefs: the data folder given is empty; using the default one");
  }
  if (auto dir = FromEnv("TETHER_DATA_DIR")) return *dir;
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  if (auto xdg = FromEnv("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "tether";
  if (fs::path home = HomeFolder(); !home.empty()) return home / ".local" / "share" / "tether";
  Log::Error("prefs: no home folder is known; keeping saved data in the current folder");
  return fs::path("tether-data");
}

std::set<std::string>& Reported() {
  static std::set<std::string> folders;
  return folders;
}

}  // namespace

fs::path FileStorage::DataFolder(const std::optional<fs::path>& override_dir) {
  fs::path dir = ChooseFolder(override_dir);
  std::error_code ec;
  if (fs::path absolute = fs::absolute(dir, ec); !ec) dir = absolute.lexically_normal();
  if (fs::create_directories(dir, ec)) {
    fs::permissions(dir, fs::perms::owner_all, ec);  // private, as XDG asks for folders it creates
  } else if ((ec || !fs::is_directory(dir, ec)) && Reported().insert(dir.string()).second) {
    // Asked for by the store and by each service: the player reads it once.
    Log::Error("prefs: could not create the data folder '" + dir.string() +
               "': " + (ec ? ec.message() : std::string("a file is in the way")));
  }
  return dir;
}

}  // namespace eng::desktop
