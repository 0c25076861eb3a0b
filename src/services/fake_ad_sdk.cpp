// The scriptable ad SDK.
#include "services/fake_ad_sdk.h"

#include <algorithm>

// Scripted answers arrive inside the call itself: a load of the interstitial, the rewarded ad or
// the banner logs its name in calls, then reads the unit's answer and calls the listener before it
// returns. Pending, or having no listener, stops after the log entry, and the test raises the
// event later through listener(). Shows, hides and destroys change flags and raise no event. Count
// compares whole entries, so a show is found only with its placement, as in "ShowRewarded:"
// followed by the placement's text.
int FakeAdSdk::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

AdInfo FakeAdSdk::Info(const std::string& unit, const char* format) const {
  return AdInfo{unit, "FakeNetwork", format, 0.0125, {}};
}

void FakeAdSdk::Initialize() {
  calls.push_back("Initialize");
  if (initializeAtOnce && listener_) listener_->OnSdkInitialized();
}

void FakeAdSdk::LoadInterstitial(const std::string& unit) {
  calls.push_back("LoadInterstitial");
  if (!listener_ || interstitial.answer == Answer::Pending) return;
  if (interstitial.answer == Answer::Fill) {
    // Set before the callback, so a listener that asks IsInterstitialReady or shows the ad at once
    // finds it filled.
    interstitial.ready = true;
    listener_->OnInterstitialLoaded(unit, Info(unit, "INTER"));
  } else {
    listener_->OnInterstitialLoadFailed(unit, AdErrorCode::NoFill);
  }
}

void FakeAdSdk::ShowInterstitial(const std::string&, const std::string& placement) {
  calls.push_back("ShowInterstitial:" + placement);
  // A show spends the ad even if none was ready; display and hidden events are left for the test
  // to raise.
  interstitial.ready = false;
}

void FakeAdSdk::LoadRewarded(const std::string& unit) {
  calls.push_back("LoadRewarded");
  if (!listener_ || rewarded.answer == Answer::Pending) return;
  if (rewarded.answer == Answer::Fill) {
    rewarded.ready = true;
    listener_->OnRewardedLoaded(unit, Info(unit, "REWARDED"));
  } else {
    listener_->OnRewardedLoadFailed(unit, AdErrorCode::NoFill);
  }
}

void FakeAdSdk::ShowRewarded(const std::string&, const std::string& placement) {
  calls.push_back("ShowRewarded:" + placement);
  rewarded.ready = false;
}

void FakeAdSdk::CreateBanner(const std::string& unit, BannerPosition) {
  calls.push_back("CreateBanner");
  // Created is set whatever the answer, so ShowBanner works on a banner still pending or failed.
  banner.created = true;
  if (!listener_ || banner.answer == Answer::Pending) return;
  if (banner.answer == Answer::Fill) {
    banner.ready = true;
    banner.shown = true;  // like real SDKs, a created banner shows until hidden
    listener_->OnBannerLoaded(unit, Info(unit, "BANNER"));
  } else {
    listener_->OnBannerLoadFailed(unit, AdErrorCode::NoFill);
  }
}

void FakeAdSdk::ShowBanner(const std::string&) {
  calls.push_back("ShowBanner");
  if (banner.created) banner.shown = true;
}
void FakeAdSdk::HideBanner(const std::string&) {
  calls.push_back("HideBanner");
  banner.shown = false;
}
void FakeAdSdk::DestroyBanner(const std::string&) {
  calls.push_back("DestroyBanner");
  // The reset covers the script too: answer goes back to Fill, so a test that wants the next
  // banner to fail must set it again.
  banner = Unit{};
}
void FakeAdSdk::CreateMRec(const std::string&, BannerPosition) {
  calls.push_back("CreateMRec");
  // No load answer is given here, whatever mrec.answer says.
  mrec.created = true;
}
void FakeAdSdk::ShowMRec(const std::string&) {
  calls.push_back("ShowMRec");
  mrec.shown = true;
}
void FakeAdSdk::HideMRec(const std::string&) {
  calls.push_back("HideMRec");
  mrec.shown = false;
}
void FakeAdSdk::DestroyMRec(const std::string&) {
  calls.push_back("DestroyMRec");
  mrec = Unit{};
}

std::optional<AdInfo> FakeAdSdk::GetAdInfo(const std::string& unit) const {
  if (unit.empty()) return std::nullopt;
  if (interstitial.ready) return Info(unit, "INTER");
  return std::nullopt;
}
