// Ad pacing: interstitials by placement, switch and minimum interval; the bottom banner;
// rewarded videos; revenue, click, install and retention reports. Drives an AdSdk.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/signal.h"
#include "services/ad_sdk.h"
#include "registry/vx_singleton.h"

class AdsManager : public VxSingleton<AdsManager>, private AdSdkListener {
 public:
  enum class Placement : int32_t { None = 0, Main = 1, Game = 2, AppFocus = 3, HighNumber = 4 };
  using Clock = std::chrono::system_clock;

  // Raised each time a rewarded video finishes loading.
  static inline eng::Signal<> OnRewardAdLoaded;

  bool isBannerShow = false;
  bool isMRecShow = false;
  // One-shot: the next return to focus offers no interstitial. Set it just before handing
  // the player to an outside screen (store page, browser, mail).
  bool isPauseAdsProtected = false;

  // True if an interstitial started. A refusal calls callback(false) at once; a shown ad
  // calls callback(true) when it closes, or callback(false) if it fails to display.
  bool ShowInterstitialAds(Placement placement, std::function<void(bool)> callback, const std::string& placementName);
  bool CanShowInterstitial() const;

  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  // Screen pixels; 0 when the banner is switched off. Scenes lift their bottom UI by it.
  float GetBannerHeight() const;

  bool IsRewardVideoLoaded() const;
  // onSuccess when the reward is earned, onClose when the video goes (or at once when none
  // is ready). Either may come first.
  void ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClose,
                       const std::string& placementName);

  bool IsMRecLoaded() const;
  void ShowMRec();
  void HideMRec();
  void DestroyMRec();
  void ShowMediationDebugger();

  // The SDK used by instances started from now on; by default the factory's.
  static void SetSdkFactory(std::function<std::unique_ptr<AdSdk>()> factory);
  // The wall clock behind every interval (tests install a fake one); null: the system clock.
  static void SetClock(std::function<Clock::time_point()> now);
  // Network reachability (tests script it); null: the desktop check.
  static void SetNetworkCheck(std::function<bool()> reachable);
  AdSdk* sdk() const { return sdk_.get(); }

  // Inspection for tests and the debug overlay.
  bool IsFullscreenAdsShowing() const { return isFullscreenAdsShowing; }
  int InterstitialRetryCount() const { return interstitialVideoRetryCount; }
  int RewardedRetryCount() const { return rewardedAdsRetryCount; }
  Placement LastPlacement() const { return placement; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void LoadInterstitial();
  void LoadRewardedAd();
  void LoadBanner();
  void LoadMRec();
  void SendRetentionEvents();
  bool SwitchFor(Placement placement) const;
  double SecondsSinceLastAds() const;
  static Clock::time_point Now();
  static bool NetworkReachable();
  eng::Routine RetryAfter(double seconds, bool rewarded);

  void OnSdkInitialized() override;
  void OnInterstitialLoaded(const std::string& unit, const AdInfo& info) override;
  void OnInterstitialLoadFailed(const std::string& unit, AdErrorCode code) override;
  void OnInterstitialDisplayFailed(const std::string& unit, AdErrorCode code, const AdInfo& info) override;
  void OnInterstitialHidden(const std::string& unit, const AdInfo& info) override;
  void OnInterstitialClicked(const std::string& unit, const AdInfo& info) override;
  void OnBannerLoaded(const std::string& unit, const AdInfo& info) override;
  void OnBannerLoadFailed(const std::string& unit, AdErrorCode code) override;
  void OnBannerClicked(const std::string& unit, const AdInfo& info) override;
  void OnMRecLoaded(const std::string& unit, const AdInfo& info) override;
  void OnMRecLoadFailed(const std::string& unit, AdErrorCode code) override;
  void OnMRecClicked(const std::string& unit, const AdInfo& info) override;
  void OnRewardedLoaded(const std::string& unit, const AdInfo& info) override;
  void OnRewardedLoadFailed(const std::string& unit, AdErrorCode code) override;
  void OnRewardedDisplayFailed(const std::string& unit, AdErrorCode code, const AdInfo& info) override;
  void OnRewardedReceivedReward(const std::string& unit, const std::string& label, int amount,
                                const AdInfo& info) override;
  void OnRewardedHidden(const std::string& unit, const AdInfo& info) override;
  void OnRewardedClicked(const std::string& unit, const AdInfo& info) override;
  void OnAdRevenuePaid(const std::string& unit, const AdInfo& info) override;

  std::unique_ptr<AdSdk> sdk_;
  std::function<void(bool)> interstitialCallback;
  std::function<void()> onRewardAdsRewarded;
  std::function<void()> onRewardAdsClosed;
  Clock::time_point launchTime{};
  Clock::time_point lastAdsTime{};
  Placement placement = Placement::None;
  bool isFullscreenAdsShowing = false;
  int interstitialVideoRetryCount = 0;
  int rewardedAdsRetryCount = 0;
  Clock::time_point pausedTime = Clock::time_point::min();
  bool subscribed_ = false;
};
