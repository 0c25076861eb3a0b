// House ad network: unit states, simulated loads, the full-screen flows and the banner.
#include "services/house_ad_network.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/random.h"
#include "engine/screen.h"
#include "services/house_ad_view.h"
#include "state/data_controller.h"

namespace {
// Measured on clock_, which only Tick advances: at 60 frames a second the answer comes after about
// six frames.
constexpr double kSdkStartSeconds = 0.1;
}

// With a seed, the load times, failures and creative picks repeat from run to run, given the same
// calls; without one, the seed is drawn from the shared engine.
HouseAdNetwork::HouseAdNetwork(Options options)
    : options_(std::move(options)), rng_(options_.seed ? *options_.seed : eng::Random::Engine()()) {
  inter_.format = "INTER";
  reward_.format = "REWARDED";
  banner_.format = "BANNER";
  mrec_.format = "MREC";
  // The minimum is settled first because the maximum is raised to it: 3 and 1 become 3 and 3. The
  // distribution in StartLoad needs its bounds in order.
  options_.minLoadSeconds = std::max(0.0, options_.minLoadSeconds);
  options_.maxLoadSeconds = std::max(options_.minLoadSeconds, options_.maxLoadSeconds);
  options_.failChance = std::clamp(options_.failChance, 0.0, 1.0);
  const auto& store = eng::PrefStore::Instance();
  played_ = playedStored_ = std::max(0.f, store.GetFloat(kPlayedKey, 0.f));
  // Any negative value means no interstitial has been shown yet, and FillsInterstitial then skips
  // the spacing test.
  lastInterstitialAt_ = store.GetFloat(kLastInterstitialKey, -1.f);
  if (lastInterstitialAt_ > played_) lastInterstitialAt_ = -1;  // a store from elsewhere: start afresh
}

// Only the change from unfocused to focused restarts the wait; a repeated true leaves
// focusReturnedAt_ alone.
void HouseAdNetwork::SetFocused(bool focused) {
  if (focused && !focused_) focusReturnedAt_ = clock_;
  focused_ = focused;
}

// Two clocks are used: clock_ for the pause after a focus return, and played_, which is stored
// between runs, for the rest. The one-time waiver skips every test here.
bool HouseAdNetwork::FillsInterstitial() const {
  if (waivePolicyOnce) return true;
  // Coming back to the window is not a moment for an ad (whichever hears of the return first).
  if (!focused_ || clock_ - focusReturnedAt_ < kFocusReturnSeconds) return false;
  if (DataController::Instance().GetLastClearedStage() < options_.interstitialAfterClears) return false;
  if (played_ < options_.interstitialAfterPlayedSeconds) return false;
  // Spacing counts focused play only. With a spacing of 120 and an ad shown at 300 played seconds,
  // the next is allowed from 420.
  return lastInterstitialAt_ < 0 || played_ - lastInterstitialAt_ >= options_.interstitialSpacingSeconds;
}

// The view may already be gone, hence the check; one that remains is detached so it stops relying
// on this network.
HouseAdNetwork::~HouseAdNetwork() {
  if (HouseAdView* v = view_.get()) v->Detach();
}

// Creates the view on first need and again if the earlier one has gone. Callers still check the
// result for null.
HouseAdView* HouseAdNetwork::View() {
  if (!view_.get()) view_ = HouseAdView::Create(this);
  return view_.get();
}

void HouseAdNetwork::Initialize() {
  // Like a real SDK, it answers a moment later, from the frame loop.
  View();
  // Tick sends the answer once initDue_ is reached. Until then it also holds back banner retries.
  initPending_ = true;
  initDue_ = clock_ + kSdkStartSeconds;
}

// The wait and the outcome are both drawn here, and Tick calls FinishLoad when the time comes.
// With limits of 1 and 3 seconds at clock 10, due falls between 11 and 13. A unit that is loading
// or showing is left alone, its id included.
void HouseAdNetwork::StartLoad(Unit& u, const std::string& id) {
  View();
  if (u.state == UnitState::Loading || u.state == UnitState::Showing) return;
  u.id = id;
  u.state = UnitState::Loading;
  std::uniform_real_distribution<double> wait(options_.minLoadSeconds, options_.maxLoadSeconds);
  u.due = clock_ + wait(rng_);
  // The draw lies from 0 up to but not including 1, so a chance of 0 never fails and a chance of 1
  // always does.
  u.fails = std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < options_.failChance;
}

// Ends a load either way. The unit's address decides which callback goes out, so u must be one of
// the four members and not a copy.
void HouseAdNetwork::FinishLoad(Unit& u) {
  if (u.fails) {
    // The state changes before the callback, so the listener can ask for a new load from inside
    // it.
    u.state = UnitState::Idle;
    // An idle banner reuses due as its retry time, which Tick checks.
    if (&u == &banner_) u.due = clock_ + options_.bannerRetrySeconds;  // retried by itself
    if (!listener_) return;
    if (&u == &inter_) listener_->OnInterstitialLoadFailed(u.id, AdErrorCode::NoFill);
    if (&u == &reward_) listener_->OnRewardedLoadFailed(u.id, AdErrorCode::NoFill);
    if (&u == &banner_) listener_->OnBannerLoadFailed(u.id, AdErrorCode::NoFill);
    if (&u == &mrec_) listener_->OnMRecLoadFailed(u.id, AdErrorCode::NoFill);
    return;
  }
  // A different creative from the one before, so the rotation is felt.
  const auto& all = HouseCreatives::All();
  int pick = std::uniform_int_distribution<int>(0, static_cast<int>(all.size()) - 1)(rng_);
  // A repeat moves on to the next creative and wraps at the end: with 22 creatives, a repeat at
  // index 21 becomes 0.
  if (all[pick].ToString() == u.creative.ToString()) pick = (pick + 1) % static_cast<int>(all.size());
  u.creative = all[pick];
  u.state = UnitState::Ready;
  u.shownFor = 0;
  if (!listener_) return;
  const AdInfo info = InfoOf(u);
  if (&u == &inter_) listener_->OnInterstitialLoaded(u.id, info);
  if (&u == &reward_) listener_->OnRewardedLoaded(u.id, info);
  if (&u == &banner_) {
    // Wanted before it loaded: this load is the impression (the manager's show finds it on screen).
    const bool wanted = banner_.visible;
    // The visible flag was read before this call because the listener may call ShowBanner from it,
    // which reports the impression itself. Reading the flag afterwards would count that impression
    // twice.
    listener_->OnBannerLoaded(u.id, info);
    if (wanted && bannerOnScreen()) ImpressionOf(banner_);
  }
  if (&u == &mrec_) listener_->OnMRecLoaded(u.id, info);
}

// Without a placement the creative's name stands in, such as "Theme7".
AdInfo HouseAdNetwork::InfoOf(const Unit& u, const std::string& placement) const {
  AdInfo info;
  info.adUnitIdentifier = u.id;
  info.networkName = kNetworkName;
  info.adFormat = u.format;
  info.revenue = 0;  // our own promotions earn nothing
  info.placement = placement.empty() ? u.creative.ToString() : placement;
  return info;
}

// The revenue callback doubles as the impression report, with a revenue of 0.
void HouseAdNetwork::ImpressionOf(const Unit& u) {
  if (listener_) listener_->OnAdRevenuePaid(u.id, InfoOf(u));
}

// --- interstitial and rewarded ---

void HouseAdNetwork::LoadInterstitial(const std::string& unit) {
  // A ready creative is kept; StartLoad turns away a unit that is loading or showing.
  if (inter_.state != UnitState::Ready) StartLoad(inter_, unit);
}
// A loaded creative is offered only when the fill policy allows it: the manager sees no ad otherwise.
bool HouseAdNetwork::IsInterstitialReady(const std::string&) const {
  return inter_.state == UnitState::Ready && FillsInterstitial();
}

// The policy is tested again because it may have changed since IsInterstitialReady was asked. A
// refusal changes no state: a ready creative stays ready and the waiver stays unspent.
void HouseAdNetwork::ShowInterstitial(const std::string& unit, const std::string& placement) {
  const bool returning = placement == "AppFocus" && !waivePolicyOnce;
  if (inter_.state != UnitState::Ready || full_ != Fullscreen::None || !FillsInterstitial() || returning) {
    if (listener_) listener_->OnInterstitialDisplayFailed(unit, AdErrorCode::DisplayFailed, InfoOf(inter_, placement));
    return;
  }
  waivePolicyOnce = false;
  // Recorded in played seconds and stored at once, so the spacing carries over to the next run.
  lastInterstitialAt_ = played_;
  eng::PrefStore::Instance().SetFloat(kLastInterstitialKey, static_cast<float>(played_));
  inter_.state = UnitState::Showing;
  full_ = Fullscreen::Interstitial;
  fullCreative_ = inter_.creative;
  fullPlacement_ = placement;
  fullElapsed_ = 0;
  if (HouseAdView* v = View()) v->ShowFullscreen();
  ImpressionOf(inter_);
}

void HouseAdNetwork::LoadRewarded(const std::string& unit) {
  if (reward_.state != UnitState::Ready) StartLoad(reward_, unit);
}
bool HouseAdNetwork::IsRewardedReady(const std::string&) const { return reward_.state == UnitState::Ready; }

// No fill policy applies here, but full_ is shared with the interstitial, so the two never
// overlap.
void HouseAdNetwork::ShowRewarded(const std::string& unit, const std::string& placement) {
  if (reward_.state != UnitState::Ready || full_ != Fullscreen::None) {
    if (listener_) listener_->OnRewardedDisplayFailed(unit, AdErrorCode::DisplayFailed, InfoOf(reward_, placement));
    return;
  }
  reward_.state = UnitState::Showing;
  full_ = Fullscreen::Rewarded;
  fullCreative_ = reward_.creative;
  fullPlacement_ = placement;
  fullElapsed_ = 0;
  // Cleared for each show, so that Tick can grant this one's reward.
  rewardGranted_ = false;
  if (HouseAdView* v = View()) v->ShowFullscreen();
  ImpressionOf(reward_);
}

// With rewardSeconds at 15 and 4 seconds elapsed, 11 are left. Time out of focus is not counted.
double HouseAdNetwork::secondsLeft() const {
  if (full_ == Fullscreen::Interstitial) return std::max(0.0, options_.closeDelaySeconds - fullElapsed_);
  if (full_ == Fullscreen::Rewarded) return std::max(0.0, options_.rewardSeconds - fullElapsed_);
  return 0;
}

// An interstitial stays until its delay has run out. A rewarded ad can be closed at any time, but
// closing it early means no reward.
void HouseAdNetwork::Close() {
  if (full_ == Fullscreen::None) return;
  if (full_ == Fullscreen::Interstitial && secondsLeft() > 0) return;
  EndFullscreen();
}

// Call only while an ad is up, since anything but an interstitial is treated as rewarded. The info
// is built first, and the state is cleared before the callback, so the listener may load or show
// the next ad from there.
void HouseAdNetwork::EndFullscreen() {
  const Fullscreen was = full_;
  Unit& u = was == Fullscreen::Interstitial ? inter_ : reward_;
  const AdInfo info = InfoOf(u, fullPlacement_);
  full_ = Fullscreen::None;
  u.state = UnitState::Idle;  // a shown creative is spent
  if (HouseAdView* v = view_.get()) v->HideFullscreen();
  if (!listener_) return;
  if (was == Fullscreen::Interstitial)
    listener_->OnInterstitialHidden(u.id, info);
  else
    listener_->OnRewardedHidden(u.id, info);
}

void HouseAdNetwork::Click() {
  if (full_ == Fullscreen::None) return;
  // Copied because the listener, called from EndFullscreen, may start another ad and overwrite
  // fullCreative_.
  const HouseCreative promo = fullCreative_;
  if (full_ == Fullscreen::Interstitial) {
    if (listener_) listener_->OnInterstitialClicked(inter_.id, InfoOf(inter_, fullPlacement_));
    // The promotion is the game itself: the tap takes the player there, so the ad goes.
    EndFullscreen();
    if (options_.openPromo) options_.openPromo(promo);
    return;
  }
  // A rewarded card keeps counting: a tap must not cost the reward.
  if (listener_) listener_->OnRewardedClicked(reward_.id, InfoOf(reward_, fullPlacement_));
}

// --- banner and medium rectangle ---

void HouseAdNetwork::CreateBanner(const std::string& unit, BannerPosition) {
  banner_.created = true;
  // Forced to Idle so that StartLoad accepts the unit even in the middle of a load; the new load
  // replaces the old one.
  banner_.state = UnitState::Idle;
  StartLoad(banner_, unit);
}

void HouseAdNetwork::ShowBanner(const std::string&) {
  if (!banner_.created) return;
  const bool was = bannerOnScreen();
  // The wish is kept even before the load is done, and FinishLoad then reports the impression.
  // Showing a banner already on screen adds none.
  banner_.visible = true;
  if (!was && bannerOnScreen()) ImpressionOf(banner_);
}

void HouseAdNetwork::HideBanner(const std::string&) { banner_.visible = false; }

void HouseAdNetwork::DestroyBanner(const std::string&) {
  banner_.created = banner_.visible = false;
  // Tick finishes only units that are Loading, so this drops a pending load; clearing created
  // stops the retries.
  banner_.state = UnitState::Idle;
}

void HouseAdNetwork::ClickBanner() {
  if (!bannerOnScreen()) return;
  if (listener_) listener_->OnBannerClicked(banner_.id, InfoOf(banner_));
  if (options_.openPromo) options_.openPromo(banner_.creative);
}

// Unlike the banner, Tick neither retries nor refreshes this unit: after a failed load it stays
// idle until it is created again.
void HouseAdNetwork::CreateMRec(const std::string& unit, BannerPosition) {
  mrec_.created = true;
  mrec_.state = UnitState::Idle;
  StartLoad(mrec_, unit);
}
void HouseAdNetwork::ShowMRec(const std::string&) {
  if (!mrec_.created) return;
  const bool was = mrecOnScreen();
  mrec_.visible = true;
  if (!was && mrecOnScreen()) ImpressionOf(mrec_);
}
void HouseAdNetwork::HideMRec(const std::string&) { mrec_.visible = false; }
void HouseAdNetwork::DestroyMRec(const std::string&) {
  mrec_.created = mrec_.visible = false;
  mrec_.state = UnitState::Idle;
}

std::optional<AdInfo> HouseAdNetwork::GetAdInfo(const std::string& unit) const {
  // The full-screen units never set created, so they are exempt from that test.
  for (const Unit* u : {&inter_, &reward_, &banner_, &mrec_})
    if (u->id == unit && (u->state == UnitState::Ready || u->state == UnitState::Showing) && (u->created || u == &inter_ || u == &reward_))
      return InfoOf(*u);
  return std::nullopt;
}

void HouseAdNetwork::ShowMediationDebugger() {
  auto name = [](UnitState s) {
    switch (s) {
      case UnitState::Idle: return "idle";
      case UnitState::Loading: return "loading";
      case UnitState::Ready: return "ready";
      case UnitState::Showing: return "showing";
    }
    return "?";
  };
  // Logs only whether a key is set, not its text.
  eng::Log::Info(std::string("House ads: key ") + (sdkKey_.empty() ? "not set" : "set") + ", consent " +
                  (consent_ ? "granted" : "not granted") + ", muted " + (muted_ ? "yes" : "no"));
  for (const Unit* u : {&inter_, &reward_, &banner_, &mrec_})
    eng::Log::Info(std::string("House ads: ") + u->format + " unit \"" + u->id + "\" " + name(u->state) +
                    (u->state == UnitState::Ready ? " (" + u->creative.ToString() + ")" : std::string()));
}

int HouseAdNetwork::StandardBannerHeightPixels() const {
  // At 320 dpi the density is 2, which gives 100 pixels. An unknown dpi counts as density 1, or 50
  // pixels.
  return static_cast<int>(std::lround(50.0 * ScreenDensity()));
}
float HouseAdNetwork::ScreenDensity() const { return eng::Screen::dpi() > 0 ? eng::Screen::dpi() / 160.f : 1.f; }

void HouseAdNetwork::RequestAdvertisingId(std::function<void(std::string)> answer) {
  // The callback runs before this call returns.
  if (answer) answer("00000000-0000-0000-0000-000000000000");
}

// --- the frame ---

void HouseAdNetwork::Tick(double realDelta) {
  // Negative steps are ignored. This clock also runs while unfocused, so loads still finish then,
  // whereas played_ stands still.
  clock_ += std::max(0.0, realDelta);
  if (focused_) {
    played_ += std::max(0.0, realDelta);
    // Kept once a second; the store reaches the disk at its next flush (pause and quit flush it).
    if (played_ - playedStored_ >= 1.0) {
      playedStored_ = played_;
      eng::PrefStore::Instance().SetFloat(kPlayedKey, static_cast<float>(played_));
    }
  }
  if (initPending_ && clock_ >= initDue_) {
    initPending_ = false;
    if (listener_) listener_->OnSdkInitialized();
  }
  for (Unit* u : {&inter_, &reward_, &banner_, &mrec_})
    if (u->state == UnitState::Loading && clock_ >= u->due) FinishLoad(*u);
  // A failed banner keeps trying while it exists, as banner SDKs do.
  if (banner_.created && banner_.state == UnitState::Idle && !initPending_ && clock_ >= banner_.due)
    StartLoad(banner_, banner_.id);

  if (bannerOnScreen()) {
    // Only time on screen counts towards a refresh; FinishLoad sets it back to 0.
    banner_.shownFor += realDelta;
    if (banner_.shownFor >= options_.bannerRefreshSeconds) {
      banner_.state = UnitState::Idle;
      // Clears the outcome of the last draw so that FinishLoad takes its success path.
      banner_.fails = false;
      FinishLoad(banner_);  // the next creative, at once: a refresh never blanks the strip
    }
  }

  // The countdown stops while the window is unfocused, so a reward cannot be earned from the
  // background.
  if (full_ != Fullscreen::None && focused_) {
    const double before = secondsLeft();
    fullElapsed_ += std::max(0.0, realDelta);
    // Granted on the frame that crosses zero: with 5 seconds needed, a step from 4.9 to 5.1 leaves
    // 0.1 before and 0 after. The ad stays up until Close.
    if (full_ == Fullscreen::Rewarded && before > 0 && secondsLeft() <= 0 && !rewardGranted_) {
      rewardGranted_ = true;
      if (listener_) listener_->OnRewardedReceivedReward(reward_.id, "hint", 1, InfoOf(reward_, fullPlacement_));
    }
  }
}
