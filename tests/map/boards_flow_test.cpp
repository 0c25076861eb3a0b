// Boards beyond the pack, in the game: a typed code read, checked and played; today's board cleared
// and counted in the streak; a stage's code shared from the stage menu; the editor building a unique
// board, saving and sharing it. Background work runs frame by frame here, so each step is exact.
#include "map_fixture.h"

#include <fstream>
#include <sstream>

#include "core/board.h"
#include "engine/clipboard.h"
#include "engine/input.h"
#include "engine/platform/headless/fake_device.h"
#include "engine/platform/headless/frame_runner.h"
#include "engine/platform/headless/script.h"
#include "engine/platform/headless/script_player.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "map/board_popups.h"
#include "map/editor_scene.h"
#include "map/map_ui.h"
#include "map/settings_popup.h"
#include "modes/stage_helpers.h"
#include "model/board_code.h"
#include "modes/code_board.h"
#include "modes/game_controller.h"
#include "modes/play_code_popup.h"
#include "modes/success_popup.h"
#include "state/code_progress.h"
#include "state/define.h"


namespace {

class BoardsFlow : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    code_progress::SetTodaySource([] { return daily::Date{2027, 1, 4}; });  // a Monday: 6 x 6
    eng::Clipboard::SetText("");
  }
  void TearDown() override {
    code_progress::SetTodaySource(nullptr);
    EditorScene::loadNext.reset();
    MapTest::TearDown();
  }
  static std::string StageCode(int n) {
    auto stage = DataController::Instance().LoadNormalStage(n);
    return stage ? board_code::Encode(board_code::FromStage(*stage)) : std::string();
  }
  // Waits for the fade into "Game" that opening the board started, then draws every solution line.
  static GameController* PlayToTheEnd() {
    for (int i = 0; i < 300 && !Static::Instance().gameScene.get(); ++i) Step();
    Step(80);  // the clock starts a second in
    GameController* gc = Static::Instance().gameScene.get();
    if (!gc || !gc->board.get()) return nullptr;
    Board* b = gc->board.get();
    const StageData lines = Static::Instance().stageData;
    for (const auto& line : lines.lines) {
      b->Press(line.front(), {0.f, 0.f});
      for (size_t i = 1; i < line.size(); ++i) b->MoveTo(line[i], {0.f, 0.f});
      b->Release();
      Step();
    }
    Step(200);  // the finish timeline and the result popup
    return gc;
  }
};

TEST_F(BoardsFlow, ATypedCodeIsReadCheckedOffTheMainThreadAndPlayed) {
  StageScene* map = OpenMap();
  ASSERT_TRUE(map);
  map->ShowPlayCode();
  Step(2);
  auto* popup = Open<PlayCodePopup>(map->uiPopup);
  ASSERT_TRUE(popup);
  const std::string code = StageCode(1);
  popup->Type(code.substr(0, 6));
  EXPECT_EQ(popup->status(), PlayCodePopup::Status::kFault);  // still being typed: too short
  std::string typo = code;
  typo[7] = typo[7] == 'A' ? 'B' : 'A';
  popup->SetCode(typo);
  EXPECT_EQ(popup->status(), PlayCodePopup::Status::kFault);
  EXPECT_EQ(popup->txtStatus->text, eng::Localization::Translate("CodeFaultChecksum"));
  popup->Play();  // nothing to play
  EXPECT_FALSE(Static::Instance().codePlay.active());

  eng::Clipboard::SetText("  " + code + "\n");
  popup->Paste();
  EXPECT_EQ(popup->status(), PlayCodePopup::Status::kChecking);  // the check has not run yet
  Step(2);
  ASSERT_EQ(popup->status(), PlayCodePopup::Status::kChecked);
  EXPECT_EQ(popup->verdict(), boards::Verdict::kUnique);
  popup->Play();
  EXPECT_TRUE(Static::Instance().codePlay.active());
  EXPECT_EQ(Static::Instance().stageData.stage, 0);

  GameController* gc = PlayToTheEnd();
  ASSERT_TRUE(gc);
  // Its own record, under its code; the pack's progress untouched; no Next.
  const std::string key = board_code::Canonical(code);
  EXPECT_GE(code_progress::GetStars(key), 1);
  EXPECT_GT(code_progress::GetBestTime(key), 0.f);
  EXPECT_EQ(DataController::Instance().GetLastClearedStage(), 0);
  EXPECT_FALSE(eng::PrefStore::Instance().HasKey("stage_star_0"));
  EXPECT_FALSE(eng::PrefStore::Instance().HasKey("stage_star_1"));
  auto* result = Open<SuccessPopup>(gc->uiPopup);
  ASSERT_TRUE(result);
  ASSERT_TRUE(result->btnNext);
  EXPECT_FALSE(result->btnNext->object()->activeSelf());
  EXPECT_EQ(result->txtSuccessStage->text, eng::Localization::Translate("BoardCode"));
}

// The code field's place goes to the device while the popup is on top (a browser puts an editable
// element there for a phone's long-press Paste), and is taken back when it closes.
TEST_F(BoardsFlow, TheCodeFieldIsToldToTheDeviceWhileThePopupIsOpen) {
  auto device = std::make_shared<eng::headless::FakeDevice>();
  auto old = eng::Device::Install(device);
  StageScene* map = OpenMap();
  ASSERT_TRUE(map);
  map->ShowPlayCode();
  Step(60);  // opened, its animation over
  auto* popup = Open<PlayCodePopup>(map->uiPopup);
  ASSERT_TRUE(popup);
  ASSERT_TRUE(device->textField);
  // The field is 860 x 140 at the top of the panel, on a 1080 x 1920 screen at one pixel a unit.
  EXPECT_NEAR(device->textField->width, 860, 2);
  EXPECT_NEAR(device->textField->height, 140, 2);
  EXPECT_NEAR(device->textField->x + device->textField->width / 2, 540, 2);
  EXPECT_LT(device->textField->y, 960);  // above the middle
  const int calls = device->textFieldCalls;
  Step(30);
  EXPECT_EQ(device->textFieldCalls, calls);  // told again only when it moves
  popup->OnClickClose();
  Step(60);
  EXPECT_FALSE(device->textField);
  eng::Device::Install(old);
}

TEST_F(BoardsFlow, TodaysBoardClearedCountsInTheStreakAndTheCalendar) {
  code_progress::MarkDailyCleared(daily::DayNumber({2027, 1, 3}));  // yesterday
  StageScene* map = OpenMap();
  ASSERT_TRUE(map);
  map->ShowDaily();
  Step(2);
  auto* popup = Open<DailyPopup>(map->uiPopup);
  ASSERT_TRUE(popup);
  Step(2);
  ASSERT_TRUE(popup->ready());
  EXPECT_EQ(popup->txtStreak->text, eng::Localization::Translate("Streak", {"1"}));
  popup->Play();
  EXPECT_EQ(Static::Instance().codePlay.daily, "2027-01-04");
  EXPECT_EQ(Static::Instance().stageData.boardSize, 6);
  GameController* gc = PlayToTheEnd();
  ASSERT_TRUE(gc);
  EXPECT_EQ(code_progress::DailyStreak(daily::DayNumber({2027, 1, 4})).current, 2);
  auto* result = Open<SuccessPopup>(gc->uiPopup);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->txtBestTime->text, eng::Localization::Translate("Streak", {"2"}));  // the clear shows it
  EXPECT_EQ(DataController::Instance().GetLastClearedStage(), 0);

  map = OpenMap();
  map->ShowDaily();
  Step(2);
  popup = Open<DailyPopup>(map->uiPopup);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->txtStreak->text, eng::Localization::Translate("Streak", {"2"}));
  EXPECT_EQ(popup->txtBestStreak->text, eng::Localization::Translate("BestStreak", {"2"}));
  // January 2027 starts on a Friday, the fifth cell of a Monday-first week: the 3rd and the 4th are
  // cells 6 and 7, both gold; the 5th is not.
  EXPECT_EQ(popup->dayTexts[7]->text, "4");
  EXPECT_EQ(popup->dayMarks[7]->color, map_ui::kGold);
  EXPECT_EQ(popup->dayMarks[6]->color, map_ui::kGold);
  EXPECT_NE(popup->dayMarks[8]->color, map_ui::kGold);
}

TEST_F(BoardsFlow, TheStageMenuSharesTheBoardsCode) {
  ASSERT_TRUE(stage_helpers::EnsureStage(12));
  eng::SceneManager::LoadSceneNow(Define::SCENE_GAME);
  Step(5);
  GameController* gc = Static::Instance().gameScene.get();
  ASSERT_TRUE(gc);
  gc->ShowMenu();
  Step(2);
  auto* settings = Open<SettingsPopup>(gc->uiPopup);
  ASSERT_TRUE(settings);
  ASSERT_TRUE(settings->btnShare);
  EXPECT_TRUE(settings->btnShare->activeSelf());
  settings->ShareBoard();
  Step(2);
  auto* share = Open<SharePopup>(gc->uiPopup);
  ASSERT_TRUE(share);
  EXPECT_EQ(share->code(), StageCode(12));
  EXPECT_EQ(eng::Clipboard::GetText(), StageCode(12));
}

TEST_F(BoardsFlow, TheEditorBuildsAUniqueBoardSavesAndSharesIt) {
  eng::SceneManager::LoadSceneNow(Define::SCENE_EDITOR);
  Step(3);
  auto* editor = eng::World::Get().FindComponent<EditorScene>();
  ASSERT_TRUE(editor);
  editor->Resize(5);
  for (int cell : {0, 4, 5, 9, 10, 20}) editor->TapCell(cell);
  Step(2);
  EXPECT_EQ(editor->status(), EditorScene::Status::kChecked);
  EXPECT_EQ(editor->verdict(), boards::Verdict::kSeveral);  // three pairs leave room to wander
  editor->Save();
  EXPECT_TRUE(code_progress::MyBoards().empty());  // only a unique board is kept
  for (int cell : {15, 18}) editor->TapCell(cell);
  EXPECT_EQ(editor->status(), EditorScene::Status::kChecking);
  Step(2);
  ASSERT_EQ(editor->verdict(), boards::Verdict::kUnique);
  editor->Save();
  ASSERT_EQ(code_progress::MyBoards().size(), 1u);
  EXPECT_EQ(code_progress::MyBoards()[0], board_code::Canonical(StageCode(1)));
  editor->Share();
  Step(2);
  EXPECT_EQ(eng::Clipboard::GetText(), StageCode(1));
  auto* share = Open<SharePopup>(editor->uiPopup);
  ASSERT_TRUE(share);
  share->PlayClose();
  Step(60);
  ASSERT_FALSE(Open<SharePopup>(editor->uiPopup));
  // Keys tap as on the board: the first arrow shows the cursor on cell 0, Enter takes that pair away.
  eng::Input::PushKeyDown(eng::Key::Right);
  Step();
  EXPECT_EQ(editor->cursorCell(), 0);
  eng::Input::PushKeyDown(eng::Key::Enter);
  Step();
  EXPECT_EQ(editor->board().ColourAt(0), -1);
  eng::Input::PushKeyDown(eng::Key::Plus);
  Step();
  EXPECT_GT(editor->zoom(), 1.f);
  eng::Input::PushKeyDown(eng::Key::Zero);
  Step();
  EXPECT_EQ(editor->zoom(), 1.f);
  // Two fingers moving apart zoom in, by how far they spread; lifting them leaves the zoom, and
  // no cell under them was tapped.
  const int pairsBefore = editor->board().pairs();
  auto fingers = [](eng::PointerEvent::Type type, float spread) {
    for (int id : {1, 2}) {
      eng::PointerEvent e;
      e.type = type;
      e.pointerId = id;
      e.screen = {540.f + (id == 1 ? -0.5f : 0.5f) * spread, 900.f};
      eng::Input::PushPointer(e);
    }
    Step();
  };
  fingers(eng::PointerEvent::Type::Down, 200.f);
  for (int i = 1; i <= 5; ++i) fingers(eng::PointerEvent::Type::Move, 200.f + 40.f * static_cast<float>(i));
  fingers(eng::PointerEvent::Type::Up, 400.f);
  EXPECT_NEAR(editor->zoom(), 2.f, 0.01f);
  EXPECT_EQ(editor->board().pairs(), pairsBefore);
}

}  // namespace

namespace {

// scripts/boards_run.script without its pictures: today's board played from the daily entry to its
// clear, then a board built in the editor, saved and shared.
TEST_F(BoardsFlow, TheScriptedRunClearsTodaysBoardAndSharesAMadeOne) {
  std::ifstream in(TETHER_SOURCE_DIR "/scripts/boards_run.script");
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = eng::headless::ParseScript(text.str());
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  eng::headless::Script script;
  for (const auto& c : parsed.script.commands)
    if (c.kind != eng::headless::ScriptCommand::Kind::Shot && c.kind != eng::headless::ScriptCommand::Kind::Quit)
      script.commands.push_back(c);
  eng::PrefStore::Instance().DeleteAll();
  Static::isFirstStageScene = true;
  eng::SceneManager::LoadSceneNow("Title");
  eng::headless::FrameRunner runner;
  eng::headless::ScriptPlayer player(runner, ::testing::TempDir());
  player.quitAtEnd = false;
  player.Run(script);

  const int64_t today = daily::DayNumber({2027, 1, 4});
  EXPECT_EQ(code_progress::DailyStreak(today).current, 1);
  EXPECT_EQ(DataController::Instance().GetLastClearedStage(), 0);
  ASSERT_EQ(code_progress::MyBoards().size(), 1u);
  EXPECT_EQ(code_progress::MyBoards()[0], board_code::Canonical(StageCode(1)));
  EXPECT_EQ(eng::Clipboard::GetText(), StageCode(1));
}

}  // namespace
