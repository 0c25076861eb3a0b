// Registers the game's templates and scenes with the engine.
#include "app/game_setup.h"

#include "core/board_templates.h"
#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "modes/blackhole_scene.h"
#include "modes/state/data_controller.h"
#include "modes/state/define.h"
#include "modes/state/game_static.h"
#include "modes/play_scene.h"
#include "shell/common_popup.h"
#include "shell/indicator.h"
#include "shell/music_manager.h"
#include "shell/registry/prefab_pool.h"
#include "shell/sfx_manager.h"

namespace {

void RegisterThemeTemplates() {
  for (int n = 1; n <= 20; ++n)
    eng::Resources::RegisterTemplate(PrefabPool::ThemePath(n), {"Theme", [n](eng::Object* parent) {
                                                                  eng::Object* o = eng::CreateUIObject(
                                                                      "Theme " + std::to_string(n), parent);
                                                                  o->transform().sizeDelta = {1536, 1920};
                                                                  auto* img = o->AddComponent<eng::Image>();
                                                                  img->texture = "Themes/theme_" + std::to_string(n);
                                                                  img->raycastTarget = false;
                                                                  return o;
                                                                }});
}

}  // namespace

void GameSetup(const GameOptions& options) {
  if (options.seed) eng::Random::Seed(*options.seed);
  // The term table once per process; the desktop's language until the stored choice applies.
  if (eng::Localization::Languages().empty() && eng::Localization::LoadDefaultTable())
    eng::Localization::SetCurrentLanguage(eng::Localization::LanguageForLocale(eng::SystemLocale()));
  RegisterBoardTemplates();
  RegisterThemeTemplates();
  PrefabPool::RegisterTemplate();
  SFXManager::RegisterTemplate();
  MusicManager::RegisterTemplate();
  Indicator::RegisterTemplate();
  CommonPopup::RegisterTemplate();
  BlackholeScene::RegisterTemplates();

  const int firstStage = options.stage;
  eng::SceneManager::Register(Define::SCENE_GAME, [firstStage] {
    auto& st = Static::Instance();
    if (st.stageData.stage < 1) {
      try {
        st.stageData = DataController::Instance().LoadNormalStage(firstStage);
      } catch (const StageLoadError& e) {
        eng::Log::Error(e.what());
        return;
      }
    }
    SFXManager::Instance()->Touch();
    MusicManager::Instance()->Play();
    PlayScene::BuildScene();
  });
  eng::SceneManager::Register(BlackholeScene::kSceneName, [] {
    SFXManager::Instance()->Touch();
    MusicManager::Instance()->Play();
    BlackholeScene::BuildScene();
  });
}

std::string GameFirstScene(const GameOptions&) { return Define::SCENE_GAME; }
