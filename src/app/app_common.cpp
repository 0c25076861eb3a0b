// Pieces both run modes share: script loading, folders, prefs and the quit sequence.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app_run.h"
#include "engine/engine.h"
#include "engine/prefs/pref_store.h"
#include "state/store_marker.h"
#include "startup_clock.h"

namespace app {

std::optional<eng::headless::Script> LoadScript(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  if (!in || std::filesystem::is_directory(file, ec)) {
    std::cerr << "tether: cannot read script '" << file.string() << "'\n";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = eng::headless::ParseScript(text.str());
  if (parsed.error) {
    std::cerr << parsed.error->Format(file.string()) << "\n";
    return std::nullopt;
  }
  return parsed.script;
}

bool PrepareOutDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    std::cerr << "tether: cannot use '" << dir.string() << "' as the screenshot folder"
              << (ec ? ": " + ec.message() : std::string()) << "\n";
    return false;
  }
  return true;
}

void OpenPrefs(const AppOptions& options) {
  auto dir = eng::DataDirectory(options.dataDir);
  eng::PrefStore::Instance().Open(dir / "prefs.sqlite");
  // Whatever scene comes first, the store is marked as this build's before anything writes to it.
  PrepareStoreMarker(eng::PrefStore::Instance());
}

void QuitGame() {
  eng::World::Get().Quit();
  eng::PrefStore::Instance().Flush();
}

void ReportFirstFrame() {
  const char* want = std::getenv("TETHER_STARTUP_TIMING");
  if (!want || !*want) return;
  std::fprintf(stderr, "tether: first frame shown %.1f ms after process start (%.1f ms after main)\n",
               MillisecondsSinceProcessStart(), MillisecondsSinceMain());
}

}  // namespace app
