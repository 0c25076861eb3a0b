// AnimationClip: keyframe tracks and their sampling.
#include "engine/ui/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace eng {

// Holds keyframe tracks and custom samplers, and poses an object from them for a given time. The
// builder methods all feed AddTrack, which stores sorted, non-empty key lists, and Sample relies
// on that when it hands them to Evaluate. Float tracks are widened to vec2 so a single evaluator
// serves every channel. A negative, infinite or NaN duration becomes 0.
AnimationClip::AnimationClip(std::string name, float duration)
    : name_(std::move(name)), duration_(std::isfinite(duration) ? std::max(duration, 0.f) : 0.f) {}

AnimationClip& AnimationClip::AddTrack(Channel channel, std::vector<Keyframe<glm::vec2>> keys, std::string path) {
  // An empty track is dropped here because Evaluate reads front() and back() without checking.
  if (keys.empty()) return *this;
  // The sort is stable, so two keys at the same time keep the caller's order and make a jump: at
  // exactly that time the first one's value shows, just after it the second's.
  std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  tracks_.push_back({channel, std::move(path), std::move(keys)});
  return *this;
}

namespace {
std::vector<Keyframe<glm::vec2>> Widen(std::vector<Keyframe<float>> keys) {
  std::vector<Keyframe<glm::vec2>> out;
  out.reserve(keys.size());
  for (auto& k : keys) out.push_back({k.time, glm::vec2(k.value, 0.f), k.ease});
  return out;
}

// Holds the first value before the first key and the last value after the last key. In between it
// takes the first segment whose end is not before t.
glm::vec2 Evaluate(const std::vector<Keyframe<glm::vec2>>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    if (t > b.time) continue;
    const float span = b.time - a.time;
    // Keys at 0.2 s and 0.6 s sampled at 0.3 s give u = 0.25 before easing. The span test avoids
    // dividing by zero when both keys share a time.
    float u = span > 0 ? (t - a.time) / span : 1.f;
    u = Eased(a.ease, u);
    return a.value + (b.value - a.value) * u;
  }
  return keys.back().value;
}
}  // namespace

AnimationClip& AnimationClip::AnchoredPosition(std::vector<Keyframe<glm::vec2>> keys, std::string path) {
  return AddTrack(Channel::Position, std::move(keys), std::move(path));
}
AnimationClip& AnimationClip::Scale(std::vector<Keyframe<glm::vec2>> keys, std::string path) {
  return AddTrack(Channel::Scale, std::move(keys), std::move(path));
}
AnimationClip& AnimationClip::Rotation(std::vector<Keyframe<float>> keys, std::string path) {
  return AddTrack(Channel::Rotation, Widen(std::move(keys)), std::move(path));
}
AnimationClip& AnimationClip::Alpha(std::vector<Keyframe<float>> keys, std::string path) {
  return AddTrack(Channel::Alpha, Widen(std::move(keys)), std::move(path));
}
AnimationClip& AnimationClip::Custom(Sampler sampler) {
  // Calling an empty std::function throws, so an empty sampler is never stored.
  if (sampler) samplers_.push_back(std::move(sampler));
  return *this;
}
AnimationClip& AnimationClip::OnStart(Starter starter) {
  starter_ = std::move(starter);
  return *this;
}
AnimationClip& AnimationClip::Looping(bool loop) {
  loop_ = loop;
  return *this;
}

// Tracks apply in the order they were added, so of two on the same channel and target the later
// one wins. Paths are looked up on each call rather than cached.
void AnimationClip::Sample(Object& root, float time) const {
  for (const Track& track : tracks_) {
    Object* target = track.path.empty() ? &root : root.Find(track.path);
    if (!target) continue;
    const glm::vec2 v = Evaluate(track.keys, time);
    Transform& t = target->transform();
    switch (track.channel) {
      case Channel::Position:
        t.SetAnchoredPosition(v);
        break;
      case Channel::Scale:
        t.localScale = {v.x, v.y, t.localScale.z};
        break;
      case Channel::Rotation:
        t.SetLocalRotationZ(v.x);
        break;
      case Channel::Alpha:
        // A CanvasGroup takes precedence, and the Graphic's own colour is then left alone.
        if (auto* group = target->GetComponent<CanvasGroup>())
          group->alpha = v.x;
        else if (auto* g = target->GetComponent<Graphic>())
          g->color = g->color.WithAlpha(v.x);
        break;
    }
  }
  // Samplers run after the tracks, so they can override what a track has just set.
  for (const Sampler& s : samplers_) s(root, time);
}

}  // namespace eng
