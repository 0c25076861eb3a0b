// Animator: state playback and end events.
#include "engine/ui/animator.h"

namespace eng {

void Animator::AddState(AnimationClip clip, std::function<void()> onEnd) {
  states_.push_back({std::move(clip), std::move(onEnd)});
}
bool Animator::HasState(std::string_view) const { return false; }
void Animator::SetStateEnd(std::string_view, std::function<void()>) {}
bool Animator::Play(std::string_view) { return false; }
void Animator::Stop() {}
void Animator::Start() {}
void Animator::Update() {}
void Animator::OnDestroy() {}

}  // namespace eng
