// Sprite catalogue table; sizes here are the ones docs/art.md documents and the tests check.
#include "sprites.h"

namespace artgen {

// Builds one table that ties each sprite name to its pixel size, its tintable flag and the
// function that draws it, and hands out a const reference to it. Callers walk the rows and call
// draw to get the picture, so a Draw function joins the catalogue by getting a row here. The size
// in a row is a separate copy of the one the Draw function gives its Image: digit_0 says 72 x 104
// and DrawDigit makes a 72 x 104 canvas, so change both together.
const std::vector<SpriteSpec>& SpriteCatalog() {
  // Built once, on the first call, and kept until the program exits, so references to it stay
  // valid. The digit rows use lambdas without captures because draw is a plain function pointer
  // that takes no argument.
  static const std::vector<SpriteSpec> kSprites{
      {"road_segment", 160, 200, true, DrawRoadSegment},
      {"road_segment_capped", 160, 270, true, DrawRoadSegmentCapped},
      {"road_center", 160, 160, true, DrawRoadCenter},
      {"road_corner", 288, 288, true, DrawRoadCorner},
      {"point", 360, 360, true, DrawPoint},
      {"pivot", 80, 80, true, DrawPivot},
      {"touch_effect", 256, 256, true, DrawTouchEffect},
      {"cell_bg", 400, 400, false, DrawCellBg},
      {"board_frame", 208, 208, false, DrawBoardFrame},
      {"warning", 240, 240, false, DrawWarning},
      {"finger", 256, 256, false, DrawFinger},
      {"particle_glow", 128, 128, true, DrawParticleGlow},
      {"particle_spark", 128, 128, true, DrawParticleSpark},
      {"particle_ring", 128, 128, true, DrawParticleRing},
      {"particle_star", 128, 128, true, DrawParticleStar},
      {"star_full", 192, 192, false, DrawStarFull},
      {"star_empty", 192, 192, false, DrawStarEmpty},
      {"lock", 128, 128, true, DrawLock},
      {"button_round", 192, 192, true, DrawButtonRound},
      {"button_pill", 256, 128, true, DrawButtonPill},
      {"panel", 256, 256, false, DrawPanel},
      {"icon_hint", 128, 128, true, DrawIconHint},
      {"icon_restart", 128, 128, true, DrawIconRestart},
      {"icon_menu", 128, 128, true, DrawIconMenu},
      {"icon_back", 128, 128, true, DrawIconBack},
      {"icon_music", 128, 128, true, DrawIconMusic},
      {"icon_sound", 128, 128, true, DrawIconSound},
      {"icon_close", 128, 128, true, DrawIconClose},
      {"icon_play", 128, 128, true, DrawIconPlay},
      {"digit_0", 72, 104, true, [] { return DrawDigit(0); }},
      {"digit_1", 72, 104, true, [] { return DrawDigit(1); }},
      {"digit_2", 72, 104, true, [] { return DrawDigit(2); }},
      {"digit_3", 72, 104, true, [] { return DrawDigit(3); }},
      {"digit_4", 72, 104, true, [] { return DrawDigit(4); }},
      {"digit_5", 72, 104, true, [] { return DrawDigit(5); }},
      {"digit_6", 72, 104, true, [] { return DrawDigit(6); }},
      {"digit_7", 72, 104, true, [] { return DrawDigit(7); }},
      {"digit_8", 72, 104, true, [] { return DrawDigit(8); }},
      {"digit_9", 72, 104, true, [] { return DrawDigit(9); }},
  };
  return kSprites;
}

}  // namespace artgen
