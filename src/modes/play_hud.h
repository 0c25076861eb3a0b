// What the two play scenes share around their board: the hint button and its read-out, the
// idle highlight, the lift above the banner and the menu offered without a settings popup.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include <glm/glm.hpp>

#include "engine/color.h"

class Board;
namespace eng {
class Button;
class Object;
class Text;
}  // namespace eng

namespace play_hud {

struct HintButton {
  eng::Button* button = nullptr;
  eng::Text* count = nullptr;
  eng::Object* badge = nullptr;  // the disc behind the count, shown with it
  eng::Text* freeText = nullptr;
};

// With no hint left, `showHintPopup`; else a hint on the board (null: none), paid for when it
// showed. The button punches either way, from a clean scale.
void UseHint(Board* board, const HintButton& hint, const std::function<void()>& showHintPopup);
// The undo button of both play scenes: a round button like the others in the bottom row, between
// menu and hint. Pressing it takes back the board's last change.
eng::Button* MakeUndoButton(eng::Object* parent, float diameter, glm::vec2 pos, eng::Color color,
                            std::function<void()> onClick);
// Dims the button and stops it taking presses while the board has nothing to undo (none, or a
// cleared stage). Cheap to call every frame: it changes the button only when the state changes.
void RefreshUndo(eng::Button* undo, const Board* board);
// The count, or the free label when it is 0 or less.
void SetHintCount(const HintButton& hint, int32_t value);
// Keyboard play: H and R call the scene's hint and restart; the keys rest while a popup or a
// full-screen ad is open.
void BindKeys(Board* board, std::function<void()> hint, std::function<void()> restart);
// The back key goes to the board first: it puts down a path carried by keyboard. True when used.
bool RouteBackToBoard(Board* board);
// The clock and the idle highlight wait while anything covers the board (a popup, a full-screen ad)
// and while the window has no focus: time the player cannot play is not play time.
bool ClockPaused(bool windowFocused);
void SetHighlight(eng::Object* highlighter, eng::Object* light, bool on);
// Ends the objects' rectangles above the banner: its height in `adsPivot`'s local units becomes their
// bottom offset (none when the banner is off or sits in a letterbox bar), their top offset 0.
void LiftAboveBanner(eng::Object* adsPivot, std::initializer_list<eng::Object*> objects);
// The menu when no settings popup is installed: restart, and the way to the map.
void ShowFallbackMenu(eng::Object* uiPopup, const std::string& content, std::function<void()> restart,
                      std::function<void()> exitToMap);

}  // namespace play_hud
