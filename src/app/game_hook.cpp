// Starts the game; until the game's set-up exists, a placeholder scene shows the renderer working.
#include "game_hook.h"

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "placeholder_scene.h"

namespace app {

void StartGame(const AppOptions& options) {
  eng::World::Reset();
  eng::UI::Install();
  eng::Tweens::Install();
  if (options.seed) eng::Random::Seed(*options.seed);
  RegisterPlaceholderScene();
  eng::SceneManager::LoadSceneNow(kPlaceholderScene);
}

}  // namespace app
