// The app's link to the game: a fresh world with the UI and tweens installed, the game's
// set-up, and the first scene loaded.
#pragma once

#include <functional>

#include "app/game_setup.h"
#include "app_options.h"

namespace app {

// `adjust` may change what the game is given before it starts (a platform's own services).
void StartGame(const AppOptions& options, const std::function<void(GameOptions&)>& adjust = {});

}  // namespace app
