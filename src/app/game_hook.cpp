// Starts the game through its set-up hook; a build without the game shows a placeholder scene.
#include "game_hook.h"

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

#if __has_include("shell/game_setup.h")
#include "shell/game_setup.h"
#define TETHER_HAVE_GAME 1
#else
#include "placeholder_scene.h"
#define TETHER_HAVE_GAME 0
#endif

namespace app {

void StartGame(const AppOptions& options) {
  eng::World::Reset();
  eng::UI::Install();
  eng::Tweens::Install();
#if TETHER_HAVE_GAME
  GameOptions game;
  if (options.stage) game.stage = *options.stage;
  game.seed = options.seed;
  GameSetup(game);
  eng::SceneManager::LoadSceneNow(GameFirstScene(game));
#else
  if (options.seed) eng::Random::Seed(*options.seed);
  RegisterPlaceholderScene();
  eng::SceneManager::LoadSceneNow(kPlaceholderScene);
#endif
}

}  // namespace app
