// Background music: one looping source, kept playing across scene changes.
#pragma once

#include "engine/audio.h"
#include "registry/vx_singleton.h"

class MusicManager : public VxSingleton<MusicManager> {
 public:
  eng::AudioSource* audioSource = nullptr;

  void Play();
  void Stop();
  void Pause();
  void Resume();
  void SetVolumn(int value);

  // The "VxSingleton/MusicManager" template: a looping source with "Sounds/Music/Theme".
  static void RegisterTemplate();
};
