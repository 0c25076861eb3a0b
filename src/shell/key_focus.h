// Keyboard play of popups and menus: one control at a time has the focus and, once the keyboard is in
// use, wears a ring; Tab (Shift+Tab back) and the arrows move it, Enter and Space press it. The top
// popup holds the keys; with no popup open, the scene's menu scope does (the title, the map); in play,
// with no popup, the keys belong to the board. Escape stays the back key, routed by the scenes.
#pragma once

#include <utility>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "registry/vx_singleton.h"

class KeyFocus : public VxSingleton<KeyFocus> {
 public:
  // The ring is this much bigger than its control on every side, in canvas units.
  static constexpr float kRingMargin = 14.f;

  // The scene's own controls take the keys while no popup is open; nullptr gives them back to the
  // board. Cleared by itself when the object goes. With `tabOnly` the scene keeps its own keys (the
  // map's strip) until Tab gives a control the focus; an arrow with no control further that way, or
  // Escape, hands the keys back.
  static void SetSceneScope(eng::Object* root, bool tabOnly = false);
  // The control a scope (a popup's root or the scene scope) starts on. Unset: the widest control, the
  // first of those in reading order (a popup's main action, not its close button).
  static void SetDefault(eng::Object* scope, eng::Object* control);
  // Moves the focus to a control of the top scope (a control that became the natural next, say).
  static void Focus(eng::Object* control);

  // The scope the keys go to now (the top popup, else the scene scope, else none), and its focus.
  eng::Object* ActiveScope() const;
  eng::Object* focused() const { return focus_.get(); }
  bool ringShown() const { return ring_.get() && ring_->activeSelf(); }

  // The controls of a scope a player can reach now, in reading order: active, enabled, interactable
  // and the topmost thing under their own centre.
  static std::vector<eng::Object*> Controls(eng::Object* scope);
  // Presses a control as a tap would: down, up and click to its handlers.
  static void Press(eng::Object* control);

  void Update() override;
  void LateUpdate() override;

 private:
  struct Remembered {
    eng::Ref<eng::Object> scope, control;
  };
  eng::Object* DefaultFor(eng::Object* scope, const std::vector<eng::Object*>& controls) const;
  void SetFocus(eng::Object* control);
  void Move(const std::vector<eng::Object*>& controls, eng::Key key, bool back);
  void PlaceRing();

  static inline eng::Ref<eng::Object> sceneScope_;
  static inline bool tabOnly_ = false;
  static inline std::vector<Remembered> defaults_;
  eng::Ref<eng::Object> scope_, focus_, ring_;
  std::vector<Remembered> kept_;  // the focus each scope below the top had, for its return
  bool keyboard_ = false;         // a key moved or pressed since the last pointer press
  bool autoFocus_ = false;        // the focus is the scope's default, not a player's move: it follows
                                  // the scope while it settles (a popup sliding in)
};
