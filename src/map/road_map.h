// The road map of the side view: one entry per theme on a zig-zag line, and friend markers.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class RoadMapTheme : public eng::Component {
 public:
  static constexpr int kStarsPerTheme = 45 * 3;
  static constexpr float kEntryHeight = 235.f;  // 71 units of zig-zag over this height makes the 16.8 degree tilt
  static constexpr int kMaxPortraits = 5;

  int themeNumber = 1;
  eng::Text* txtStarCount = nullptr;
  eng::Image* imgBlind = nullptr;
  eng::Image* imgLine = nullptr;
  eng::Image* imgPoint = nullptr;
  std::vector<eng::Ref<eng::Object>> portraitList;

  // Sets the line and dot for an odd or even entry (what creating the entry does).
  void PlaceLine();
  void OnClickTheme();
  void AddPortrait(eng::Object* portrait);
  int StarTotal() const { return _total; }

  void Start() override;

  // One entry of `themeNumber`, laid out in a rectangle kEntryHeight tall and `width` wide.
  static RoadMapTheme* Create(eng::Object* parent, int themeNumber, float width);

 private:
  int _total = 0;
};

class RoadMapFriend : public eng::Component {
 public:
  int lastStage = 1;
  eng::Object* socialPicture = nullptr;  // the player's picture, when a picture loader is attached
  void OnClick();
};
