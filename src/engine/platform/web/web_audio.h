// Sound through Web Audio (web/tether.js: tetherAudio). Browsers keep audio locked until the
// first touch or key; the page unlocks it then, and what was asked before simply is not heard.
#pragma once

#include "engine/audio.h"

namespace eng::web {

class WebAudioBackend : public AudioBackend {
 public:
  int LoadClip(const std::filesystem::path& file, float* lengthOut) override;
  void PlayOneShot(int clip, float volume) override;
  int CreateSource() override;
  void DestroySource(int source) override;
  void Play(int source, int clip, bool loop, float volume) override;
  void Stop(int source) override;
  void Pause(int source) override;
  void Resume(int source) override;
  bool IsPlaying(int source) override;
  void SetVolume(int source, float volume) override;
};

}  // namespace eng::web
