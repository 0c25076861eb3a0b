// The overlay above every scene: the black fade that covers each scene change, and the busy indicator.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/tween/tween.h"
#include "registry/vx_singleton.h"

namespace eng {
class Canvas;
class Image;
}  // namespace eng

class Indicator : public VxSingleton<Indicator> {
 public:
  // Draws above every scene canvas and every popup.
  static constexpr int kSortingOrder = 30000;
  static constexpr float kFadeSeconds = 0.5f;

  eng::Canvas* canvas = nullptr;
  eng::Object* indicator = nullptr;
  eng::Image* imgBlack = nullptr;
  eng::Image* imgFade = nullptr;

  // Fades to black, loads the scene, fades back in. Returns at once; each call runs its own fade.
  void FadeScene(const std::string& sceneName);
  // The busy indicator, over a dim backdrop when `black`.
  void Show(bool black);
  void Hide();
  // The busy indicator object's own flag.
  bool IsActive() const;

  // The "VxSingleton/Indicator" template.
  static void RegisterTemplate();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  eng::Routine _fadeScene(std::string sceneName);
  static std::function<bool()> TweenDone(eng::Tween tween);
  static std::function<bool()> SceneLoaded();
};
