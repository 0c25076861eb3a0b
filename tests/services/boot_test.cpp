// The boot in a headless run: the singletons' creation order and the boot's log lines with and
// without the platform services, the launch count and first-open stamp, and the title about two
// seconds after the first singletons whether or not the services check passed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "loopback_server.h"
#include "services/ads_manager.h"
#include "services/analytics_catalogue.h"
#include "services/fake_ad_sdk.h"
#include "services/services_setup.h"
#include "shell/boot_services.h"
#include "shell/indicator.h"
#include "shell/splash.h"

namespace {

namespace fs = std::filesystem;

// Serves both as the filter in CreationOrder and as the expected order of a launch with services.
// A singleton added to the boot has to be entered here, at its place in the order, or the tests
// will not see it.
const std::vector<std::string> kSingletons = {"VxNative",    "ConfigManager", "Indicator",          "MusicManager",
                                              "SFXManager",  "AdsManager",    "NotificationManager"};

// Runs the boot scene in a headless world and records what it leaves behind: log lines, root
// objects, preferences and the analytics file. Launch may be called several times in a test;
// preferences and the data folder are cleared only in SetUp and TearDown, so a later launch finds
// what the earlier one stored.
class BootRun : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    eng::PrefStore::Instance().DeleteAll();
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("tether-boot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The boot's progress lines are information, its faults errors: the order of both is checked.
    eng::Log::SetSink([this](eng::LogLevel, std::string_view line) { log.emplace_back(line); });
    server.server.Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ADS_TIME_LIMIT": 25})", "application/json");
    });
    Splash::RegisterScene();
    Indicator::RegisterTemplate();
    eng::SceneManager::Register("Title", [this] {
      titleAt = eng::Time::timeExact();
      eng::Object::Create("TitleScene");
    });
  }
  void TearDown() override {
    eng::World::Reset();
    UninstallServices();
    unsetenv("TETHER_REMOTE_CONFIG_URL");
    // The sink captures this fixture, so it must be gone before the fixture is destroyed.
    eng::Log::SetSink(nullptr);
    eng::PrefStore::Instance().DeleteAll();
    fs::remove_all(dir);
  }
  // One launch from the boot scene until the title is up (or 10 s of frames).
  void Launch(const std::string& configUrl) {
    eng::World::Reset();
    log.clear();
    titleAt = -1;
    // An empty address removes the variable instead of setting it to an empty text, and the last
    // argument of setenv replaces the value of an earlier launch.
    if (configUrl.empty())
      unsetenv("TETHER_REMOTE_CONFIG_URL");
    else
      setenv("TETHER_REMOTE_CONFIG_URL", configUrl.c_str(), 1);
    ServicesSetup setup;
    setup.dataFolder = dir;
    setup.adSdk = [] { return std::make_unique<FakeAdSdk>(); };
    // The services go in before the boot scene loads, because the boot checks for them as it runs.
    InstallServices(setup);
    eng::SceneManager::LoadScene(Splash::SCENE_BOOT);
    // The frames run without sleeping, so ten seconds of game time take much less real time. If
    // the title never comes, titleAt stays at -1 and the caller's check fails.
    for (int i = 0; i < 600 && titleAt < 0; ++i) {
      eng::World::Get().Step(1.0 / 60);
      if (sfxAt < 0 && Logged("SFXManager Loaded")) sfxAt = eng::Time::timeExact();
    }
  }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  // Keeps the order and any repeats, but drops unrelated log output. "ConfigManager Loaded" is
  // left out of the known lines because that load ends at a time of its own, and a comparison that
  // included it would depend on timing.
  std::vector<std::string> BootLines() const {
    static const std::vector<std::string> known = {"ConfigManager Load Begin", "Indicator Loaded",
                                                   "MusicManager Loaded",      "SFXManager Loaded",
                                                   "NotificationManager Loaded"};
    std::vector<std::string> out;
    for (const auto& l : log)
      if (std::find(known.begin(), known.end(), l) != known.end() || l.starts_with("Could not resolve"))
        out.push_back(l);
    return out;
  }
  // Reads the order from the world's list of roots. Other roots, such as TitleScene, are skipped,
  // while a singleton created twice would show up twice and fail the comparison.
  std::vector<std::string> CreationOrder() const {
    std::vector<std::string> out;
    for (const auto& o : eng::World::Get().roots())
      if (std::find(kSingletons.begin(), kSingletons.end(), o->name()) != kSingletons.end()) out.push_back(o->name());
    return out;
  }
  // With exceptions turned off, a malformed line becomes a discarded value, which the catalogue
  // test checks for. A missing file gives an empty list.
  std::vector<nlohmann::json> AnalyticsLines() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
  }
  std::vector<std::string> Properties() const {
    std::vector<std::string> out;
    for (const auto& j : AnalyticsLines())
      if (j.value("kind", "") == "user_property") out.push_back(j.value("name", ""));
    return out;
  }

  fs::path dir;
  LoopbackServer server;
  std::vector<std::string> log;
  // Engine times in seconds; -1 means not reached yet.
  double titleAt = -1, sfxAt = -1;
};

TEST_F(BootRun, WithServicesTheSingletonsComeUpInOrderAndTheTitleFollows) {
  Launch(server.Url("/config.json"));
  ASSERT_GE(titleAt, 0) << "the title never appeared";
  EXPECT_EQ(CreationOrder(), kSingletons);
  EXPECT_EQ(BootLines(), (std::vector<std::string>{"ConfigManager Load Begin", "Indicator Loaded",
                                                   "MusicManager Loaded", "SFXManager Loaded",
                                                   "NotificationManager Loaded"}));
  // The tolerance of 0.1 s is six frames of 1/60 s, enough for times that are only sampled once a
  // frame.
  EXPECT_NEAR(titleAt - sfxAt, 2.0, 0.1);
  EXPECT_EQ(eng::PrefStore::Instance().GetInt("LAUNCH_COUNT", 0), 1);
  EXPECT_FALSE(eng::PrefStore::Instance().GetString("FirstOpen").empty());
  EXPECT_EQ(Properties(), (std::vector<std::string>{"LaunchCount", "Language", "Locale", "FirstOpenDate"}));
  // The configuration load was not awaited; it ends on its own, possibly after the title.
  // (its fetch runs on a worker thread: give it real time, up to 10 s)
  for (int i = 0; i < 2000 && !Logged("ConfigManager Loaded"); ++i) {
    eng::World::Get().Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(Logged("ConfigManager Loaded"));

  // The next launch counts 2 and leaves the first-open stamp alone.
  const std::string stamp = eng::PrefStore::Instance().GetString("FirstOpen");
  // The sink appends to a file it finds, so without this the second check would see seven
  // properties: four from the first launch and three from this one.
  fs::remove(dir / "analytics.jsonl");
  Launch(server.Url("/config.json"));
  EXPECT_EQ(eng::PrefStore::Instance().GetInt("LAUNCH_COUNT", 0), 2);
  EXPECT_EQ(eng::PrefStore::Instance().GetString("FirstOpen"), stamp);
  EXPECT_EQ(Properties(), (std::vector<std::string>{"LaunchCount", "Language", "Locale"}));
}

TEST_F(BootRun, WithoutServicesTheBootStillReachesTheTitleOnTime) {
  Launch("");
  ASSERT_GE(titleAt, 0);
  // The failure line stands where "ConfigManager Load Begin" stands in a boot with services; the
  // remaining lines and their order are the same.
  EXPECT_EQ(BootLines(), (std::vector<std::string>{
                             "Could not resolve all platform services dependencies: UnavailableMissing",
                             "Indicator Loaded", "MusicManager Loaded", "SFXManager Loaded",
                             "NotificationManager Loaded"}));
  EXPECT_NEAR(titleAt - sfxAt, 2.0, 0.1);
  EXPECT_FALSE(Logged("ConfigManager Load Begin"));
  // The boot does not create the configuration; the ad manager's start-up does, later.
  std::vector<std::string> order = CreationOrder();
  std::vector<std::string> expected = {"VxNative", "Indicator", "MusicManager", "SFXManager", "AdsManager",
                                       "NotificationManager", "ConfigManager"};
  EXPECT_EQ(order, expected);
  // Without services no properties are reported and no first-open stamp is written, yet the launch
  // is still counted.
  EXPECT_TRUE(Properties().empty());
  EXPECT_TRUE(eng::PrefStore::Instance().GetString("FirstOpen").empty());
  EXPECT_EQ(eng::PrefStore::Instance().GetInt("LAUNCH_COUNT", 0), 1);

  // A configuration address that is not http(s) counts as unavailable too.
  Launch("ftp://example.com/config.json");
  // Launch cleared the log and titleAt, so both checks speak of this launch alone. The address is
  // set but not accepted, hence Invalid where the empty one gave Missing.
  EXPECT_TRUE(Logged("Could not resolve all platform services dependencies: UnavailableInvalid"));
  EXPECT_GE(titleAt, 0);
}

TEST_F(BootRun, EveryReportOfAScriptedSessionIsInTheCatalogue) {
  // The clock is shared with the lambda, so moving the time here changes what the ad manager
  // reads. It is set before Launch so that the start-up already runs on it.
  auto now = std::make_shared<std::chrono::system_clock::time_point>(std::chrono::system_clock::now());
  AdsManager::SetClock([now] { return *now; });
  Launch(server.Url("/config.json"));
  ASSERT_GE(titleAt, 0);
  // The rest of a short session: a stage cleared with an interstitial, a rewarded video, clicks.
  AdsManager* ads = AdsManager::Instance();
  // The cast holds because the factory in Launch makes a FakeAdSdk.
  auto* sdk = static_cast<FakeAdSdk*>(ads->sdk());
  *now += std::chrono::seconds(30);
  // The clock has just moved 30 s, more than the 25 served as ADS_TIME_LIMIT.
  ASSERT_TRUE(ads->ShowInterstitialAds(AdsManager::Placement::Game, nullptr, "Stage Clear"));
  // From here the test plays the SDK's part and calls the listener by hand. The interstitial is
  // reported hidden before the rewarded video is asked for, and the reward arrives before that
  // video is hidden.
  sdk->listener()->OnAdRevenuePaid("inter", sdk->Info("inter", "INTER"));
  sdk->listener()->OnInterstitialClicked("inter", sdk->Info("inter", "INTER"));
  sdk->listener()->OnInterstitialHidden("inter", sdk->Info("inter", "INTER"));
  ads->ShowRewardVideo([] {}, [] {}, "Shop Hint");
  sdk->listener()->OnRewardedReceivedReward("reward", "hint", 1, sdk->Info("reward", "REWARDED"));
  sdk->listener()->OnRewardedHidden("reward", sdk->Info("reward", "REWARDED"));
  sdk->listener()->OnBannerClicked("banner", sdk->Info("banner", "BANNER"));
  eng::World::Get().Step(1.0 / 60);
  // The clock was set through a static call and would otherwise outlast this test.
  AdsManager::SetClock(nullptr);

  std::vector<nlohmann::json> lines = AnalyticsLines();
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> seen;
  for (const auto& j : lines) {
    ASSERT_FALSE(j.is_discarded());
    const std::string kind = j.value("kind", "");
    const std::string name = j.value("name", "");
    // A kind that is neither of the first two is looked up as Attribution.
    auto k = kind == "event"      ? CatalogueEntry::Kind::Event
             : kind == "user_property" ? CatalogueEntry::Kind::UserProperty
                                  : CatalogueEntry::Kind::Attribution;
    const CatalogueEntry* entry = AnalyticsCatalogue::Find(k, name);
    ASSERT_TRUE(entry) << kind << " " << name << " is not in the catalogue";
    // An event whose entry lists no parameters is checked by name only.
    if (k == CatalogueEntry::Kind::Event && !entry->params.empty()) {
      std::vector<std::string> params;
      for (auto& [key, value] : j["params"].items()) params.push_back(key);
      std::vector<std::string> want = entry->params;
      // Both sides are sorted, so order does not matter, but a missing or an extra parameter
      // fails.
      std::sort(want.begin(), want.end());
      std::sort(params.begin(), params.end());
      EXPECT_EQ(params, want) << name;
    }
    if (k == CatalogueEntry::Kind::Attribution) {
      // For attribution entries params holds the accepted values of af_adrev_ad_type, not
      // parameter names.
      const std::string type = j["values"].value("af_adrev_ad_type", "");
      EXPECT_NE(std::find(entry->params.begin(), entry->params.end(), type), entry->params.end()) << name << " " << type;
    }
    seen.push_back(kind + ":" + name);
  }
  // The loop above would also pass for a session that reported very little; this makes sure the
  // main reports were really made. Others may appear beside them.
  for (const char* expected : {"user_property:LaunchCount", "user_property:Language", "user_property:Locale", "user_property:FirstOpenDate",
                               "event:FirstInstall", "attribution:af_ad_view", "event:ad_impression",
                               "attribution:af_ad_click", "attribution:af_rv_complete", "event:RVComplete"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
}

}  // namespace
