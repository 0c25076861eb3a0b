// The scripted run of scripts/map_run.script, without its screenshots: title, map, a locked stage,
// the road map, stage 1 played from its start popup, and back on the map with stage 2 open.
#include <fstream>
#include <sstream>

#include "engine/platform/headless/frame_runner.h"
#include "engine/platform/headless/script.h"
#include "engine/platform/headless/script_player.h"
#include "map_fixture.h"
#include "engine/ui/scroll_rect.h"
#include "state/game_data.h"
#include "shell/vx_popup.h"

namespace {

using MapRun = MapTest;

// The script is cut into two parts and played on the same world, so the state can be checked
// halfway, while the locked stage has just been tapped, and again at the end.
TEST_F(MapRun, TitleToMapLockedStageRoadMapStageOneAndBack) {
  std::ifstream in(TETHER_SOURCE_DIR "/scripts/map_run.script");
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = eng::headless::ParseScript(text.str());
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  auto& commands = parsed.script.commands;
  // No renderer here: leave the pictures out, and stop to look around at two points of the run.
  std::vector<eng::headless::ScriptCommand> beforeStart, rest;
  bool seenLocked = false;
  for (const auto& c : commands) {
    if (c.kind == eng::headless::ScriptCommand::Kind::Shot) {
      // This picture is dropped like the others, but its name marks the cut: commands before it go
      // to beforeStart and those after it to rest. If the script renames it, rest stays empty and
      // stage 1 is not played before the first checks.
      if (c.name == "run_04_locked_tap") seenLocked = true;
      continue;
    }
    // The checks still need the world after the last command, so quitting is left out.
    if (c.kind == eng::headless::ScriptCommand::Kind::Quit) continue;
    (seenLocked ? rest : beforeStart).push_back(c);
  }
  // Also erases the bonus time stored by the fixture, so the day's bonus is offered again and the
  // run can collect it.
  eng::PrefStore::Instance().DeleteAll();
  Static::isFirstStageScene = true;
  eng::SceneManager::LoadSceneNow("Title");
  eng::headless::FrameRunner runner;
  // Each part gets its own script and player, but the runner is shared, so the second part carries
  // on where the first stopped. With quitAtEnd off the world stays up for the checks between them.
  auto play = [&runner](std::vector<eng::headless::ScriptCommand> part) {
    eng::headless::Script s;
    s.commands = std::move(part);
    eng::headless::ScriptPlayer player(runner, ::testing::TempDir());
    player.quitAtEnd = false;
    player.Run(s);
  };

  play(beforeStart);
  StageScene* map = Static::Instance().stageScene.get();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(GameData::Instance()->HintCount(), 13);  // the day's bonus collected
  UIStageButton* locked = map->ButtonOf(47);
  ASSERT_NE(locked, nullptr);
  EXPECT_FALSE(locked->isOpened);
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);  // its tap opened nothing
  EXPECT_GT(map->stageScroll->horizontalNormalizedPosition(), 0.03f);

  play(rest);
  EXPECT_EQ(DataController::Instance().GetLastClearedStage(), 1);
  EXPECT_EQ(DataController::Instance().GetStageStar(1), 3);
  // Fetched again because the run left the map for the game and came back: the earlier pointer
  // belongs to a scene that has been replaced.
  map = Static::Instance().stageScene.get();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->ButtonOf(2), nullptr);
  // Clearing stage 1 opens just the next one: 2 is open and 3 is still locked.
  EXPECT_TRUE(map->ButtonOf(2)->isOpened);
  EXPECT_FALSE(map->ButtonOf(3)->isOpened);
}

}  // namespace

namespace {

// scripts/keyboard_run.script: from the title to stage 2 by keys alone.
TEST_F(MapRun, TitleToTheSecondStageByKeysAlone) {
  std::ifstream in(TETHER_SOURCE_DIR "/scripts/keyboard_run.script");
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = eng::headless::ParseScript(text.str());
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  using Kind = eng::headless::ScriptCommand::Kind;
  std::vector<eng::headless::ScriptCommand> commands;
  for (const auto& c : parsed.script.commands) {
    // Any pointer command fails the test and names its line in the script, since one click would
    // defeat the claim that keys alone are enough.
    ASSERT_TRUE(c.kind != Kind::Down && c.kind != Kind::Up && c.kind != Kind::Move && c.kind != Kind::Drag &&
                c.kind != Kind::Hover && c.kind != Kind::Wheel)
        << "line " << c.line << ": the run must not touch the pointer";
    if (c.kind != Kind::Shot && c.kind != Kind::Quit) commands.push_back(c);
  }
  // As the fixture's bonus time goes with the rest of the store, the bonus must be collected by
  // keys as well, which the hint count of 13 confirms.
  eng::PrefStore::Instance().DeleteAll();
  Static::isFirstStageScene = true;
  eng::SceneManager::LoadSceneNow("Title");
  eng::headless::FrameRunner runner;
  eng::headless::Script s;
  s.commands = std::move(commands);
  eng::headless::ScriptPlayer player(runner, ::testing::TempDir());
  player.quitAtEnd = false;
  player.Run(s);

  EXPECT_EQ(GameData::Instance()->HintCount(), 13) << "the day's bonus collected";
  EXPECT_EQ(DataController::Instance().GetLastClearedStage(), 1);
  EXPECT_EQ(DataController::Instance().GetStageStar(1), 3) << "four moves on four pairs";
  // The run ends inside stage 2, not on the map: the game scene is active, its stage number is 2
  // and no popup is left open over the board.
  EXPECT_EQ(eng::SceneManager::activeSceneName(), "Game");
  EXPECT_EQ(Static::Instance().stageData.stage, 2) << "Next Stage";
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
}

}  // namespace
