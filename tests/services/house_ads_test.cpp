// The house ad network under the ad manager: simulated loads that can fail, the interstitial's
// close delay and back key, the rewarded countdown that alone grants the reward, the banner strip,
// clicks and impressions.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/ui/text.h"
#include "services/ads_manager.h"
#include "services/analytics_recorder.h"
#include "services/config_manager.h"
#include "services/house_ad_network.h"

namespace {

using namespace std::chrono_literals;
using Kind = RecordedReport::Kind;
using Clock = std::chrono::system_clock;
using Full = HouseAdNetwork::Fullscreen;

class HouseAds : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    eng::Input::Reset();
    eng::PrefStore::Instance().DeleteAll();
    recorder = AnalyticsRecorder::Install();
    eng::Log::SetSink([this](eng::LogLevel, std::string_view line) { log.emplace_back(line); });
    AdsManager::SetClock([this] { return now; });
    AdsManager::SetNetworkCheck([] { return true; });
    options.seed = 7;
    options.failChance = 0;
    options.minLoadSeconds = options.maxLoadSeconds = 0.5;
    options.openPromo = [this](const HouseCreative& c) { promos.push_back(c.ToString()); };
    // The fill policy has its own test; the others see every interstitial fill.
    options.interstitialAfterClears = 0;
    options.interstitialAfterPlayedSeconds = 0;
    options.interstitialSpacingSeconds = 0;
    AdsManager::SetSdkFactory([this] {
      auto n = std::make_unique<HouseAdNetwork>(options);
      net = n.get();
      return n;
    });
  }
  void TearDown() override {
    eng::World::Reset();
    eng::Input::Reset();
    AdsManager::SetClock(nullptr);
    AdsManager::SetNetworkCheck(nullptr);
    AdsManager::SetSdkFactory(nullptr);
    eng::Analytics::SetSink(nullptr);
    eng::Attribution::SetSink(nullptr);
    eng::Log::SetSink(nullptr);
    eng::PrefStore::Instance().DeleteAll();
  }
  AdsManager* Start() {
    AdsManager* a = AdsManager::Instance();
    Run(0.05);
    return a;
  }
  // Frames of 1/60 s, for `seconds`.
  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) eng::World::Get().Step(1.0 / 60);
  }
  void Back() {
    eng::Input::PushKeyDown(eng::Key::Back);
    eng::World::Get().Step(1.0 / 60);
    eng::Input::PushKeyUp(eng::Key::Back);
    eng::World::Get().Step(1.0 / 60);
  }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  eng::Object* Find(const char* path) const {
    eng::Object* root = eng::World::Get().FindObject("HouseAds");
    return root ? root->Find(path) : nullptr;
  }
  int Impressions(const std::string& format) const {
    int n = 0;
    for (const auto& r : recorder->reports())
      if (r.name == "ad_impression")
        for (const auto& p : r.parameters)
          if (p.name == "ad_format" && std::get<std::string>(p.value) == format) ++n;
    return n;
  }

  HouseAdNetwork::Options options;
  HouseAdNetwork* net = nullptr;
  Clock::time_point now = Clock::time_point(1'800'000'000s);
  std::shared_ptr<AnalyticsRecorder> recorder;
  std::vector<std::string> log, promos;
};

TEST_F(HouseAds, LoadsTakeTheirSimulatedTimeAndCanFail) {
  AdsManager* ads = Start();
  Run(0.3);  // 0.35 s after start-up: initialised, still loading
  EXPECT_TRUE(Logged("OnAdsSdkInitializedEvent"));
  EXPECT_FALSE(ads->IsRewardVideoLoaded());
  EXPECT_EQ(net->interstitialState(), HouseAdNetwork::UnitState::Loading);
  // Now 0.75 s after start-up, past the 0.5 s a load takes.
  Run(0.4);
  EXPECT_TRUE(ads->IsRewardVideoLoaded());
  EXPECT_EQ(net->interstitialState(), HouseAdNetwork::UnitState::Ready);
  EXPECT_TRUE(Logged("OnInterstitialLoadedEvent TetherHouse"));
  EXPECT_TRUE(Logged("Banner Loaded => Hide"));  // nobody asked for it yet

  // A network that never fills: every load fails, and the manager's backoff takes over.
  SetUp();
  // SetUp has just put the chance back to 0, so it is raised after that call and before Start
  // builds the network.
  options.failChance = 1;
  ads = Start();
  Run(0.7);
  EXPECT_TRUE(Logged("OnInterstitialLoadFailedEvent NoFill"));
  EXPECT_TRUE(Logged("OnRewardedAdLoadFailedEvent :: NoFill"));
  EXPECT_TRUE(Logged("OnBannerAdLoadFailedEvent :: NoFill"));
  EXPECT_EQ(ads->InterstitialRetryCount(), 1);
  // The first load fails at about 0.5 s, the retry starts at about 2.5 s and fails at about 3 s;
  // this run ends at 3.35 s, so the count is 2.
  Run(2.6);  // the retry after 2 s fails as well
  EXPECT_EQ(ads->InterstitialRetryCount(), 2);
  EXPECT_FALSE(ads->ShowInterstitialAds(AdsManager::Placement::Main, nullptr, "Main"));
}

TEST_F(HouseAds, InterstitialCoversTheGameAndClosesOnlyAfterItsDelay) {
  AdsManager* ads = Start();
  Run(1);
  // Frames do not move the manager's clock, so it is set by hand; 12 s is more than the default
  // ADS_TIME_LIMIT of 10.
  now += 12s;
  std::vector<bool> answers;
  ASSERT_TRUE(ads->ShowInterstitialAds(AdsManager::Placement::Game, [&](bool ok) { answers.push_back(ok); },
                                       "Stage Clear"));
  Run(0.1);
  ASSERT_EQ(net->fullscreen(), Full::Interstitial);
  eng::Object* full = Find("HouseAdFullscreen");
  ASSERT_TRUE(full && full->activeInHierarchy());
  EXPECT_EQ(Impressions("INTER"), 1);
  // The back key belongs to the ad: the scene below does not hear it, and it cannot close yet.
  Back();
  EXPECT_FALSE(eng::Input::GetKeyUp(eng::Key::Back));
  EXPECT_EQ(net->fullscreen(), Full::Interstitial);
  // About 0.13 s have passed, and the count still shows the full 3.
  EXPECT_EQ(Find("HouseAdFullscreen/Card/Close/Count")->GetComponent<eng::Text>()->text, "3");
  net->Close();  // the close button is not there yet either
  EXPECT_EQ(net->fullscreen(), Full::Interstitial);
  EXPECT_TRUE(answers.empty());
  // With the 0.13 s before it, this brings the ad just past its three seconds, so the same key now
  // closes it.
  Run(3);
  Back();
  EXPECT_EQ(net->fullscreen(), Full::None);
  // The object is switched off, not destroyed, so the pointer taken earlier can still be read.
  EXPECT_FALSE(full->activeSelf());
  // Exactly one answer, and it comes at the close: the list was still empty while the ad was up.
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(ads->IsFullscreenAdsShowing());
  // Keys reach the game again, and a fresh creative is loading for next time.
  eng::Input::PushKeyUp(eng::Key::Back);
  eng::World::Get().Step(1.0 / 60);
  EXPECT_TRUE(eng::Input::GetKeyUp(eng::Key::Back));
  // Only a few frames have passed since the close, well under the 0.5 s load, so the new load is
  // still under way.
  EXPECT_EQ(net->interstitialState(), HouseAdNetwork::UnitState::Loading);
}

// No interstitial before 10 clears and 15 minutes of play, never on a return to the window, at most
// one per 5 minutes of play; what the manager's pacing allows changes nothing of that.
TEST_F(HouseAds, InterstitialsWaitForTheClearsAndThePlayTimeAndNeverGreetAReturn) {
  options.interstitialAfterClears = HouseAdOptions{}.interstitialAfterClears;
  options.interstitialAfterPlayedSeconds = HouseAdOptions{}.interstitialAfterPlayedSeconds;
  options.interstitialSpacingSeconds = HouseAdOptions{}.interstitialSpacingSeconds;
  auto& store = eng::PrefStore::Instance();
  store.SetFloat(HouseAdNetwork::kPlayedKey, 20 * 60);  // a long first session
  store.SetInt("last_cleared_stage", 9);
  AdsManager* ads = Start();
  Run(1);
  auto stageClear = [&] {
    now += 400s;  // past any pacing interval
    const bool shown = ads->ShowInterstitialAds(AdsManager::Placement::Game, nullptr, "Stage Clear");
    if (shown) {
      Run(3.1);
      net->Close();
      Run(1);  // the next creative loads
    }
    return shown;
  };
  EXPECT_FALSE(stageClear()) << "9 clears";
  EXPECT_EQ(Impressions("INTER"), 0);

  SetUp();
  options.interstitialAfterClears = 10;
  options.interstitialAfterPlayedSeconds = 15 * 60;
  options.interstitialSpacingSeconds = 5 * 60;
  store.SetInt("last_cleared_stage", 10);
  store.SetFloat(HouseAdNetwork::kPlayedKey, 14 * 60 + 58);  // the time played carries over launches
  ads = Start();
  Run(1);
  EXPECT_FALSE(stageClear()) << "10 clears, 14 minutes 59";
  Run(1.1);
  EXPECT_GE(net->playedSeconds(), 15 * 60);
  EXPECT_TRUE(stageClear()) << "10 clears, 15 minutes";
  EXPECT_EQ(Impressions("INTER"), 1);
  Run(60);
  EXPECT_FALSE(stageClear()) << "a minute of play after the last one";

  // Away and back, with the remote switch for it on: nothing.
  Run(300);
  ConfigManager::Instance()->ADS_IV_FOCUS = true;
  eng::World::Get().NotifyFocus(false);
  Run(0.1);
  now += 60s;
  eng::World::Get().NotifyFocus(true);
  Run(0.5);
  EXPECT_EQ(net->fullscreen(), Full::None) << "a return to the window";
  EXPECT_EQ(Impressions("INTER"), 1);
  Run(1);
  EXPECT_TRUE(stageClear()) << "five minutes of play later, a clear may have one again";
  EXPECT_GT(store.GetFloat(HouseAdNetwork::kLastInterstitialKey, -1.f), 20 * 60) << "kept for the next launch";
}

TEST_F(HouseAds, TappingTheCreativeReportsTheClickAndOpensThePromotion) {
  AdsManager* ads = Start();
  Run(1);
  ASSERT_TRUE(ads->ShowInterstitialAds(AdsManager::Placement::Main, nullptr, "Main"));
  Run(0.1);
  // Noted before the click, because the click also closes the ad.
  const std::string promo = net->fullscreenCreative().ToString();
  // Drops the reports of loading and showing, so the click is the first report below.
  recorder->Clear();
  net->Click();
  ASSERT_EQ(recorder->Count(Kind::Attribution, "af_ad_click"), 1);
  EXPECT_EQ(recorder->reports()[0].values.at("af_adrev_ad_type"), "Interstitial");
  EXPECT_EQ(net->fullscreen(), Full::None);  // the tap takes the player to the game's own mode
  EXPECT_EQ(promos, std::vector<std::string>{promo});
  EXPECT_FALSE(ads->IsFullscreenAdsShowing());
}

TEST_F(HouseAds, RewardedCountdownAloneGrantsTheReward) {
  struct Case {
    const char* what;
    double closeAfter;     // seconds on screen before the player closes it, away time included
    double awayDuring;     // seconds of lost focus in the middle
    bool rewarded;
  } cases[] = {
      {"closed early", 2, 0, false},
      {"closed just before the end", 4.9, 0, false},
      {"watched to the end", 5.3, 0, true},
      {"away for a while: the count waits", 5.3, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new manager and network, so the fixture is set up and torn down inside the
    // loop as well as around the test.
    SetUp();
    AdsManager* ads = Start();
    Run(1);
    std::vector<std::string> calls;
    ads->ShowRewardVideo([&] { calls.push_back("success"); }, [&] { calls.push_back("close"); }, "Shop Hint");
    ASSERT_EQ(net->fullscreen(), Full::Rewarded);
    double shown = 0;
    if (c.awayDuring > 0) {
      Run(1);
      eng::World::Get().NotifyFocus(false);
      Run(c.awayDuring);
      eng::World::Get().NotifyFocus(true);
      shown = 1;
    }
    // closeAfter counts the whole time, so what has already run is taken off. For the last case
    // 5.3 - 1 - 3 leaves 1.3 s: with the first second only 2.3 s were watched, and no reward is
    // due.
    Run(c.closeAfter - shown - c.awayDuring);
    // Unlike the interstitial, a rewarded ad can be closed early; the player then gets the close
    // callback without the success one.
    net->Close();
    // When the reward is granted, success has to come before close.
    EXPECT_EQ(calls, c.rewarded ? (std::vector<std::string>{"success", "close"}) : std::vector<std::string>{"close"});
    EXPECT_EQ(recorder->Count(Kind::Event, "RVComplete"), c.rewarded ? 1 : 0);
    EXPECT_FALSE(ads->IsFullscreenAdsShowing());
    TearDown();
  }
}

TEST_F(HouseAds, RewardedCardCountsDownInThePlayersLanguage) {
  // The German texts come from the game's own table, so its asset folder must be searchable before
  // the table is loaded.
  eng::Resources::AddSearchRoot(std::string(TETHER_SOURCE_DIR) + "/assets");
  ASSERT_TRUE(eng::Localization::LoadDefaultTable());
  ASSERT_TRUE(eng::Localization::SetCurrentLanguage("German"));
  AdsManager* ads = Start();
  Run(1);
  ads->ShowRewardVideo(nullptr, nullptr, "Shop Hint");
  Run(1.5);
  auto text = [&](const char* path) { return Find(path)->GetComponent<eng::Text>()->text; };
  // After 1.5 s of the five, 3.5 s are left, and the text rounds up to 4.
  EXPECT_EQ(text("HouseAdFullscreen/Card/Progress/Text"), "Belohnung in 4 s");
  EXPECT_EQ(text("HouseAdFullscreen/Card/Picture/AdBadge/Text"), "Anzeige");
  // 5.5 s in total: the count is over, but the card stays up until it is closed.
  Run(4);
  EXPECT_EQ(text("HouseAdFullscreen/Card/Progress/Text"), "Belohnung erhalten!");
  // TearDown resets neither the language nor the search roots, so the test does it here.
  eng::Localization::Reset();
  eng::Resources::ClearSearchRoots();
}

TEST_F(HouseAds, BannerStripShowsWhenWantedAndRefreshes) {
  eng::Screen::Set(540, 960, 240);  // density 1.5: a 75-pixel banner
  AdsManager* ads = Start();
  // The request is remembered: the strip appears once the load ends, with no second call.
  ads->ShowBanner();  // before the banner has loaded
  EXPECT_FALSE(net->bannerOnScreen());
  Run(0.6);
  ASSERT_TRUE(net->bannerOnScreen());
  EXPECT_EQ(ads->GetBannerHeight(), 75.f);
  eng::Object* strip = Find("HouseAdBanner/Strip");
  ASSERT_TRUE(strip && strip->activeInHierarchy());
  // The manager gives the height in pixels, while the strip is laid out in canvas units, hence the
  // division by the screen scale.
  EXPECT_NEAR(strip->transform().size().y, 75.f / eng::Screen::scale(), 0.01);
  EXPECT_EQ(Impressions("BANNER"), 1);
  const std::string first = net->bannerCreative().ToString();
  // Long enough for one refresh, which brings a different creative and counts as a new impression.
  Run(30.1);
  EXPECT_NE(net->bannerCreative().ToString(), first);
  EXPECT_EQ(Impressions("BANNER"), 2);
  recorder->Clear();
  net->ClickBanner();
  EXPECT_EQ(recorder->Count(Kind::Attribution, "af_ad_click"), 1);
  EXPECT_EQ(promos.size(), 1u);
  // Hiding only deactivates the strip, so the pointer from above is still good for the check.
  ads->HideBanner();
  Run(0.1);
  EXPECT_FALSE(strip->activeInHierarchy());
  // The screen settings outlast the test and TearDown does not touch them, so the density is put
  // back to 160.
  eng::Screen::Set(540, 960, 160);
}

}  // namespace
