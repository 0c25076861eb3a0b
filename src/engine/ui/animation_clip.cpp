// AnimationClip: keyframe tracks and their sampling.
#include "engine/ui/animation_clip.h"

namespace eng {

AnimationClip::AnimationClip(std::string name, float duration) : name_(std::move(name)), duration_(duration) {}
AnimationClip& AnimationClip::AddTrack(Channel, std::vector<Key<glm::vec2>>, std::string) { return *this; }
AnimationClip& AnimationClip::AnchoredPosition(std::vector<Key<glm::vec2>>, std::string) { return *this; }
AnimationClip& AnimationClip::Scale(std::vector<Key<glm::vec2>>, std::string) { return *this; }
AnimationClip& AnimationClip::Rotation(std::vector<Key<float>>, std::string) { return *this; }
AnimationClip& AnimationClip::Alpha(std::vector<Key<float>>, std::string) { return *this; }
AnimationClip& AnimationClip::Custom(Sampler) { return *this; }
AnimationClip& AnimationClip::OnStart(Starter) { return *this; }
AnimationClip& AnimationClip::Looping(bool loop) {
  loop_ = loop;
  return *this;
}
void AnimationClip::Sample(Object&, float) const {}

}  // namespace eng
