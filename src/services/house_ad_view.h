// Draws the house ads: a full-screen interstitial or rewarded card above everything, the banner
// strip at the bottom of the screen and the medium rectangle. Lives on a persistent object and
// drives its network's clock each frame.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

class HouseAdNetwork;
namespace eng {
class Object;
class Text;
class Image;
class Button;
}  // namespace eng

class HouseAdView : public eng::Component {
 public:
  // Sorting orders: above the scenes, popups and the scene fade.
  static constexpr int kBannerOrder = 31000;
  static constexpr int kFullscreenOrder = 32000;

  static eng::Ref<HouseAdView> Create(HouseAdNetwork* network);
  // The network is going; the view stops drawing its state.
  void Detach();

  void ShowFullscreen();
  void HideFullscreen();

  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override;

 private:
  void Build();
  void RefreshFullscreen();
  void RefreshBanner();
  void RefreshMRec();

  HouseAdNetwork* network_ = nullptr;
  eng::Object* full_ = nullptr;
  eng::Image* fullPicture_ = nullptr;
  eng::Text* fullTitle_ = nullptr;
  eng::Text* fullBody_ = nullptr;
  eng::Object* action_ = nullptr;
  eng::Text* actionText_ = nullptr;
  eng::Object* progress_ = nullptr;
  eng::Image* progressFill_ = nullptr;
  eng::Text* progressText_ = nullptr;
  eng::Object* close_ = nullptr;
  eng::Button* closeButton_ = nullptr;
  eng::Image* closeIcon_ = nullptr;
  eng::Text* closeCount_ = nullptr;
  eng::Text* badge_ = nullptr;

  eng::Object* banner_ = nullptr;
  eng::Object* bannerStrip_ = nullptr;
  eng::Image* bannerPicture_ = nullptr;
  eng::Text* bannerTitle_ = nullptr;
  eng::Text* bannerBody_ = nullptr;
  eng::Text* bannerAction_ = nullptr;
  std::string bannerShown_;

  eng::Object* mrec_ = nullptr;
  eng::Image* mrecPicture_ = nullptr;
  eng::Text* mrecTitle_ = nullptr;
  bool captured_ = false;
};
