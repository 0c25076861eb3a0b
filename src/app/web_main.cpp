// tether in the browser: the page (web/tether.js) has loaded the packaged assets and the saved
// data from IndexedDB into /data before main runs; main sets up the web platform, opens the
// store, starts the game and hands its frames to the page's animation callback.
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/platform/web/web_audio.h"
#include "engine/platform/web/web_device.h"
#include "engine/platform/web/web_frame_driver.h"
#include "engine/platform/web/web_images.h"
#include "engine/platform/web/web_network.h"
#include "engine/platform/web/web_renderer.h"
#include "engine/platform/web/web_storage.h"
#include "engine/ports/device.h"
#include "engine/ports/network.h"
#include "engine/ports/storage.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "game_hook.h"
#include "modes/play_code_popup.h"
#include "state/store_marker.h"

namespace {

std::unique_ptr<eng::web::WebRenderer> g_renderer;
eng::web::WebFrameDriver g_driver;

void ActivePopups(const eng::Object& o, nlohmann::json& out) {
  if (!o.activeInHierarchy()) return;
  if (o.name().ends_with("Popup")) out.push_back(o.name());
  for (const auto& c : o.children()) ActivePopups(*c, out);
}

}  // namespace

extern "C" {

// The canvas is width x height device pixels at `ratio` of them to a CSS pixel.
EMSCRIPTEN_KEEPALIVE void tether_web_resize(int width, int height, float ratio) {
  eng::Screen::Set(width, height, 96.f * ratio);
  if (g_renderer) g_renderer->Resize(width, height);
}

// Flushes what the game still holds (the page is being hidden or closed).
EMSCRIPTEN_KEEPALIVE void tether_web_flush() { eng::PrefStore::Instance().Flush(); }

// Frames that drew something (the test and the idle figures read it).
EMSCRIPTEN_KEEPALIVE double tether_web_frames_drawn() { return g_renderer ? static_cast<double>(g_renderer->framesDrawn()) : 0; }

// What a test of the page reads: the scene, the open popups, the language, the last cleared stage,
// the code in "Play a code" when it is open, and how many frames drew. JSON, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tether_web_probe() {
  static std::string text;
  nlohmann::json j;
  j["scene"] = eng::SceneManager::activeSceneName();
  j["popups"] = nlohmann::json::array();
  for (const auto& r : eng::World::Get().roots()) ActivePopups(*r, j["popups"]);
  j["language"] = eng::Localization::CurrentLanguage();
  j["lastCleared"] = eng::PrefStore::Instance().GetInt("last_cleared_stage", 0);
  if (auto* code = eng::World::Get().FindComponent<PlayCodePopup>()) j["code"] = code->text();
  j["framesDrawn"] = g_renderer ? g_renderer->framesDrawn() : 0;
  j["redrawPixels"] = g_renderer ? g_renderer->lastRedrawPixels() : 0;
  text = j.dump();
  return text.c_str();
}

}  // extern "C"

int main() {
  eng::Resources::AddSearchRoot("/assets");
  // Background work keeps the engine's frame-sliced default: the page has no threads.
  eng::Network::Install(eng::web::MakeFetchNetwork());
  eng::Device::Install(eng::web::MakeWebDevice());
  eng::web::InstallImageDecoder();
  g_renderer = eng::web::WebRenderer::Create();
  if (!g_renderer) {
    eng::Log::Error("web: no WebGL");
    EM_ASM({ Module.tetherFail('webgl'); });
    return 1;
  }
  eng::SetRenderer(g_renderer.get());
  EM_ASM({ Module.tetherResize(); });
  eng::Audio::SetBackend(std::make_unique<eng::web::WebAudioBackend>());

  eng::Storage::Install(eng::web::MakeWebStorage());
  app::AppOptions options;
  options.dataDir = "/data";
  // After each write the page copies /data to IndexedDB.
  eng::PrefStore::SetWrittenHook([] { EM_ASM({ Module.tetherSync(); }); });
  eng::PrefStore& store = eng::PrefStore::Instance();
  store.Open("/data/prefs.sqlite");
  if (store.anotherCopyHasIt()) {
    // One tab writes the store; this one says so, in the player's language, and leaves it be.
    if (eng::Localization::Languages().empty() && eng::Localization::LoadDefaultTable())
      eng::Localization::SetCurrentLanguage(eng::Localization::LanguageForLocale(eng::SystemLocale()));
    const std::string text = eng::Localization::TryTranslate("ErrorAlreadyOpen")
                                 .value_or("Tether is already open. Close it there to play here.");
    EM_ASM({ Module.tetherNotice(UTF8ToString($0), $1); }, text.c_str(), eng::Localization::IsRightToLeft() ? 1 : 0);
    return 0;
  }
  // Whatever scene comes first, the store is marked as this build's before anything writes to it.
  PrepareStoreMarker(store);
  app::StartGame(options);
  g_driver.onFirstFrame = [] { EM_ASM({ Module.tetherFirstFrame(); }); };
  g_driver.Run(eng::StepWorld, [] {
    eng::World::Get().Quit();
    eng::PrefStore::Instance().Flush();
  });
  return 0;
}
