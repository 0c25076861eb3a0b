// The sprite catalogue: every sprite artgen writes, its pixel size and whether it is tintable.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace artgen {

// Sprites are drawn at 2 px per layout unit (a cell is 200 x 200 units).
constexpr float kPxPerUnit = 2.0f;

struct SpriteSpec {
  std::string name;
  int width = 0, height = 0;  // pixels
  bool tintable = false;      // white on transparent; the game multiplies by a colour
  Image (*draw)();
};

const std::vector<SpriteSpec>& SpriteCatalog();

// Road pieces, end point, pivot (sprites_road.cpp).
Image DrawRoadSegment();
Image DrawRoadSegmentCapped();
Image DrawRoadSegmentLong();
Image DrawRoadCenter();
Image DrawRoadCorner();
Image DrawPoint();
Image DrawPivot();
// Board pieces (sprites_board.cpp).
Image DrawCellBg();
Image DrawKeyCursor();
Image DrawBoardFrame();
Image DrawWarning();
// Effects (sprites_fx.cpp).
Image DrawTouchEffect();
Image DrawParticleGlow();
Image DrawParticleSpark();
Image DrawParticleRing();
Image DrawParticleStar();
// Tutorial hand (sprites_finger.cpp).
Image DrawFinger();
// UI (sprites_ui.cpp).
Image DrawStarFull();
Image DrawStarEmpty();
Image DrawButtonRound();
Image DrawButtonPill();
Image DrawPanel();
// Icons (sprites_icons.cpp).
Image DrawLock();
Image DrawIconHint();
Image DrawIconRestart();
Image DrawIconMenu();
Image DrawIconUndo();
Image DrawIconBack();
Image DrawIconMusic();
Image DrawIconSound();
Image DrawIconClose();
Image DrawIconPlay();
Image DrawAppIcon();
// Pair symbol 0..15 (see sprites_symbols.cpp).
Image DrawSymbol(int index);
// Stage map (sprites_map.cpp).
Image DrawStageCircle();
Image DrawStageGlow();
Image DrawStageLocked();
Image DrawStars1();
Image DrawStars2();
Image DrawStars3();
Image DrawSwitchKnob();
Image DrawRoadmapPoint();
Image DrawRoadmapLine();
Image DrawRoadmapBlind();
Image DrawIconMap();
Image DrawIconBlackhole();
Image DrawIconLike();
Image DrawIconTrophy();
Image DrawIconRecords();
Image DrawIconGlobe();
Image DrawIconGift();
Image DrawIconVideo();
Image DrawIconCalendar();
Image DrawIconCode();
Image DrawIconEdit();
Image DrawIconShare();
// Digits 0-9 (sprites_digits.cpp).
Image DrawDigit(int d);

}  // namespace artgen
