// Music playback under the music switch; Play never restarts a tune already playing.
#include "shell/music_manager.h"

#include "engine/resources.h"
#include "state/game_data.h"

// Plays one looping theme through an audio source that the template attaches, and each control
// does nothing while that source is null. The music switch is read only here, when playback
// starts, so Resume does not consult it and a tune already playing is not stopped by this call.
void MusicManager::Play() {
  if (!GameData::Instance()->IsBgmOn()) return;
  if (audioSource && !audioSource->isPlaying()) audioSource->Play();
}

void MusicManager::Stop() {
  if (audioSource) audioSource->Stop();
}

void MusicManager::Pause() {
  if (audioSource) audioSource->Pause();
}

void MusicManager::Resume() {
  if (audioSource) audioSource->UnPause();
}

// Takes a percentage and passes on a fraction: 75 becomes 0.75.
void MusicManager::SetVolumn(int value) {
  if (audioSource) audioSource->SetVolume(value * 0.01f);
}

void MusicManager::RegisterTemplate() {
  eng::Resources::RegisterTemplate("VxSingleton/MusicManager",
                                   {"MusicManager", [](eng::Object* parent) {
                                      eng::Object* o = eng::Object::Create("MusicManager", parent);
                                      auto* source = o->AddComponent<eng::AudioSource>();
                                      source->loop = true;
                                      // Without a theme file the clip stays unset, but the source
                                      // and manager are still created.
                                      if (auto file = eng::Resources::Locate("Sounds/Music/Theme", {".ogg", ".wav"}))
                                        source->clip = eng::Audio::LoadClip("Theme", *file);
                                      o->AddComponent<MusicManager>()->audioSource = source;
                                      return o;
                                    }});
}
