// Plays named animation states on its object ("Popup Open", "Popup Close").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/animation_clip.h"
#include "engine/ui/signal.h"

namespace eng {

// A state plays its clip for its duration and then ends: the state's own end
// callback runs first, then onStateEnd with the state's name. The last pose
// stays; currentState keeps the name; IsPlaying turns false. Looping states
// never end. Callbacks may Play() another state or destroy the object.
class Animator : public Component {
 public:
  void AddState(AnimationClip clip, std::function<void()> onEnd = {});
  bool HasState(std::string_view name) const;
  // Replaces the end callback of a state (unknown names are an error).
  void SetStateEnd(std::string_view name, std::function<void()> onEnd);

  // Starts a state from its beginning (its first pose is applied at once).
  // Unknown names log an error and leave the current state playing.
  bool Play(std::string_view name);
  // Freezes where it is; no end event.
  void Stop();

  const std::string& currentState() const { return current_; }
  bool IsPlaying() const { return playing_; }
  bool IsPlaying(std::string_view name) const { return playing_ && current_ == name; }
  float stateTime() const { return time_; }

  float speed = 1.f;
  bool useUnscaledTime = false;
  std::string defaultState;  // played at Start when nothing has been played yet
  Signal<const std::string&> onStateEnd;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct State {
    AnimationClip clip;
    std::function<void()> onEnd;
  };
  State* Find(std::string_view name);
  const State* Find(std::string_view name) const;
  void Advance(float dt);
  void CancelStarter();

  std::vector<State> states_;
  std::string current_;
  bool playing_ = false;
  float time_ = 0.f;
  std::function<void()> cancel_;
  unsigned playSerial_ = 0;
};

}  // namespace eng
