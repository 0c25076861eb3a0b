// Headless: a scripted run on the offscreen renderer, fixed 1/60 s frames, silent audio.
#include <iostream>

#include "app_run.h"
#include "engine/platform/desktop/desktop_memory.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/platform/headless/script_player.h"
#include "engine/prefs/pref_store.h"
#include "game_hook.h"

#if TETHER_HAVE_SDL
#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/sdl_system.h"
#endif

namespace app {

// Checks the script and the output folder first, so a bad request returns 2 before anything is set
// up. Then it installs renderer and audio, opens the store, starts the game and lets the script
// player drive the frames; the player's result becomes the exit code. A missing renderer is only
// logged, and the run goes on without pictures. Teardown follows in a fixed order: store,
// renderer, SDL.
int RunHeadless(const AppOptions& options) {
  auto script = LoadScript(*options.script);
  if (!script) return 2;
  if (!PrepareOutDir(options.outDir)) return 2;

#if TETHER_HAVE_SDL
  std::string error;
  std::string pictureList;
  std::unique_ptr<eng::sdl::SdlRenderer> renderer;
  if (eng::sdl::StartCore(&error)) {
    // The list is kept for the callback after the first frame; it stays empty when SDL's core did
    // not start.
    pictureList = WarmFirstFramePictures(options);
    renderer = eng::sdl::SdlRenderer::CreateOffscreen(options.width, options.height, &error);
  }
  if (renderer)
    eng::SetRenderer(renderer.get());
  else
    eng::Log::Error("no offscreen renderer (" + error + "); screenshots will fail");
#else
  eng::Log::Error("built without SDL: nothing is drawn and screenshots will fail");
#endif
  eng::Audio::SetBackend(std::make_unique<eng::NullAudioBackend>());
  if (!OpenPrefs(options)) {
    // The engine drops its raw pointer before the renderer is destroyed, and the renderer goes
    // before SDL shuts down.
    eng::SetRenderer(nullptr);
#if TETHER_HAVE_SDL
    renderer.reset();
    eng::sdl::Shutdown();
#endif
    return kExitAlreadyOpen;
  }
  StartGame(options);

  eng::headless::FrameRunner runner;
  bool first = true;
  runner.afterFrame = [&] {
    if (first) {
      ReportFirstFrame();
      eng::desktop::EndMappingLargeBlocksApart();
      KeepFirstFramePictures(options, pictureList);
    }
    first = false;
  };
  eng::headless::ScriptPlayer player(runner, options.outDir);
  int rc = player.Run(*script);  // ends with World::Quit()
  eng::PrefStore::Instance().Flush();
  eng::PrefStore::Instance().Close();

  eng::SetRenderer(nullptr);
#if TETHER_HAVE_SDL
  renderer.reset();
  eng::sdl::Shutdown();
#endif
  return rc;
}

}  // namespace app
