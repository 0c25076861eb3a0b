// The view mirrors the model. The rules are tested on the model alone (tests/model); here, after every
// event of a few scripts that make each kind of change (undo and redo by their keys included), the cells (state, backup, hint mark) and the
// board's lists must say what its model says, and the board must sound, count and announce what a
// twin model given the same events reports. The view soak (soak_test.cpp) compares 20,000 random events.
#include <cctype>

#include "board_fixture.h"
#include "core/cell_palette.h"
#include "state/game_data.h"

namespace board_test {
namespace {

// 0  1  2  3  4
// 5  6  7  8  9      pair 1: 0 down the left edge to 22
// 10 11 12 13 14     pair 2: 1 along the top and down the right edge to 23
// 15 16 17 18 19     pair 3: 6 snaking through the middle to 18
// 20 21 22 23 24
constexpr const char* kSnake = "5::0,5,10,15,20,21,22;1,2,3,4,9,14,19,24,23;6,7,8,13,12,11,16,17,18";
// Each of these scripts draws one whole line and ends with a separator, so further steps can be
// appended directly. The three together fill the board and clear the stage.
constexpr const char* kPair1 = "press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; end; release; ";
constexpr const char* kPair2 =
    "press 1; drag 2; drag 3; drag 4; drag 9; drag 14; drag 19; drag 24; drag 23; end; release; ";
constexpr const char* kPair3 =
    "press 6; drag 7; drag 8; drag 13; drag 12; drag 11; drag 16; drag 17; drag 18; end; release; ";

// The script is a std::string and not a pointer because many cases are joined from the pieces
// above.
struct MirrorCase {
  const char* name;
  std::string script;
};

// A drag may name a cell that is no neighbour, and the path then takes in the cells between. In
// "press 0; drag 20; drag 22" the first drag passes 5, 10 and 15 down the column and the second
// passes 21 along the row.
const MirrorCase kCases[] = {
    {"extend, retract, a flick stopped by an end point",
     "press 0; drag 5; drag 10; drag 5; drag 12; drag 10; end; release"},
    {"an end point erases its linked flow", std::string(kPair1) + "press 22; drag 21; end; release"},
    {"a press inside a flow cuts it back", std::string(kPair1) + "press 15; end; release"},
    {"cut, then restored cell by cell with its end point",
     std::string(kPair3) + "press 0; drag 5; drag 10; drag 11; drag 16; drag 11; drag 10; end; release"},
    {"a cut left at the drag end is for good", std::string(kPair3) + "press 0; drag 5; drag 10; drag 11; end; release"},
    {"a new press keeps the stack", std::string(kPair3) + "press 0; drag 5; drag 10; drag 11; press 1; drag 2; end"},
    {"a linked flow is locked", std::string(kPair1) + "press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; "
                                                      "drag 17; drag 21; end; release"},
    {"flicks down a column and along a row, linking", "press 0; drag 20; drag 22; end; release"},
    {"a flick cutting a flow, taken back and given back",
     std::string(kPair3) + "press 0; drag 5; drag 20; end; release; key z ctrl; key y ctrl; key z ctrl; press 1; end"},
    {"undo in the middle of a gesture, redo with shift",
     std::string(kPair3) + "press 0; drag 5; drag 10; drag 11; key z ctrl; press 1; drag 2; end; release; key z ctrl; "
                           "key z ctrl shift"},
    {"the clear, and input after it", std::string(kPair1) + kPair2 + kPair3 + "press 0; drag 5; end; key z ctrl"},
};

class ViewMirrorsModel : public BoardTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(ViewMirrorsModel, AfterEveryEvent) {
  Make(kSnake);
  // The twin gets its events directly, while the board's own session gets them through the view,
  // so a difference between the two shows that the view passed on something else than the gesture.
  PlaySession twinSession;
  ASSERT_EQ(twinSession.Start(board->stageData(), kCellPaletteSize), "");
  const BoardModel& twin = twinSession.model();
  int moves = 0, announced = 0;
  board->onMoveCountChanged = [&] { ++moves; };
  board->onFlowCountChanged = [&] { ++announced; };
  const GestureScriptResult script = ParseGestureScript(GetParam().script);
  ASSERT_TRUE(script) << script.error().message;
  for (const GestureEvent& e : script->events) {
    SCOPED_TRACE(FormatGestureEvent(e));
    // The counters run on over the whole script, so each event is judged by the difference it
    // makes.
    const int movesBefore = moves, announcedBefore = announced;
    ASSERT_EQ(DispatchGesture(*board, e, [this](double) { Step(); }), "");
    BoardChange change;
    // A drag's End is what releases the twin's session. The script's own release event is not fed
    // to it, so the checks below also demand that a release changes nothing on the board.
    if (e.kind == GestureEvent::Kind::Press) change = twinSession.Press(e.cell);
    if (e.kind == GestureEvent::Kind::Drag) change = twinSession.MoveTo(e.cell);
    if (e.kind == GestureEvent::Kind::End) change = twinSession.Release();
    const bool restores = e.kind == GestureEvent::Kind::Key && e.modifiers.ctrl;
    // Ctrl with Y, or with shift and Z, redoes; the other Ctrl key the scripts use, plain Z,
    // undoes.
    if (restores) change = e.key == eng::Key::Y || e.modifiers.shift ? twinSession.Redo() : twinSession.Undo();

    // This compares the view with the board's own model, and the loop below compares that model
    // with the twin. Either alone would miss something: a board that fed its model a wrong cell
    // would still mirror it perfectly.
    EXPECT_EQ(CheckMirror(*board), "");
    EXPECT_EQ(board->model().cells().size(), twin.cells().size());
    for (int32_t i = 0; i < twin.cellCount(); ++i)
      EXPECT_EQ(board->model().cell(i).pair, twin.cell(i).pair)
          << "cell " << i << ": the board fed its model otherwise";

    // The list covers this one event, and its order matters: the gesture that clears the stage
    // sounds its link tone first and the clear after it.
    std::vector<std::string> sounds;
    if (change.linkTone >= 0) sounds.push_back("Glockenspiel_bip_" + std::to_string(change.linkTone));
    if (change.stageCleared) sounds.push_back("Clear");
    EXPECT_EQ(TakeSounds(), sounds);
    const bool committed = e.kind == GestureEvent::Kind::End && change.accepted;
    // An undo or redo changes the session's move count without calling the move callback, so no
    // call is expected for it here, though it does announce the flow count below.
    EXPECT_EQ(moves - movesBefore, committed && change.moveCounted ? 1 : 0);
    const bool restored = restores && change.accepted;
    EXPECT_EQ(announced - announcedBefore, committed || restored ? 1 : 0);
    if (committed || restored) {
      EXPECT_EQ(GameData::Instance()->flowCount, change.flowCount);
    }
    EXPECT_EQ(GameData::Instance()->isGameFinish, twin.finished());
    EXPECT_EQ(board->session().moveCount(), twinSession.moveCount());
    EXPECT_EQ(board->session().CanUndo(), twinSession.CanUndo());
    EXPECT_EQ(board->session().CanRedo(), twinSession.CanRedo());
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ViewMirrorsModel, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MirrorCase>& info) {
                           // Test names may hold only letters, digits and underscores, so spaces
                           // and commas are dropped; two case names must therefore differ in more
                           // than punctuation. The cast keeps isalnum defined for negative char
                           // values.
                           std::string name;
                           for (char c : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

TEST_F(BoardTest, AHintMarksTheSameCellsOnTheViewAndTheModel) {
  Make(kSnake);
  Play(kPair1);
  ASSERT_TRUE(board->UseHint(glm::vec3(0.f)));
  EXPECT_EQ(CheckMirror(*board), "");
  int hinted = 0;
  for (const Cell* c : board->cells) hinted += c->showingHint;
  // With no cell marked the mirror check would pass without comparing a single hint, so at least
  // one mark is required.
  EXPECT_GT(hinted, 0);
}

}  // namespace
}  // namespace board_test
