// Window events: mouse and touch to pointer events, keys, focus and pause notices, closing.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/sdl/sdl_renderer_impl.h"
#include "engine/platform/sdl/sdl_window_impl.h"
#include "engine/screen.h"

namespace eng::sdl {

namespace {
void PushPointer(PointerEvent::Type type, int id, glm::vec2 pixels, PointerButton button = PointerButton::Primary) {
  PointerEvent e;
  e.type = type;
  e.pointerId = id;
  e.screen = pixels;
  e.button = button;
  Input::PushPointer(e);
}
// From the event, not SDL_GetModState(): the state is already past every event of the pump, so a
// chord let go within one frame would read as no modifiers.
void SyncModifiers(Uint16 mod) {
  Input::SetModifiers({(mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0});
}
std::optional<Key> NavigationKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    // Zoom keys repeat too, so holding one zooms on.
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return Key::Minus;
    default: return std::nullopt;
  }
}
}  // namespace

void SdlWindow::Impl::SetPaused(bool p, SdlWindow& owner) {
  // Several events can ask for the same state, such as losing focus and then being minimized;
  // listeners hear of it once.
  if (p == paused) return;
  paused = p;
  World::Get().NotifyPause(p);
  if (owner.onPause) owner.onPause(p);
}

void SdlWindow::Impl::Handle(const SDL_Event& e, SdlWindow& owner) {
  // A press may be the one that leaves the title: the sprite sheet is read from now, so the next
  // scene seldom waits for it.
  if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN || e.type == SDL_KEYDOWN) && renderer)
    renderer->impl().textures->ReadSheetSoon();
  switch (e.type) {
    case SDL_QUIT:
      closed = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(true, owner);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false, owner);
      break;
    case SDL_RENDER_DEVICE_RESET: {
      // Every texture is gone with the device; the caches reload them lazily.
      auto& r = renderer->impl();
      r.textures = std::make_unique<TextureCache>(sdlRenderer);
      // As the renderer first set it up: the window never draws through the software renderer's copies.
      r.textures->EnableAtlas(!r.surface && RendererName(r.renderer) != "software");
      r.text = std::make_unique<TextRenderer>(sdlRenderer);
      r.ResizeTarget(r.width, r.height);
      repaint = true;
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          SyncSize();
          repaint = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
          repaint = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused = true;
          World::Get().NotifyFocus(true);
          if (!minimized) SetPaused(false, owner);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused = false;
          // A drag cut off by the focus change would never see its release.
          if (mouseDown && userInput) PushPointer(PointerEvent::Type::Up, 0, mouse);
          if (middleDown && userInput) PushPointer(PointerEvent::Type::Up, 0, mouse, PointerButton::Middle);
          mouseDown = middleDown = false;
          for (const auto& [finger, id] : fingers)
            if (userInput) PushPointer(PointerEvent::Type::Up, id, fingerAt[id]);
          fingers.clear();
          fingerAt.clear();
          // Keys let go while away are never seen released.
          Input::SetModifiers({});
          World::Get().NotifyFocus(false);
          SetPaused(true, owner);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized = true;
          SetPaused(true, owner);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          minimized = false;
          if (focused) SetPaused(false, owner);
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!userInput || e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      bool* held = e.button.button == SDL_BUTTON_LEFT     ? &mouseDown
                   : e.button.button == SDL_BUTTON_MIDDLE ? &middleDown
                                                          : nullptr;
      if (!held || *held == down) break;
      mouse = glm::vec2(e.button.x, e.button.y) * pixelRatio;
      *held = down;
      // Keep the drag when the pointer leaves the window.
      SDL_CaptureMouse(mouseDown || middleDown ? SDL_TRUE : SDL_FALSE);
      PushPointer(down ? PointerEvent::Type::Down : PointerEvent::Type::Up, 0, mouse,
                  held == &mouseDown ? PointerButton::Primary : PointerButton::Middle);
      break;
    }
    case SDL_MOUSEMOTION:
      if (!userInput || e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouse = glm::vec2(e.motion.x, e.motion.y) * pixelRatio;
      Input::SetMousePosition(mouse);
      if (mouseDown) PushPointer(PointerEvent::Type::Move, 0, mouse);
      if (middleDown) PushPointer(PointerEvent::Type::Move, 0, mouse, PointerButton::Middle);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (!userInput) break;
      glm::vec2 px{e.tfinger.x * Screen::width(), e.tfinger.y * Screen::height()};
      auto it = fingers.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        int id = 1;  // the lowest free id, so ids stay small
        while (std::any_of(fingers.begin(), fingers.end(), [id](const auto& f) { return f.second == id; })) ++id;
        fingers[e.tfinger.fingerId] = id;
        fingerAt[id] = px;
        PushPointer(PointerEvent::Type::Down, id, px);
      } else if (it != fingers.end()) {
        PushPointer(e.type == SDL_FINGERUP ? PointerEvent::Type::Up : PointerEvent::Type::Move, it->second, px);
        fingerAt[it->second] = px;
        if (e.type == SDL_FINGERUP) {
          fingerAt.erase(it->second);
          fingers.erase(it);
        }
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (!userInput) break;
      SyncModifiers(static_cast<Uint16>(SDL_GetModState()));  // a wheel event carries none of its own
      {
        const int flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        if (e.wheel.y) Input::PushWheel(static_cast<float>(flip * e.wheel.y));
        if (e.wheel.x) Input::PushWheelX(static_cast<float>(flip * e.wheel.x));
      }
      break;
    case SDL_TEXTINPUT:
      if (userInput) Input::PushText(e.text.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (!userInput) break;
      SyncModifiers(e.key.keysym.mod);
      auto push = e.type == SDL_KEYDOWN ? &Input::PushKeyDown : &Input::PushKeyUp;
      // Moving keys repeat while held; the others act once per press.
      if (auto nav = NavigationKey(e.key.keysym.sym)) {
        push(*nav);
        break;
      }
      if (e.key.repeat) break;
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          push(Key::Back);
          break;
        case SDLK_SPACE:
          push(Key::Space);
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          push(Key::Enter);
          break;
        case SDLK_F11:
          push(Key::F11);
          break;
        case SDLK_h:
          push(Key::H);
          break;
        case SDLK_BACKSPACE:
          push(Key::Backspace);
          break;
        case SDLK_v:
          if (e.key.keysym.mod & KMOD_CTRL) push(Key::Paste);
          break;
        case SDLK_INSERT:
          if (e.key.keysym.mod & KMOD_SHIFT) push(Key::Paste);
          break;
        case SDLK_r:
          push(Key::R);
          break;
        case SDLK_z:
          push(Key::Z);
          break;
        case SDLK_y:
          push(Key::Y);
          break;
        case SDLK_0:
        case SDLK_KP_0:
          push(Key::Zero);
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
}

namespace {
std::atomic<bool> wakePending{false};
}  // namespace

unsigned SdlWindow::WakeEventType() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

void SdlWindow::Wake() {
  static const Uint32 type = WakeEventType();
  if (type == static_cast<Uint32>(-1) || wakePending.exchange(true)) return;
  SDL_Event e{};
  e.type = type;
  if (SDL_PushEvent(&e) != 1) wakePending = false;
}

bool SdlWindow::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == WakeEventType()) {
      wakePending = false;
      continue;
    }
    impl_->Handle(e, *this);
  }
  return !impl_->closed;
}

bool SdlWindow::WaitEvents(Clock::time_point deadline, Clock::time_point afterEvent) {
  auto& m = *impl_;
  m.sawEvents = false;
  bool woken = false;
  // A wake is not input: it brings the next frame forward and nothing else.
  auto take = [&](const SDL_Event& e) {
    if (e.type == WakeEventType()) {
      wakePending = false;
      woken = true;
      return;
    }
    m.Handle(e, *this);
    m.sawEvents = true;
  };
  SDL_Event e;
  while (!m.closed) {
    while (SDL_PollEvent(&e)) take(e);
    if (m.closed) break;
    const auto until = m.sawEvents || woken ? std::min(deadline, afterEvent) : deadline;
    const auto now = Clock::now();
    if (now >= until) break;
    // Whole milliseconds, rounded up, so the wait never ends a hair early and spins.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<long long>(ms, 1000)))) take(e);
  }
  return !m.closed;
}

bool SdlWindow::sawEvents() const { return impl_->sawEvents; }

}  // namespace eng::sdl
