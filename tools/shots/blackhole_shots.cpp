// Plays a black-hole run offscreen from the map and writes its screenshots: the start popup, mid-play
// with score and budget, the collapse in mid-flight, the result popup. Usage: blackhole_shots OUT_DIR [SEED]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/board.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "modes/blackhole_popups.h"
#include "modes/blackhole_scene.h"
#include "state/define.h"
#include "registry/prefab_pool.h"
#include "shell/vx_popup.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "app/game_setup.h"

namespace {

// Drives the game through a scripted black-hole run without a window and saves a picture at four
// moments. main starts the SDL core, the offscreen renderer and then the world, and after that
// game time moves only through Step, in ticks of 1/60 second. Drag and Tap push pointer events and
// step between them, so the game sees them spread over frames as from a real finger. A failed
// picture clears a flag and the run goes on; the flag decides the exit code.
void Step(int frames = 1) {
  for (int i = 0; i < frames; ++i) eng::World::Get().Step(1.0 / 60);
}

// Null while no black-hole scene exists. Callers ask again after each long wait instead of keeping
// the pointer.
Board* CurrentBoard() {
  BlackholeScene* scene = Static::Instance().blackScene.get();
  return scene ? scene->board() : nullptr;
}

// Presses on the first cell, moves through the others and lifts on the last, so the list must not
// be empty. Three cells take 1 + 2 * 2 + 1 = 6 frames. Each position is worked out just before its
// event, in case the layout has moved.
void Drag(const std::vector<int32_t>& cells) {
  Board* b = CurrentBoard();
  if (!b) return;
  auto at = [b](int32_t i) {
    return eng::Screen::WorldToScreen(glm::vec2(b->cells[static_cast<size_t>(i)]->transform().position()));
  };
  eng::Input::PushPointer({eng::PointerEvent::Type::Down, 0, at(cells.front())});
  Step();
  for (size_t k = 1; k < cells.size(); ++k) {
    eng::Input::PushPointer({eng::PointerEvent::Type::Move, 0, at(cells[k])});
    Step(2);
  }
  eng::Input::PushPointer({eng::PointerEvent::Type::Up, 0, at(cells.back())});
  Step();
}

// Searches depth first and returns the first object with this name that has a Button and is active
// in the hierarchy, or null.
eng::Object* FindButton(eng::Object* o, const std::string& name) {
  if (o->name() == name && o->GetComponent<eng::Button>() && o->activeInHierarchy()) return o;
  for (size_t i = 0; i < o->childCount(); ++i)
    if (eng::Object* hit = FindButton(o->child(i), name)) return hit;
  return nullptr;
}

// The position is read once, so press and release land on the same point even if the button moves
// in between.
void Tap(eng::Object* button) {
  const glm::vec2 at = eng::Screen::WorldToScreen(glm::vec2(button->transform().position()));
  eng::Input::PushPointer({eng::PointerEvent::Type::Down, 0, at});
  Step();
  eng::Input::PushPointer({eng::PointerEvent::Type::Up, 0, at});
  Step();
}

bool Shot(const std::filesystem::path& file) {
  eng::Renderer* r = eng::CurrentRenderer();
  if (r && r->SaveScreenshot(file)) {
    std::printf("wrote %s\n", file.c_str());
    return true;
  }
  std::fprintf(stderr, "blackhole_shots: could not write %s\n", file.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: blackhole_shots OUT_DIR [SEED] [WxH]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // Text that is not a number gives seed 0.
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 3;
  // Another window shape, to see the layout hold (the pictures in docs are 540 x 960).
  int width = 540, height = 960;
  if (argc > 3 && (std::sscanf(argv[3], "%dx%d", &width, &height) != 2 || width < 64 || height < 64)) {
    std::fprintf(stderr, "blackhole_shots: size must be WxH, got '%s'\n", argv[3]);
    return 2;
  }
  std::filesystem::create_directories(out);

  std::string error;
  if (!eng::sdl::StartCore(&error)) {
    std::fprintf(stderr, "blackhole_shots: %s\n", error.c_str());
    return 1;
  }
  auto renderer = eng::sdl::SdlRenderer::CreateOffscreen(width, height, &error);
  if (!renderer) {
    std::fprintf(stderr, "blackhole_shots: %s\n", error.c_str());
    return 1;
  }
  eng::SetRenderer(renderer.get());
  eng::Audio::SetBackend(std::make_unique<eng::NullAudioBackend>());
  for (const char* root : {TETHER_ASSET_DIR, TETHER_GEN_DIR}) eng::Resources::AddSearchRoot(root);

  eng::World::Reset();
  eng::UI::Install();
  eng::Tweens::Install();
  GameOptions options;
  options.seed = seed;
  GameSetup(options);
  bool ok = true;
  // As a player comes: the map, its black-hole button, the start popup's play button.
  eng::SceneManager::LoadSceneNow(Define::SCENE_STAGE);
  Step(60);
  // A gift on arrival is collected, anything else closed with the back key.
  for (int i = 0; i < 6 && VxPopup::GetPopupCount() > 0; ++i) {
    // The list's last popup is handled first. The loop gives up after six rounds, even if popups
    // remain.
    if (eng::Object* collect = FindButton(VxPopup::listPopup.back()->object(), "Get"))
      Tap(collect);
    else
      VxPopup::BackButtonPressed();
    Step(60);
  }
  eng::Object* button = nullptr;
  for (const auto& root : eng::World::Get().roots())
    if (!button) button = FindButton(root.get(), "BlackHole");
  if (!button) {
    std::fprintf(stderr, "blackhole_shots: the map has no black-hole button\n");
    return 1;
  }
  Tap(button);
  Step(40);
  ok &= Shot(out / "blackhole_start.png");
  if (!VxPopup::listPopup.empty())
    if (eng::Object* play = VxPopup::listPopup.back()->object()->Find("Panel/Play")) Tap(play);
  Step(90);
  if (!Static::Instance().blackScene) {
    std::fprintf(stderr, "blackhole_shots: the start popup did not lead to the black-hole scene\n");
    ok = false;
  }

  // Clear the first board, then draw part of the second one.
  if (Board* b = CurrentBoard()) {
    // Drags every line of the stage's own solution, then waits four seconds of game time.
    for (const auto& line : b->stageData().lines) Drag(line);
    Step(60 * 4);
  }
  if (Board* b = CurrentBoard()) {
    const auto& lines = b->stageData().lines;
    for (size_t k = 0; k + 2 < lines.size(); ++k) Drag(lines[k]);
    const auto& last = lines[lines.size() - 2];
    Drag(std::vector<int32_t>(last.begin(), last.begin() + static_cast<long>(last.size() / 2)));
    Step(70);
    ok &= Shot(out / "blackhole_mid_play.png");

    // Spend what is left with moves that complete nothing, alternating pairs so each one counts.
    for (int k = 0; GameData::Instance()->moveCount > 0 && k < 200; ++k) {
      const auto& line = lines[static_cast<size_t>(k % 2)];
      Drag({line[0], line[1]});
    }
    // Four frames after the last move the collapse is still under way; 150 more, two and a half
    // seconds, bring the result popup.
    Step(4);
    ok &= Shot(out / "blackhole_collapse.png");
    Step(150);
    ok &= Shot(out / "blackhole_result.png");
  } else {
    ok = false;
  }

  // The order matters: the world goes while the renderer still exists, the global pointer is
  // cleared before its renderer is destroyed, and SDL shuts down last.
  eng::World::Reset();
  eng::SetRenderer(nullptr);
  renderer.reset();
  eng::sdl::Shutdown();
  return ok ? 0 : 1;
}
