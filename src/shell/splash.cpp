// Boot sequence. Every line it logs is at error level, like the rest of the boot's progress.
#include "shell/splash.h"

#include <chrono>
#include <clocale>
#include <locale>

#include "engine/analytics.h"
#include "engine/engine.h"
#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "state/define.h"
#include "shell/boot_services.h"
#include "shell/indicator.h"
#include "shell/music_manager.h"
#include "shell/sfx_manager.h"
#include "shell/ticks.h"

namespace {

std::unique_ptr<BootServices>& Slot() {
  static std::unique_ptr<BootServices> s;
  return s;
}

}  // namespace

BootServices* BootServices::Get() { return Slot().get(); }
void BootServices::Set(std::unique_ptr<BootServices> services) { Slot() = std::move(services); }

void Splash::RegisterScene() {
  eng::SceneManager::Register(SCENE_BOOT, [] { eng::Object::Create("Splash")->AddComponent<Splash>(); });
}

void Splash::Awake() {
  // Numbers and dates format the same whatever the player's locale (JSON output uses the C
  // locale already).
  std::locale::global(std::locale::classic());
  std::setlocale(LC_NUMERIC, "C");
}

void Splash::Start() { StartRoutine(Boot()); }

eng::Routine Splash::Boot() {
  eng::Time::SetTargetFrameRate(60);
  auto& prefs = eng::PrefStore::Instance();
  prefs.SetInt(Define::KEY_LAUNCH_COUNT, prefs.GetInt(Define::KEY_LAUNCH_COUNT, 0) + 1);
  co_await eng::NextFrame();

  // A failure inside ends that routine; the boot goes on either way.
  eng::RoutineHandle loading = StartRoutine(LoadSingletonInstances());
  while (loading.running()) co_await eng::NextFrame();

  if (BootServices* s = BootServices::Get()) {
    s->CreateAdsManager();
    s->CreateNotificationManager();
    eng::Log::Info("NotificationManager Loaded");
  }
  SFXManager::Instance()->PlayEffect("Velmora", 0);
  co_await eng::WaitSeconds(2);
  if (eng::SceneManager::Has(Define::SCENE_TITLE)) {
    eng::SceneManager::LoadScene(Define::SCENE_TITLE);
  } else {
    eng::Log::Error("Splash: no \"Title\" scene; opening \"Game\"");
    eng::SceneManager::LoadScene(Define::SCENE_GAME);
  }
}

eng::Routine Splash::LoadSingletonInstances() {
  std::string language = eng::Localization::LanguageForLocale(eng::SystemLocale());
  if (language.empty()) language = "Unknown";
  BootServices* services = BootServices::Get();
  std::string country = services ? services->LocaleCountryCode() : std::string();

  // The check answers on the main thread, at once or in a later frame; no time limit.
  auto answered = std::make_shared<bool>(false);
  auto status = std::make_shared<std::string>("Missing");
  if (services)
    services->CheckAndFixDependencies([answered, status](const std::string& s) {
      *status = s;
      *answered = true;
    });
  else
    *answered = true;
  while (!*answered) co_await eng::NextFrame();
  StartServices(*status, language, country);

  Indicator::Instance()->Touch();
  co_await eng::WaitRealSeconds(0.001);
  eng::Log::Info("Indicator Loaded");
  MusicManager::Instance()->Touch();
  co_await eng::WaitRealSeconds(0.001);
  eng::Log::Info("MusicManager Loaded");
  SFXManager::Instance()->Touch();
  co_await eng::WaitRealSeconds(0.001);
  eng::Log::Info("SFXManager Loaded");
}

void Splash::StartServices(const std::string& status, const std::string& language, const std::string& country) {
  if (status != "Available") {
    eng::Log::Error("Could not resolve all platform services dependencies: " + status);
    return;
  }
  auto& prefs = eng::PrefStore::Instance();
  eng::Analytics::SetUserProperty("LaunchCount", std::to_string(prefs.GetInt(Define::KEY_LAUNCH_COUNT, 0)));
  eng::Analytics::SetUserProperty("Language", language);
  eng::Analytics::SetUserProperty("Locale", country);
  if (prefs.GetString("FirstOpen").empty()) {
    auto now = std::chrono::system_clock::now();
    prefs.SetString("FirstOpen", std::to_string(ticks::FromTime(now)));
    eng::Analytics::SetUserProperty("FirstOpenDate", ticks::DateText(now));
  }
  eng::Log::Info("ConfigManager Load Begin");
  // Not awaited: the load runs on while the boot goes on, and may end after the title is up.
  BootServices::Get()->InitConfig([] { eng::Log::Info("ConfigManager Loaded"); });
}
