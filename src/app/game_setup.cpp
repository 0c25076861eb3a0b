// Registers the game's templates and scenes with the engine.
#include "app/game_setup.h"

#include <algorithm>
#include <memory>

#include "core/board.h"
#include "core/gesture_script.h"
#include "engine/script_actions.h"
#include "modes/game_board_host.h"
#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/ports/memory.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "map/editor_scene.h"
#include "map/map_templates.h"
#include "map/stage_scene.h"
#include "map/title_scene.h"
#include "modes/blackhole_scene.h"
#include "modes/fail_popup.h"
#include "modes/game_controller.h"
#include "modes/launch_scene.h"
#include "modes/stage_helpers.h"
#include "modes/start_popup.h"
#include "state/data_controller.h"
#include "state/define.h"
#include "state/game_static.h"
#include "state/stored_language.h"
#include "modes/success_popup.h"
#include "shell/common_popup.h"
#include "shell/indicator.h"
#include "shell/music_manager.h"
#include "registry/prefab_pool.h"
#include "services/services_setup.h"
#include "shell/sfx_manager.h"
#include "shell/splash.h"
#include "shell/window_keys.h"

namespace {

// GameSetup fills the engine's registries: first templates, then services, then scenes, each scene
// as a function that runs only when it is loaded. GameFirstScene afterwards picks the name to load
// from the same options. This name is shared by the registration and that choice, so the two
// cannot drift apart.
constexpr const char* kLaunchScene = "Launch";

// For scripted sessions (many clears in one run): the board on screen plays its own solution, one
// drag per pair, through the board's ordinary input.
void SolveBoardOnScreen() {
  auto& st = Static::Instance();
  Board* board = st.gameScene ? st.gameScene->board.get() : nullptr;
  if (!board && st.blackScene) board = st.blackScene->board();
  if (!board) {
    eng::Log::Error("board.solve: no board on screen");
    return;
  }
  GestureScript script;
  auto add = [&script](GestureEvent::Kind kind, int32_t cell) {
    GestureEvent e;
    e.kind = kind;
    e.cell = cell;
    script.events.push_back(e);
  };
  for (const auto& line : board->stageData().lines) {
    for (size_t i = 0; i < line.size(); ++i) add(i == 0 ? GestureEvent::Kind::Press : GestureEvent::Kind::Drag, line[i]);
    add(GestureEvent::Kind::End, 0);
    add(GestureEvent::Kind::Release, 0);
  }
  if (std::string error = ReplayGestures(*board, script, nullptr); !error.empty()) eng::Log::Error("board.solve: " + error);
}

void RegisterStagePopupTemplates() {
  eng::Resources::RegisterTemplate(PrefabPool::PrefabPath(&PrefabPool::PREFAB_POPUP_GAME_START), StartPopup::Template());
  eng::Resources::RegisterTemplate(PrefabPool::PrefabPath(&PrefabPool::PREFAB_POPUP_GAME_SUCCESS),
                                   SuccessPopup::Template());
  eng::Resources::RegisterTemplate(FailPopup::kTemplatePath, FailPopup::Template());
}

// Registers twenty templates, one for each n from 1 to 20. Each builder captures n by value
// because it runs long after the loop has ended; a reference would be left dangling.
void RegisterThemeTemplates() {
  for (int n = 1; n <= 20; ++n)
    eng::Resources::RegisterTemplate(PrefabPool::ThemePath(n), {"Theme", [n](eng::Object* parent) {
                                                                  eng::Object* o = eng::CreateUIObject(
                                                                      "Theme " + std::to_string(n), parent);
                                                                  // Left-anchored on the strip: theme n spans
                                                                  // 1536 (n - 1) .. 1536 n.
                                                                  o->transform().anchorMin = {0.f, 0.5f};
                                                                  o->transform().anchorMax = {0.f, 0.5f};
                                                                  // With the pivot on the left edge as well, an x of
                                                                  // 1536 * (n - 1) is the theme's left side: theme 3
                                                                  // sits at 3072 and ends at 4608. A centred pivot
                                                                  // would shift it by half a width, 768.
                                                                  o->transform().pivot = {0.f, 0.5f};
                                                                  o->transform().sizeDelta = {1536, 1920};
                                                                  auto* img = o->AddComponent<eng::Image>();
                                                                  img->texture = "Themes/theme_" + std::to_string(n);
                                                                  // The picture is scenery, so it must not catch
                                                                  // pointer hits meant for the controls.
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
  ApplyStoredLanguage();  // the player's choice from the first scene on (the store is open by now)
  WindowKeys::ApplyStored();  // full screen as the player left it
  RegisterGameBoardTemplates();
  RegisterThemeTemplates();
  PrefabPool::RegisterTemplate();
  SFXManager::RegisterTemplate();
  MusicManager::RegisterTemplate();
  Indicator::RegisterTemplate();
  CommonPopup::RegisterTemplate();
  BlackholeScene::RegisterTemplates();
  RegisterStagePopupTemplates();
  RegisterMapTemplates();
  ServicesSetup services;
  services.dataFolder = options.dataFolder;
  InstallServices(services);
  Splash::RegisterScene();
  eng::ScriptActions::Register("board.solve", SolveBoardOnScreen);
  // For the memory bench: the next stage through the play scene, and the resident size in the log.
  auto benchStage = std::make_shared<int32_t>(std::max(options.stage, 1));
  eng::ScriptActions::Register("stage.next", [benchStage] {
    *benchStage = *benchStage % Define::STAGE_MAX + 1;
    if (stage_helpers::EnsureStage(*benchStage)) eng::SceneManager::LoadScene(Define::SCENE_GAME);
  });
  eng::ScriptActions::Register("memory.resident", [benchStage] {
    eng::Log::Info("resident " + std::to_string(eng::Memory::Get().ResidentBytes() / 1024) + " KiB in stage " +
                   std::to_string(*benchStage));
  });

  eng::SceneManager::Register(Define::SCENE_GAME, [] {
    SFXManager::Instance()->Touch();
    MusicManager::Instance()->Play();
    GameController::BuildScene();
  });
  eng::SceneManager::Register(BlackholeScene::kSceneName, [] {
    SFXManager::Instance()->Touch();
    MusicManager::Instance()->Play();
    BlackholeScene::BuildScene();
  });
  // A launch straight into a stage (--stage) starts at that stage's start popup.
  const int firstStage = options.stage;
  const std::string firstCode = options.playCode;
  eng::SceneManager::Register(kLaunchScene, [firstStage, firstCode] {
    SFXManager::Instance()->Touch();
    MusicManager::Instance()->Play();
    LaunchScene::BuildScene(firstStage, firstCode);
  });
  eng::SceneManager::Register(Define::SCENE_TITLE, [] { TitleScene::BuildScene(); });
  eng::SceneManager::Register(Define::SCENE_EDITOR, [] {
    SFXManager::Instance()->Touch();
    EditorScene::BuildScene();
  });
  eng::SceneManager::Register(Define::SCENE_STAGE, [] {
    SFXManager::Instance()->Touch();
    StageScene::BuildScene();
  });
}

std::string GameFirstScene(const GameOptions& options) {
  // A stage asked for on the command line opens at once; otherwise the boot leads to the title.
  if (options.directStage) return kLaunchScene;
  return options.boot ? Splash::SCENE_BOOT : Define::SCENE_TITLE;
}
