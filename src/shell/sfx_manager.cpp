// Effect clips are loaded once from "Sounds/SFX/" when the manager is created.
#include "shell/sfx_manager.h"

#include <algorithm>

#include "engine/resources.h"
#include "state/define.h"
#include "state/game_data.h"

// Fills a table of clips keyed by name, then plays them through one source. Each request goes
// through PlayEffect, whose routine waits out the delay before it checks the sound switch, so a
// delayed effect obeys the switch as it stands when it is due. An unknown name or an absent source
// ends the routine silently.
void SFXManager::Awake() {
  VxSingleton<SFXManager>::Awake();
  for (auto& [name, file] : eng::Resources::ListFolder("Sounds/SFX/", {".wav", ".ogg"})) {
    if (audioClips.count(name)) break;  // a repeated name ends the loading there
    if (auto clip = eng::Audio::LoadClip(name, file)) audioClips.emplace(name, std::move(clip));
  }
}

void SFXManager::PlayEffect(const std::string& name, float delay) { StartRoutine(_playEffect(name, delay)); }

// Takes the name by value because the routine outlives the call that started it; a reference could
// dangle during the wait.
eng::Routine SFXManager::_playEffect(std::string name, float delay) {
  co_await eng::WaitSeconds(delay);
  if (!GameData::Instance()->IsSoundFxOn()) co_return;
  auto it = audioClips.find(name);
  if (it == audioClips.end() || !audioSource) co_return;
  audioSource->PlayOneShot(it->second);
}

void SFXManager::PlayLinkEffect(int index) {
  // Indexes above LINK_SOUND_MAX all play the clip with that number.
  int n = std::min(index, Define::LINK_SOUND_MAX);
  PlayEffect("Glockenspiel_bip_" + std::to_string(n), 0);
}

void SFXManager::SetVolumn(int value) {
  // The value is a percentage: 80 sets the source to 0.8.
  if (audioSource) audioSource->SetVolume(value * 0.01f);
}

void SFXManager::RegisterTemplate() {
  eng::Resources::RegisterTemplate("VxSingleton/SFXManager", {"SFXManager", [](eng::Object* parent) {
                                                                eng::Object* o =
                                                                    eng::Object::Create("SFXManager", parent);
                                                                auto* source = o->AddComponent<eng::AudioSource>();
                                                                o->AddComponent<SFXManager>()->audioSource = source;
                                                                return o;
                                                              }});
}
