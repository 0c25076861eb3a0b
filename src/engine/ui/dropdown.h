// A control showing one of several text options; a click opens the list, a pick or an outside click closes it.
#pragma once

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/ref.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/signal.h"

namespace eng {

class Text;

// The list opens below the control on an overlay canvas above everything (with a
// full-screen blocker that closes it on an outside click). A list taller than
// maxListHeight scrolls. The control's own object is the click area: it gets a
// plain Image when it has no Graphic by the time the Dropdown is added.
class Dropdown : public Component, public PointerClickHandler {
 public:
  Signal<int> onValueChanged;
  bool interactable = true;

  // Shows the chosen option (default: a Text child created on Awake when none is set).
  Ref<Text> captionText;

  // Look of the list.
  std::string font = "Quicksand-Bold";
  float fontSize = 40.f;
  Color textColor{0.1f, 0.1f, 0.1f, 1.f};
  Color listColor = Color::White();
  Color itemColor = Color::White();
  Color selectedItemColor{0.85f, 0.9f, 1.f, 1.f};
  Color keyItemColor{0.62f, 0.76f, 1.f, 1.f};  // the option the arrow keys are on
  std::string listTexture;  // optional background picture
  float itemHeight = 80.f;
  float maxListHeight = 640.f;

  const std::vector<std::string>& options() const { return options_; }
  void SetOptions(std::vector<std::string> options);
  void AddOption(std::string option);
  void ClearOptions();

  int value() const { return value_; }
  // Out-of-range values are refused with an error; the value stays.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);

  void Show();
  void Hide();
  bool isShown() const { return static_cast<bool>(overlay_); }
  // While a list is open it has the keys: Up/Down (and Home/End) move, Enter/Space pick, Back closes.
  static bool AnyShown();
  // Closes every open list; true when there was one (Back closes the list before its popup).
  static bool HideAll();
  int keyIndex() const { return keyIndex_; }
  // The open list's item objects (tests, custom looks); empty when closed.
  Object* listObject() const { return list_.get(); }
  Object* ItemObject(int index) const;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerClick(PointerEventData& e) override;
  void Update() override;

 private:
  void RefreshShownValue();
  void Pick(int index);
  void MoveKey(int index);
  int keyIndex_ = -1;
  static inline std::vector<Ref<Dropdown>> shown_;  // refs: a list whose world went counts no more
  bool CanInteract() const;
  std::vector<std::string> options_;
  int value_ = 0;
  Ref<Object> overlay_;
  Ref<Object> list_;
  std::vector<Ref<Object>> items_;
};

}  // namespace eng
