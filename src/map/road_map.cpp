// Road map entries: line tilt per parity, blind and star total from the saved progress, jumping to a theme.
#include "map/road_map.h"

#include <cmath>
#include <string>

#include "engine/l10n/localization.h"
#include "engine/l10n/localized_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "map/map_ui.h"
#include "map/stage_scene.h"
#include "state/data_controller.h"
#include "state/define.h"
#include "state/game_static.h"
#include "shell/sb_button.h"

// Builds the entries of the road map and reacts to taps on them. Create() lays out one theme and
// ends with PlaceLine(), which needs themeNumber and both images set; Start() then fills in what
// depends on the saved progress. Odd and even themes sit 71 units apart, and 343.2 degrees is 360
// - 16.8, so the line leans the opposite way on every other entry. Taps on a theme or a friend go
// through the StageScene held in Static and do nothing while there is none.
void RoadMapTheme::PlaceLine() {
  const bool odd = themeNumber % 2 == 1;
  const glm::vec2 at{odd ? -164.f : -235.f, 0.f};
  if (imgLine) {
    imgLine->transform().SetAnchoredPosition(at);
    imgLine->transform().SetLocalRotationZ(odd ? 16.8f : 343.2f);
  }
  if (imgPoint) imgPoint->transform().SetAnchoredPosition(at);
}

void RoadMapTheme::Start() {
  if (imgLine)
    for (auto& child : imgLine->object()->children())  // upright in the world, whatever the line's tilt
      child->transform().SetLocalRotationZ(-imgLine->transform().worldRotationZ());
  const int last = DataController::Instance().GetLastClearedStage();
  // Create() leaves the blind inactive, so it only has to be switched on here. Theme 1 compares
  // against 0 and stays open for any last stage from 0 up.
  if (imgBlind && last + 1 < (themeNumber - 1) * Define::STAGE_PER_THEME) imgBlind->object()->SetActive(true);
  _total = 0;
  // With 45 stages per theme, theme 3 runs from 91 to 135. The maximum shown beside the sum is
  // kStarsPerTheme, which has its own 45 and must be kept in step with STAGE_PER_THEME.
  const int first = (themeNumber - 1) * Define::STAGE_PER_THEME + 1;
  for (int s = first; s < first + Define::STAGE_PER_THEME; ++s) _total += DataController::Instance().GetStageStar(s);
  if (txtStarCount)
    if (auto* loc = txtStarCount->object()->GetComponent<eng::LocalizedText>())
      loc->SetTerm("StarCount", {std::to_string(_total), std::to_string(kStarsPerTheme)});
}

void RoadMapTheme::OnClickTheme() {
  StageScene* scene = Static::Instance().stageScene.get();
  if (!scene) return;
  scene->ScrollToStage((themeNumber - 1) * Define::STAGE_PER_THEME + 1, false);
  scene->CloseSideView();
}

// Null is ignored, and a portrait beyond the fifth is neither stored nor moved under the line.
// Slots are 45 apart around the middle of the line's anchor: -90, -45, 0, 45, 90. A portrait that
// no longer exists is skipped but keeps its slot.
void RoadMapTheme::AddPortrait(eng::Object* portrait) {
  if (!portrait) return;
  if (portraitList.size() < kMaxPortraits) {
    if (imgLine) portrait->SetParent(imgLine->object(), true);
    portraitList.push_back(portrait->ref());
  }
  for (size_t i = 0; i < portraitList.size(); ++i)
    if (eng::Object* p = portraitList[i].get())
      p->transform().SetAnchoredPosition({0.f, -90.f + 45.f * static_cast<float>(i)});
}

void RoadMapFriend::OnClick() {
  StageScene* scene = Static::Instance().stageScene.get();
  if (!scene) return;
  scene->ScrollToStage(lastStage, false);
  scene->CloseSideView();
}

RoadMapTheme* RoadMapTheme::Create(eng::Object* parent, int themeNumber, float width) {
  eng::Object* root = eng::CreateUIObject("Theme " + std::to_string(themeNumber), parent);
  root->transform().sizeDelta = {width, kEntryHeight};
  auto* entry = root->AddComponent<RoadMapTheme>();
  entry->themeNumber = themeNumber;

  // The line and dot hang from the entry's right edge; the line runs up to the next entry's dot.
  eng::Object* anchor = eng::CreateUIObject("Road", root);
  anchor->transform().anchorMin = anchor->transform().anchorMax = {1.f, 0.5f};
  anchor->transform().sizeDelta = {0, 0};
  // The diagonal between two dots: 71 across and 235 up give about 245.5.
  const float lineLength = std::sqrt(71.f * 71.f + kEntryHeight * kEntryHeight);
  if (themeNumber < 20) {
    eng::Object* line = eng::CreateUIObject("Line", anchor);
    // The pivot at the bottom end lets PlaceLine() turn the line around its own dot, so the far
    // end swings to the next one.
    line->transform().pivot = {0.5f, 0.f};
    line->transform().sizeDelta = {18.f, lineLength};
    auto* img = line->AddComponent<eng::Image>();
    img->texture = "Sprites/roadmap_line";
    img->type = eng::Image::Type::Tiled;
    img->pixelsPerUnitMultiplier = 1.33f;
    img->color = {1.f, 1.f, 1.f, 0.55f};
    img->raycastTarget = false;
    entry->imgLine = img;
  } else {
    // The last theme has no road onwards; a bare anchor keeps the layout uniform.
    eng::Object* line = eng::CreateUIObject("Line", anchor);
    // imgLine is still set for this entry, so portraits have a parent here as well.
    line->transform().sizeDelta = {0, 0};
    auto* img = line->AddComponent<eng::Image>();
    img->color = eng::Color::Clear();
    img->raycastTarget = false;
    entry->imgLine = img;
  }

  // The medal: the theme's picture in a circle, centred on the dot, tapped to jump there.
  eng::Object* point = eng::CreateUIObject("Point", anchor);
  point->transform().sizeDelta = {150, 150};
  auto* medal = point->AddComponent<eng::Image>();
  medal->texture = "Themes/medal_" + std::to_string(themeNumber);
  entry->imgPoint = medal;
  map_ui::MakeButton(point, [entry] { entry->OnClickTheme(); });
  eng::Object* blind = eng::CreateUIObject("Blind", point);
  blind->transform().StretchToParent();
  auto* blindImage = blind->AddComponent<eng::Image>();
  blindImage->texture = "Sprites/roadmap_blind";
  // The cover does not take the tap, so the medal's button beneath it still answers.
  blindImage->raycastTarget = false;
  blind->SetActive(false);
  entry->imgBlind = blindImage;

  // Name and stars on the side with more room: left of the dot for odd themes, right for even.
  const bool odd = themeNumber % 2 == 1;
  // dotX counts from the left edge, while textX counts from the middle. At a width of 700 an odd
  // theme has its dot at 536 and 446 units for text, centred at -119; that text ends at 104, just
  // short of the medal's edge at 111. An even theme has its dot at 465 and 145 units on the right.
  const float dotX = width + (odd ? -164.f : -235.f);
  const float textW = odd ? dotX - 90.f : width - dotX - 90.f;
  const float textX = odd ? -width * 0.5f + textW * 0.5f + 8.f : width * 0.5f - textW * 0.5f - 8.f;
  eng::Text* name = map_ui::Label(root, "Name", {textX, 26}, {textW, 62}, 28.f, map_ui::kLight,
                                  "Theme" + std::to_string(themeNumber));
  name->alignH = odd ? eng::TextAlignH::Right : eng::TextAlignH::Left;
  name->lineSpacing = 0.9f;
  // Created without a term; Start() sets "StarCount" once the sum is known.
  eng::Text* stars = map_ui::Label(root, "Stars", {textX, -30}, {textW, 40}, 26.f, map_ui::kGold, {},
                                   "Quicksand-Bold");
  stars->alignH = name->alignH;
  entry->txtStarCount = stars;
  entry->PlaceLine();
  return entry;
}
