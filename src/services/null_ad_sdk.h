// An ad SDK with no ads: it initialises, and every load answers "no fill". The game runs
// unchanged without an ad network (and the retry rules still run).
#pragma once

#include "services/ad_sdk.h"

// Answers requests on the caller's stack: initialisation and the interstitial, rewarded and banner
// loads call the listener before they return, and the only state kept is the listener pointer.
// SetListener therefore has to come before Initialize and the first load, because an answer with
// no listener set is dropped and not repeated later. The ready queries stay false and the show
// calls do nothing, so no event follows a show.
class NullAdSdk : public AdSdk {
 public:
  // The pointer is borrowed: the listener must outlive its use here or be replaced with null,
  // which silences the answers.
  void SetListener(AdSdkListener* listener) override { listener_ = listener; }
  void SetSdkKey(const std::string&) override {}
  void SetHasUserConsent(bool) override {}
  void SetMuted(bool) override {}
  void Initialize() override {
    if (listener_) listener_->OnSdkInitialized();
  }
  void LoadInterstitial(const std::string& unit) override {
    // Runs inside the load call, so a listener that loads again straight from this callback would
    // recurse; a retry has to wait for a later turn.
    if (listener_) listener_->OnInterstitialLoadFailed(unit, AdErrorCode::NoFill);
  }
  bool IsInterstitialReady(const std::string&) const override { return false; }
  void ShowInterstitial(const std::string&, const std::string&) override {}
  void LoadRewarded(const std::string& unit) override {
    if (listener_) listener_->OnRewardedLoadFailed(unit, AdErrorCode::NoFill);
  }
  bool IsRewardedReady(const std::string&) const override { return false; }
  void ShowRewarded(const std::string&, const std::string&) override {}
  void CreateBanner(const std::string& unit, BannerPosition) override {
    if (listener_) listener_->OnBannerLoadFailed(unit, AdErrorCode::NoFill);
  }
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void DestroyBanner(const std::string&) override {}
  // Unlike CreateBanner, this reports no failure, so a caller must not wait for a result.
  void CreateMRec(const std::string&, BannerPosition) override {}
  void ShowMRec(const std::string&) override {}
  void HideMRec(const std::string&) override {}
  void DestroyMRec(const std::string&) override {}
  std::optional<AdInfo> GetAdInfo(const std::string&) const override { return std::nullopt; }
  void ShowMediationDebugger() override {}
  int StandardBannerHeightPixels() const override { return 0; }
  float ScreenDensity() const override { return 1.f; }
  void RequestAdvertisingId(std::function<void(std::string)> answer) override {
    if (answer) answer("00000000-0000-0000-0000-000000000000");
  }
  std::string PlatformName() const override { return "none"; }

 private:
  AdSdkListener* listener_ = nullptr;
};
