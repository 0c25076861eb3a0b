// Frame time, real time, time scale and frame count, advanced by the frame loop.
#pragma once

namespace eng {

// The whole program shares one clock, as the state is static and inline. The float readers narrow
// doubles; timeExact() and realtimeExact() return the full value.
class Time {
 public:
  // Scaled at each read, so a new time scale affects later reads in the same frame: 0.02 s at
  // scale 0.5 gives 0.01.
  static float deltaTime() { return static_cast<float>(delta_ * timeScale_); }
  static float unscaledDeltaTime() { return static_cast<float>(delta_); }
  static float time() { return static_cast<float>(scaled_); }
  static float realtimeSinceStartup() { return static_cast<float>(real_); }
  static double timeExact() { return scaled_; }
  static double realtimeExact() { return real_; }
  static float timeScale() { return timeScale_; }
  // A negative scale becomes 0, which freezes deltaTime().
  static void SetTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
  static long long frameCount() { return frame_; }
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Frame loop only.
  static void BeginFrame(double realDelta);
  static void Reset();

 private:
  static inline double delta_ = 0, scaled_ = 0, real_ = 0;
  static inline float timeScale_ = 1.f;
  static inline long long frame_ = 0;
  static inline int targetFrameRate_ = 60;
};

}  // namespace eng
