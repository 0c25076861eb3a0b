// Where the map reaches the play scenes and scene changes; the play-scene hooks are installed by the app.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/resources.h"

namespace map_nav {

// Scene changes go through the overlay's fade.
void LoadScene(const std::string& name);

// Opens the start popup of `stage` from its template; unset, the stage opens straight into play.
inline std::function<void(const eng::Template&, eng::Object* parent, int stage)> ShowStartPopup;
// The play scenes' restart and exit; false when no play scene took it.
inline std::function<bool()> RestartPlay;
inline std::function<bool()> ExitPlay;
// The hint read-out of whichever play scene is registered.
inline std::function<void(int)> SetPlayHintText;

}  // namespace map_nav
