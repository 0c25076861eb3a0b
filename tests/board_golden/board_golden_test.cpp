// The stage scene in fixed states, drawn offscreen and compared with committed pictures.
// Regenerate after an intended change: TETHER_UPDATE_GOLDEN=1 ./board_golden_tests
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/image_compare.h"
#include "core/board.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/l10n/localization.h"
#include "engine/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "state/data_controller.h"
#include "state/game_static.h"
#include "modes/fail_popup.h"
#include "modes/game_controller.h"
#include "shell/vx_popup.h"
#include "app/game_setup.h"

namespace {

// Stage 1 of the fixture pack: four pairs on 5 x 5.
constexpr const char* kStage = "5::0,1,2,3,4;5,10,15,20;6,7,8,9,14,19,24;11,12,13,18,17,16,21,22,23";

class BoardGolden : public ::testing::Test {
 protected:
  void SetUp() override { Open(kStage); }
  void Open(const std::string& stageText) {
    eng::World::Reset();
    std::string error;
    ASSERT_TRUE(eng::sdl::StartCore(&error)) << error;
    eng::Resources::ClearSearchRoots();
    eng::Resources::AddSearchRoot(TETHER_SOURCE_DIR "/assets");  // the term table
    eng::Resources::AddSearchRoot(TETHER_BINARY_DIR "/assets");
    eng::Localization::Reset();
    eng::Resources::RegisterText("Stage/stage_1", stageText);
    renderer = eng::sdl::SdlRenderer::CreateOffscreen(540, 960, &error);
    ASSERT_TRUE(renderer) << error;
    eng::SetRenderer(renderer.get());
    eng::UI::Install();
    eng::Tweens::Install();
    eng::Random::Seed(20261223);
    eng::PrefStore::Instance().DeleteAll();
    StageDataResult stage = DataController::Instance().LoadNormalStage(1);
    ASSERT_TRUE(stage) << stage.error();
    Static::Instance().stageData = std::move(stage).value();
    GameOptions options;
    options.stage = 1;
    GameSetup(options);
    eng::Localization::SetCurrentLanguage("English");  // not the desktop's language
    eng::SceneManager::LoadSceneNow("Game");
    Steps(120);  // pop-ins done
    GameController* scene = eng::World::Get().FindComponent<GameController>();
    ASSERT_NE(scene, nullptr);
    board = scene->board.get();
    ASSERT_NE(board, nullptr);
  }
  void TearDown() override {
    eng::SetRenderer(nullptr);
    eng::World::Reset();
    renderer.reset();
    eng::Resources::ClearTexts();
    eng::Resources::ClearSearchRoots();
    eng::PrefStore::Instance().DeleteAll();
    eng::Localization::Reset();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng::World::Get().Step(1.0 / 60);
  }
  glm::vec2 ScreenOf(int cell) {
    return eng::Screen::WorldToScreen(glm::vec2(board->cells[cell]->transform().position()));
  }
  void Pointer(eng::PointerEvent::Type type, int cell) {
    eng::Input::PushPointer({type, 0, ScreenOf(cell)});
    Steps(2);
  }
  // Presses the first cell, drags through the rest; releases when asked.
  void Drag(std::vector<int> path, bool release) {
    Pointer(eng::PointerEvent::Type::Down, path[0]);
    for (size_t i = 1; i < path.size(); ++i) Pointer(eng::PointerEvent::Type::Move, path[i]);
    if (release) Pointer(eng::PointerEvent::Type::Up, path.back());
  }
  test_images::Image Shot() { return {540, 960, renderer->ReadPixels()}; }
  void ExpectGolden(const std::string& name) {
    test_images::Image shot = Shot();
    std::string verdict = test_images::CheckGolden(
        shot, TETHER_SOURCE_DIR "/tests/board_golden/golden/" + name + ".png", TETHER_BINARY_DIR "/tests/board_golden");
    EXPECT_EQ(verdict, "");
  }

  std::unique_ptr<eng::sdl::SdlRenderer> renderer;
  Board* board = nullptr;
};

TEST_F(BoardGolden, LinkedPairAndADragInProgress) {
  Drag({0, 1, 2, 3, 4}, true);
  Drag({6, 7, 8, 9, 14}, false);
  Steps(30);
  ExpectGolden("mid_play");
}

TEST_F(BoardGolden, EmptyCellWarnings) {
  // Every pair linked, pair 3 by a short cut that leaves two cells empty.
  Drag({0, 1, 2, 3, 4}, true);
  Drag({5, 10, 15, 20}, true);
  Drag({6, 7, 8, 9, 14, 19, 24}, true);
  Drag({11, 16, 21, 22, 23}, true);
  Steps(30);
  ExpectGolden("warnings");
}

TEST_F(BoardGolden, LargeBoardMidPlay) {
  // The pack's last stage (14 x 14): cells of 69 units, where the joins between pieces fall at
  // fractions of a pixel. Three pairs linked along their solutions, a fourth halfway.
  std::ifstream in(TETHER_SOURCE_DIR "/assets/Stage/stage_900.txt");
  std::stringstream text;
  text << in.rdbuf();
  TearDown();
  Open(text.str());
  const auto& lines = Static::Instance().stageData.lines;
  ASSERT_GE(lines.size(), 4u);
  for (int k = 0; k < 3; ++k) Drag(std::vector<int>(lines[k].begin(), lines[k].end()), true);
  Drag(std::vector<int>(lines[3].begin(), lines[3].begin() + (lines[3].size() + 1) / 2), false);
  Steps(30);
  ExpectGolden("large_mid_play");
}

TEST_F(BoardGolden, ASeamAcrossARoadIsCaught) {
  // The mid-play picture with one dark pixel column across the red road where cells 1 and 2
  // meet: too few pixels for the overall limits, but a line the seam check refuses.
  Drag({0, 1, 2, 3, 4}, true);
  Drag({6, 7, 8, 9, 14}, false);
  Steps(30);
  test_images::Image shot = Shot();
  const glm::vec2 a = ScreenOf(1), b = ScreenOf(2);
  const int x = static_cast<int>((a.x + b.x) * 0.5f);
  const float roadPx = (b.x - a.x) * 70.f / 200.f;
  for (int y = static_cast<int>(a.y - roadPx * 0.5f) + 1; y < static_cast<int>(a.y + roadPx * 0.5f); ++y) {
    uint8_t* p = shot.at(x, y);
    p[0] = 14, p[1] = 18, p[2] = 30;
  }
  auto golden = test_images::ReadPng(TETHER_SOURCE_DIR "/tests/board_golden/golden/mid_play.png");
  ASSERT_TRUE(golden);
  const test_images::Tolerance tol;
  test_images::Difference d = test_images::Compare(shot, *golden, tol.pixelTolerance, tol.seamTolerance);
  EXPECT_LE(d.meanAbsDiff, tol.maxMeanAbsDiff);
  EXPECT_GE(d.fractionWithin, tol.minFractionWithin);
  EXPECT_GT(d.longestRun, tol.maxRun);
  // The unmarked picture passes the same check.
  d = test_images::Compare(Shot(), *golden, tol.pixelTolerance, tol.seamTolerance);
  EXPECT_LE(d.longestRun, tol.maxRun);
}

// No flow of the game opens the fail popup: this draws it over a board in play, for the docs.
TEST_F(BoardGolden, FailPopupOverTheBoard) {
  Drag({0, 1, 2, 3, 4}, true);
  auto tmpl = eng::Resources::LoadTemplate(FailPopup::kTemplatePath);
  ASSERT_TRUE(tmpl);
  GameController* scene = eng::World::Get().FindComponent<GameController>();
  auto* popup = dynamic_cast<FailPopup*>(VxPopup::Create(*tmpl, scene->uiPopup));
  ASSERT_NE(popup, nullptr);
  popup->Show();
  Steps(75);
  test_images::Image shot{540, 960, renderer->ReadPixels()};
  const auto dir = std::filesystem::path(TETHER_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_TRUE(test_images::WritePng(dir / "stage_fail_popup.png", shot, &error)) << error;
}

}  // namespace
