// The page's events into the engine: web/tether.js listens on the canvas and the window and calls
// these. Pointers come in canvas pixels (device pixels, origin top-left); the mouse is pointer 0,
// each finger or pen the lowest free id from 1, as on the desktop.
#include <emscripten.h>

#include <array>
#include <optional>
#include <string_view>

#include "engine/engine.h"
#include "engine/input.h"

namespace {

std::optional<eng::Key> KeyOf(std::string_view key) {
  using eng::Key;
  static constexpr std::pair<std::string_view, Key> kKeys[] = {
      {"Escape", Key::Back},     {"BrowserBack", Key::Back}, {" ", Key::Space},       {"Enter", Key::Enter},
      {"Tab", Key::Tab},         {"F11", Key::F11},          {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
      {"ArrowUp", Key::Up},      {"ArrowDown", Key::Down},   {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown},
      {"Home", Key::Home},       {"End", Key::End},          {"h", Key::H},            {"H", Key::H},
      {"r", Key::R},             {"R", Key::R},              {"+", Key::Plus},         {"=", Key::Plus},
      {"-", Key::Minus},         {"0", Key::Zero},           {"z", Key::Z},            {"Z", Key::Z},
      {"y", Key::Y},             {"Y", Key::Y},              {"Backspace", Key::Backspace}};
  for (const auto& [name, k] : kKeys)
    if (name == key) return k;
  return std::nullopt;
}

// Browser pointer ids to ours: the lowest free from 1 (the mouse is always 0).
std::array<int, 11>& Slots() {
  static std::array<int, 11> slots{};  // slot i (1..10) holds a browser id + 1, or 0
  return slots;
}

int OurId(int browserId, bool mouse, bool claim) {
  if (mouse) return 0;
  auto& s = Slots();
  for (int i = 1; i < 11; ++i)
    if (s[i] == browserId + 1) return i;
  if (!claim) return -1;
  for (int i = 1; i < 11; ++i)
    if (s[i] == 0) {
      s[i] = browserId + 1;
      return i;
    }
  return -1;
}

}  // namespace

extern "C" {

// type 0 down, 1 move, 2 up (or cancel); button 0 primary, 1 middle; mouse 1 for a mouse.
EMSCRIPTEN_KEEPALIVE void tether_web_pointer(int type, int browserId, int mouse, float x, float y, int button) {
  const int id = OurId(browserId, mouse != 0, type == 0);
  if (id < 0) return;
  if (mouse) eng::Input::SetMousePosition({x, y});
  if (mouse && type == 1 && button < 0) return;  // a hover: only the position
  eng::PointerEvent e;
  e.type = type == 0 ? eng::PointerEvent::Type::Down : type == 1 ? eng::PointerEvent::Type::Move : eng::PointerEvent::Type::Up;
  e.pointerId = id;
  e.screen = {x, y};
  e.button = button == 1 ? eng::PointerButton::Middle : eng::PointerButton::Primary;
  eng::Input::PushPointer(e);
  if (type == 2 && !mouse) Slots()[id] = 0;
}

EMSCRIPTEN_KEEPALIVE void tether_web_wheel(float notchesY, float notchesX, float x, float y) {
  eng::Input::SetMousePosition({x, y});
  if (notchesY != 0) eng::Input::PushWheel(notchesY);
  if (notchesX != 0) eng::Input::PushWheelX(notchesX);
}

// Whether the key was one of ours (the page then keeps the browser from acting on it).
EMSCRIPTEN_KEEPALIVE int tether_web_key(const char* key, int down, int ctrl, int shift, int alt) {
  eng::Input::SetModifiers({ctrl != 0, shift != 0, alt != 0});
  const auto k = KeyOf(key);
  if (!k) return 0;
  if (down)
    eng::Input::PushKeyDown(*k);
  else
    eng::Input::PushKeyUp(*k);
  return 1;
}

// A typed character (the page's key event's own text: a layout's letters, not key names).
EMSCRIPTEN_KEEPALIVE void tether_web_text(const char* text) {
  if (text && *text) eng::Input::PushText(text);
}

// The browser's back navigation: the back key, pressed and released.
EMSCRIPTEN_KEEPALIVE void tether_web_back() {
  eng::Input::PushKeyDown(eng::Key::Back);
  eng::Input::PushKeyUp(eng::Key::Back);
}

// The tab hidden or shown: focus lost or back, and the game pauses while hidden.
EMSCRIPTEN_KEEPALIVE void tether_web_visible(int visible) {
  eng::World::Get().NotifyFocus(visible != 0);
  eng::World::Get().NotifyPause(visible == 0);
}

}  // extern "C"
