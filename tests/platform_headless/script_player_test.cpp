// Script playback: what the game sees each frame, waits, keys, seeds, quitting and screenshots.
#include <gtest/gtest.h>

#include <random>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/headless/script_player.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/screen.h"
#include "engine/time.h"

namespace {

using eng::PointerEvent;
using Type = PointerEvent::Type;

// Plays scripts through the real frame loop and checks what a component in the world sees. Play
// parses the text and hands it to a player, which feeds input to the fixture's frame runner; on
// each update the recorder notes the input along with the frame number. The recorder writes into
// the fixture's lists, so these are bound before a script runs. World, screen, renderer and log
// sink are global, which is why setup and teardown put them back.
struct Seen {
  long long frame;
  Type type;
  glm::vec2 screen;
  int id = 0;
  eng::PointerButton button = eng::PointerButton::Primary;
};

// Writes down what reaches the game, frame by frame.
class Recorder : public eng::Component {
 public:
  std::vector<Seen>* pointer = nullptr;
  std::vector<long long>* backs = nullptr;
  // This list and the wheel list live in the component, so a test must read them before teardown
  // resets the world.
  std::vector<long long> backReleases;
  struct Wheel {
    float notches;
    eng::Modifiers modifiers;
    glm::vec2 at;
  };
  std::vector<Wheel> wheels;
  int* quits = nullptr;
  // Frames are numbered from 1 here, so -1 never matches and the recorder asks for no quit by
  // default.
  long long quitAtFrame = -1;
  void Update() override {
    for (const auto& e : eng::Input::framePointerEvents())
      pointer->push_back({eng::Time::frameCount(), e.type, e.screen, e.pointerId, e.button});
    // A delta of 0 means no wheel in this frame, so each entry stands for a frame in which the
    // wheel turned.
    if (eng::Input::wheelDelta() != 0.f)
      wheels.push_back({eng::Input::wheelDelta(), eng::Input::modifiers(), eng::Input::mousePosition()});
    if (eng::Input::GetKeyDown(eng::Key::Back)) backs->push_back(eng::Time::frameCount());
    if (eng::Input::GetKeyUp(eng::Key::Back)) backReleases.push_back(eng::Time::frameCount());
    if (eng::Time::frameCount() == quitAtFrame) eng::World::Get().RequestQuit();
  }
  void OnApplicationQuit() override { ++*quits; }
};

// Reports success without writing an image, so tests can check the requested path alone.
class FakeRenderer : public eng::Renderer {
 public:
  std::vector<std::filesystem::path> saved;
  void Render(const eng::DrawList&) override {}
  bool SaveScreenshot(const std::filesystem::path& file) override {
    saved.push_back(file);
    return true;
  }
};

class ScriptPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    eng::SetRenderer(nullptr);
    // Exactly half of the 1080x1920 script canvas, so with no letterbox a canvas position is
    // halved to get pixels.
    eng::Screen::Set(540, 960, 160);
    recorder = eng::Object::Create("Recorder")->AddComponent<Recorder>();
    recorder->pointer = &pointer;
    recorder->backs = &backs;
    recorder->quits = &quits;
  }
  // A test's sink and fake renderer refer to locals of its body, which are gone by now, so both
  // are unhooked before the world is reset.
  void TearDown() override {
    eng::Log::SetSink(nullptr);
    eng::SetRenderer(nullptr);
    eng::World::Reset();
  }
  // Gives back the player's exit code: 0 for a good run, 1 when a screenshot failed.
  int Play(const char* text, const std::filesystem::path& out = "out") {
    auto parsed = eng::headless::ParseScript(text);
    EXPECT_FALSE(parsed.error) << parsed.error->message;
    eng::headless::ScriptPlayer player(runner, out);
    return player.Run(parsed.script);
  }
  // Kept outside Play so that the frame count can still be read after the player is gone.
  eng::headless::FrameRunner runner;
  Recorder* recorder = nullptr;
  std::vector<Seen> pointer;
  std::vector<long long> backs;
  int quits = 0;
};

TEST_F(ScriptPlayerTest, PointerCommandsTakeAFrameEachAndMapCanvasToPixels) {
  EXPECT_EQ(Play("down 540 960\nmove 1080 0\nup 0 1920\n"), 0);
  ASSERT_EQ(pointer.size(), 3u);
  EXPECT_EQ(pointer[0].frame, 1);
  EXPECT_EQ(pointer[0].type, Type::Down);
  EXPECT_EQ(pointer[0].screen, glm::vec2(270, 480));
  EXPECT_EQ(pointer[1].frame, 2);
  EXPECT_EQ(pointer[1].type, Type::Move);
  EXPECT_EQ(pointer[1].screen, glm::vec2(540, 0));
  EXPECT_EQ(pointer[2].frame, 3);
  EXPECT_EQ(pointer[2].type, Type::Up);
  EXPECT_EQ(pointer[2].screen, glm::vec2(0, 960));
  EXPECT_EQ(runner.framesRun(), 3);
}

TEST_F(ScriptPlayerTest, CanvasUnitsFollowTheLetterbox) {
  // The canvas keeps its 9:16 shape: 1080 * 1080 / 1920 = 607.5 px wide, leaving (1080 - 607.5) /
  // 2 = 236.25 px on each side. The right edge is then at 843.75.
  eng::Screen::Set(1080, 1080, 160);  // canvas 607.5 px wide, centred
  Play("down 0 0\nup 1080 1920\n");
  ASSERT_EQ(pointer.size(), 2u);
  EXPECT_NEAR(pointer[0].screen.x, 236.25f, 1e-3);
  EXPECT_NEAR(pointer[0].screen.y, 0.f, 1e-3);
  EXPECT_NEAR(pointer[1].screen.x, 843.75f, 1e-3);
  EXPECT_NEAR(pointer[1].screen.y, 1080.f, 1e-3);
}

TEST_F(ScriptPlayerTest, DragIsDownThenStepsThenUpAtTheEnd) {
  // Four steps across 1080 units move 270 units each, which is 135 px. Down takes frame 1, the
  // moves frames 2 to 5 and up a frame of its own, six events in all.
  Play("drag 0 960 1080 960 4\n");
  ASSERT_EQ(pointer.size(), 6u);
  EXPECT_EQ(pointer[0].type, Type::Down);
  EXPECT_EQ(pointer[0].screen, glm::vec2(0, 480));
  const float xs[] = {135, 270, 405, 540};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pointer[1 + i].type, Type::Move);
    EXPECT_EQ(pointer[1 + i].screen, glm::vec2(xs[i], 480));
    EXPECT_EQ(pointer[1 + i].frame, 2 + i);
  }
  EXPECT_EQ(pointer[5].type, Type::Up);
  EXPECT_EQ(pointer[5].screen, glm::vec2(540, 480));
}

TEST_F(ScriptPlayerTest, MiddleDragsPinchesAndModifiedWheelsReachTheGameAsTheyWould) {
  Play("middle 0 960 1080 960 2\npinch 540 960 100 300 2\nhover 200 400\nwheel 2 ctrl\nwheel -1\n");
  // The middle drag gives down, two moves and up. The pinch has the same four frames with two
  // fingers in each, hence eight.
  ASSERT_EQ(pointer.size(), 4u + 8u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pointer[i].button, eng::PointerButton::Middle) << i;
  EXPECT_EQ(pointer[3].screen, glm::vec2(540, 480));
  // Both fingers in each frame, 100 then 200 then 300 canvas units apart about the centre.
  const float spreads[] = {100, 200, 300, 300};
  // The pinch starts at index 4, after the drag, with finger 1 at even and finger 2 at odd places.
  // The last spread appears twice because the fingers lift where their final move ended.
  for (int k = 0; k < 4; ++k) {
    const Seen &a = pointer[4 + 2 * k], &b = pointer[5 + 2 * k];
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.id, 2);
    EXPECT_EQ(a.button, eng::PointerButton::Primary);
    // Spreads are in canvas units, so they are halved to compare with pixels.
    EXPECT_FLOAT_EQ(b.screen.x - a.screen.x, spreads[k] * 0.5f) << k;
    EXPECT_FLOAT_EQ((a.screen.x + b.screen.x) * 0.5f, 270.f);
  }
  EXPECT_EQ(pointer[11].type, Type::Up);
  ASSERT_EQ(recorder->wheels.size(), 2u);
  EXPECT_EQ(recorder->wheels[0].notches, 2.f);
  EXPECT_TRUE(recorder->wheels[0].modifiers.ctrl);
  EXPECT_EQ(recorder->wheels[0].at, glm::vec2(100, 200)) << "at the hovering mouse";
  EXPECT_FALSE(recorder->wheels[1].modifiers.any()) << "held for the one wheel only";
}

TEST_F(ScriptPlayerTest, WaitsBecomeWholeFrames) {
  Play("wait 0.5\nframes 7\nwait 0\nwait 0.001\n");
  // At 60 frames a second, half a second is 30 frames. Any wait above zero takes at least one
  // frame, so 0.001 s costs 1, while a wait of 0 costs none.
  EXPECT_EQ(runner.framesRun(), 30 + 7 + 0 + 1);
  // Rounding up must not turn a wait of exactly one frame into two through floating-point error.
  EXPECT_EQ(runner.FramesFor(1.0 / 60.0), 1);
  EXPECT_NEAR(eng::Time::time(), 38 / 60.0, 1e-4);
}

TEST_F(ScriptPlayerTest, BackKeyIsDownInItsOwnFrame) {
  Play("frames 2\nkey back\nframes 2\n");
  EXPECT_EQ(backs, std::vector<long long>{3});
  EXPECT_EQ(recorder->backReleases, std::vector<long long>{3}) << "a scripted key is a tap: released in its frame";
}

TEST_F(ScriptPlayerTest, SeedReseedsTheGameRandom) {
  Play("seed 7\n");
  // The two draws agree only if nothing draws from the generator between the script's seed and the
  // end of the run. The wide range makes a chance match unlikely.
  int fromScript = eng::Random::Range(0, 1 << 30);
  eng::Random::Seed(7);
  EXPECT_EQ(fromScript, eng::Random::Range(0, 1 << 30));
}

TEST_F(ScriptPlayerTest, QuitEndsTheRunAndQuitHooksRunOnce) {
  Play("frames 2\nquit\nframes 100\n");
  // Quit takes no frame itself, and the 100 frames after it are not run.
  EXPECT_EQ(runner.framesRun(), 2);
  EXPECT_EQ(quits, 1);
}

TEST_F(ScriptPlayerTest, TheEndOfTheScriptQuitsToo) {
  Play("frames 1\n");
  EXPECT_EQ(quits, 1);
}

TEST_F(ScriptPlayerTest, AGameThatAsksToQuitStopsTheScript) {
  recorder->quitAtFrame = 3;
  Play("frames 100\ndown 1 1\n");
  // The request is made during frame 3, which still completes; the rest of the wait and the down
  // command are dropped.
  EXPECT_EQ(runner.framesRun(), 3);
  EXPECT_TRUE(pointer.empty());
}

TEST_F(ScriptPlayerTest, ShotWithoutPixelsLogsAndFailsTheRun) {
  std::vector<std::string> errors;
  eng::Log::SetSink([&](eng::LogLevel level, std::string_view line) {
    if (level == eng::LogLevel::Error) errors.emplace_back(line);
  });
  // No renderer is set here, so the shot fails. The script carries on, and the failure shows in
  // the exit code.
  EXPECT_EQ(Play("shot first\nframes 2\n"), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 1"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("'first'"), std::string::npos) << errors[0];
  // One frame for the shot to have something to show, then the two from the script.
  EXPECT_EQ(runner.framesRun(), 3) << "a shot before any frame runs one first";
}

TEST_F(ScriptPlayerTest, ShotAsksTheRendererForNameDotPngInTheOutFolder) {
  FakeRenderer fake;
  eng::SetRenderer(&fake);
  EXPECT_EQ(Play("frames 1\nshot board.win\n", "shots"), 0);
  ASSERT_EQ(fake.saved.size(), 1u);
  // The extension is added to the whole name; replacing the part after the dot would give
  // board.png.
  EXPECT_EQ(fake.saved[0], std::filesystem::path("shots") / "board.win.png");
  // A frame has already run, so the shot adds none.
  EXPECT_EQ(runner.framesRun(), 1);
}

}  // namespace
