// Scene fades and the busy indicator on their own persistent canvas.
#include "shell/indicator.h"

#include <cmath>

#include "engine/scene.h"
#include "engine/tween/tw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"

namespace {
// The fade and the dim backdrop reach past the reference canvas so letterboxed windows stay covered.
void StretchPastEdges(eng::Object* o) {
  o->transform().StretchToParent();
  o->transform().SetOffsetMin({-1200, -1200});
  o->transform().SetOffsetMax({1200, 1200});
}
}  // namespace

void Indicator::Awake() {
  VxSingleton<Indicator>::Awake();
  Hide();
}

// A camera would be handed to the canvas here; our canvases draw in world units and need none.
void Indicator::OnEnable() {}

void Indicator::Show(bool black) {
  if (!indicator) return;
  indicator->SetActive(true);
  if (imgBlack) {
    imgBlack->SetEnabled(black);
    imgBlack->color = eng::Color(0, 0, 0, 50.f / 255.f);
  }
}

void Indicator::Hide() {
  if (indicator) indicator->SetActive(false);
}

bool Indicator::IsActive() const { return indicator && indicator->activeSelf(); }

// The fade's waits, made outside the routine: a lambda in a routine's frame trips a unity build's
// linkage warning.
std::function<bool()> Indicator::TweenDone(eng::Tween tween) {
  return [tween] { return !tween.IsActive(); };
}
std::function<bool()> Indicator::SceneLoaded() {
  return [] { return !eng::SceneManager::loadPending(); };
}

void Indicator::FadeScene(const std::string& sceneName) { StartRoutine(_fadeScene(sceneName)); }

eng::Routine Indicator::_fadeScene(std::string sceneName) {
  if (!imgFade) {
    eng::SceneManager::LoadScene(sceneName);
    co_return;
  }
  imgFade->object()->SetActive(true);
  imgFade->color = eng::Color(0, 0, 0, 0);
  eng::Tween dark = eng::tw::FadeAlpha(imgFade, 1.f, kFadeSeconds);
  co_await eng::WaitUntil(TweenDone(dark));
  eng::SceneManager::LoadScene(sceneName);
  // The load happens at the start of a frame; the new scene is uncovered only once it stands.
  co_await eng::WaitUntil(SceneLoaded());
  eng::Ref<eng::Object> fade = imgFade->object()->ref();
  eng::tw::FadeAlpha(imgFade, 0.f, kFadeSeconds).OnComplete([fade] {
    if (eng::Object* o = fade.get()) o->SetActive(false);
  });
}

void Indicator::RegisterTemplate() {
  eng::Resources::RegisterTemplate("VxSingleton/Indicator", {"Indicator", [](eng::Object* parent) {
                                     eng::Object* root = eng::CreateCanvas("Indicator", kSortingOrder, parent);
                                     auto* self = root->AddComponent<Indicator>();
                                     self->canvas = root->GetComponent<eng::Canvas>();

                                     eng::Object* busy = eng::CreateUIObject("Busy", root);
                                     busy->transform().StretchToParent();
                                     eng::Object* black = eng::CreateUIObject("Black", busy);
                                     StretchPastEdges(black);
                                     self->imgBlack = black->AddComponent<eng::Image>();
                                     // Eight dots on a ring turning clockwise, each dimmer than the one ahead of it.
                                     eng::Object* spinner = eng::CreateUIObject("Spinner", busy);
                                     spinner->transform().sizeDelta = {160, 160};
                                     for (int i = 0; i < 8; ++i) {
                                       const float a = static_cast<float>(i) * 3.14159265f / 4.f;
                                       eng::Object* dot = eng::CreateUIObject("Dot", spinner);
                                       dot->transform().sizeDelta = glm::vec2(44.f - 3.f * i);
                                       dot->transform().SetAnchoredPosition({-60.f * std::sin(a), 60.f * std::cos(a)});
                                       auto* img = dot->AddComponent<eng::Image>();
                                       img->texture = "Sprites/button_round";
                                       img->color = eng::Color(1, 1, 1, 1.f - 0.11f * i);
                                       img->raycastTarget = false;
                                     }
                                     eng::tw::Rotate(spinner, -360.f, 1.2f)
                                         .SetRelative()
                                         .SetEase(eng::Ease::Linear)
                                         .SetLoops(-1)
                                         .SetUpdate(true);
                                     self->indicator = busy;

                                     eng::Object* fade = eng::CreateUIObject("Fade", root);
                                     StretchPastEdges(fade);
                                     self->imgFade = fade->AddComponent<eng::Image>();
                                     self->imgFade->color = eng::Color(0, 0, 0, 0);
                                     fade->SetActive(false);
                                     // Awake ran before the parts existed: hide the busy indicator now.
                                     self->Hide();
                                     return root;
                                   }});
}
