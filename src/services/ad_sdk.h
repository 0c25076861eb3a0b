// The ad mediation SDK the ad manager drives: units that load, report readiness, show
// and raise events. Events reach the listener on the main thread.
#pragma once

#include <functional>
#include <vector>
#include <optional>
#include <string>

struct AdInfo {
  std::string adUnitIdentifier;
  std::string networkName;
  std::string adFormat;  // "INTER", "BANNER", "MREC", "REWARDED"
  double revenue = 0;    // USD
  std::string placement;
};

enum class AdErrorCode { Unspecified, NoFill, NetworkError, NetworkTimeout, NoNetwork, AdLoadFailed, DisplayFailed };
const char* AdErrorCodeName(AdErrorCode code);

enum class BannerPosition { BottomCenter, Centered };

// Everything the SDK reports back; the ad manager subscribes while it is active.
class AdSdkListener {
 public:
  virtual ~AdSdkListener() = default;
  virtual void OnSdkInitialized() = 0;
  virtual void OnInterstitialLoaded(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnInterstitialLoadFailed(const std::string& unit, AdErrorCode code) = 0;
  virtual void OnInterstitialDisplayFailed(const std::string& unit, AdErrorCode code, const AdInfo& info) = 0;
  virtual void OnInterstitialHidden(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnInterstitialClicked(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnBannerLoaded(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnBannerLoadFailed(const std::string& unit, AdErrorCode code) = 0;
  virtual void OnBannerClicked(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnMRecLoaded(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnMRecLoadFailed(const std::string& unit, AdErrorCode code) = 0;
  virtual void OnMRecClicked(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnRewardedLoaded(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnRewardedLoadFailed(const std::string& unit, AdErrorCode code) = 0;
  virtual void OnRewardedDisplayFailed(const std::string& unit, AdErrorCode code, const AdInfo& info) = 0;
  virtual void OnRewardedReceivedReward(const std::string& unit, const std::string& label, int amount,
                                        const AdInfo& info) = 0;
  virtual void OnRewardedHidden(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnRewardedClicked(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnAdRevenuePaid(const std::string& unit, const AdInfo& info) = 0;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;
  // Null unsubscribes.
  virtual void SetListener(AdSdkListener* listener) = 0;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void SetMuted(bool muted) = 0;
  // One ad network adapter's data-processing options (an empty list: none).
  virtual void SetDataProcessingOptions(const std::vector<std::string>& options) { (void)options; }
  virtual void Initialize() = 0;

  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit, const std::string& placement) = 0;

  virtual void LoadRewarded(const std::string& unit) = 0;
  virtual bool IsRewardedReady(const std::string& unit) const = 0;
  virtual void ShowRewarded(const std::string& unit, const std::string& placement) = 0;

  virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void DestroyBanner(const std::string& unit) = 0;

  virtual void CreateMRec(const std::string& unit, BannerPosition position) = 0;
  virtual void ShowMRec(const std::string& unit) = 0;
  virtual void HideMRec(const std::string& unit) = 0;
  virtual void DestroyMRec(const std::string& unit) = 0;

  virtual std::optional<AdInfo> GetAdInfo(const std::string& unit) const = 0;
  virtual void ShowMediationDebugger() = 0;

  // The standard banner's height in screen pixels for this screen.
  virtual int StandardBannerHeightPixels() const = 0;
  virtual float ScreenDensity() const = 0;
  // Answers later (or at once) with the device's advertising identifier.
  virtual void RequestAdvertisingId(std::function<void(std::string)> answer) = 0;
  // The mediation platform's fixed name for revenue reports.
  virtual std::string PlatformName() const = 0;
};
