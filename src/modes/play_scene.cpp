// Runs one stage: builds the board from the current stage and keeps the read-outs.
#include "modes/play_scene.h"

#include <cstdio>

#include "core/board.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gradient_quad.h"
#include "engine/ui/image.h"
#include "modes/state/data_controller.h"
#include "modes/state/define.h"
#include "modes/state/game_data.h"
#include "modes/state/game_static.h"
#include "shell/registry/prefab_pool.h"
#include "shell/sfx_manager.h"
#include "shell/theme_colors.h"

namespace {

// Anchored to the parent's top centre, so a negative y in `pos` goes down from the top edge.
eng::Text* AddText(eng::Object* parent, const std::string& name, glm::vec2 pos, glm::vec2 size, float fontSize,
                   const std::string& font = "Quicksand-Bold") {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().anchorMin = o->transform().anchorMax = {0.5f, 1.f};
  o->transform().sizeDelta = size;
  o->transform().SetAnchoredPosition(pos);
  auto* t = o->AddComponent<eng::Text>();
  t->fontSize = fontSize;
  t->font = font;
  return t;
}

// Anchored to the parent's bottom centre, so a positive y in `pos` goes up. The icon takes no
// raycasts, which leaves taps to the round background that carries the button. The click sound
// plays before the handler, which may tear down what is on screen.
eng::Object* AddButton(eng::Object* parent, const std::string& name, const std::string& icon, glm::vec2 pos,
                       std::function<void()> onClick) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().anchorMin = o->transform().anchorMax = {0.5f, 0.f};
  o->transform().sizeDelta = {170, 170};
  o->transform().SetAnchoredPosition(pos);
  auto* bg = o->AddComponent<eng::Image>();
  bg->texture = "Sprites/button_round";
  bg->color = eng::Color(1, 1, 1, 0.14f);
  auto* button = o->AddComponent<eng::Button>();
  button->onClick.AddListener([fn = std::move(onClick)] {
    SFXManager::Instance()->PlayButtonEffect();
    fn();
  });
  eng::Object* glyph = eng::CreateUIObject("Icon", o);
  glyph->transform().sizeDelta = {96, 96};
  auto* img = glyph->AddComponent<eng::Image>();
  img->texture = icon;
  img->raycastTarget = false;
  return o;
}

// Fractions are cut off, not rounded: 125.9 seconds gives 02:05. Minutes do not roll over into
// hours, so 6000 seconds reads 100:00.
std::string Clock(float seconds) {
  int s = static_cast<int>(seconds);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
  return buf;
}

}  // namespace

void PlayScene::BuildScene() {
  // Stages count from 1 and themes from 0, so 1 is taken off before dividing: the first
  // STAGE_PER_THEME stages share theme 0. The clamp keeps later stages on theme 19. Picture names
  // count from 1 again, so theme 0 loads theme_1.
  const int stage = std::max(1, Static::Instance().stageData.stage);
  const int theme = std::clamp((stage - 1) / Define::STAGE_PER_THEME, 0, 19);

  eng::Object* canvas = eng::CreateCanvas("Canvas", 0);
  eng::Object* backdrop = eng::CreateUIObject("Backdrop", canvas);
  backdrop->transform().StretchToParent();
  backdrop->transform().SetOffsetMin({-600, -400});
  backdrop->transform().SetOffsetMax({600, 400});  // covers letterbox bars on wide windows
  auto* quad = backdrop->AddComponent<eng::GradientQuad>();
  auto colors = ThemeColors(theme);
  quad->SetVertical(colors.top, colors.bottom);
  quad->raycastTarget = false;

  eng::Object* picture = eng::CreateUIObject("Theme", canvas);
  picture->transform().sizeDelta = {1536, 1920};
  auto* pic = picture->AddComponent<eng::Image>();
  pic->texture = "Themes/theme_" + std::to_string(theme + 1);
  pic->color = eng::Color(1, 1, 1, 0.85f);
  pic->raycastTarget = false;

  // StartGame uses the labels and gameParent without null checks, so they must be assigned here
  // before Start runs.
  auto* scene = canvas->AddComponent<PlayScene>();
  scene->txtStage = AddText(canvas, "Stage", {0, -150}, {900, 110}, 86);
  scene->txtMove = AddText(canvas, "Moves", {-300, -260}, {360, 70}, 44, "Quicksand-Light");
  scene->txtFlow = AddText(canvas, "Flows", {0, -260}, {360, 70}, 44, "Quicksand-Light");
  scene->txtTime = AddText(canvas, "Time", {300, -260}, {360, 70}, 44, "Quicksand-Light");
  scene->txtStatus = AddText(canvas, "Status", {0, -1650}, {1000, 100}, 60);

  eng::Object* area = eng::CreateUIObject("GameArea", canvas);
  area->transform().sizeDelta = {1000, 1000};
  area->transform().SetAnchoredPosition({0, -20});
  area->transform().localScale = {1.8f, 1.8f, 1.f};  // the board lays out 540 units; fill the canvas width
  scene->gameParent = area;

  eng::Object* bottom = eng::CreateUIObject("Bottom", canvas);
  bottom->transform().StretchToParent();
  scene->btnHint = AddButton(bottom, "Hint", "Sprites/icon_hint", {-140, 200}, [scene] { scene->OnClickHint(); });
  scene->txtHint = AddText(scene->btnHint, "Count", {0, 0}, {80, 60}, 40);
  // AddText anchors to the top centre; the count is moved to the button's upper right corner, with
  // its position still zero.
  scene->txtHint->transform().anchorMin = scene->txtHint->transform().anchorMax = {1.f, 1.f};
  AddButton(bottom, "Restart", "Sprites/icon_restart", {140, 200}, [scene] { scene->Restart(); });
}

void PlayScene::Start() { StartGame(); }

// Serves the first start and restarts alike. The old board goes first, then the counters return to
// zero, and only then is the new board built, so nothing from the last attempt shows in the
// read-outs.
void PlayScene::StartGame() {
  if (Board* old = board_.get()) old->Destroy();
  auto* gd = GameData::Instance();
  gd->isGameFinish = false;
  gd->flowCount = 0;
  gd->moveCount = 0;
  gd->playtime = 0;
  // The clock stands still until BeginClock turns recording on.
  gd->isRecordingTime = false;
  // Restarts count too, and so does a stage whose board then fails to build.
  ++Static::Instance().playCount;
  txtStatus->text.clear();

  eng::Object* made = nullptr;
  try {
    made = eng::Instantiate(PrefabPool::Instance()->PREFAB_GAME_BOARD, gameParent);
  } catch (const BoardBuildError& e) {
    // A broken stage shows a message instead of a board; the scene stays usable.
    eng::Log::Error(e.what());
    txtStatus->text = "THIS STAGE CANNOT BE PLAYED";
    return;
  }
  // Covers both no object and an object without a Board. Like the failed build above, it returns
  // before BeginClock is started, so the clock stays at 00:00.
  Board* board = made ? made->GetComponent<Board>() : nullptr;
  if (!board) {
    eng::Log::Error("PlayScene: the board template made no board");
    return;
  }
  board_ = board->RefTo(board);
  // The handlers are attached after the board is built, so changes during building do not reach
  // them; the RefreshTexts at the end brings the labels up to date. Moves are counted in this
  // handler, while the flow handler just redraws the count held in GameData.
  board->onMoveCountChanged = [this] {
    ++GameData::Instance()->moveCount;
    RefreshTexts();
  };
  board->onFlowCountChanged = [this] { RefreshTexts(); };
  // This scene has no idle highlight, so the notice is dropped.
  board->onIdleStatusChanged = [](bool) {};
  board->onGameFinished = [this] {
    SFXManager::Instance()->PlayLinkEffect(34);
    txtStatus->text = "STAGE CLEAR";
    StartRoutine(NextStageLater());
  };
  if (Static::Instance().stageData.stage <= 2) board->ShowTutorial();
  StartRoutine(BeginClock());
  RefreshTexts();
}

// Ignored once the stage is finished, since NextStageLater is then about to move on.
void PlayScene::Restart() {
  if (GameData::Instance()->isGameFinish) return;
  StartGame();
}

// The count goes down only when the board reports that a hint was used. The message for an empty
// count stays on the status line until a new start clears it or another message replaces it.
void PlayScene::OnClickHint() {
  Board* board = board_.get();
  auto* gd = GameData::Instance();
  if (!board || gd->isGameFinish) return;
  if (gd->HintCount() <= 0) {
    txtStatus->text = "NO HINTS LEFT";
    return;
  }
  if (board->UseHint(btnHint->transform().position())) gd->SetHintCount(gd->HintCount() - 1);
  RefreshTexts();
}

// Play time is set to zero again after the one-second wait, so that second is not counted.
eng::Routine PlayScene::BeginClock() {
  co_await eng::WaitSeconds(1.0);
  GameData::Instance()->playtime = 0;
  GameData::Instance()->isRecordingTime = true;
}

// The delay leaves time to read the clear message. After STAGE_MAX play goes round to stage 1.
eng::Routine PlayScene::NextStageLater() {
  co_await eng::WaitSeconds(1.5);
  int next = Static::Instance().stageData.stage + 1;
  if (next > Define::STAGE_MAX) next = 1;
  try {
    // The stage data must be stored before the scene loads, because BuildScene reads the stage
    // from it. If loading throws, the assignment does not happen: the finished stage stays current
    // and the status line names the missing one.
    Static::Instance().stageData = DataController::Instance().LoadNormalStage(next);
    eng::SceneManager::LoadScene(Define::SCENE_GAME);
  } catch (const StageLoadError& e) {
    eng::Log::Error(e.what());
    txtStatus->text = "STAGE " + std::to_string(next) + " IS MISSING";
  }
}

// The clock text is written on every frame, but the time grows only while recording is on.
void PlayScene::Update() {
  auto* gd = GameData::Instance();
  if (gd->isRecordingTime) gd->playtime += eng::Time::deltaTime();
  if (txtTime) txtTime->text = Clock(gd->playtime);
}

// Flows are shown against the number of lines in the stage data, for example PAIRS 3/5. The time
// is left out because Update writes it.
void PlayScene::RefreshTexts() {
  auto* gd = GameData::Instance();
  const auto& sd = Static::Instance().stageData;
  txtStage->text = "STAGE " + std::to_string(sd.stage);
  txtMove->text = "MOVES " + std::to_string(gd->moveCount);
  txtFlow->text = "PAIRS " + std::to_string(gd->flowCount) + "/" + std::to_string(sd.lines.size());
  txtHint->text = std::to_string(gd->HintCount());
}
