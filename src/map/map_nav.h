// Hooks from the map to the popups and scene changes of the layers it sits on.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/resources.h"

namespace map_nav {

enum class SceneKind { Unknown = 0, Stage = 1, Game = 2 };

// Scene changes go through the fade when one is installed, else load directly.
void LoadScene(const std::string& name);

inline std::function<bool()> RouteBackKey;
inline std::function<int()> PopupCount;
inline std::function<void(const eng::Template&, eng::Object* parent, int stage)> ShowStartPopup;
inline std::function<void(eng::Object* popup, SceneKind kind)> ShowSettings;
inline std::function<void(const std::string&)> FadeScene;

}  // namespace map_nav

namespace map_nav {
// The play scenes' restart and exit, installed by the app; false when no play scene took it.
inline std::function<bool()> RestartPlay;
inline std::function<bool()> ExitPlay;
}  // namespace map_nav

namespace map_nav {
// The hint read-out of whichever play scene is registered, installed by the app.
inline std::function<void(int)> SetPlayHintText;
}  // namespace map_nav
