// Desktop services and the boot's access to them.
#include "services/services_setup.h"

#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/script_actions.h"
#include "services/ads_manager.h"
#include "services/analytics_file_sink.h"
#include "services/config_manager.h"
#include "services/device_notification_service.h"
#include "services/house_ad_network.h"
#include "services/http_remote_config.h"
#include "services/notification_manager.h"
#include "services/service_settings.h"
#include "services/vx_native.h"
#include "shell/boot_services.h"

namespace {

// A plain function, not a lambda: the frame owns the task while the predicate looks at it.
eng::Routine AwaitLoad(std::shared_ptr<ServiceTask> task, std::function<void()> onLoaded) {
  // The predicate holds a raw pointer, which stays valid because the `task` parameter lives in the
  // coroutine frame until the wait is over. `task` must not be null.
  ServiceTask* t = task.get();
  co_await eng::WaitUntil([t] { return t->finished(); });
  // A faulted task ends the routine without calling `onLoaded`, so the callback means success and
  // a caller gets no signal of failure from here.
  if (!t->faulted() && onLoaded) onLoaded();
}

class DesktopBootServices : public BootServices {
 public:
  explicit DesktopBootServices(std::string configUrl) : url_(std::move(configUrl)) {}
  std::string LocaleCountryCode() override { return VxNative::Instance()->UserLocaleCountryCode(); }

  // Available once the operator has configured the services (a configuration address);
  // otherwise the game runs on its built-in values.
  void CheckAndFixDependencies(std::function<void(const std::string&)> answer) override {
    const std::string& url = url_;
    if (url.empty())
      answer("UnavailableMissing");
    else if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
      answer("UnavailableInvalid");
    else
      answer("Available");
  }

  void InitConfig(std::function<void()> onLoaded) override {
    ConfigManager* c = ConfigManager::Instance();
    auto task = c->Init();
    // The routine runs on the ConfigManager instance, and both the task and the callback are moved
    // into it, so nothing here has to outlive this call.
    c->StartRoutine(AwaitLoad(std::move(task), std::move(onLoaded)));
  }

  void CreateAdsManager() override { AdsManager::Instance()->Touch(); }
  void CreateNotificationManager() override { NotificationManager::Instance()->Touch(); }

 private:
  std::string url_;
};

}  // namespace

// Settings are read once and copied into each option set, so later changes to them take effect
// only after another install. The notification factory serves only instances created after it is
// set, so this must run before the boot creates that manager.
void InstallServices(const ServicesSetup& setup) {
  const ServiceSettings settings = ServiceSettings::Load();
  const std::filesystem::path folder = setup.dataFolder.empty() ? eng::DataDirectory() : setup.dataFolder;

  AnalyticsFileSink::Options a;
  a.file = folder / "analytics.jsonl";
  a.limitBytes = settings.analyticsFileLimitBytes;
  a.collectorUrl = settings.analyticsCollectorUrl;
  a.batchSeconds = settings.analyticsBatchSeconds;
  // Analytics and attribution share one sink, so both write through the same object and its single
  // file.
  auto sink = std::make_shared<AnalyticsFileSink>(a);
  eng::Analytics::SetSink(sink);
  eng::Attribution::SetSink(sink);

  if (!settings.remoteConfigUrl.empty()) {
    HttpRemoteConfig::Options c;
    c.url = settings.remoteConfigUrl;
    c.cacheFile = folder / "remote_config.json";
    c.timeoutSeconds = settings.remoteConfigTimeoutSeconds;
    c.pollSeconds = settings.remoteConfigPollSeconds;
    // The options are captured by value because the factory is kept and called after this
    // function's locals are gone.
    ConfigManager::SetServiceFactory([c] { return std::make_shared<HttpRemoteConfig>(c); });
  } else {
    // Clears any factory left by an earlier install that did have an address.
    ConfigManager::SetServiceFactory(nullptr);
  }

  if (setup.adSdk) {
    AdsManager::SetSdkFactory(setup.adSdk);
  } else {
    // The house settings and `openPromo` are used only on this branch; a supplied `adSdk` replaces
    // the network entirely and receives neither.
    HouseAdNetwork::Options h;
    h.failChance = settings.houseAdsFailChance;
    h.rewardSeconds = settings.houseAdsRewardSeconds;
    h.openPromo = setup.openPromo;
    AdsManager::SetSdkFactory([h] { return std::make_unique<HouseAdNetwork>(h); });
  }

  DeviceNotificationService::Options n;
  n.scheduleFile = folder / "reminders.json";
  NotificationManager::SetServiceFactory([n] { return std::make_unique<DeviceNotificationService>(n); });

  // For scripted runs (screenshots of the ads): the ads on demand, past the pacing rules.
  eng::ScriptActions::Register("ads.interstitial",
                               [] {
                                 // The flag is static and raised only around this one call, so the
                                 // waiver covers what ShowInterstitialAds does before returning,
                                 // and later ads follow the pacing rules again.
                                 HouseAdNetwork::waivePolicyOnce = true;
                                 AdsManager::Instance()->ShowInterstitialAds(AdsManager::Placement::Main, nullptr, "Main");
                                 HouseAdNetwork::waivePolicyOnce = false;
                               });
  eng::ScriptActions::Register("ads.rewarded", [] { AdsManager::Instance()->ShowRewardVideo(nullptr, nullptr, "Shop Hint"); });
  eng::ScriptActions::Register("ads.banner", [] { AdsManager::Instance()->ShowBanner(); });

  // VxNative::SaveImage writes to this folder, which keeps saved images beside the other service
  // files.
  VxNative::SetDataFolder(folder.string());
  BootServices::Set(std::make_unique<DesktopBootServices>(settings.remoteConfigUrl));
}

// Undoes the sinks, factories and boot access. The registered script actions and the VxNative data
// folder stay as they were set.
void UninstallServices() {
  eng::Analytics::SetSink(nullptr);
  eng::Attribution::SetSink(nullptr);
  ConfigManager::SetServiceFactory(nullptr);
  AdsManager::SetSdkFactory(nullptr);
  NotificationManager::SetServiceFactory(nullptr);
  BootServices::Set(nullptr);
}
