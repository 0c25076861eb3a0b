// Board zoom: drawing through real pointer events hits the same cells at any zoom and pan, the limits,
// the double-tap reset, Ctrl + wheel against the plain wheel, pinches that never draw, the keyboard cursor.
#include <fstream>
#include <sstream>

#include "board_fixture.h"
#include "core/board_keyboard.h"
#include "core/board_zoom.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_walk.h"
#include "state/game_data.h"

namespace board_test {
namespace {

// A stage file that cannot be opened gives an empty string here and no error.
std::string PackStageText(int stage) {
  std::ifstream in(TETHER_SOURCE_DIR "/assets/Stage/stage_" + std::to_string(stage) + ".txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Zoom : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // A fixed screen size keeps the pixel distances in these tests the same on every run.
    eng::Screen::Set(540, 960, 160.f);
  }
  void TearDown() override {
    // The drag threshold belongs to the event system and not to a board, so the zero set by the
    // drawing test must be undone for the tests that follow.
    eng::EventSystem::SetDragThreshold(10.f);
    BoardTest::TearDown();
  }
  // The component is looked up on each call because some tests destroy the board and make another;
  // a reference kept from the first would dangle.
  BoardZoom& Z() { return *board->object()->GetComponent<BoardZoom>(); }

  // Where a board-local point shows on screen for a zoom and pan, worked out from the layout alone:
  // the board sits at the canvas centre at scale 1, so a view unit is Screen::scale() pixels.
  static glm::vec2 Expected(glm::vec2 local, float zoom, glm::vec2 pan) {
    return eng::Screen::WorldToScreen(pan + zoom * local);
  }
  // The offset is a fraction of the cell's size from its centre, so 0.5 is the cell's edge and
  // 0.42 lies just inside it.
  glm::vec2 CellPoint(int cell, glm::vec2 within) const {
    const int n = board->boardSize();
    return glm::vec2(Board::CellCenter(cell, n)) + within * Board::CellSize(n);
  }

  // This only queues the event. Events pushed before the same Step arrive in one frame, which the
  // pinch tests use to set two fingers down together.
  void Pointer(eng::PointerEvent::Type type, glm::vec2 px, int id = 0,
               eng::PointerButton button = eng::PointerButton::Primary) {
    eng::PointerEvent e;
    e.type = type;
    e.pointerId = id;
    e.screen = px;
    e.button = button;
    eng::Input::PushPointer(e);
  }

  // This snapshot is compared whole, so two plays count as equal only if the flows, the cut cells,
  // the order of pairs and the pair shown by each cell all agree.
  struct State {
    std::vector<std::vector<int32_t>> flows;
    std::vector<int32_t> restore, order, pairs;
    bool operator==(const State&) const = default;
  };
  State Take() const {
    State s{board->model().flows(), board->model().restoreList(), board->model().activePairOrder(), {}};
    for (const Cell* c : board->cells) s.pairs.push_back(c->Pair());
    return s;
  }
};

// A walk over neighbouring cells from an end point, each step aimed near a different corner of its cell.
struct Walk {
  // The two lists run in step: the entry of within at an index says where in the cell at that
  // index the pointer aims.
  std::vector<int> cells;
  std::vector<glm::vec2> within;
};

// The same seed, start and allowed cells give the same walk. It may step back onto its own cells,
// and it ends early when no neighbour is allowed.
Walk MakeWalk(const Board& b, int from, int steps, uint64_t seed, const std::function<bool(int)>& allowed) {
  Walk w{{from}, {{0.f, 0.f}}};
  const int n = b.boardSize();
  uint64_t x = seed;
  // Points at 0.42 of a cell from the centre leave only 0.08 to the neighbour, so a small error in
  // the mapping from screen to board would hit the wrong cell.
  const glm::vec2 corners[] = {{0.42f, 0.42f}, {-0.42f, 0.42f}, {-0.42f, -0.42f}, {0.42f, -0.42f}, {0.f, 0.f}};
  for (int i = 0; i < steps; ++i) {
    const int at = w.cells.back();
    std::vector<int> next;
    // A step over the left or right edge becomes -1: from cell 13 on a board 14 wide, 14 would be
    // the start of the next row. Steps over the top or bottom fall outside 0 to n * n - 1, and the
    // range test drops them before allowed sees them.
    for (int to : {at - n, at + n, at % n ? at - 1 : -1, at % n != n - 1 ? at + 1 : -1})
      if (to >= 0 && to < n * n && allowed(to)) next.push_back(to);
    if (next.empty()) break;
    // The multiplication is meant to wrap around in 64 bits. The picks use higher bits because the
    // lowest bits of such a generator repeat after a few steps.
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    w.cells.push_back(next[(x >> 33) % next.size()]);
    w.within.push_back(corners[(x >> 20) % 5]);
  }
  return w;
}

struct ViewCase {
  const char* name;
  float zoom;
  int anchor;      // the cell zoomed about
  glm::vec2 push;  // then panned by this many pixels (far enough to stop at a limit)
};

class ZoomedDrawing : public Zoom, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ZoomedDrawing, HitsTheSameCellsAsTheWholeBoard) {
  const ViewCase c = GetParam();
  eng::EventSystem::SetDragThreshold(0.f);  // the steps compare cells, not how far a finger must go
  const std::string stage = PackStageText(900);

  // Zoomed first, to learn which cells the view shows; the walks stay on them. Each board is left to
  // finish its pop-in, so every cell is at its full size.
  Make(stage, 900, 120);
  const glm::vec2 anchorPx = eng::Screen::WorldToScreen(glm::vec2(board->cells[c.anchor]->transform().position()));
  // The zoom has to come before the push, because a whole board does not pan.
  Z().ZoomAt(c.zoom, anchorPx);
  Z().PanByPixels(c.push);
  // These copies fix the view for the pointer positions below, and later show whether drawing
  // moved it.
  const float zoom = Z().zoom();
  const glm::vec2 pan = Z().pan();
  ASSERT_GT(zoom, 1.5f);
  const glm::vec2 viewHalf = glm::vec2((Board::kExtent * 0.5f + BoardZoom::kViewMargin));
  // Two opposite corners are enough: cells are upright squares, so if both lie in the view the
  // whole cell does.
  auto visible = [&](int cell) {
    for (glm::vec2 corner : {glm::vec2(0.5f), glm::vec2(-0.5f)}) {
      const glm::vec2 at = pan + zoom * CellPoint(cell, corner);
      if (glm::any(glm::greaterThan(glm::abs(at), viewHalf))) return false;
    }
    return true;
  };
  std::vector<Walk> walks;
  uint64_t seed = 7;
  // Up to four walks start from visible end points, each with its own seed, so they take different
  // paths.
  for (const auto& line : board->stageData().lines)
    for (int end : {line.front(), line.back()})
      if (visible(end) && walks.size() < 4) walks.push_back(MakeWalk(*board, end, 14, ++seed, visible));
  ASSERT_GE(walks.size(), 1u) << "the view shows an end point to start from";

  // The walks are replayed with pointer positions worked out for the given zoom and pan. Each
  // event gets its own frame and snapshot, so the first differing index points at the event that
  // went wrong.
  auto play = [&](float z, glm::vec2 p) {
    std::vector<State> states;
    for (const Walk& w : walks) {
      for (size_t i = 0; i < w.cells.size(); ++i) {
        Pointer(i == 0 ? eng::PointerEvent::Type::Down : eng::PointerEvent::Type::Move,
                Expected(CellPoint(w.cells[i], w.within[i]), z, p));
        Step();
        states.push_back(Take());
      }
      Pointer(eng::PointerEvent::Type::Up, Expected(CellPoint(w.cells.back(), w.within.back()), z, p));
      Step();
      states.push_back(Take());
    }
    return states;
  };
  const std::vector<State> zoomed = play(zoom, pan);
  EXPECT_FLOAT_EQ(Z().zoom(), zoom) << "drawing never zooms";
  EXPECT_EQ(Z().pan(), pan) << "drawing never pans";

  board->Destroy();
  Step();
  // The second board starts from the same stage and gets the same walks, aimed at the same board
  // points but at other pixels because it is not zoomed.
  Make(stage, 900, 120);
  const std::vector<State> whole = play(1.f, glm::vec2(0.f));
  // The sizes must match before the loop indexes both lists.
  ASSERT_EQ(whole.size(), zoomed.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    ASSERT_TRUE(whole[i] == zoomed[i]) << c.name << ": event " << i << " " << ::testing::PrintToString(whole[i].order)
                                       << " vs " << ::testing::PrintToString(zoomed[i].order) << " flows "
                                       << ::testing::PrintToString(whole[i].flows) << " vs "
                                       << ::testing::PrintToString(zoomed[i].flows);
  }
  // Two plays that drew nothing would also be equal, so this makes sure that something was
  // compared.
  EXPECT_FALSE(whole.back().order.empty()) << "the walks drew";
  EXPECT_TRUE(errors.empty());
}

// Anchors are row * 14 + column, counted from 0: 7 * 14 + 7 = 105 is row 7, column 7, and 195 is
// the last cell. Pixels grow to the right and down, so a push of (1e4, 1e4) moves the board down
// and right and brings its top left corner into view.
INSTANTIATE_TEST_SUITE_P(Views, ZoomedDrawing,
                         ::testing::Values(ViewCase{"centre", 2.f, 7 * 14 + 7, {0, 0}},
                                           ViewCase{"top left corner", 3.f, 0, {1e4f, 1e4f}},
                                           ViewCase{"bottom right corner", 3.f, 195, {-1e4f, -1e4f}},
                                           ViewCase{"right edge", 2.5f, 6 * 14 + 13, {-1e4f, 0}},
                                           ViewCase{"bottom edge", 1.8f, 13 * 14 + 4, {0, -1e4f}}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST_F(Zoom, PanStopsWhereTheFramedBoardMeetsTheViewAndZoomStaysInItsRange) {
  Make(PackStageText(900), 900);
  const glm::vec2 centre = Z().ViewCentreOnScreen();
  Z().ZoomAt(0.5f, centre);
  EXPECT_EQ(Z().zoom(), 1.f) << "never smaller than the whole board";
  Z().PanByPixels({100.f, 0.f});
  EXPECT_EQ(Z().pan(), glm::vec2(0.f)) << "the whole board does not pan";
  Z().ZoomAt(100.f, centre);
  EXPECT_FLOAT_EQ(Z().zoom(), Z().maxZoom());
  EXPECT_GE(Z().maxZoom(), BoardZoom::kMaxZoomFloor);

  Z().ZoomAt(2.f, centre);
  // At zoom 2 the framed board is twice as large as the view, so half a view sticks out on each
  // side, and the pan may go just that far.
  const glm::vec2 limit = Z().PanLimit(2.f);
  EXPECT_FLOAT_EQ(limit.x, Board::kExtent * 0.5f + BoardZoom::kViewMargin) << "half the view per zoom step past 1";
  // Pushes of 1e4 pixels and more are far longer than the way across, so each one ends at a limit
  // and not somewhere on the way.
  Z().PanByPixels({1e4f, 0.f});
  EXPECT_FLOAT_EQ(Z().pan().x, limit.x) << "pushed right";
  Z().PanByPixels({-2e4f, 0.f});
  EXPECT_FLOAT_EQ(Z().pan().x, -limit.x) << "pushed left";
  // Pixels count downwards but view units upwards, so a negative push in y ends at the positive
  // limit.
  Z().PanByPixels({0.f, -1e4f});
  EXPECT_FLOAT_EQ(Z().pan().y, limit.y) << "pushed up the screen";
  Z().PanByPixels({2e4f, 2e4f});
  EXPECT_FLOAT_EQ(Z().pan().x, limit.x);
  EXPECT_FLOAT_EQ(Z().pan().y, -limit.y) << "pushed down the screen";
  // At a limit the frame's lip past the grid lies on the view's edge: the board never leaves the view.
  const eng::Rect view =
      eng::detail::WorldBounds(Z().view()->transform().WorldMatrix(), Z().view()->transform().rect());
  const eng::Rect grid = eng::detail::WorldBounds(board->transform().WorldMatrix(), board->transform().rect());
  // The margin grows with the board. With E for kExtent and M for kViewMargin, zoom 2 puts the
  // grid's left edge at -E + (E / 2 + M), and taking off the lip of 2M gives -E / 2 - M, which is
  // the view's left edge.
  const float lip = BoardZoom::kViewMargin * Z().zoom();
  EXPECT_NEAR(grid.x - lip, view.x, 0.01f) << "pushed to the right, the left edges meet";
  EXPECT_NEAR(grid.y + grid.height + lip, view.y + view.height, 0.01f) << "pushed down, the top edges meet";
  // Zooming out pulls the pan in with it.
  Z().ZoomAt(1.25f, centre);
  EXPECT_LE(std::abs(Z().pan().x), Z().PanLimit(1.25f).x + 1e-3f);
  EXPECT_LE(std::abs(Z().pan().y), Z().PanLimit(1.25f).y + 1e-3f);

  // What is zoomed past the view is clipped off, for the eye and for the pointer alike.
  Z().ZoomAt(3.f, centre);
  EXPECT_TRUE(Z().view()->GetComponent<eng::RectMask>()->enabled());
  // The point lies 20 units above the view's top edge, where the board at zoom 3 still reaches
  // behind the mask.
  const glm::vec2 outside = eng::Screen::WorldToScreen({0.f, view.y + view.height + 20.f});
  EXPECT_EQ(eng::EventSystem::Raycast(outside), nullptr) << "a cell drawn past the view is not there to touch";
}

TEST_F(Zoom, ABoardThatTakesNoMoreTouchesStopsClippingAndAClearedOneGlidesBackWhole) {
  Make(PackStageText(900), 900);
  Z().ZoomAt(2.f, Z().ViewCentreOnScreen());
  ASSERT_TRUE(Z().view()->GetComponent<eng::RectMask>()->enabled());
  board->object()->GetComponent<eng::EventTrigger>()->SetEnabled(false);  // as the black-hole collapse does
  Step();
  EXPECT_FALSE(Z().view()->GetComponent<eng::RectMask>()->enabled()) << "falling cells leave the view";
  // Only the clipping is given up; the view keeps its zoom so the falling cells do not jump.
  EXPECT_FLOAT_EQ(Z().zoom(), 2.f);

  board->Destroy();
  Step();
  Make(PackStageText(900), 900);
  // The anchor is off centre so that there is a pan to take back as well as a zoom.
  Z().ZoomAt(3.f, Z().ViewCentreOnScreen() + glm::vec2(50.f, 50.f));
  GameData::Instance()->isGameFinish = true;
  // Ctrl and the wheel would zoom in on a board in play; on a finished one they must not keep it
  // from gliding back.
  Play("wheel 2 ctrl");
  StepSeconds(BoardZoom::kResetSeconds + 0.1);
  EXPECT_FALSE(Z().zoomed()) << "the finish shows the whole board";
}

TEST_F(Zoom, ADoubleTapOnTheBoardGlidesBackToTheWholeBoard) {
  Make(PackStageText(900), 900);
  const glm::vec3 scale = board->transform().localScale;
  struct Taps {
    const char* name;
    std::string script;
    bool resets;
  };
  // The waits of 0.2 and 0.5 seconds lie on either side of the time allowed between two taps. In
  // the last case the release that ends a drag must not serve as the first tap of a pair.
  const Taps cases[] = {
      {"a double tap", "press board; release; press board; release", true},
      {"a double click between cells", "press board; release; wait 0.2; press board; release", true},
      {"taps too far apart in time", "press board; release; wait 0.5; press board; release", false},
      {"a tap after a drag", "press 0; drag 14; end; release; press board; release", false},
  };
  for (const Taps& t : cases) {
    // Zooming about a point off the centre gives the board a pan; about the centre the later check
    // for a zero pan would prove nothing.
    Z().ZoomAt(2.5f, Z().ViewCentreOnScreen() + glm::vec2(60.f, 40.f));
    ASSERT_TRUE(Z().zoomed());
    Play("wait 1");  // no tap carries over from the case before
    Play(t.script);
    StepSeconds(BoardZoom::kResetSeconds + 0.1);
    EXPECT_EQ(!Z().zoomed(), t.resets) << t.name;
    if (t.resets) {
      EXPECT_EQ(Z().pan(), glm::vec2(0.f)) << t.name;
      EXPECT_EQ(board->transform().localScale, scale) << t.name;
      EXPECT_FALSE(Z().view()->GetComponent<eng::RectMask>()->enabled()) << "the whole board clips nothing";
    }
  }
  // Two taps through the event system: a finger's taps count as the mouse's do.
  Z().ZoomAt(2.f, Z().ViewCentreOnScreen());
  const glm::vec2 at = Z().ViewCentreOnScreen();
  for (int i = 0; i < 2; ++i) {
    Pointer(eng::PointerEvent::Type::Down, at, 1);
    Step();
    Pointer(eng::PointerEvent::Type::Up, at, 1);
    Step();
  }
  StepSeconds(BoardZoom::kResetSeconds + 0.1);
  EXPECT_FALSE(Z().zoomed());
}

TEST_F(Zoom, CtrlWheelZoomsAboutTheMouseAndThePlainWheelOnlyPansAZoomedBoard) {
  Make(PackStageText(900), 900);
  // Row 3, column 10 lies away from the centre, so zooming about the mouse can be told apart from
  // zooming about the view's centre.
  const int cell = 3 * 14 + 10;
  const glm::vec2 mouse = eng::Screen::WorldToScreen(glm::vec2(board->cells[cell]->transform().position()));
  auto wheel = [&](float notches, eng::Modifiers m, glm::vec2 at) {
    eng::Input::SetMousePosition(at);
    eng::Input::SetModifiers(m);
    eng::Input::PushWheel(notches);
    Step();
    // Modifiers are input state that lasts, so they are cleared for the wheel turns that follow.
    eng::Input::SetModifiers({});
  };
  struct Case {
    const char* name;
    float notches;
    eng::Modifiers modifiers;
    bool offBoard;
    float zoom;       // after it, from `start`
    glm::vec2 moves;  // which way the pan goes in view units (sign per axis; y up)
    float start;
  };
  // Each notch with Ctrl multiplies or divides the zoom by 1.25: three notches give 1.25 * 1.25 *
  // 1.25 = 1.953125, and one notch down from 2 gives 1.6.
  const Case cases[] = {
      {"plain wheel on the whole board", 1, {}, false, 1.f, {0, 0}, 1.f},
      {"ctrl wheel up", 1, {true, false, false}, false, 1.25f, {0, 0}, 1.f},
      {"ctrl wheel three notches", 3, {true, false, false}, false, 1.953125f, {0, 0}, 1.f},
      {"ctrl wheel down", -1, {true, false, false}, false, 1.6f, {0, 0}, 2.f},
      {"ctrl wheel off the board", 2, {true, false, false}, true, 1.f, {0, 0}, 1.f},
      {"plain wheel up on a zoomed board", 1, {}, false, 2.f, {0, -1}, 2.f},
      {"plain wheel down on a zoomed board", -1, {}, false, 2.f, {0, 1}, 2.f},
      {"shift wheel on a zoomed board", 1, {false, true, false}, false, 2.f, {1, 0}, 2.f},
  };
  for (const Case& c : cases) {
    // Without the reset, the zoom and pan of one case would carry over into the next.
    Z().Reset(false);
    if (c.start > 1.f) Z().ZoomAt(c.start, Z().ViewCentreOnScreen());
    const glm::vec2 pan = Z().pan();
    const glm::vec2 at = c.offBoard ? glm::vec2(5.f, 5.f) : mouse;
    wheel(c.notches, c.modifiers, at);
    EXPECT_NEAR(Z().zoom(), c.zoom, 1e-4f) << c.name;
    const glm::vec2 moved = Z().pan() - pan;
    // Zooming about the mouse shifts the pan too, so the directions checked below apply to the
    // cases without Ctrl.
    if (c.modifiers.ctrl) {
      // The cell under the mouse stays under it going in (going out, the pan limit may pull it away).
      if (!c.offBoard && c.zoom > c.start) {
        EXPECT_EQ(eng::EventSystem::Raycast(mouse), board->cells[cell]->object()) << c.name;
      }
      continue;
    }
    // A zero means that the axis must not move at all; otherwise the product is positive only if
    // the pan went the expected way.
    for (int axis = 0; axis < 2; ++axis) {
      if (c.moves[axis] == 0)
        EXPECT_EQ(moved[axis], 0.f) << c.name << " axis " << axis;
      else
        EXPECT_GT(moved[axis] * c.moves[axis], 0.f) << c.name << " axis " << axis;
    }
  }
  // A sideways scroll (a trackpad's) to the right shows more of the right: the board moves left.
  Z().Reset(false);
  Z().ZoomAt(2.f, Z().ViewCentreOnScreen());
  const float x = Z().pan().x;
  eng::Input::SetMousePosition(mouse);
  eng::Input::PushWheelX(1.f);
  Step();
  EXPECT_LT(Z().pan().x, x);
  EXPECT_FLOAT_EQ(Z().zoom(), 2.f);
  EXPECT_TRUE(board->model().activePairOrder().empty()) << "the wheel never draws";
}

TEST_F(Zoom, TwoFingersAndTheMiddleButtonZoomAndPanButNeverDraw) {
  Make(PackStageText(900), 900);
  // An end point with room to its right and around it for the fingers.
  int end = -1;
  // The first end point in columns 0 to 8 and rows 2 to 11 is taken, which leaves at least five
  // columns to its right for the second finger.
  for (const auto& line : board->stageData().lines)
    for (int cell : {line.front(), line.back()})
      if (end < 0 && cell % 14 <= 8 && cell / 14 >= 2 && cell / 14 <= 11) end = cell;
  ASSERT_GE(end, 0);
  const glm::vec2 point = eng::Screen::WorldToScreen(glm::vec2(board->cells[end]->transform().position()));

  // A pinch begun on an end point: both fingers down together, spread, lifted.
  Pointer(eng::PointerEvent::Type::Down, point, 1);
  Pointer(eng::PointerEvent::Type::Down, point + glm::vec2(40.f, 0.f), 2);
  Step();
  for (int i = 1; i <= 6; ++i) {
    Pointer(eng::PointerEvent::Type::Move, point - glm::vec2(10.f * i, 0.f), 1);
    Pointer(eng::PointerEvent::Type::Move, point + glm::vec2(40.f + 10.f * i, 0.f), 2);
    Step();
  }
  Pointer(eng::PointerEvent::Type::Up, point - glm::vec2(60.f, 0.f), 1);
  Pointer(eng::PointerEvent::Type::Up, point + glm::vec2(100.f, 0.f), 2);
  // The extra frames would bring out a press that was held back and passed on late; it must have
  // been dropped.
  Step(10);
  EXPECT_GT(Z().zoom(), 2.f) << "spread from 40 to 160 pixels, less the fingers' slop";
  EXPECT_TRUE(board->model().activePairOrder().empty()) << "the first finger's press never reached the board";
  EXPECT_FALSE(board->fingerCircle->object()->activeSelf());

  // The scripted pinch and pan go the same way.
  Play("pinch 0.5");
  EXPECT_LT(Z().zoom(), 2.f);
  Z().Reset(false);
  Play("zoom 2.5");
  const glm::vec2 pan = Z().pan();
  Play("pan 30 -20");
  EXPECT_GT(Z().pan().x, pan.x);
  EXPECT_GT(Z().pan().y, pan.y) << "up on screen is up on the board";

  // The middle button through the event queue pans and draws nothing.
  const glm::vec2 at = Z().ViewCentreOnScreen();
  // The board is still zoomed from the script above, which the pan needs, since a whole board does
  // not move.
  const glm::vec2 before = Z().pan();
  Pointer(eng::PointerEvent::Type::Down, at, 0, eng::PointerButton::Middle);
  Step();
  Pointer(eng::PointerEvent::Type::Move, at + glm::vec2(-25.f, 0.f), 0, eng::PointerButton::Middle);
  Step();
  Pointer(eng::PointerEvent::Type::Up, at + glm::vec2(-25.f, 0.f), 0, eng::PointerButton::Middle);
  Step();
  EXPECT_LT(Z().pan().x, before.x);
  EXPECT_TRUE(board->model().activePairOrder().empty());

  // One finger always draws: along pair 1's solution, the view stays put.
  Z().Reset(false);
  const auto& line = board->stageData().lines[0];
  auto px = [&](int cell) { return eng::Screen::WorldToScreen(glm::vec2(board->cells[cell]->transform().position())); };
  Pointer(eng::PointerEvent::Type::Down, px(line[0]), 1);
  Step();
  for (size_t i = 1; i < line.size(); ++i) {
    Pointer(eng::PointerEvent::Type::Move, px(line[i]), 1);
    Step();
  }
  // A second finger set down while the path is drawn changes nothing.
  Pointer(eng::PointerEvent::Type::Down, px(line[0]) + glm::vec2(0.f, 80.f), 2);
  Step();
  Pointer(eng::PointerEvent::Type::Move, px(line[0]) + glm::vec2(0.f, 200.f), 2);
  Step();
  Pointer(eng::PointerEvent::Type::Up, px(line[0]) + glm::vec2(0.f, 200.f), 2);
  // The second finger is lifted before the one that draws, so its release must not end or alter
  // the path either.
  Pointer(eng::PointerEvent::Type::Up, px(line.back()), 1);
  Step();
  EXPECT_EQ(board->model().flows()[0], line) << "the path drawn by one finger";
  EXPECT_FALSE(Z().zoomed());
}

TEST_F(Zoom, TheKeyboardCursorPansAZoomedBoardToStayInView) {
  Make(PackStageText(900), 900);
  auto& keys = *board->object()->GetComponent<BoardKeyboard>();
  Z().ZoomAt(3.f, Z().ViewCentreOnScreen());
  Play("key space");
  const eng::Transform& vt = Z().view()->transform();
  // The view's window stays put while the board moves behind it, so its bounds are worked out
  // once.
  const eng::Rect view = eng::detail::WorldBounds(vt.WorldMatrix(), vt.rect());
  auto inView = [&] {
    const eng::Transform& ct = keys.cursor->transform();
    const eng::Rect r = eng::detail::WorldBounds(ct.WorldMatrix(), ct.rect());
    return r.x >= view.x - 0.01f && r.y >= view.y - 0.01f && r.x + r.width <= view.x + view.width + 0.01f &&
           r.y + r.height <= view.y + view.height + 0.01f;
  };
  EXPECT_TRUE(inView()) << "shown where it is, brought into view";
  // Fourteen presses are one more than the longest way across the board, so each direction reaches
  // the edge wherever the cursor begins, and the last press tries to go past it.
  for (const char* key : {"key left", "key up", "key right", "key down"})
    for (int i = 0; i < 14; ++i) {
      Play(key);
      ASSERT_TRUE(inView()) << key << " x" << i + 1 << " at cell " << keys.cursorCell();
    }
  EXPECT_FLOAT_EQ(Z().zoom(), 3.f) << "following pans, never zooms";
}

TEST_F(Zoom, AFingerLostWithoutItsReleaseHoldsNothingUp) {
  Make(PackStageText(900), 900);
  const auto& line = board->stageData().lines[0];
  auto px = [&](int cell) { return eng::Screen::WorldToScreen(glm::vec2(board->cells[cell]->transform().position())); };
  Pointer(eng::PointerEvent::Type::Down, px(line.back()), 1);
  Step();
  // The press is cancelled in the middle, so the system must forget finger 1 altogether; if it
  // were still counted as down, the next finger would look like the second of a pinch.
  eng::EventSystem::CancelAll();  // the finger's release never comes
  Step(20);
  EXPECT_TRUE(board->model().activePairOrder().empty()) << "a lost press is not handed on late";
  Pointer(eng::PointerEvent::Type::Down, px(line[0]), 2);
  Step();
  for (size_t i = 1; i < line.size(); ++i) {
    Pointer(eng::PointerEvent::Type::Move, px(line[i]), 2);
    Step();
  }
  Pointer(eng::PointerEvent::Type::Up, px(line.back()), 2);
  Step();
  EXPECT_EQ(board->model().flows()[0], line) << "the next finger draws, not pinches with a ghost";
  EXPECT_FALSE(Z().zoomed());
}

TEST_F(Zoom, PlusMinusAndZeroZoomFromTheKeyboardAboutTheCursor) {
  Make(PackStageText(900), 900);
  auto& keys = *board->object()->GetComponent<BoardKeyboard>();
  // Two steps of 1.25 give 1.25 * 1.25 = 1.5625.
  Play("key plus; key plus");
  EXPECT_NEAR(Z().zoom(), 1.5625f, 1e-4f) << "about the view's centre while the cursor is hidden";
  EXPECT_FALSE(keys.cursorShown()) << "zooming does not show the cursor";
  Play("key zero");
  StepSeconds(BoardZoom::kResetSeconds + 0.1);
  EXPECT_FALSE(Z().zoomed());
  Play("key space; key right; key right; key down");  // the cursor two rows down from the top
  const int cell = keys.cursorCell();
  // The position is taken before zooming and compared after it, which shows that the zoom is
  // anchored on the cursor's cell and not on the view's centre.
  const glm::vec2 before = GesturePointer(*board, cell)->position;
  Play("key plus");
  EXPECT_NEAR(glm::length(GesturePointer(*board, cell)->position - before), 0.f, 0.01f)
      << "the cursor's cell stays put";
  // With the step before, these make seven from the whole board, and 1.25 to the seventh is about
  // 4.77, enough to run into the maximum.
  Play("key plus; key plus; key plus; key plus; key plus; key plus");
  EXPECT_FLOAT_EQ(Z().zoom(), Z().maxZoom());
  Play("key minus");
  // One step down leads straight away from the maximum, so steps pressed beyond it were dropped
  // and not saved up.
  EXPECT_NEAR(Z().zoom(), Z().maxZoom() / BoardZoom::kWheelStep, 1e-4f);
  EXPECT_TRUE(board->model().activePairOrder().empty()) << "zoom keys never draw";
}

TEST_F(Zoom, TheCursorLineStaysThickOnADenseBoard) {
  // On 14 x 14 the frame's white line keeps five board units where plain scaling would give two.
  Make(PackStageText(900), 900);
  auto& keys = *board->object()->GetComponent<BoardKeyboard>();
  Play("key space");
  const eng::Image& c = *keys.cursor;
  EXPECT_EQ(c.type, eng::Image::Type::Sliced);
  // A smaller multiplier thickens the line but also enlarges the sliced corners. This check keeps
  // the line from getting too thin, and the next keeps the two corners along a side within one
  // cell.
  EXPECT_GE(22.f / c.pixelsPerUnitMultiplier, 5.f);
  EXPECT_LE(2.f * c.border.x / c.pixelsPerUnitMultiplier, Board::CellSize(14) + 1e-3f) << "the corners fit the cell";
}

}  // namespace
}  // namespace board_test
