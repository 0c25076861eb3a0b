// Audio over SDL_mixer: clips as chunks, one-shots on free channels (enough that
// overlapping effects all sound) and sources on reserved channels.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace eng::sdl {

class SdlAudioBackend : public AudioBackend {
 public:
  // The mixer on the default device, or a NullAudioBackend (one info line) when no device opens.
  static std::unique_ptr<AudioBackend> Create();
  ~SdlAudioBackend() override;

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

 private:
  SdlAudioBackend() = default;
  int Channel(int source) const;
  void Reserve(int sources);

  std::vector<Mix_Chunk*> chunks_;
  std::vector<int> sourceChannel_;  // -1: destroyed
  std::vector<int> freeChannels_;   // reserved channels no source holds
  int reserved_ = 0;
  int frequency_ = 44100, channels_ = 2, bytesPerSample_ = 2;
};

}  // namespace eng::sdl
