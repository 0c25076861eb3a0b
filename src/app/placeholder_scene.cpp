// The placeholder scene, built from UI images and texts.
#include "placeholder_scene.h"

#include <string>

#include "engine/input.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace app {

namespace {

using eng::Color;

// Moves its object to the latest pointer position.
class FollowPointer : public eng::Component {
 public:
  // Of several events in one frame only the last counts, and in a frame without events the object
  // stays where it was.
  void Update() override {
    const auto& events = eng::Input::framePointerEvents();
    if (events.empty()) return;
    glm::vec2 world = eng::Screen::ScreenToWorld(events.back().screen);
    transform().SetPosition({world.x, world.y, 0.f});
  }
};

eng::Text* AddText(eng::Object* parent, const std::string& text, const std::string& font, float size, glm::vec2 pos,
                   glm::vec2 box, Color color) {
  eng::Object* o = eng::CreateUIObject("Text", parent);
  o->transform().SetAnchoredPosition(pos);
  o->transform().sizeDelta = box;
  auto* t = o->AddComponent<eng::Text>();
  t->text = text;
  t->font = font;
  t->fontSize = size;
  t->color = color;
  return t;
}

eng::Image* AddImage(eng::Object* parent, const std::string& texture, glm::vec2 pos, glm::vec2 size, Color color) {
  // An empty texture name stands for a plain block filled with the colour, so the object needs a
  // name of its own.
  eng::Object* o = eng::CreateUIObject(texture.empty() ? "Block" : texture, parent);
  o->transform().SetAnchoredPosition(pos);
  o->transform().sizeDelta = size;
  auto* img = o->AddComponent<eng::Image>();
  img->texture = texture;
  img->color = color;
  img->preserveAspect = true;
  return img;
}

void Build() {
  eng::Object* canvas = eng::CreateCanvas("Canvas");
  const Color ink = Color::FromRgba8(235, 240, 250);
  AddImage(canvas, "", {0, 0}, {1080, 1920}, Color::FromRgba8(18, 24, 44));
  AddText(canvas, "Tether", "Quicksand-Bold", 150, {0, 760}, {1000, 200}, ink);
  AddText(canvas, "The desktop front end is drawing; the game is not hooked up yet.", "Quicksand-Light", 46,
          {0, 600}, {900, 140}, ink);

  auto sprites = eng::Resources::ListFolder("Sprites", {".png"});
  const Color palette[] = {Color::FromRgba8(231, 76, 60), Color::FromRgba8(46, 204, 113),
                           Color::FromRgba8(52, 152, 219), Color::FromRgba8(241, 196, 15),
                           Color::FromRgba8(155, 89, 182), Color::FromRgba8(230, 126, 34)};
  for (int i = 0; i < 9; ++i) {
    // Column is i % 3 and row is i / 3: cell 5 is column 2, row 1, which gives x = 300 and y = 40.
    glm::vec2 pos{-300.f + 300.f * (i % 3), 300.f - 260.f * (i / 3)};
    // With fewer than nine sprites the remaining cells become coloured blocks, so the grid is full
    // even when the folder is empty.
    if (i < static_cast<int>(sprites.size())) {
      AddImage(canvas, "Sprites/" + sprites[i].first, pos, {200, 200}, Color::White());
      // The label's centre lies 125 below the picture's. It spans 105 to 145 below, clear of the
      // picture's edge at 100 and of the next row, which begins at 160.
      AddText(canvas, sprites[i].first, "Quicksand-Light", 28, pos - glm::vec2(0, 125), {280, 40}, ink);
    } else {
      // Six colours serve nine cells, so cells 6 to 8 repeat the first three.
      AddImage(canvas, "", pos, {200, 200}, palette[i % 6]);
    }
  }
  if (sprites.empty())
    AddText(canvas, "(no sprites generated yet)", "Quicksand-Light", 34, {0, -470}, {900, 60}, ink);
  const char* samples[] = {"Привет, мир", "안녕하세요 · こんにちは · 你好", "สวัสดีครับ", "مرحبا بالعالم 123"};
  // The centres run from -560 down to -830 in steps of 90, leaving 10 units between boxes 80 high.
  for (int i = 0; i < 4; ++i) AddText(canvas, samples[i], "Quicksand-Bold", 54, {0, -560.f - 90.f * i}, {1000, 80}, ink);

  eng::Image* dot = AddImage(canvas, "", {0, 0}, {36, 36}, Color::FromRgba8(255, 255, 255, 200));
  // The dot sits right under the pointer and would otherwise catch the hits itself.
  dot->raycastTarget = false;
  dot->object()->AddComponent<FollowPointer>();
}

}  // namespace

// Only stores the builder under its name; the objects are made when the scene is loaded, so this
// has to be called first.
void RegisterPlaceholderScene() { eng::SceneManager::Register(kPlaceholderScene, Build); }

}  // namespace app
