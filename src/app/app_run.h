// The two ways the app runs: in a window, or headless with a script. Each returns the exit code.
#pragma once

#include <optional>
#include <string>

#include "app_options.h"
#include "engine/platform/headless/script.h"

namespace app {

int RunWindowed(const AppOptions& options);
int RunHeadless(const AppOptions& options);

// Reads and parses --script before anything starts; prints the error and returns nullopt on failure.
std::optional<eng::headless::Script> LoadScript(const std::filesystem::path& file);
// Creates the screenshot folder; prints why it cannot and returns false.
bool PrepareOutDir(const std::filesystem::path& dir);
// Opens the preference store in the data folder (--data-dir or the default one). False when another
// copy of the game has that folder: the player has been told, and this copy must end (kExitAlreadyOpen).
bool OpenPrefs(const AppOptions& options);
inline constexpr int kExitAlreadyOpen = 3;
// Quit notices to the game, then everything the game wrote is flushed to disk.
void QuitGame();
// Prints when TETHER_STARTUP_TIMING is set (the bench reads it).
void ReportFirstFrame();
// The pictures the last start's first frame decoded (a list in the data folder) are decoded on a
// worker while the window opens; returns the list as read. After the first frame, Keep... drops
// what was not taken and writes this start's list where it differs.
std::string WarmFirstFramePictures(const AppOptions& options);
void KeepFirstFramePictures(const AppOptions& options, const std::string& listRead);

}  // namespace app
