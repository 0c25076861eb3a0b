// Ad pacing over the ad SDK: every decision reads ConfigManager at the moment it is made.
#include "services/ads_manager.h"

#include <cmath>
#include <limits>

#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/ports/device.h"
#include "engine/prefs/pref_store.h"
#include "state/define.h"
#include "services/config_manager.h"
#include "services/null_ad_sdk.h"
#include "shell/ticks.h"
#include "shell/music_manager.h"

namespace {

// Decides when ads load and show, and passes the outcome back to the game through callbacks. Awake
// picks the SDK, OnEnable subscribes to its events, and Start configures and initialises it;
// loading begins only when OnSdkInitialized arrives. Interstitials pass a switch, readiness and
// interval check, whereas rewarded videos need only be loaded. Both share isFullscreenAdsShowing,
// which is set just before the SDK is asked to show and cleared by the hidden or display-failed
// event. Failed loads of these two are retried with growing delays, and banners follow a
// remembered wish to be visible.
std::function<std::unique_ptr<AdSdk>()>& FactorySlot() {
  static std::function<std::unique_ptr<AdSdk>()> f;
  return f;
}
// The slots are function-local statics, created on first use, so a setter works even if it is
// called during static initialisation.
std::function<AdsManager::Clock::time_point()>& ClockSlot() {
  static std::function<AdsManager::Clock::time_point()> c;
  return c;
}
std::function<bool()>& NetworkSlot() {
  static std::function<bool()> n;
  return n;
}

void SendAdEvent(const char* name, const char* type) {
  eng::Attribution::SendEvent(name, {{"af_adrev_ad_type", type}});
}

// Paired with ResumeMusic: a full-screen show pauses, and both its hidden and its display-failed
// handler resume.
void PauseMusic() { MusicManager::Instance()->Pause(); }
void ResumeMusic() { MusicManager::Instance()->Resume(); }

}  // namespace

// Takes effect only if set before Awake, which creates the SDK once and keeps it.
void AdsManager::SetSdkFactory(std::function<std::unique_ptr<AdSdk>()> factory) { FactorySlot() = std::move(factory); }
void AdsManager::SetClock(std::function<Clock::time_point()> now) { ClockSlot() = std::move(now); }
void AdsManager::SetNetworkCheck(std::function<bool()> reachable) { NetworkSlot() = std::move(reachable); }

// An empty slot means the real clock; a function set through SetClock replaces it for the
// intervals, the focus time and the retention days alike.
AdsManager::Clock::time_point AdsManager::Now() { return ClockSlot() ? ClockSlot()() : Clock::now(); }
bool AdsManager::NetworkReachable() { return NetworkSlot() ? NetworkSlot()() : eng::Device::Get().NetworkReachable(); }

void AdsManager::Awake() {
  VxSingleton<AdsManager>::Awake();
  if (!sdk_) sdk_ = FactorySlot() ? FactorySlot()() : nullptr;
  // Covers both no factory and a factory that returned null, so the methods below can use sdk_
  // without checking it.
  if (!sdk_) sdk_ = std::make_unique<NullAdSdk>();
}

void AdsManager::OnEnable() {
  if (sdk_ && !subscribed_) {
    sdk_->SetListener(this);
    subscribed_ = true;
  }
}

void AdsManager::OnDisable() {
  if (sdk_ && subscribed_) sdk_->SetListener(nullptr);
  subscribed_ = false;
}

// Repeats the unsubscribe for an object destroyed while still enabled, so the SDK keeps no pointer
// to it. After a normal OnDisable the flag is already false and the call does nothing more.
void AdsManager::OnDestroy() { OnDisable(); }

void AdsManager::Start() {
  sdk_->SetDataProcessingOptions({});
  sdk_->SetSdkKey(Define::AdsSdkKey());
  sdk_->SetHasUserConsent(true);
  // Key, consent and data options are set before this call, so they are in place when
  // initialisation starts.
  sdk_->Initialize();

  launchTime = Now();
  // The interval counts from launch, so placements under the time limit get no interstitial in the
  // first ADS_TIME_LIMIT seconds.
  lastAdsTime = launchTime;

  // The answer may come after this object is gone, hence a Ref that is checked instead of a
  // captured this.
  eng::Ref<AdsManager> self = RefTo(this);
  sdk_->RequestAdvertisingId([self](std::string id) {
    AdsManager* me = self.get();
    if (!me) return;
    eng::Log::Info("Advertising ID : " + id);
    eng::Log::Info("Screen ScreenDensity : " + std::to_string(me->sdk_->ScreenDensity()));
  });
  SendRetentionEvents();
}

// Reads launchTime, so Start has to set it first. The first launch stores its day and ends there;
// later launches compare their own day with it.
void AdsManager::SendRetentionEvents() {
  auto& prefs = eng::PrefStore::Instance();
  const int64_t today = ticks::DayOf(launchTime);
  if (!prefs.HasKey("FirstInstall")) {
    eng::Analytics::LogEvent("FirstInstall");
    prefs.SetString("FirstInstall", std::to_string(today));
    return;
  }
  auto installed = ticks::Parse(prefs.GetString("FirstInstall"));
  // A stored value that cannot be parsed gives no event and is left as it is.
  if (!installed) return;
  // Whole days; a stored day after today (clock set back) gives no event.
  const int64_t diff = today - *installed;
  if (diff < 0) return;
  const int64_t days = diff / ticks::kPerDay;
  // A difference of 2 days picks the Day2 key. Days 0, 4 to 6 and 8 onwards pick none, so a player
  // who skips day 3 gets no Day3 event afterwards.
  const char* key = days == 1   ? "StrictRetentionDay1"
                    : days == 2 ? "StrictRetentionDay2"
                    : days == 3 ? "StrictRetentionDay3"
                    : days == 7 ? "StrictRetentionDay7"
                                : nullptr;
  // The key serves as event name and as saved flag, which limits the event to one even with
  // several launches on that day.
  if (!key || prefs.HasKey(key)) return;
  eng::Analytics::LogEvent(key);
  prefs.SetInt(key, 1);
}

bool AdsManager::SwitchFor(Placement p) const {
  const ConfigManager* c = ConfigManager::Instance();
  switch (p) {
    case Placement::Game:
      return c->ADS_IV_GAME;
    case Placement::Main:
      return c->ADS_IV_MAIN;
    case Placement::HighNumber:
      return c->ADS_IV_HIGH_NUMBER;
    case Placement::AppFocus:
      return c->ADS_IV_FOCUS;
    case Placement::None:
      return true;  // refused later by the interval rule
  }
  return false;
}

double AdsManager::SecondsSinceLastAds() const { return std::chrono::duration<double>(Now() - lastAdsTime).count(); }

// Returns whether the ad was handed to the SDK. The callback gets false at once on a refusal;
// otherwise it hears later, true when the ad is closed or false when it fails to display.
bool AdsManager::ShowInterstitialAds(Placement p, std::function<void(bool)> callback,
                                     const std::string& placementName) {
  // Leaves before placement and interstitialCallback are overwritten, because the ad on screen
  // still has to report to its own caller.
  if (isFullscreenAdsShowing) {
    if (callback) callback(false);
    return false;
  }
  // Stored even if the request is refused below; CanShowInterstitial judges by this last
  // placement.
  placement = p;
  interstitialCallback = std::move(callback);
  const double since = SecondsSinceLastAds();
  const int limit = ConfigManager::Instance()->ADS_TIME_LIMIT;

  bool show = false;
  if (SwitchFor(p)) {
    if (!sdk_->IsInterstitialReady(Define::AdsIntVideoKey())) {
      eng::Log::Info("ShowInterstitialAds :: IsInterstitialReady == false");
    } else if (p == Placement::Main) {
      // Main ignores the interval. With a limit of 60 and 45 seconds gone, Game is refused while
      // Main shows.
      show = true;
    } else if (p != Placement::None) {
      show = since >= limit;
    }
  }
  if (!show) {
    if (interstitialCallback) interstitialCallback(false);
    return false;
  }
  SendAdEvent("af_ad_view", "Interstitial");
  PauseMusic();
  // Set before the SDK call: if the SDK reported a failure from inside it, setting the flag
  // afterwards would undo the handler's reset and block later ads.
  isFullscreenAdsShowing = true;
  sdk_->ShowInterstitial(Define::AdsIntVideoKey(), placementName);
  // A Main ad restarts the interval as well, so it delays the next Game ad. Rewarded videos do not
  // touch it.
  lastAdsTime = Now();
  return true;
}

// Asks about the placement of the latest ShowInterstitialAds call, and also requires a network,
// which the show itself does not check.
bool AdsManager::CanShowInterstitial() const {
  if (!NetworkReachable() || isFullscreenAdsShowing || !SwitchFor(placement)) return false;
  if (!sdk_->IsInterstitialReady(Define::AdsIntVideoKey())) return false;
  if (placement == Placement::Main) return true;
  return SecondsSinceLastAds() >= ConfigManager::Instance()->ADS_TIME_LIMIT;
}

void AdsManager::OnApplicationFocus(bool focused) {
  if (!focused) {
    pausedTime = Now();
    return;
  }
  // Never lost focus: away "since the beginning of time", which always counts as long enough.
  const double away = pausedTime == Clock::time_point::min()
                          ? std::numeric_limits<double>::infinity()
                          : std::chrono::duration<double>(Now() - pausedTime).count();
  // Closing a full-screen ad can bring the focus back too; without this check that return could
  // lead straight to another ad. It comes before the protection test, so the protection is not
  // used up here.
  if (isFullscreenAdsShowing) {
    eng::Log::Info("Skip paused ads : Fullscreen ads showing");
    return;
  }
  if (isPauseAdsProtected) {
    // The protection covers one return only.
    isPauseAdsProtected = false;
    eng::Log::Info("Skip paused ads : Protected");
    return;
  }
  // Two limits apply: the time away must reach ADS_FOCUS_TIME, then ShowInterstitialAds still
  // demands ADS_TIME_LIMIT since the last interstitial.
  if (away >= ConfigManager::Instance()->ADS_FOCUS_TIME) ShowInterstitialAds(Placement::AppFocus, nullptr, "AppFocus");
}

// --- loading and retry ---

void AdsManager::LoadInterstitial() {
  if (!sdk_->IsInterstitialReady(Define::AdsIntVideoKey())) sdk_->LoadInterstitial(Define::AdsIntVideoKey());
}

void AdsManager::LoadRewardedAd() {
  if (NetworkReachable()) sdk_->LoadRewarded(Define::AdsRewardKey());
}

// The load function runs after the wait, so its readiness or network check sees the state at that
// moment, not at the failure.
eng::Routine AdsManager::RetryAfter(double seconds, bool rewarded) {
  co_await eng::WaitSeconds(seconds);
  if (rewarded)
    LoadRewardedAd();
  else
    LoadInterstitial();
}

void AdsManager::OnSdkInitialized() {
  eng::Log::Info("OnAdsSdkInitializedEvent");
  sdk_->SetMuted(true);
  LoadInterstitial();
  LoadBanner();
  LoadRewardedAd();
}

void AdsManager::OnInterstitialLoaded(const std::string& unit, const AdInfo& info) {
  eng::Log::Info("OnInterstitialLoadedEvent " + info.networkName);
  // A success resets the delay, so the next failure starts again at 2 seconds.
  if (unit == Define::AdsIntVideoKey()) interstitialVideoRetryCount = 0;
}

void AdsManager::OnInterstitialLoadFailed(const std::string& unit, AdErrorCode code) {
  eng::Log::Info(std::string("OnInterstitialLoadFailedEvent ") + AdErrorCodeName(code));
  if (unit != Define::AdsIntVideoKey()) return;
  ++interstitialVideoRetryCount;
  // The wait is 2 to the power of the count: 2, 4, then 8 seconds for the first three failures in
  // a row.
  StartRoutine(RetryAfter(std::ldexp(1.0, interstitialVideoRetryCount), false));
}

void AdsManager::OnInterstitialDisplayFailed(const std::string& unit, AdErrorCode, const AdInfo&) {
  eng::Log::Error("OnInterstitialAdFailedToDisplayEvent");
  // Cleared before the callback, so a new request made from inside it is not refused as busy.
  isFullscreenAdsShowing = false;
  if (interstitialCallback) interstitialCallback(false);
  ResumeMusic();
  if (unit == Define::AdsIntVideoKey()) LoadInterstitial();
}

void AdsManager::OnInterstitialHidden(const std::string&, const AdInfo&) {
  eng::Log::Info("OnInterstitialHiddenEvent");
  isFullscreenAdsShowing = false;
  LoadInterstitial();
  if (interstitialCallback) interstitialCallback(true);
  ResumeMusic();
}

void AdsManager::OnInterstitialClicked(const std::string&, const AdInfo&) {
  eng::Log::Info("OnInterstitialClickedEvent");
  SendAdEvent("af_ad_click", "Interstitial");
}

// --- banner ---

void AdsManager::LoadBanner() {
  if (!NetworkReachable()) {
    eng::Log::Info("Network Not reachable");
    return;
  }
  if (!ConfigManager::Instance()->ADS_BANNER) {
    eng::Log::Info("Remote config Banner Ads Free");
    return;
  }
  eng::Log::Info("LoadBanner");
  sdk_->CreateBanner(Define::AdsBannerKey(), BannerPosition::BottomCenter);
}

void AdsManager::ShowBanner() {
  if (!ConfigManager::Instance()->ADS_BANNER) return;
  eng::Log::Info("ShowBanner");
  // Records the wish even if the banner has not loaded yet; OnBannerLoaded acts on it.
  isBannerShow = true;
  sdk_->ShowBanner(Define::AdsBannerKey());
}

void AdsManager::HideBanner() {
  eng::Log::Info("HideBanner");
  isBannerShow = false;
  sdk_->HideBanner(Define::AdsBannerKey());
}

void AdsManager::DestroyBanner() {
  isBannerShow = false;
  sdk_->DestroyBanner(Define::AdsBannerKey());
}

float AdsManager::GetBannerHeight() const {
  // With banners switched off the height is 0, so a layout based on it leaves no gap.
  if (!ConfigManager::Instance()->ADS_BANNER) return 0.f;
  const int px = sdk_->StandardBannerHeightPixels();
  eng::Log::Info("AdSize : " + std::to_string(px));
  return static_cast<float>(px);
}

void AdsManager::OnBannerLoaded(const std::string& unit, const AdInfo& info) {
  eng::Log::Info("OnBannerAdLoadedEvent" + info.networkName);
  // The game may have shown or hidden the banner while it was loading, so the remembered wish
  // decides. Without the hide, a banner nobody asked for could stay visible.
  if (isBannerShow) {
    ShowBanner();
  } else {
    sdk_->HideBanner(unit);
    eng::Log::Info("Banner Loaded => Hide");
  }
}

void AdsManager::OnBannerLoadFailed(const std::string&, AdErrorCode code) {
  eng::Log::Info(std::string("OnBannerAdLoadFailedEvent :: ") + AdErrorCodeName(code));
}

void AdsManager::OnBannerClicked(const std::string&, const AdInfo&) {
  eng::Log::Info("OnBannerAdClickedEvent");
  SendAdEvent("af_ad_click", "Banner");
}

// --- medium rectangle (no unit id and no trigger in this game; kept for completeness) ---

void AdsManager::LoadMRec() {
  if (!NetworkReachable()) {
    eng::Log::Info("Network Not reachable");
    return;
  }
  eng::Log::Info("LoadMRec");
  sdk_->CreateMRec(Define::AdsMRecKey(), BannerPosition::Centered);
}

// The SDK interface has no readiness query for this format, so the presence of ad info stands in
// for one.
bool AdsManager::IsMRecLoaded() const { return sdk_->GetAdInfo(Define::AdsMRecKey()).has_value(); }

void AdsManager::ShowMRec() {
  eng::Log::Info("ShowMRec");
  isMRecShow = true;
  sdk_->ShowMRec(Define::AdsMRecKey());
}

void AdsManager::HideMRec() {
  eng::Log::Info("HideMRec");
  isMRecShow = false;
  sdk_->HideMRec(Define::AdsMRecKey());
}

void AdsManager::DestroyMRec() {
  isMRecShow = false;
  sdk_->DestroyMRec(Define::AdsMRecKey());
}

void AdsManager::OnMRecLoaded(const std::string& unit, const AdInfo& info) {
  eng::Log::Info("OnMRecLoadedEvent : " + info.networkName);
  // Same rule as for the banner: the last Show or Hide call decides what a finished load does.
  if (isMRecShow) {
    ShowMRec();
  } else {
    sdk_->HideMRec(unit);
    eng::Log::Info("MREC Loaded => Hide");
  }
}

void AdsManager::OnMRecLoadFailed(const std::string&, AdErrorCode code) {
  eng::Log::Info(std::string("OnMRecLoadFailedEvent :: ") + AdErrorCodeName(code));
}

void AdsManager::OnMRecClicked(const std::string&, const AdInfo&) {
  eng::Log::Info("OnMRecClickedEvent");
  SendAdEvent("af_ad_click", "MREC");
}

// --- rewarded ---

bool AdsManager::IsRewardVideoLoaded() const { return sdk_->IsRewardedReady(Define::AdsRewardKey()); }

// onSuccess runs when the reward is granted, onClose when the video closes, fails to display or
// was not loaded. A call to onClose alone therefore does not mean the player earned anything.
void AdsManager::ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClose,
                                 const std::string& placementName) {
  onRewardAdsRewarded = std::move(onSuccess);
  onRewardAdsClosed = std::move(onClose);
  if (IsRewardVideoLoaded()) {
    PauseMusic();
    isFullscreenAdsShowing = true;
    sdk_->ShowRewarded(Define::AdsRewardKey(), placementName);
    return;
  }
  if (onRewardAdsClosed) onRewardAdsClosed();
  eng::Log::Info("Reward Video is not loaded.");
}

void AdsManager::OnRewardedLoaded(const std::string&, const AdInfo& info) {
  eng::Log::Info("OnRewardedAdLoadedEvent" + info.networkName);
  // Rewarded loads keep their own failure count, so trouble with one format does not lengthen the
  // delay of the other.
  rewardedAdsRetryCount = 0;
  OnRewardAdLoaded.Invoke();
}

void AdsManager::OnRewardedLoadFailed(const std::string&, AdErrorCode code) {
  eng::Log::Info(std::string("OnRewardedAdLoadFailedEvent :: ") + AdErrorCodeName(code));
  ++rewardedAdsRetryCount;
  StartRoutine(RetryAfter(std::ldexp(1.0, rewardedAdsRetryCount), true));
}

void AdsManager::OnRewardedDisplayFailed(const std::string&, AdErrorCode, const AdInfo&) {
  eng::Log::Error("OnRewardedAdFailedToDisplayEvent");
  // The caller gets onClose without onSuccess, so a flow waiting for the video can go on without a
  // reward.
  if (onRewardAdsClosed) onRewardAdsClosed();
  isFullscreenAdsShowing = false;
  ResumeMusic();
  LoadRewardedAd();
}

void AdsManager::OnRewardedReceivedReward(const std::string&, const std::string&, int, const AdInfo&) {
  eng::Log::Info("OnRewardedAdReceivedRewardEvent");
  // Grants the reward before the tracking events are sent; closing is reported separately by
  // OnRewardedHidden.
  if (onRewardAdsRewarded) onRewardAdsRewarded();
  SendAdEvent("af_ad_view", "Reward");
  SendAdEvent("af_rv_complete", "Reward");
  eng::Analytics::LogEvent("RVComplete");
}

void AdsManager::OnRewardedHidden(const std::string&, const AdInfo&) {
  eng::Log::Info("OnRewardedAdHiddenEvent");
  if (onRewardAdsClosed) onRewardAdsClosed();
  isFullscreenAdsShowing = false;
  LoadRewardedAd();
  ResumeMusic();
}

void AdsManager::OnRewardedClicked(const std::string&, const AdInfo&) {
  eng::Log::Info("OnRewardedAdClickedEvent");
  SendAdEvent("af_ad_click", "Reward");
}

// Reports the revenue of one impression for whichever format the SDK names. The currency is fixed
// because AdInfo::revenue is in US dollars.
void AdsManager::OnAdRevenuePaid(const std::string& unit, const AdInfo& info) {
  eng::Analytics::LogEvent("ad_impression", {{"ad_platform", sdk_->PlatformName()},
                                             {"ad_source", info.networkName},
                                             {"ad_unit_name", unit},
                                             {"ad_format", info.adFormat},
                                             {"value", info.revenue},
                                             {"currency", std::string("USD")}});
}

void AdsManager::ShowMediationDebugger() { sdk_->ShowMediationDebugger(); }
