// The window: real-time frames from the window's driver (or a script's fixed frames), SDL audio.
#include <cstdlib>
#include <functional>
#include <iostream>

#include "app_run.h"
#include "engine/platform/desktop/desktop_memory.h"
#include "engine/audio.h"
#include "engine/prefs/pref_store.h"
#include "engine/ports/frame.h"
#include "game_hook.h"
#include "startup_clock.h"

#if TETHER_HAVE_SDL
#include "engine/platform/headless/script_player.h"
#include "engine/platform/sdl/deferred_audio.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/sdl/window_frame_driver.h"
#endif

namespace app {

namespace {

void PrintNoDisplay(const std::string& why) {
  std::cerr << "tether: no display to open a window on" << (why.empty() ? "" : " (" + why + ")") << ".\n"
            << "  Run headless:   tether --headless --script FILE [--out DIR]\n"
            << "  or under Xvfb:  xvfb-run -a ./run.sh\n";
}

// An explicit SDL_VIDEODRIVER is the user's call; otherwise a desktop session must be there.
bool DisplayLikely() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int RunWindowed(const AppOptions& options) {
#if !TETHER_HAVE_SDL
  (void)options;
  std::cerr << "tether: this build has no SDL, so no window; run 'tether --headless --script FILE'\n";
  return 1;
#else
  std::optional<eng::headless::Script> script;
  if (options.script) {
    script = LoadScript(*options.script);
    if (!script || !PrepareOutDir(options.outDir)) return 2;
  }
  if (!DisplayLikely()) {
    PrintNoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return 1;
  }
  // Before any window: a second copy of the game on this data folder says so and ends.
  if (!OpenPrefs(options)) {
    eng::sdl::Shutdown();
    return kExitAlreadyOpen;
  }
  std::string error;
  std::unique_ptr<eng::sdl::SdlWindow> window;
  std::string pictureList;
  if (eng::sdl::StartVideo(&error)) {
    StartupMark("video up");
    // After video's set-up, which reads X's compose table through stdio: a second thread makes
    // every character of it take a lock.
    pictureList = WarmFirstFramePictures(options);
    window = eng::sdl::SdlWindow::Open({options.width, options.height}, &error);
    StartupMark("window open");
  }
  if (!window) {
    PrintNoDisplay(error);
    eng::PrefStore::Instance().Close();
    eng::sdl::Shutdown();
    return 1;
  }
  eng::SetRenderer(&window->renderer());
  window->onPause = [](bool paused) {
    if (paused) eng::PrefStore::Instance().Flush();
  };
  // The sound device opens after the first frame; until then a stand-in records what the game sets up.
  auto deferredAudio = std::make_unique<eng::sdl::DeferredAudioBackend>();
  eng::sdl::DeferredAudioBackend* audio = deferredAudio.get();
  eng::Audio::SetBackend(std::move(deferredAudio));
  auto firstFrameShown = [&] {
    ReportFirstFrame();
    eng::desktop::EndMappingLargeBlocksApart();
    KeepFirstFramePictures(options, pictureList);
    audio->Attach(eng::sdl::SdlAudioBackend::Create());
    StartupMark("audio up");
  };
  StartupMark("prefs open");
  StartGame(options);
  StartupMark("game started");

  int rc = 0;
  if (script) {
    window->SetUserInput(false);
    eng::headless::FrameRunner runner;
    runner.beforeFrame = [&] { return window->PumpEvents(); };
    runner.afterFrame = [&] {
      if (window->framesPresented() == 0) StartupMark("first frame drawn");
      window->Present();
      if (window->framesPresented() == 1) firstFrameShown();
    };
    eng::headless::ScriptPlayer player(runner, options.outDir);
    rc = player.Run(*script);  // ends with World::Quit()
    eng::PrefStore::Instance().Flush();
  } else {
    // The window's driver paces the frames; the game's part is one step a frame.
    eng::sdl::WindowFrameDriver driver(*window);
    driver.onFirstFrameShown = firstFrameShown;
    driver.Run(eng::StepWorld, QuitGame);
  }
  eng::PrefStore::Instance().Close();
  eng::SetRenderer(nullptr);
  window.reset();
  eng::Audio::SetBackend(nullptr);
  eng::sdl::Shutdown();
  return rc;
#endif
}

}  // namespace app
