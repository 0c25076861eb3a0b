// Audio clips and sources over a swappable backend (our mixer on SDL audio on the desktop,
// a recording null backend when headless).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace eng {

struct AudioClip {
  std::string name;
  std::filesystem::path file;
  int id = -1;         // backend handle
  float length = 0.f;  // seconds, when known
};
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Returns the backend's id for the file, or -1 when it cannot be decoded.
  virtual int LoadClip(const std::filesystem::path& file, float* lengthOut) = 0;
  virtual void PlayOneShot(int clip, float volume) = 0;
  // Sources: one voice each, for music and looping sounds.
  virtual int CreateSource() = 0;
  virtual void DestroySource(int source) = 0;
  virtual void Play(int source, int clip, bool loop, float volume) = 0;
  virtual void Stop(int source) = 0;
  virtual void Pause(int source) = 0;
  virtual void Resume(int source) = 0;
  virtual bool IsPlaying(int source) = 0;  // paused counts as not playing
  virtual void SetVolume(int source, float volume) = 0;
};

// What the null backend heard; tests read it.
struct AudioEvent {
  enum class Kind { OneShot, Play, Stop, Pause, Resume, Volume } kind;
  std::string clip;  // clip file stem, when there is one
  float volume = 1.f;
  long long frame = 0;
};

class NullAudioBackend : public AudioBackend {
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

  std::vector<AudioEvent> events;
  std::vector<std::string> clipNames;

 private:
  struct Src {
    bool playing = false, paused = false, alive = true;
  };
  std::vector<Src> sources_;
};

namespace Audio {
// The backend in use; starts as a NullAudioBackend.
AudioBackend& Backend();
void SetBackend(std::unique_ptr<AudioBackend> backend);
// Loads a clip file through the backend; null when it cannot be decoded.
ClipPtr LoadClip(const std::string& name, const std::filesystem::path& file);
}  // namespace Audio

class AudioSource : public Component {
 public:
  ClipPtr clip;
  bool loop = false;
  float volume = 1.f;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  void SetVolume(float v);
  void PlayOneShot(const ClipPtr& clip, float volumeScale = 1.f);
  void OnDestroy() override;

 private:
  int Source() const;
  mutable int source_ = -1;
};

}  // namespace eng
