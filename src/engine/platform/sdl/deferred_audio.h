// Stands in for the audio backend until the device is open, so start-up never waits
// for the sound system: clips and sources are recorded, then handed over on Attach.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio.h"

namespace eng::sdl {

// Length in seconds of a PCM WAV file from its header, or nullopt when it is not one.
std::optional<float> WavLength(const std::filesystem::path& file);
// Length in seconds of an Ogg Vorbis file from its first and last pages, without decoding.
std::optional<float> OggLength(const std::filesystem::path& file);
// Either of the two, by the file's first bytes.
std::optional<float> ClipLength(const std::filesystem::path& file);

class DeferredAudioBackend : public AudioBackend {
 public:
  // Loads every recorded clip into `real`, recreates the sources and restarts the
  // ones that are playing (paused ones come back paused). One-shots before this are dropped.
  void Attach(std::unique_ptr<AudioBackend> real);
  AudioBackend* attached() const { return real_.get(); }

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
  struct Clip {
    std::filesystem::path file;
    int real = -1;
  };
  struct Source {
    bool alive = true;
    int real = -1;
    int clip = -1;
    bool loop = false, playing = false, paused = false;
    float volume = 1.f;
  };
  Source* Find(int source);
  int RealClip(int clip) const;

  std::unique_ptr<AudioBackend> real_;
  std::vector<Clip> clips_;
  std::vector<Source> sources_;
};

}  // namespace eng::sdl
