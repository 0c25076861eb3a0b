// The stage strip's page geometry and the slot layout of the 30 stage buttons of a page; the "Game"
// scene's theme scroll carries the same layout as the stage map, so both scroll to a stage alike.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/object.h"

// Page geometry of the strip, in the strip's local units.
struct StageStrip {
  static constexpr float kPageWidth = 1750.f;
  static constexpr int kButtonsPerPage = 30;
  static constexpr int kPages = 30;
  static constexpr float kWidth = kPageWidth * kPages;  // 52500
};

// The 30 slot positions of a page, relative to the page's middle.
class StageButtonPosition : public eng::Component {
 public:
  std::array<glm::vec2, StageStrip::kButtonsPerPage> newPos = DefaultLayout();
  // Six columns of five that wind down and up in turn, each bowed a little, so the stages
  // read as one road from the top left to the top right and on into the next page.
  static std::array<glm::vec2, StageStrip::kButtonsPerPage> DefaultLayout();
};
