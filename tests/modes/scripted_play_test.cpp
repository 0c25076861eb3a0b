// Stage play through scripted input, as the headless app hands it over: a flick in one pointer event,
// and undo and redo by keys with their modifiers.
#include <sstream>

#include "engine/platform/headless/frame_runner.h"
#include "engine/platform/headless/script.h"
#include "engine/platform/headless/script_player.h"
#include "engine/ui/text.h"
#include "shell/common_popup.h"
#include "stage_fixture.h"

namespace {

using ScriptedPlay = StageScene;

// Canvas units of the 5 x 5 board at 540 x 960: columns at x 151 346 540 734 929, rows at y 571 766 ...
void RunScript(const std::string& text) {
  // ASSERT_FALSE returns from this helper only: on a parse error the test is marked failed, no
  // input is played, and the calling test goes on with its next line.
  auto parsed = eng::headless::ParseScript(text);
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  eng::headless::FrameRunner runner;
  eng::headless::ScriptPlayer player(runner, ::testing::TempDir());
  // The tests go on stepping and reading the same world after a script, and run several scripts in
  // a row, so the end of one must not quit.
  player.quitAtEnd = false;
  player.Run(parsed.script);
}

// Compared as a whole: two read-outs are equal only when both texts match and the flows hold the
// same numbers in the same order.
struct ReadOut {
  std::string moves, links;
  std::vector<std::vector<int32_t>> flows;
  bool operator==(const ReadOut&) const = default;
};

ReadOut Read(GameController* gc) {
  return {gc->moveCountText->text, gc->flowCountText->text + "/" + gc->flowCountMaxText->text,
          gc->board->model().flows()};
}

TEST_F(ScriptedPlay, AOneEventFlickAlongTheRowReadsAsTheSixteenStepDrag) {
  ASSERT_NE(Play(1), nullptr);
  Seconds(1.1);
  // The drag runs along the top row from cell 0 to cell 4, the whole first line of kStage, so one
  // move links one of four pairs: "1" and "1/4".
  RunScript("drag 151 571 929 571 16\nwait 0.3\n");
  const ReadOut slow = Read(gc);
  EXPECT_EQ(slow.moves, "1");
  EXPECT_EQ(slow.links, "1/4");

  // The second drag has to start from a restarted stage, or the link left by the first could make
  // the two read-outs agree by itself.
  gc->RestartGame();
  Seconds(1.1);
  RunScript("drag 151 571 929 571 1\nwait 0.3\n");
  EXPECT_EQ(Read(gc), slow) << "one move event from the first red end point to the second";
}

TEST_F(ScriptedPlay, CtrlZTakesTheLinkBackAndCtrlYOrCtrlShiftZGivesItBack) {
  ASSERT_NE(Play(1), nullptr);
  Seconds(1.1);
  RunScript("drag 151 571 929 571 16\nwait 0.3\n");
  ASSERT_EQ(Read(gc).links, "1/4");
  EXPECT_TRUE(gc->btnUndo->interactable);
  RunScript("key z ctrl\n");
  EXPECT_EQ(Read(gc).links, "0/4");
  EXPECT_EQ(Read(gc).moves, "1") << "undo is no move and gives none back";
  EXPECT_FALSE(gc->btnUndo->interactable) << "nothing left to undo: the button rests";
  RunScript("key y ctrl\n");
  EXPECT_EQ(Read(gc).links, "1/4");
  // Undo brings 1/4 down to 0/4 and Ctrl+Shift+Z brings it up again, so the two keys together end
  // where they began.
  RunScript("key z ctrl\nkey z ctrl shift\n");
  EXPECT_EQ(Read(gc).links, "1/4");
  RunScript("key z\nkey z alt ctrl\n");
  EXPECT_EQ(Read(gc).links, "1/4") << "Z alone, or with Alt, is not undo";
  EXPECT_EQ(Read(gc).moves, "1");
}

TEST_F(ScriptedPlay, TheUndoButtonTakesBackAndKeysWaitWhileAPopupIsOpen) {
  ASSERT_NE(Play(1), nullptr);
  Seconds(1.1);
  RunScript("drag 151 571 929 571 16\nwait 0.3\n");
  auto* popup = VxPopup::Create<CommonPopup>(CommonPopup::Template(), gc->uiPopup);
  popup->Show({}, {});
  RunScript("key z ctrl\n");
  EXPECT_EQ(Read(gc).links, "1/4") << "a popup keeps the keys";
  popup->Close();
  Seconds(1.0);                               // its backdrop gone
  RunScript("down 540 1640\nup 540 1640\n");  // the undo button, between menu and hint
  EXPECT_EQ(Read(gc).links, "0/4");
  EXPECT_FALSE(gc->btnUndo->interactable);
}

}  // namespace
