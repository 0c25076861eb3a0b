// Sound effects by name, optionally delayed, overlapping freely; honours the sound switch.
#pragma once

#include <map>
#include <string>

#include "engine/audio.h"
#include "registry/vx_singleton.h"

class SFXManager : public VxSingleton<SFXManager> {
 public:
  eng::AudioSource* audioSource = nullptr;
  std::map<std::string, eng::ClipPtr> audioClips;

  void PlayEffect(const std::string& name, float delay);
  void PlayButtonEffect() { PlayEffect("Click", 0); }
  void PlayClearEffect() { PlayEffect("Clear", 0); }
  void PlayLinkEffect(int index);
  void SetVolumn(int value);

  // The "VxSingleton/SFXManager" template: an object with the effects source.
  static void RegisterTemplate();

 protected:
  void Awake() override;

 private:
  eng::Routine _playEffect(std::string name, float delay);
};
