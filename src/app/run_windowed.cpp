// The window: real-time frames (or a script's fixed frames), vsync pacing, SDL audio.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "app_run.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/pacing.h"
#include "engine/prefs/pref_store.h"
#include "engine/time.h"
#include "game_hook.h"
#include "startup_clock.h"

#if TETHER_HAVE_SDL
#include "engine/platform/headless/script_player.h"
#include "engine/platform/sdl/deferred_audio.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/platform/sdl/sdl_window.h"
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

#if TETHER_HAVE_SDL
// The interactive loop. Every step runs the whole frame, but the window only draws and presents
// when the picture changed. While something moves (a finite tween, a scroll coasting, particles,
// the player's input in the last moments) steps come at the frame rate; when all that changes
// is an endless effect (the end points' pulse, the hint glow) or a text (the play clock), they
// come at the calm rate, 10 a second, and after 3 s of that at 4 a second (a frame costs tens
// of milliseconds on a software rasteriser); a timed change (a delay, the idle highlight) wakes
// the loop on time, and so does any event. Game time stays exact: each step advances by the real time since the
// last one.
void RunLoop(eng::sdl::SdlWindow& window, const std::function<void()>& firstFrameShown) {
  using clock = std::chrono::steady_clock;
  using seconds = std::chrono::duration<double>;
  constexpr double kCalmFps = 10;
  constexpr double kRestFps = 4;        // once nothing but endless effects moved for a while
  constexpr double kRestAfter = 3;      // seconds
  constexpr double kInputGrace = 0.5;   // seconds of full rate after an event (hover, press fades)
  auto last = clock::now(), lastEvent = last, lastBusy = last;
  double dt = 1.0 / 60.0;  // the first frame has no history
  bool firstShown = false;
  while (true) {
    const auto stepStart = clock::now();
    eng::World::Get().Step(dt);
    const eng::Pacing::Report report = eng::Pacing::Take();
    window.ShowFrame();
    if (window.framesPresented() == 1 && !firstShown) {
      firstShown = true;
      firstFrameShown();
    }
    if (eng::World::Get().quitRequested()) break;

    const int fps = eng::Time::targetFrameRate() > 0 ? eng::Time::targetFrameRate() : 60;
    const auto full = std::chrono::duration_cast<clock::duration>(seconds(1.0 / fps));
    const bool busy = report.animating || seconds(stepStart - lastEvent).count() < kInputGrace;
    if (busy) lastBusy = stepStart;
    const double calmFps = seconds(stepStart - lastBusy).count() < kRestAfter ? kCalmFps : kRestFps;
    const auto calm = std::chrono::duration_cast<clock::duration>(seconds(1.0 / calmFps));
    auto next = stepStart + (busy ? full : calm);
    if (!busy && report.dueIn < seconds(calm).count())
      next = std::max(stepStart + full, stepStart + std::chrono::duration_cast<clock::duration>(seconds(report.dueIn)));
    if (!window.WaitEvents(next, stepStart + full)) break;
    const auto now = clock::now();
    if (window.sawEvents()) lastEvent = now;
    // A stall (a dragged window, a debugger) must not become one huge step.
    dt = std::clamp(seconds(now - last).count(), 0.0, 0.25);
    last = now;
  }
}
#endif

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
  std::string error;
  std::unique_ptr<eng::sdl::SdlWindow> window;
  if (eng::sdl::StartVideo(&error)) {
    StartupMark("video up");
    window = eng::sdl::SdlWindow::Open({options.width, options.height}, &error);
    StartupMark("window open");
  }
  if (!window) {
    PrintNoDisplay(error);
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
    audio->Attach(eng::sdl::SdlAudioBackend::Create());
    StartupMark("audio up");
  };
  OpenPrefs(options);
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
    RunLoop(*window, firstFrameShown);
    QuitGame();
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
