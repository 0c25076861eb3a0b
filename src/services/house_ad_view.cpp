// House ad layouts, in canvas units of the 1080 x 1920 reference.
#include "services/house_ad_view.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/l10n/localization.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "services/house_ad_network.h"

namespace {

// With both anchors on one point the size stays fixed and pos is the offset of the object's pivot
// from that point of the parent. An anchor of {0.5, 1} measures from the parent's top middle, so y
// offsets there are negative to go down.
eng::Object* Rect(const char* name, eng::Object* parent, glm::vec2 size, glm::vec2 pos,
                  glm::vec2 anchor = {0.5f, 0.5f}) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().anchorMin = o->transform().anchorMax = anchor;
  o->transform().sizeDelta = size;
  o->transform().SetAnchoredPosition(pos);
  return o;
}

// Taps reach a button only through a picture with raycast on. It is off by default so that
// decoration such as the badge leaves the tap to the picture button beneath it.
eng::Image* Picture(eng::Object* o, const std::string& texture, eng::Color color = eng::Color::White(),
                    bool raycast = false) {
  auto* img = o->AddComponent<eng::Image>();
  img->texture = texture;
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

// The multiplier makes a border of borderPx texture pixels come out borderUnits wide on the
// canvas: 64 over 28 gives about 2.29. A pill gets round ends when borderUnits is half its height,
// as with 28 for the 56-unit badge and 70 for the 140-unit action button.
eng::Image* Sliced(eng::Object* o, const std::string& texture, float borderPx, float borderUnits, eng::Color color) {
  eng::Image* img = Picture(o, texture, color);
  img->type = eng::Image::Type::Sliced;
  img->border = glm::vec4(borderPx);
  img->pixelsPerUnitMultiplier = borderPx / borderUnits;
  return img;
}

// fontTerm is looked up per language; when the language has no entry for it, the term itself
// serves as the font name.
eng::Text* Label(eng::Object* o, float size, const char* fontTerm, eng::Color color = eng::Color::White()) {
  auto* t = o->AddComponent<eng::Text>();
  t->fontSize = size;
  t->font = eng::Localization::Font(fontTerm).value_or(fontTerm);
  t->color = color;
  t->fit = true;  // "Anzeige", "Реклама" in the badge: smaller, never broken
  return t;
}

// Resolves the font again along with the text, because the language may have changed since Build
// created the label.
void SetText(eng::Text* t, const std::string& text, const char* fontTerm) {
  t->text = text;
  t->font = eng::Localization::Font(fontTerm).value_or(fontTerm);
}

const eng::Color kCardColor{0.09f, 0.11f, 0.19f, 1.f};
const eng::Color kInk{0.05f, 0.06f, 0.11f, 1.f};

}  // namespace

// The root survives scene loads, and the view keeps a bare pointer to the network. The network
// therefore has to call Detach before it dies.
eng::Ref<HouseAdView> HouseAdView::Create(HouseAdNetwork* network) {
  eng::Object* root = eng::Object::Create("HouseAds");
  eng::DontDestroyOnLoad(root);
  auto* view = root->AddComponent<HouseAdView>();
  view->network_ = network;
  view->Build();
  return view->RefTo(view);
}

void HouseAdView::Detach() {
  // Only let go: the network goes with its manager, which may be during the world's own teardown.
  network_ = nullptr;
  // captured_ records that this view took the keys. Detach, HideFullscreen and OnDestroy each
  // release them only under that flag and then clear it, so whichever runs first releases them and
  // the others do nothing.
  if (captured_) eng::Input::SetKeysCaptured(false);
  captured_ = false;
}

void HouseAdView::OnDestroy() {
  if (captured_) eng::Input::SetKeysCaptured(false);
  captured_ = false;
}

// Builds the three canvases once and leaves them hidden; the Show and Refresh methods later fill
// in creatives, texts and visibility. The click handlers test network_ at the time of the tap,
// since the buttons can outlive the network after Detach.
void HouseAdView::Build() {
  // Full screen: a dim layer that takes every touch, and the card.
  full_ = eng::CreateCanvas("HouseAdFullscreen", kFullscreenOrder, object());
  eng::Object* dim = eng::CreateUIObject("Dim", full_);
  dim->transform().StretchToParent();
  // On a 1080 x 1920 canvas this makes the layer 9080 x 5920 units, while a 4:1 window 1920 units
  // tall needs 7680 across.
  dim->transform().SetOffsetMin({-4000, -2000});  // past the edges of a 4:1 window
  dim->transform().SetOffsetMax({4000, 2000});
  // Opaque, as a full-screen ad is: the popup below must not show through around the card.
  Picture(dim, "", eng::Color(0.01f, 0.015f, 0.04f, 1.f), true);

  eng::Object* card = Rect("Card", full_, {940, 1600}, {0, 10});
  Sliced(card, "Sprites/panel", 80, 80, kCardColor);

  eng::Object* pic = Rect("Picture", card, {820, 1000}, {0, -60}, {0.5f, 1.f});
  // With the pivot on its top edge the picture hangs 60 units below the card's top and ends at
  // 1060, just above the title, which starts at 1070.
  pic->transform().pivot = {0.5f, 1.f};
  fullPicture_ = Picture(pic, "", eng::Color::White(), true);
  fullPicture_->preserveAspect = true;
  pic->AddComponent<eng::Button>()->onClick.AddListener([this] {
    if (network_) network_->Click();
  });

  // A child of the picture, so it moves with it. Its centre at (76, -48) with a size of 112 x 56
  // leaves 20 units to the picture's left and top edges.
  eng::Object* badge = Rect("AdBadge", pic, {112, 56}, {76, -48}, {0.f, 1.f});
  Sliced(badge, "Sprites/button_pill", 64, 28, eng::Color(1, 0.84f, 0.3f, 1));
  badge_ = Label(Rect("Text", badge, {112, 56}, {0, 0}), 32, "Quicksand-Bold", kInk);

  fullTitle_ = Label(Rect("Title", card, {840, 100}, {0, -1120}, {0.5f, 1.f}), 70, "Quicksand-Bold");
  fullBody_ = Label(Rect("Body", card, {820, 170}, {0, -1250}, {0.5f, 1.f}), 40, "Quicksand-Light",
                    eng::Color(0.86f, 0.89f, 0.96f, 1));

  action_ = Rect("Action", card, {600, 140}, {0, 120}, {0.5f, 0.f});
  // Sliced creates its picture without raycast, so it is turned on here or the button would get no
  // taps.
  Sliced(action_, "Sprites/button_pill", 64, 70, eng::Color(1, 1, 1, 1))->raycastTarget = true;
  action_->AddComponent<eng::Button>()->onClick.AddListener([this] {
    if (network_) network_->Click();
  });
  actionText_ = Label(Rect("Text", action_, {560, 120}, {0, 0}), 54, "Quicksand-Bold", kInk);

  // Takes the same place at the card's foot as the action button; ShowFullscreen switches on one
  // of the two according to the kind of ad.
  progress_ = Rect("Progress", card, {760, 200}, {0, 110}, {0.5f, 0.f});
  eng::Object* track = Rect("Track", progress_, {760, 28}, {0, -50});
  Picture(track, "", eng::Color(1, 1, 1, 0.16f));
  eng::Object* fill = Rect("Fill", track, {760, 28}, {0, 0});
  progressFill_ = Picture(fill, "", eng::Color(1, 0.84f, 0.3f, 1));
  progressFill_->type = eng::Image::Type::Filled;
  progressFill_->fillMethod = eng::Image::FillMethod::Horizontal;
  progressText_ = Label(Rect("Text", progress_, {760, 80}, {0, 40}), 50, "Quicksand-Bold");

  close_ = Rect("Close", card, {120, 120}, {-30, -30}, {1.f, 1.f});
  close_->transform().pivot = {1.f, 1.f};
  Picture(close_, "Sprites/button_round", eng::Color(0, 0, 0, 0.55f), true);
  closeButton_ = close_->AddComponent<eng::Button>();
  closeButton_->onClick.AddListener([this] {
    if (network_) network_->Close();
  });
  // The icon and the count lie on the same spot, and RefreshFullscreen shows one at a time.
  closeIcon_ = Picture(Rect("Icon", close_, {64, 64}, {0, 0}), "Sprites/icon_close");
  closeCount_ = Label(Rect("Count", close_, {120, 120}, {0, 0}), 52, "Quicksand-Bold");
  // Update compares this active flag with the network's state to notice that an ad has begun or
  // ended, so it has to start off.
  full_->SetActive(false);

  // Banner: a strip along the bottom edge of the window.
  banner_ = eng::CreateCanvas("HouseAdBanner", kBannerOrder, object());
  // The sizes and positions given to the strip and its children here are only initial values:
  // RefreshBanner works them out again on each frame the banner is on screen. The pivot on the
  // bottom edge makes the strip grow upwards.
  bannerStrip_ = Rect("Strip", banner_, {1080, 100}, {0, 0}, {0.5f, 0.f});
  bannerStrip_->transform().pivot = {0.5f, 0.f};
  Picture(bannerStrip_, "", kCardColor, true);
  bannerStrip_->AddComponent<eng::Button>()->onClick.AddListener([this] {
    if (network_) network_->ClickBanner();
  });
  bannerPicture_ = Picture(Rect("Picture", bannerStrip_, {80, 100}, {0, 0}, {0.f, 0.5f}), "");
  bannerPicture_->preserveAspect = true;
  bannerTitle_ = Label(Rect("Title", bannerStrip_, {600, 50}, {0, 0}, {0.f, 0.5f}), 34, "Quicksand-Bold");
  bannerTitle_->alignH = eng::TextAlignH::Left;
  bannerTitle_->wrap = false;
  bannerBody_ = Label(Rect("Body", bannerStrip_, {600, 40}, {0, 0}, {0.f, 0.5f}), 24, "Quicksand-Light",
                      eng::Color(0.86f, 0.89f, 0.96f, 1));
  bannerBody_->alignH = eng::TextAlignH::Left;
  bannerBody_->wrap = false;
  eng::Object* act = Rect("Action", bannerStrip_, {220, 70}, {0, 0}, {1.f, 0.5f});
  Sliced(act, "Sprites/button_pill", 64, 35, eng::Color::White());
  bannerAction_ = Label(Rect("Text", act, {200, 60}, {0, 0}), 30, "Quicksand-Bold", kInk);
  banner_->SetActive(false);

  // Medium rectangle: 300 x 250 density-independent pixels in the middle of the screen.
  mrec_ = eng::CreateCanvas("HouseAdMRec", kBannerOrder, object());
  // 600 x 500 is two canvas units per density-independent pixel. Unlike the banner, this box is
  // not resized to the window.
  eng::Object* box = Rect("Box", mrec_, {600, 500}, {0, 0});
  Picture(box, "", kCardColor, true);
  box->AddComponent<eng::Button>();
  mrecPicture_ = Picture(Rect("Picture", box, {600, 400}, {0, 50}), "");
  mrecPicture_->preserveAspect = true;
  mrecTitle_ = Label(Rect("Title", box, {580, 90}, {0, -200}), 40, "Quicksand-Bold");
  mrec_->SetActive(false);
}

// Sets what stays the same for the whole ad: creative, texts and which footer is used. Update
// calls it when the network has an ad up and the canvas is still hidden; calling it again refills
// the card without capturing the keys twice.
void HouseAdView::ShowFullscreen() {
  if (!network_) return;
  const HouseCreative& c = network_->fullscreenCreative();
  fullPicture_->texture = c.picture;
  SetText(fullTitle_, HouseCreatives::Title(c), "Quicksand-Bold");
  SetText(fullBody_, HouseCreatives::Body(c), "Quicksand-Light");
  SetText(badge_, eng::Localization::Translate("AdLabel"), "Quicksand-Bold");
  const bool rewarded = network_->fullscreen() == HouseAdNetwork::Fullscreen::Rewarded;
  action_->SetActive(!rewarded);
  progress_->SetActive(rewarded);
  if (!rewarded) SetText(actionText_, eng::Localization::Translate("HouseAdPlayNow"), "Quicksand-Bold");
  full_->SetActive(true);
  // The back key belongs to the ad while it covers the game.
  if (!captured_) eng::Input::SetKeysCaptured(true);
  captured_ = true;
  // Without this the card could first appear with the count or progress of the ad before it.
  RefreshFullscreen();
}

void HouseAdView::HideFullscreen() {
  full_->SetActive(false);
  if (captured_) eng::Input::SetKeysCaptured(false);
  captured_ = false;
}

// Brings the moving parts up to date: close button, count and progress. It uses network_
// unchecked, so callers must have tested it, as ShowFullscreen and Update do.
void HouseAdView::RefreshFullscreen() {
  using F = HouseAdNetwork::Fullscreen;
  const double left = network_->secondsLeft();
  // Rounded up so that the count reaches 0 only when no time is left: with 2.1 seconds to go it
  // reads 3, and with 0.1 it reads 1.
  const int whole = static_cast<int>(std::ceil(left));
  if (network_->fullscreen() == F::Interstitial) {
    const bool closable = left <= 0;
    closeButton_->interactable = closable;
    closeIcon_->object()->SetActive(closable);
    closeCount_->object()->SetActive(!closable);
    closeCount_->text = std::to_string(whole);
  } else {
    // The rewarded card can always be closed: early, the reward is lost.
    closeButton_->interactable = true;
    closeIcon_->object()->SetActive(true);
    closeCount_->object()->SetActive(false);
    // The floor keeps the division below defined when rewardSeconds is zero. With 5 seconds in
    // total and 2 left, the bar is filled to 1 - 2/5 = 0.6.
    const double total = std::max(0.001, network_->options().rewardSeconds);
    progressFill_->fillAmount = static_cast<float>(std::clamp(1.0 - left / total, 0.0, 1.0));
    if (network_->rewardGranted())
      SetText(progressText_, eng::Localization::Translate("HouseAdRewardEarned"), "Quicksand-Bold");
    else
      SetText(progressText_, eng::Localization::Translate("HouseAdRewardIn", {std::to_string(whole)}),
              "Quicksand-Bold");
  }
}

// The layout is redone on each frame the banner shows, because the window can change shape at any
// time; texts and picture change only with the creative or the language.
void HouseAdView::RefreshBanner() {
  const bool on = network_->bannerOnScreen();
  if (banner_->activeSelf() != on) banner_->SetActive(on);
  if (!on) return;
  // Along the bottom of what the window shows, whatever its shape; 50 dp tall.
  const eng::Rect visible = eng::Screen::VisibleWorldRect();
  // Turns window pixels into canvas units, with 1 standing in for a scale that is not positive. A
  // 50-pixel banner at scale 0.5 is 100 units tall.
  const float scale = eng::Screen::scale() > 0 ? eng::Screen::scale() : 1.f;
  const float h = network_->StandardBannerHeightPixels() / scale;
  auto& t = bannerStrip_->transform();
  t.sizeDelta = {visible.width, h};
  // The strip is anchored to the canvas bottom, while visible.y counts from the centre. With a
  // reference height of 1920, a visible bottom at -960 gives 0 and one at -1100 moves the strip
  // down by 140.
  t.SetAnchoredPosition({0, visible.y + eng::Screen::kReferenceHeight * 0.5f});
  // A short window makes the banner tall in canvas units: its row widens with it, as on a phone.
  const float inner = std::min(visible.width, std::max(eng::Screen::kReferenceWidth, h * 10.5f));
  const float left = (visible.width - inner) * 0.5f;
  bannerPicture_->transform().sizeDelta = {h * 0.8f * 0.9f, h * 0.9f};
  bannerPicture_->transform().SetAnchoredPosition({left + h * 0.5f, 0});
  const float textX = left + h * 1.0f + 20;
  // The texts end short of the action button (h * 2.3 wide, its middle 1.35 h from the row's end).
  const float textWidth = std::max(0.f, std::min(inner * 0.62f, inner - h * 3.5f - 40.f));
  bannerTitle_->fontSize = h * 0.34f;
  bannerTitle_->transform().sizeDelta = {textWidth, h * 0.42f};
  bannerTitle_->transform().pivot = {0.f, 0.5f};
  // The title covers -0.03 h to 0.39 h around the middle and the body -0.37 h to -0.03 h, so the
  // two boxes meet without overlapping. Changing one height or offset means changing the other.
  bannerTitle_->transform().SetAnchoredPosition({textX, h * 0.18f});
  bannerBody_->fontSize = h * 0.24f;
  bannerBody_->transform().sizeDelta = {textWidth, h * 0.34f};
  bannerBody_->transform().pivot = {0.f, 0.5f};
  bannerBody_->transform().SetAnchoredPosition({textX, -h * 0.2f});
  // Only the label is kept as a member; the pill to resize is its parent.
  eng::Object* act = bannerAction_->object()->parent();
  act->transform().sizeDelta = {h * 2.3f, h * 0.62f};
  act->transform().SetAnchoredPosition({-left - h * 1.35f, 0});
  bannerAction_->transform().sizeDelta = act->transform().sizeDelta;
  bannerAction_->fontSize = h * 0.3f;

  const HouseCreative& c = network_->bannerCreative();
  // The language is part of the key, so switching it rewrites the texts even while the same
  // creative stays up.
  const std::string shown = c.ToString() + "|" + eng::Localization::CurrentLanguage();
  if (shown == bannerShown_) return;
  bannerShown_ = shown;
  bannerPicture_->texture = c.picture;
  SetText(bannerTitle_, HouseCreatives::Title(c), "Quicksand-Bold");
  SetText(bannerBody_, eng::Localization::Translate(c.kind == HouseCreative::Kind::BlackHole ? "HouseAdBannerMode"
                                                    : c.kind == HouseCreative::Kind::Stages  ? "HouseAdBannerStages"
                                                                                            : "HouseAdBannerTheme"),
          "Quicksand-Light");
  SetText(bannerAction_, eng::Localization::Translate("HouseAdPlayNow"), "Quicksand-Bold");
}

void HouseAdView::RefreshMRec() {
  const bool on = network_->mrecOnScreen();
  if (mrec_->activeSelf() != on) mrec_->SetActive(on);
  if (!on) return;
  const HouseCreative& c = network_->mrecCreative();
  mrecPicture_->texture = c.picture;
  SetText(mrecTitle_, HouseCreatives::Title(c), "Quicksand-Bold");
}

// One frame runs in a fixed order: back key, network clock, then drawing. Tick may start or end
// ads, so the canvases are matched to the network's state after it and show the change in the same
// frame.
void HouseAdView::Update() {
  if (!network_) {
    // Orphaned (its network went): nothing of it stays on screen.
    if (object()->activeSelf()) object()->SetActive(false);
    return;
  }
  if (captured_ && eng::Input::GetCapturedKeyUp(eng::Key::Back)) network_->Close();  // on release, as the game's
  // Unscaled time keeps loads and countdowns running while the game's own time is slowed or
  // paused.
  network_->Tick(eng::Time::unscaledDeltaTime());
  if (!network_) return;  // an event handler let the network go
  if (network_->fullscreen() != HouseAdNetwork::Fullscreen::None) {
    if (!full_->activeSelf()) ShowFullscreen();
    RefreshFullscreen();
  } else if (full_->activeSelf()) {
    HideFullscreen();
  }
  RefreshBanner();
  RefreshMRec();
}

void HouseAdView::OnApplicationFocus(bool focused) {
  // A video pauses while the player is away; so does the countdown.
  if (network_) network_->SetFocused(focused);
}
