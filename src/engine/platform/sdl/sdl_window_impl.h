// What an SdlWindow holds; shared by its event handling and presenting code.
#pragma once

#include <SDL.h>

#include <chrono>
#include <map>
#include <memory>

#include <glm/glm.hpp>

#include "engine/platform/sdl/sdl_window.h"

namespace eng::sdl {

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdlRenderer = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  glm::vec2 pixelRatio{1.f};  // drawable pixels per window unit
  bool vsync = false, limiter = false;
  bool wantVsync = false;  // turned on by the first present
  bool userInput = true;
  bool closed = false;
  bool focused = true, minimized = false, paused = false;
  bool mouseDown = false, middleDown = false;
  glm::vec2 mouse{0.f};
  std::map<SDL_FingerID, int> fingers;  // finger -> pointer id (1, 2, ...)
  std::map<int, glm::vec2> fingerAt;    // pointer id -> where it last was
  long long presented = 0;
  bool repaint = true;      // the window lost its picture: present even an unchanged frame
  bool sawEvents = false;
  std::chrono::steady_clock::time_point lastPresent, watchStart;

  // Counts a present; the first turns vsync on where it is wanted.
  void Presented();
  // Screen size, density and the render target follow the drawable size.
  void SyncSize();
  void Handle(const SDL_Event& e, SdlWindow& owner);
  void SetPaused(bool paused, SdlWindow& owner);
};

}  // namespace eng::sdl
