// F11 and Alt+Enter, read every frame whatever scene or popup is up.
#include "shell/window_keys.h"

#include "engine/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/screen.h"

void WindowKeys::ApplyStored() {
  Instance();
  eng::Screen::SetFullScreen(eng::PrefStore::Instance().GetInt(kKey, 0) == 1);
}

void WindowKeys::Toggle() {
  const bool on = !eng::Screen::fullScreen();
  eng::Screen::SetFullScreen(on);
  eng::PrefStore::Instance().SetInt(kKey, on ? 1 : 0);
}

void WindowKeys::Update() {
  using eng::Input;
  if (Input::GetKeyDown(eng::Key::F11)) {
    Input::Consume(eng::Key::F11);
    Toggle();
  }
  // Alt+Enter is the window's, never a button's or the board's.
  if (Input::GetKeyDown(eng::Key::Enter) && Input::modifiers().alt) {
    Input::Consume(eng::Key::Enter);
    Toggle();
  }
}
