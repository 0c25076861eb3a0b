// The app's link to the game: a fresh world with the UI and tweens installed, the game's
// set-up, and the first scene loaded.
#pragma once

#include "app_options.h"

namespace app {

void StartGame(const AppOptions& options);

}  // namespace app
