// Screen facts (window size in pixels, density, safe area) and the mapping
// between window pixels and world units of the 1080 x 1920 canvas.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/transform.h"

namespace eng {

class Screen {
 public:
  static constexpr float kReferenceWidth = 1080.f;
  static constexpr float kReferenceHeight = 1920.f;

  static int width() { return width_; }
  static int height() { return height_; }
  static float dpi() { return dpi_; }
  // Safe area in window pixels, origin at the lower left.
  static Rect safeArea() { return safe_.width > 0 ? safe_ : Rect{0, 0, float(width_), float(height_)}; }
  static void Set(int width, int height, float dpi);
  static void SetSafeArea(Rect area) { safe_ = area; }

  // Canvas scale: window pixels per world unit (letterboxed fit of the reference size).
  static float scale();
  // Window pixels (origin top-left, y down) to world units (origin centre, y up), and back.
  static glm::vec2 ScreenToWorld(glm::vec2 pixels);
  static glm::vec2 WorldToScreen(glm::vec2 world);
  // The world-space rectangle the window shows (wider or taller than the reference when letterboxed).
  static Rect VisibleWorldRect();

  // Full screen, where the platform has a window that can fill the screen (the desktop); elsewhere
  // the request is remembered and changes nothing. The platform installs the switch.
  static void SetFullScreen(bool on) {
    fullScreen_ = on;
    if (fullScreenSwitch_) fullScreenSwitch_(on);
  }
  static bool fullScreen() { return fullScreen_; }
  // Whether the platform has a window that can fill the screen (a switch is installed).
  static bool canFullScreen() { return static_cast<bool>(fullScreenSwitch_); }
  static void SetFullScreenSwitch(std::function<void(bool)> apply) {
    fullScreenSwitch_ = std::move(apply);
    if (fullScreenSwitch_ && fullScreen_) fullScreenSwitch_(true);
  }

 private:
  static inline int width_ = 540, height_ = 960;
  static inline float dpi_ = 160.f;
  static inline Rect safe_{};
  static inline bool fullScreen_ = false;
  static inline std::function<void(bool)> fullScreenSwitch_;
};

}  // namespace eng
