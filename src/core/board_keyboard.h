// Keyboard play: a cursor cell moved by the arrow keys; picking up, drawing and putting down are the
// board's own commands on cell indices, the ones a drag becomes, so a keyed gesture plays as a drag.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/input.h"
#include "engine/object.h"

namespace eng {
class Image;
}
class Board;

class BoardKeyboard : public eng::Component {
 public:
  // The play scene's actions for H and R; the board has no say over hints and restarts.
  std::function<void()> onHint;
  std::function<void()> onRestart;
  // True while something covers the board (a popup): keys then leave it alone.
  std::function<bool()> blocked;
  // The cursor highlight, a child of the board (the board template makes it).
  eng::Image* cursor = nullptr;

  // One key press. True when the board used it; Back is used only to put down what is carried,
  // so the scene treats an unused Back as its own back key.
  bool OnKey(eng::Key key, eng::Modifiers mods = {});

  int32_t cursorCell() const { return cursor_; }
  bool cursorShown() const { return shown_; }
  bool carrying() const;

  void Start() override;
  // Reads the keys other than Back (the scenes route Back on release) and hides the cursor
  // when the pointer is used.
  void Update() override;

 private:
  Board* board() const;
  void Move(int32_t dRow, int32_t dColumn);
  void Zoom(eng::Key key);
  void PickUp();
  void PutDown();
  void Place();

  int32_t cursor_ = -1;
  int32_t carriedPair_ = 0;
  bool shown_ = false;
};
