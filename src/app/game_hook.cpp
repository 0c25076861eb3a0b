// Starts the game: a fresh world with the UI and tweens installed, the game's set-up, its first scene.
#include "game_hook.h"

#include "app_options.h"

#include "engine/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "app/game_setup.h"
#include "state/define.h"

static_assert(app::kLastStage == Define::STAGE_MAX, "the command line must accept exactly the pack's stages");

namespace app {

void StartGame(const AppOptions& options) {
  eng::World::Reset();
  eng::UI::Install();
  eng::Tweens::Install();
  GameOptions game;
  if (options.stage) {
    game.stage = *options.stage;
    game.directStage = true;
  }
  if (options.playCode) {
    game.playCode = *options.playCode;
    game.directStage = true;
  }
  // Scripts are timed from the title; the boot's own run is covered by its test.
  game.boot = !options.script;
  game.dataFolder = eng::DataDirectory(options.dataDir);
  game.seed = options.seed;  // the game seeds eng::Random with it
  GameSetup(game);
  eng::SceneManager::LoadSceneNow(GameFirstScene(game));
}

}  // namespace app
