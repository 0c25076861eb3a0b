// Ad pacing on a fake wall clock and a scriptable SDK: placements against switches and the
// interval, focus returns, the protected flag, retry backoff, rewarded flows, banner, revenue
// and retention events.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/time.h"
#include "services/ads_manager.h"
#include "services/analytics_recorder.h"
#include "services/config_manager.h"
#include "services/fake_ad_sdk.h"
#include "shell/ticks.h"

namespace {

using namespace std::chrono_literals;
using Placement = AdsManager::Placement;
using Kind = RecordedReport::Kind;
using Clock = std::chrono::system_clock;

// Drives AdsManager through a fake SDK, a fake wall clock, a fake network check and recorded logs
// and reports. Tests set configure or network first, because Start creates the manager and runs
// its start-up frame; afterwards they play the SDK's part by calling its listener. Two clocks
// matter: show intervals and calendar days follow now, which moves only when a test changes it,
// while retry delays follow game time, which moves with Step. Some tests call SetUp and TearDown
// themselves to begin afresh, so both have to bear being run repeatedly.
class Ads : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    eng::PrefStore::Instance().DeleteAll();
    log.clear();
    recorder = AnalyticsRecorder::Install();
    eng::Log::SetSink([this](eng::LogLevel, std::string_view line) { log.emplace_back(line); });
    AdsManager::SetClock([this] { return now; });
    AdsManager::SetNetworkCheck([this] { return network; });
    AdsManager::SetSdkFactory([this] {
      auto s = std::make_unique<FakeAdSdk>();
      // The manager receives ownership of the fake, and sdk is a plain pointer to it: it is set
      // when the factory runs and must not be used after a world reset until Start has run again.
      sdk = s.get();
      configure(*s);
      return s;
    });
  }
  // The world goes first, while the clock, network check and SDK factory are still in place for
  // anything it does on the way down. The hooks capture this, so they have to be gone before the
  // fixture is destroyed.
  void TearDown() override {
    eng::World::Reset();
    AdsManager::SetClock(nullptr);
    AdsManager::SetNetworkCheck(nullptr);
    AdsManager::SetSdkFactory(nullptr);
    eng::Analytics::SetSink(nullptr);
    eng::Attribution::SetSink(nullptr);
    eng::Log::SetSink(nullptr);
    eng::PrefStore::Instance().DeleteAll();
  }
  // Creates the manager and runs its first frame (start-up).
  AdsManager* Start() {
    AdsManager* a = AdsManager::Instance();
    eng::World::Get().Step(1.0 / 60);
    return a;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng::World::Get().Step(1.0 / 60);
  }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

  Clock::time_point now = Clock::time_point(1'800'000'000s);
  bool network = true;
  std::function<void(FakeAdSdk&)> configure = [](FakeAdSdk&) {};
  FakeAdSdk* sdk = nullptr;
  std::shared_ptr<AnalyticsRecorder> recorder;
  std::vector<std::string> log;
};

struct InterstitialCase {
  const char* what;
  Placement placement;
  bool switchOn;
  bool ready;
  double secondsAfterStart;
  bool shows;
};

// Game is refused until 10 s after start-up, with the limit itself included: 9.999 s refuses, 10 s
// shows. So start-up counts like a show. Main shows even at 0 s but still obeys its switch.
TEST_F(Ads, InterstitialRuleByPlacementSwitchReadinessAndInterval) {
  const InterstitialCase cases[] = {
      {"Game before the limit", Placement::Game, true, true, 5, false},
      {"Game just before the limit", Placement::Game, true, true, 9.999, false},
      {"Game exactly at the limit", Placement::Game, true, true, 10, true},
      {"Game after the limit", Placement::Game, true, true, 12, true},
      {"Game switched off", Placement::Game, false, true, 60, false},
      {"Game not loaded", Placement::Game, true, false, 60, false},
      {"AppFocus at the limit", Placement::AppFocus, true, true, 10, true},
      {"AppFocus switched off", Placement::AppFocus, false, true, 60, false},
      {"HighNumber before the limit", Placement::HighNumber, true, true, 3, false},
      {"HighNumber after the limit", Placement::HighNumber, true, true, 11, true},
      {"HighNumber switched off", Placement::HighNumber, false, true, 11, false},
      {"Main ignores the limit", Placement::Main, true, true, 0, true},
      {"Main switched off", Placement::Main, false, true, 60, false},
      {"None always refuses", Placement::None, true, true, 60, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // gtest has already run SetUp once; running it again gives each row a fresh manager and
    // interval.
    SetUp();
    // Pending leaves the load unanswered, so the ad does not become ready. The lambda refers to
    // the row c, which still exists when Start calls it.
    configure = [&](FakeAdSdk& s) { s.interstitial.answer = c.ready ? FakeAdSdk::Answer::Fill : FakeAdSdk::Answer::Pending; };
    AdsManager* ads = Start();
    ConfigManager* cfg = ConfigManager::Instance();
    cfg->ADS_IV_GAME = cfg->ADS_IV_FOCUS = cfg->ADS_IV_HIGH_NUMBER = cfg->ADS_IV_MAIN = c.switchOn;
    now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(c.secondsAfterStart));
    std::vector<bool> results;
    bool shown = ads->ShowInterstitialAds(c.placement, [&](bool ok) { results.push_back(ok); }, "Stage Clear");
    EXPECT_EQ(shown, c.shows);
    EXPECT_EQ(sdk->Count("ShowInterstitial:Stage Clear"), c.shows ? 1 : 0);
    EXPECT_EQ(recorder->Count(Kind::Attribution, "af_ad_view"), c.shows ? 1 : 0);
    if (c.shows) {
      EXPECT_TRUE(results.empty());  // the answer comes when the ad closes
      sdk->listener()->OnInterstitialHidden("", sdk->Info("", "INTER"));
      EXPECT_EQ(results, std::vector<bool>{true});
    } else {
      EXPECT_EQ(results, std::vector<bool>{false});
    }
    // The line appears only with the switch on, so a switched-off placement is refused without
    // reporting readiness.
    EXPECT_EQ(Logged("ShowInterstitialAds :: IsInterstitialReady == false"), c.switchOn && !c.ready);
    TearDown();
  }
}

TEST_F(Ads, SecondInterstitialWithinTheLimitIsRefusedAndFullscreenBlocks) {
  AdsManager* ads = Start();
  now += 12s;
  ASSERT_TRUE(ads->ShowInterstitialAds(Placement::Game, nullptr, "Stage Clear"));
  // While it shows, a request is refused at once and stores nothing.
  int answers = 0;
  // Main ignores the interval, so that cannot be the reason for this refusal. A grant would add
  // 100 and a refusal adds 1, so 1 means exactly one refusal.
  EXPECT_FALSE(ads->ShowInterstitialAds(Placement::Main, [&](bool ok) { answers += ok ? 100 : 1; }, "x"));
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(ads->LastPlacement(), Placement::Game);
  sdk->listener()->OnInterstitialHidden("", sdk->Info("", "INTER"));
  now += 8s;
  bool answer = true;
  EXPECT_FALSE(ads->ShowInterstitialAds(Placement::Game, [&](bool ok) { answer = ok; }, "Stage Clear"));
  EXPECT_FALSE(answer);
  // The clock set back: negative seconds refuse until the last show plus the limit passes again.
  now -= 1h;
  EXPECT_FALSE(ads->ShowInterstitialAds(Placement::Game, nullptr, "Stage Clear"));
  // Counted from the show: 8 s, less 3600, plus 3602, makes exactly 10 s.
  now += 1h + 2s;
  EXPECT_TRUE(ads->ShowInterstitialAds(Placement::Game, nullptr, "Stage Clear"));
}

TEST_F(Ads, FocusReturns) {
  struct Case {
    const char* what;
    double away;
    bool shows;
  } cases[] = {{"away 9 s", 9, false}, {"away 10 s", 10, true}, {"away an hour", 3600, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AdsManager* ads = Start();
    // 30 s puts the start-up interval out of the way, so the time away decides: 9 s away is
    // refused even though 39 s have passed since start-up.
    now += 30s;
    eng::World::Get().NotifyFocus(false);
    Steps(1);
    now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(c.away));
    eng::World::Get().NotifyFocus(true);
    Steps(1);
    EXPECT_EQ(sdk->Count("ShowInterstitial:AppFocus"), c.shows ? 1 : 0);
    EXPECT_EQ(ads->LastPlacement(), c.shows ? Placement::AppFocus : Placement::None);
    TearDown();
  }
}

TEST_F(Ads, FocusReturnSkipsWhileFullscreenAndOnceWhenProtected) {
  AdsManager* ads = Start();
  now += 30s;
  // A gain with no earlier loss counts as away since the beginning of time.
  ads->isPauseAdsProtected = true;
  eng::World::Get().NotifyFocus(true);
  Steps(1);
  EXPECT_TRUE(Logged("Skip paused ads : Protected"));
  // The flag covers one return: skipping clears it, so the next return can show an ad.
  EXPECT_FALSE(ads->isPauseAdsProtected);
  EXPECT_EQ(sdk->Count("ShowInterstitial:AppFocus"), 0);
  // The second return is judged normally.
  eng::World::Get().NotifyFocus(true);
  Steps(1);
  EXPECT_EQ(sdk->Count("ShowInterstitial:AppFocus"), 1);
  // Now an ad is on screen: the next return only logs.
  log.clear();
  // Past the interval again, so it is the open ad, not yet reported hidden, that holds this return
  // back.
  now += 30s;
  eng::World::Get().NotifyFocus(true);
  Steps(1);
  EXPECT_TRUE(Logged("Skip paused ads : Fullscreen ads showing"));
  EXPECT_EQ(sdk->Count("ShowInterstitial:AppFocus"), 1);
}

TEST_F(Ads, FailedLoadsRetryAfterDoublingDelays) {
  configure = [](FakeAdSdk& s) {
    s.interstitial.answer = FakeAdSdk::Answer::Fail;
    s.rewarded.answer = FakeAdSdk::Answer::Fail;
  };
  AdsManager* ads = Start();
  std::vector<double> interTimes, rewardTimes;
  size_t seen = 0;
  auto record = [&] {
    // seen marks how far the call list has been read, so each load is timed once, to the frame in
    // which it was made.
    for (; seen < sdk->calls.size(); ++seen) {
      if (sdk->calls[seen] == "LoadInterstitial") interTimes.push_back(eng::Time::timeExact());
      if (sdk->calls[seen] == "LoadRewarded") rewardTimes.push_back(eng::Time::timeExact());
    }
  };
  record();
  // 2 + 4 + 8 + 16 = 30 s of game time, plus a little.
  for (int i = 0; i < 60 * 31; ++i) {
    Steps(1);
    record();
  }
  auto gaps = [](const std::vector<double>& t) {
    std::vector<int> g;
    // Loads fall on frames of 1/60 s, so gaps are rounded to whole seconds; n loads give n - 1
    // gaps.
    for (size_t i = 1; i < t.size(); ++i) g.push_back(static_cast<int>(std::lround(t[i] - t[i - 1])));
    return g;
  };
  EXPECT_EQ(gaps(interTimes), (std::vector<int>{2, 4, 8, 16}));
  EXPECT_EQ(gaps(rewardTimes), (std::vector<int>{2, 4, 8, 16}));
  EXPECT_EQ(ads->InterstitialRetryCount(), 5);  // five failed loads, four gaps
  // A success resets the count: the next failure waits 2 s again.
  sdk->interstitial.answer = FakeAdSdk::Answer::Fill;
  // The fifth failure, at about 30 s, starts a 32 s wait. 31 s have gone by, so 33 more reach that
  // load, which now succeeds.
  Steps(60 * 33);
  record();
  EXPECT_EQ(ads->InterstitialRetryCount(), 0);
  sdk->interstitial.answer = FakeAdSdk::Answer::Fail;
  sdk->interstitial.ready = false;
  sdk->listener()->OnInterstitialLoadFailed("", AdErrorCode::NoFill);
  const double failedAt = eng::Time::timeExact();
  interTimes.clear();
  for (int i = 0; i < 60 * 3; ++i) {
    Steps(1);
    record();
  }
  ASSERT_FALSE(interTimes.empty());
  EXPECT_NEAR(interTimes[0] - failedAt, 2.0, 0.05);
  EXPECT_TRUE(Logged("OnInterstitialLoadFailedEvent NoFill"));
}

TEST_F(Ads, RewardedWithoutAVideoClosesAtOnce) {
  // With the load left pending there is no video, so only the close callback may run, and it runs
  // inside the call.
  configure = [](FakeAdSdk& s) { s.rewarded.answer = FakeAdSdk::Answer::Pending; };
  AdsManager* ads = Start();
  std::vector<std::string> calls;
  ads->ShowRewardVideo([&] { calls.push_back("success"); }, [&] { calls.push_back("close"); }, "Shop Hint");
  EXPECT_EQ(calls, std::vector<std::string>{"close"});
  EXPECT_TRUE(Logged("Reward Video is not loaded."));
  EXPECT_FALSE(ads->IsFullscreenAdsShowing());
  EXPECT_EQ(recorder->Count(Kind::Event, "RVComplete"), 0);
}

TEST_F(Ads, RewardedGrantsInOrderAndReloads) {
  AdsManager* ads = Start();
  int loaded = 0;
  // Added after Start, so the load at start-up is not counted and loaded ends at 1. The event is
  // static and the lambda refers to a local, so it has to be removed before the test returns.
  int id = AdsManager::OnRewardAdLoaded.AddListener([&] { ++loaded; });
  ASSERT_TRUE(ads->IsRewardVideoLoaded());
  std::vector<std::string> order;
  recorder->Clear();
  // The success entry records how many reports exist at that moment; with the recorder cleared
  // just before, success:0 proves it ran ahead of them all.
  ads->ShowRewardVideo([&] { order.push_back("success:" + std::to_string(recorder->reports().size())); },
                       [&] { order.push_back("close"); }, "Shop Hint");
  EXPECT_EQ(sdk->Count("ShowRewarded:Shop Hint"), 1);
  EXPECT_TRUE(ads->IsFullscreenAdsShowing());
  sdk->listener()->OnRewardedReceivedReward("", "hint", 1, sdk->Info("", "REWARDED"));
  sdk->listener()->OnRewardedHidden("", sdk->Info("", "REWARDED"));
  // The caller's success first, before any report; then view, complete, RVComplete.
  EXPECT_EQ(order, (std::vector<std::string>{"success:0", "close"}));
  ASSERT_EQ(recorder->reports().size(), 3u);
  EXPECT_EQ(recorder->reports()[0].name, "af_ad_view");
  EXPECT_EQ(recorder->reports()[0].values.at("af_adrev_ad_type"), "Reward");
  EXPECT_EQ(recorder->reports()[1].name, "af_rv_complete");
  EXPECT_EQ(recorder->reports()[2].name, "RVComplete");
  EXPECT_FALSE(ads->IsFullscreenAdsShowing());
  EXPECT_EQ(loaded, 1);  // the reload after the close
  AdsManager::OnRewardAdLoaded.RemoveListener(id);
}

TEST_F(Ads, BannerWaitsForItsLoadAndFollowsTheSwitch) {
  configure = [](FakeAdSdk& s) { s.banner.answer = FakeAdSdk::Answer::Pending; };
  AdsManager* ads = Start();
  ads->ShowBanner();  // before the banner has loaded
  sdk->banner.ready = true;
  sdk->listener()->OnBannerLoaded("", sdk->Info("", "BANNER"));
  // Two calls in all: a request made before the load is not lost but applied when the load
  // arrives.
  EXPECT_EQ(sdk->Count("ShowBanner"), 2);
  EXPECT_EQ(ads->GetBannerHeight(), 168.f);
  EXPECT_TRUE(Logged("AdSize : 168"));

  SetUp();
  configure = [](FakeAdSdk&) {};
  AdsManager* unwanted = Start();  // loads at once, nobody asked: hidden
  EXPECT_TRUE(Logged("Banner Loaded => Hide"));
  EXPECT_FALSE(sdk->banner.shown);
  ConfigManager::Instance()->ADS_BANNER = false;
  EXPECT_EQ(unwanted->GetBannerHeight(), 0.f);
  unwanted->ShowBanner();
  EXPECT_FALSE(sdk->banner.shown);

  SetUp();
  // Has to come after SetUp, which resets the world, and before Start, which decides whether to
  // create a banner.
  ConfigManager::Instance()->ADS_BANNER = false;
  Start();
  EXPECT_TRUE(Logged("Remote config Banner Ads Free"));
  EXPECT_EQ(sdk->Count("CreateBanner"), 0);

  SetUp();
  // SetUp does not restore network or configure, so this block comes last; gtest gives the next
  // test a new fixture with the defaults.
  network = false;
  Start();
  EXPECT_TRUE(Logged("Network Not reachable"));
  EXPECT_EQ(sdk->Count("CreateBanner"), 0);
  EXPECT_EQ(sdk->Count("LoadRewarded"), 0);
}

TEST_F(Ads, RevenueAndClicksAreReported) {
  Start();
  // Drops start-up reports such as FirstInstall, so the indices below count only what the two
  // callbacks send.
  recorder->Clear();
  AdInfo info{"unit-b", "HouseNet", "BANNER", 0.002, {}};
  sdk->listener()->OnAdRevenuePaid("unit-b", info);
  sdk->listener()->OnBannerClicked("unit-b", info);
  ASSERT_EQ(recorder->reports().size(), 2u);
  const auto& imp = recorder->reports()[0];
  EXPECT_EQ(imp.name, "ad_impression");
  std::vector<std::string> names;
  for (auto& p : imp.parameters) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value",
                                             "currency"}));
  EXPECT_EQ(std::get<std::string>(imp.parameters[0].value), "Fake");
  EXPECT_EQ(std::get<std::string>(imp.parameters[1].value), "HouseNet");
  EXPECT_EQ(std::get<std::string>(imp.parameters[3].value), "BANNER");
  EXPECT_DOUBLE_EQ(std::get<double>(imp.parameters[4].value), 0.002);
  EXPECT_EQ(std::get<std::string>(imp.parameters[5].value), "USD");
  EXPECT_EQ(recorder->reports()[1].name, "af_ad_click");
  EXPECT_EQ(recorder->reports()[1].values.at("af_adrev_ad_type"), "Banner");
}

TEST_F(Ads, RetentionEventsByCalendarDayOncePerInstall) {
  // Install late in the day: the next launch a few minutes later is already day 1.
  const auto install = Clock::time_point(1'800'000'000s) - 1'800'000'000s % (24h) + 23h + 50min;
  struct Launch {
    std::chrono::minutes after;
    const char* sends;  // "" for nothing
  } launches[] = {
      {0min, "FirstInstall"},           {5min, ""},  // same calendar day
      {15min, "StrictRetentionDay1"},   {20min, ""},  // day 1 again
      {24h + 15min, "StrictRetentionDay2"}, {48h + 15min, "StrictRetentionDay3"},
      {72h + 15min, ""},                                 // day 4
      {96h + 15min, ""},                                 // day 5
      {144h + 15min, "StrictRetentionDay7"}, {144h + 30min, ""},
  };
  for (const auto& l : launches) {
    SCOPED_TRACE(l.after.count());
    // A world reset without wiping preferences stands for a relaunch: what earlier launches stored
    // survives, which is how an event can be sent once per install.
    eng::World::Reset();
    recorder->Clear();
    now = install + l.after;
    Start();
    auto events = recorder->Names(Kind::Event);
    if (*l.sends)
      EXPECT_EQ(events, std::vector<std::string>{l.sends});
    else
      EXPECT_TRUE(events.empty());
  }
  // A stored value that is not a number: no event.
  eng::World::Reset();
  recorder->Clear();
  // The key stays present but holds text, so this tests an unreadable date, not a missing one,
  // which would count as a first install.
  eng::PrefStore::Instance().SetString("FirstInstall", "yesterday");
  eng::PrefStore::Instance().DeleteKey("StrictRetentionDay1");
  Start();
  EXPECT_TRUE(recorder->Names(Kind::Event).empty());
}

}  // namespace
