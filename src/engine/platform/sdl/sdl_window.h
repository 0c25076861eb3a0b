// The desktop window: resizable, portrait by default, showing the canvas letterboxed at
// the drawable (high-density) size; its events become eng::Input events and world notices,
// and frames are paced by vsync or, where vsync does not hold them, by a limiter.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/sdl/sdl_renderer.h"

namespace eng::sdl {

class SdlWindow {
 public:
  struct Config {
    int width = 540, height = 960;  // window units; shrunk to fit a smaller display
    std::string title = "Tether";
    bool vsync = true;
  };
  // Needs StartVideo(). Null with a reason in *error when no window can be made.
  static std::unique_ptr<SdlWindow> Open(const Config& config, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SdlRenderer& renderer();
  // Drains pending events; false once the window has been closed.
  bool PumpEvents();
  // Shows the last rendered frame and waits for the next frame slot (scripted runs).
  void Present();
  // The interactive loop's present: shows the frame just rendered when it differs from what the
  // window shows, or when the window lost its picture (exposed, resized); no waiting but
  // vsync's (the loop keeps its own rate too, as vsync may pace nothing). True when it presented.
  bool ShowFrame();
  // Handles events as they come until `deadline`, or until `afterEvent` once one has come in;
  // false once the window has been closed.
  using Clock = std::chrono::steady_clock;
  bool WaitEvents(Clock::time_point deadline, Clock::time_point afterEvent);
  // Whether the last WaitEvents saw any event (input, a resize, focus).
  bool sawEvents() const;
  // From any thread: a port's result waits for the main thread, so WaitEvents returns for a frame
  // soon (as after an event, but it is not one: sawEvents stays false). Wakes coalesce.
  static void Wake();
  // The wake's SDL event type; registered at the first call (make it on the main thread).
  static unsigned WakeEventType();

  // Scripted runs keep the user's mouse and keys out of the game (closing still works).
  void SetUserInput(bool accept);
  // Told when the app goes to the background (true) and comes back (false).
  std::function<void(bool paused)> onPause;
  bool vsyncPacing() const;
  long long framesPresented() const;

  struct Impl;

 private:
  explicit SdlWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::sdl
