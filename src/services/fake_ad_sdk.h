// A scriptable ad SDK for tests: records every call, answers loads as told (ready, failed or
// left pending), and lets the test raise any SDK event by hand.
#pragma once

#include <string>
#include <vector>

#include "services/ad_sdk.h"

// The test writes the public fields, hands the object to the code under test, then reads the same
// fields and calls back. Each Unit holds both the script (answer) and the resulting flags, so a
// test may also set ready by hand without any load. SetListener, RequestAdvertisingId and the
// const queries leave no entry in calls, which therefore shows the order of the remaining requests
// only.
class FakeAdSdk : public AdSdk {
 public:
  enum class Answer { Fill, Fail, Pending };
  struct Unit {
    bool ready = false;
    bool shown = false;    // banner / mrec on screen
    bool created = false;  // banner / mrec
    // Read at the moment of a load, so changing it later does not affect a load already made.
    Answer answer = Answer::Fill;
  };

  // Script.
  bool initializeAtOnce = true;
  // In pixels: with the density of 2 below, 168 pixels are 84 density-independent ones.
  int bannerHeight = 168;
  Unit interstitial, rewarded, banner, mrec;
  std::vector<std::string> calls;  // "LoadInterstitial", "ShowInterstitial:<placement>", ...

  // Null until SetListener is called, so a test that raises events through it must connect the
  // listener first.
  AdSdkListener* listener() const { return listener_; }
  int Count(const std::string& call) const;
  AdInfo Info(const std::string& unit, const char* format) const;

  // The pointer is kept without ownership, so the listener must outlive its use here or be
  // replaced with null.
  void SetListener(AdSdkListener* listener) override { listener_ = listener; }
  void SetSdkKey(const std::string&) override { calls.push_back("SetSdkKey"); }
  void SetHasUserConsent(bool) override { calls.push_back("SetHasUserConsent"); }
  // The value is part of the entry, so a test can tell muting from unmuting and check their order.
  void SetMuted(bool muted) override { calls.push_back(muted ? "SetMuted:true" : "SetMuted:false"); }
  void Initialize() override;
  void LoadInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string&) const override { return interstitial.ready; }
  void ShowInterstitial(const std::string& unit, const std::string& placement) override;
  void LoadRewarded(const std::string& unit) override;
  bool IsRewardedReady(const std::string&) const override { return rewarded.ready; }
  void ShowRewarded(const std::string& unit, const std::string& placement) override;
  void CreateBanner(const std::string& unit, BannerPosition position) override;
  void ShowBanner(const std::string&) override;
  void HideBanner(const std::string&) override;
  void DestroyBanner(const std::string&) override;
  void CreateMRec(const std::string& unit, BannerPosition position) override;
  void ShowMRec(const std::string&) override;
  void HideMRec(const std::string&) override;
  void DestroyMRec(const std::string&) override;
  std::optional<AdInfo> GetAdInfo(const std::string& unit) const override;
  void ShowMediationDebugger() override { calls.push_back("ShowMediationDebugger"); }
  int StandardBannerHeightPixels() const override { return bannerHeight; }
  float ScreenDensity() const override { return 2.f; }
  void RequestAdvertisingId(std::function<void(std::string)> answer) override {
    // Answered before the call returns, so the caller must be ready for its callback at once.
    if (answer) answer("fake-advertising-id");
  }
  std::string PlatformName() const override { return "Fake"; }

 private:
  AdSdkListener* listener_ = nullptr;
};
