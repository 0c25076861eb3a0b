// The black-hole scene fixture: the game's set-up on a fresh world, stage texts, real touches.
#include "blackhole_fixture.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "state/define.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "app/game_setup.h"
#include "shell/vx_popup.h"

namespace blackhole_test {

// Builds a fresh game world for a test and drives it with pushed pointer events and fixed frame
// steps, so game time passes only when a test asks for it. SetUp resets engine, preferences and
// game state and registers stage texts; Enter must follow before Drag, Solve or UselessMove, which
// act on the current board. That board is looked up through Static on each call, because a clear
// replaces it.
std::string RowStage(int n) {
  std::string text = std::to_string(n) + "::";
  for (int r = 0; r < n; ++r) {
    if (r) text += ";";
    // Cells are numbered row by row, so n = 2 gives "2::0,1;2,3": the size, then one line of cells
    // per pair.
    for (int c = 0; c < n; ++c) text += (c ? "," : "") + std::to_string(r * n + c);
  }
  return text;
}

void BlackholeTest::SetUp() {
  eng::World::Reset();
  eng::UI::Install();
  eng::Tweens::Install();
  eng::Input::Reset();
  eng::Audio::SetBackend(std::make_unique<eng::NullAudioBackend>());
  eng::Resources::ClearTexts();
  eng::Resources::ClearSearchRoots();
  eng::Resources::AddSearchRoot(TETHER_SOURCE_DIR "/assets");
  eng::Random::Seed(2024);
  eng::PrefStore::Instance().DeleteAll();
  // The sink captures this fixture, so TearDown has to remove it before the fixture is destroyed.
  eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
    if (level == eng::LogLevel::Error) errors.emplace_back(line);
    if (level == eng::LogLevel::Info) infos.emplace_back(line);
  });
  VxPopup::listPopup.clear();
  auto* gd = GameData::Instance();
  gd->isGameFinish = false;
  gd->flowCount = 0;
  gd->moveCount = 0;
  gd->isRecordingTime = false;
  gd->SetHintCount(3);
  GameSetup(GameOptions{});
  // The map is not part of these tests; leaving for it only needs somewhere to land (an empty scene,
  // not whatever the build registers under that name, which may open popups of its own).
  if (!keepMap) eng::SceneManager::Register(Define::SCENE_STAGE, [] { eng::CreateCanvas("Map"); });
  // Fills the whole default range, so whichever of these stages the scene draws has five pairs
  // until a test registers other texts.
  SetStages(RowStage(5));
}

void BlackholeTest::TearDown() {
  eng::Log::SetSink(nullptr);
  eng::World::Reset();
  eng::Audio::SetBackend(nullptr);
  eng::Resources::ClearTexts();
}

void BlackholeTest::SetStages(const std::string& text, int from, int to) {
  for (int n = from; n <= to; ++n) eng::Resources::RegisterText(StageResourceName(n), text);
}

void BlackholeTest::Enter() {
  eng::SceneManager::LoadSceneNow(BlackholeScene::kSceneName);
  Step(3);
  ASSERT_NE(board(), nullptr);
  StepSeconds(1.1);  // the budget count-up and the start delay
}

void BlackholeTest::Step(int frames) {
  for (int i = 0; i < frames; ++i) eng::World::Get().Step(kFrame);
}

// Rounds to the nearest frame: 1.1 s gives 66.5, cut to 66. Without the 0.5, a quotient just under
// a whole number would lose a frame.
void BlackholeTest::StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

BlackholeScene* BlackholeTest::scene() const { return Static::Instance().blackScene.get(); }

Board* BlackholeTest::board() const { return scene() ? scene()->board() : nullptr; }

void BlackholeTest::Drag(const std::vector<int32_t>& cells) {
  Board* b = board();
  ASSERT_NE(b, nullptr);
  auto at = [b](int32_t i) {
    return eng::Screen::WorldToScreen(glm::vec2(b->cells[static_cast<size_t>(i)]->transform().position()));
  };
  // Every pointer event gets its own frame, so the game handles press, moves and release one after
  // another. The list must not be empty.
  eng::Input::PushPointer({eng::PointerEvent::Type::Down, 0, at(cells.front())});
  Step();
  for (size_t k = 1; k < cells.size(); ++k) {
    eng::Input::PushPointer({eng::PointerEvent::Type::Move, 0, at(cells[k])});
    Step();
  }
  eng::Input::PushPointer({eng::PointerEvent::Type::Up, 0, at(cells.back())});
  Step();
}

void BlackholeTest::Solve() {
  // Takes a copy, so the loop does not depend on board data while the drags run frames.
  const auto lines = board()->stageData().lines;
  for (const auto& line : lines) Drag(line);
}

void BlackholeTest::UselessMove(int pair) {
  // Pairs count from 1: on a 5 x 5 row stage, pair 2 drags from cell 5 to cell 6.
  const auto& line = board()->stageData().lines[static_cast<size_t>(pair) - 1];
  Drag({line[0], line[1]});
}

void BlackholeTest::WaitForNextBoard() { StepSeconds(1.95 + 1.0 + 0.2); }

int32_t BlackholeTest::StoredTop() const { return eng::PrefStore::Instance().GetInt(Define::kBLACK_TOP_SCORE, 0); }

int BlackholeTest::OpenPopups() const { return VxPopup::GetPopupCount(); }

}  // namespace blackhole_test
