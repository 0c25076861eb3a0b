// A named animation built in code: keyframe tracks on the animated object or its children.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/tween/ease.h"

namespace eng {

template <class T>
struct Keyframe {
  float time = 0;  // seconds from the start of the state
  T value{};
  Ease ease = Ease::Linear;  // shapes the segment from this key to the next
};

class AnimationClip {
 public:
  // Runs when the state starts; may start tweens or routines. The returned
  // function (may be empty) is called if the state is cut short by another Play().
  using Starter = std::function<std::function<void()>(Object& root)>;
  using Sampler = std::function<void(Object& root, float time)>;

  AnimationClip(std::string name, float duration);

  // `path` names a descendant ("Panel/Title"); empty animates the animator's object.
  AnimationClip& AnchoredPosition(std::vector<Keyframe<glm::vec2>> keys, std::string path = {});
  AnimationClip& Scale(std::vector<Keyframe<glm::vec2>> keys, std::string path = {});
  AnimationClip& Rotation(std::vector<Keyframe<float>> keys, std::string path = {});  // degrees about z
  // A CanvasGroup's alpha when the target has one, else its Graphic's colour alpha.
  AnimationClip& Alpha(std::vector<Keyframe<float>> keys, std::string path = {});
  AnimationClip& Custom(Sampler sampler);
  AnimationClip& OnStart(Starter starter);
  AnimationClip& Looping(bool loop = true);

  const std::string& name() const { return name_; }
  float duration() const { return duration_; }
  bool loop() const { return loop_; }
  const Starter& starter() const { return starter_; }

  // Applies every track at `time` seconds. Missing targets are skipped.
  void Sample(Object& root, float time) const;

 private:
  enum class Channel { Position, Scale, Rotation, Alpha };
  struct Track {
    Channel channel;
    std::string path;
    std::vector<Keyframe<glm::vec2>> keys;  // floats use x
  };
  AnimationClip& AddTrack(Channel channel, std::vector<Keyframe<glm::vec2>> keys, std::string path);

  std::string name_;
  float duration_;
  bool loop_ = false;
  std::vector<Track> tracks_;
  std::vector<Sampler> samplers_;
  Starter starter_;
};

}  // namespace eng
