// The desktop's ad network: house ads that promote the game's own modes and themes, drawn by
// our renderer. Loads take a short simulated time and can fail (no fill); interstitials show a
// close button after a short delay; a rewarded card counts down and grants its reward only when
// the count runs out. Every event reaches the listener on the main thread, from the view's frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "engine/ref.h"
#include "services/ad_sdk.h"
#include "services/house_ad_creatives.h"

class HouseAdView;

struct HouseAdOptions {
  double minLoadSeconds = 0.4;  // simulated fetch of a creative
  double maxLoadSeconds = 1.6;
  double failChance = 0.15;            // a load that answers "no fill"
  double closeDelaySeconds = 3.0;      // before an interstitial can be closed
  double rewardSeconds = 5.0;          // the rewarded countdown
  double bannerRefreshSeconds = 30.0;  // a shown banner changes creative
  double bannerRetrySeconds = 20.0;    // a banner that failed to load tries again by itself
  std::optional<uint64_t> seed;        // load times and fills; default: the game's generator
  // The fill policy of interstitials: none before the player has cleared this many stages and played
  // this long in total (focused time, kept across launches), then at most one per spacing of played
  // time, and never on a return to the window.
  int32_t interstitialAfterClears = 10;
  double interstitialAfterPlayedSeconds = 15 * 60;
  double interstitialSpacingSeconds = 5 * 60;
  // A tap on a creative, after its click event: the app opens the promoted mode or theme.
  std::function<void(const HouseCreative&)> openPromo;
};


class HouseAdNetwork : public AdSdk {
 public:
  using Options = HouseAdOptions;
  enum class UnitState { Idle, Loading, Ready, Showing };
  enum class Fullscreen { None, Interstitial, Rewarded };

  static constexpr const char* kNetworkName = "TetherHouse";
  static constexpr const char* kPlatformName = "Tether House Ads";

  explicit HouseAdNetwork(Options options = {});
  ~HouseAdNetwork() override;

  void SetListener(AdSdkListener* listener) override { listener_ = listener; }
  void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
  void SetHasUserConsent(bool consent) override { consent_ = consent; }
  void SetMuted(bool muted) override { muted_ = muted; }
  void Initialize() override;

  void LoadInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string& unit) const override;
  void ShowInterstitial(const std::string& unit, const std::string& placement) override;
  void LoadRewarded(const std::string& unit) override;
  bool IsRewardedReady(const std::string& unit) const override;
  void ShowRewarded(const std::string& unit, const std::string& placement) override;

  void CreateBanner(const std::string& unit, BannerPosition position) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void DestroyBanner(const std::string& unit) override;
  void CreateMRec(const std::string& unit, BannerPosition position) override;
  void ShowMRec(const std::string& unit) override;
  void HideMRec(const std::string& unit) override;
  void DestroyMRec(const std::string& unit) override;

  std::optional<AdInfo> GetAdInfo(const std::string& unit) const override;
  void ShowMediationDebugger() override;
  // A standard banner is 50 density-independent pixels tall.
  int StandardBannerHeightPixels() const override;
  float ScreenDensity() const override;
  // The desktop has no advertising identifier: the all-zero one, as for a player who opted out.
  void RequestAdvertisingId(std::function<void(std::string)> answer) override;
  std::string PlatformName() const override { return kPlatformName; }

  // The player's actions on the overlays (the view's buttons and back key; tests call them).
  // Close is ignored until an interstitial's close delay has passed.
  void Close();
  void Click();           // the full-screen creative
  void ClickBanner();
  void SetFocused(bool focused);

  // Whether the fill policy lets an interstitial fill now (see HouseAdOptions).
  bool FillsInterstitial() const;
  // Focused seconds played in total, over every launch.
  double playedSeconds() const { return played_; }
  // Scripted screenshot runs show an interstitial on demand: the next fill ignores the policy.
  static inline bool waivePolicyOnce = false;
  static constexpr const char* kPlayedKey = "house_ads_played_seconds";
  static constexpr const char* kLastInterstitialKey = "house_ads_last_interstitial_at";
  // A focus return within this many seconds is the return itself, not play: nothing fills then.
  static constexpr double kFocusReturnSeconds = 1.0;

  // The view's frame: due loads, the close delay, the countdown, the banner's refresh.
  void Tick(double realDelta);

  // What is on screen, for the view and for tests.
  Fullscreen fullscreen() const { return full_; }
  const HouseCreative& fullscreenCreative() const { return fullCreative_; }
  // Interstitial: seconds until it can be closed. Rewarded: seconds left to the reward.
  double secondsLeft() const;
  bool rewardGranted() const { return rewardGranted_; }
  bool bannerOnScreen() const { return banner_.created && banner_.visible && banner_.state == UnitState::Ready; }
  const HouseCreative& bannerCreative() const { return banner_.creative; }
  bool mrecOnScreen() const { return mrec_.created && mrec_.visible && mrec_.state == UnitState::Ready; }
  const HouseCreative& mrecCreative() const { return mrec_.creative; }
  UnitState interstitialState() const { return inter_.state; }
  UnitState rewardedState() const { return reward_.state; }
  UnitState bannerState() const { return banner_.state; }
  const Options& options() const { return options_; }

 private:
  struct Unit {
    std::string id;
    const char* format = "";
    UnitState state = UnitState::Idle;
    double due = 0;  // network time at which a load answers
    bool fails = false;
    bool created = false, visible = false;  // banner and medium rectangle
    double shownFor = 0;                     // banner: time on screen with this creative
    HouseCreative creative;
  };
  void StartLoad(Unit& u, const std::string& id);
  void FinishLoad(Unit& u);
  AdInfo InfoOf(const Unit& u, const std::string& placement = {}) const;
  void EndFullscreen();
  void ImpressionOf(const Unit& u);
  HouseAdView* View();

  Options options_;
  std::mt19937_64 rng_;
  AdSdkListener* listener_ = nullptr;
  std::string sdkKey_;
  bool consent_ = false, muted_ = false, focused_ = true;
  bool initPending_ = false;
  double initDue_ = 0;
  double clock_ = 0;  // seconds of network time, advanced by Tick
  double played_ = 0;        // focused seconds over every launch (stored under kPlayedKey)
  double playedStored_ = 0;  // what the store holds of it
  double lastInterstitialAt_ = -1;  // played_ when the last interstitial showed, -1 none
  double focusReturnedAt_ = -1e9;   // clock_ at the last return of focus
  Unit inter_, reward_, banner_, mrec_;
  Fullscreen full_ = Fullscreen::None;
  HouseCreative fullCreative_;
  std::string fullPlacement_;
  double fullElapsed_ = 0;  // focused time on screen
  bool rewardGranted_ = false;
  int nextCreative_ = 0;
  eng::Ref<HouseAdView> view_;
};
