// Audio on SDL's own device: a small mixer in its callback. One-shots take free channels
// (enough that overlapping effects all sound), sources reserved ones. Clips are Ogg Vorbis
// (libvorbisfile) or WAV, turned into the device's format as SDL_mixer turned them (SDL's audio
// stream, SDL's converter for WAV) and added channel by channel with SDL_MixAudioFormat at the
// channel's volume, as SDL_mixer added them: the same samples out. A short clip is decoded
// whole when it first plays; a long one (the music) is decoded as it plays, a piece a callback.
#pragma once

#include <memory>
#include <string>

#include "engine/audio.h"

namespace eng::sdl {

class SdlAudioBackend : public AudioBackend {
 public:
  // The mixer on the default device, or a NullAudioBackend (one info line) when no device opens.
  static std::unique_ptr<AudioBackend> Create();
  // The device opened as Create opens it; null with the reason in *why. Unless `running`, the
  // device stays paused and nothing mixes but Mix (tests).
  static std::unique_ptr<SdlAudioBackend> Open(std::string* why, bool running = true);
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

  // What the device's callback does: `len` bytes of the device's format into `stream`.
  void Mix(unsigned char* stream, int len);
  // The device's rate, channels and bytes a sample.
  int frequency() const;
  int channels() const;
  int bytesPerSample() const;
  // Clips longer than this are decoded as they play.
  static constexpr float kStreamedAbove = 8.f;

  struct Impl;

 private:
  explicit SdlAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::sdl
