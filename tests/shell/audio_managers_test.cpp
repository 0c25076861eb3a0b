// Effects and music managers: index capping, the two switches, unknown names, delays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"
#include "state/game_data.h"
#include "shell/music_manager.h"
#include "shell/sfx_manager.h"

namespace {

namespace fs = std::filesystem;

// Drives the effects and music managers through a null audio backend, whose recorded events are
// what the tests read back. SetUp writes a throwaway asset folder, makes it the search root and
// registers both templates, so asking for a manager's instance inside a test builds it from those
// files. Effects are heard a frame or more after the call, so the tests advance the world with
// Steps before they look. World, resources, prefs and backend are process-wide, which is why they
// are reset on the way in and again on the way out.
class AudioManagers : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    eng::Resources::ClearTemplates();
    eng::Resources::ClearSearchRoots();
    eng::PrefStore::Instance().DeleteAll();
    root = fs::temp_directory_path() / ("tether-audio-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds/SFX");
    fs::create_directories(root / "Sounds/Music");
    std::vector<std::string> names = {"Click", "Clear", "Velmora"};
    // The notes run from 0 to 43, which is 44 files; with the three named effects that makes the
    // 47 clips expected below.
    for (int i = 0; i <= 43; ++i) names.push_back("Glockenspiel_bip_" + std::to_string(i));
    for (auto& n : names) std::ofstream(root / "Sounds/SFX" / (n + ".wav")) << "RIFF";
    std::ofstream(root / "Sounds/Music/Theme.wav") << "RIFF";
    eng::Resources::AddSearchRoot(root);
    auto backend = std::make_unique<eng::NullAudioBackend>();
    // The raw pointer is taken before the move, because the engine owns the backend afterwards; it
    // must not be read once TearDown has replaced it.
    audio = backend.get();
    eng::Audio::SetBackend(std::move(backend));
    SFXManager::RegisterTemplate();
    MusicManager::RegisterTemplate();
  }
  void TearDown() override {
    eng::World::Reset();
    eng::Audio::SetBackend(nullptr);
    eng::Resources::ClearSearchRoots();
    eng::Resources::ClearTemplates();
    eng::PrefStore::Instance().DeleteAll();
    fs::remove_all(root);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng::World::Get().Step(1.0 / 60);
  }
  std::vector<std::string> OneShots() const {
    std::vector<std::string> out;
    for (auto& e : audio->events)
      if (e.kind == eng::AudioEvent::Kind::OneShot) out.push_back(e.clip);
    return out;
  }
  fs::path root;
  eng::NullAudioBackend* audio = nullptr;
};

TEST_F(AudioManagers, LoadsEveryClipOfTheFolder) { EXPECT_EQ(SFXManager::Instance()->audioClips.size(), 47u); }

TEST_F(AudioManagers, LinkIndexIsCappedAtTheHighestNote) {
  auto* sfx = SFXManager::Instance();
  // 43 is the last note on disk, so 43 is played as it stands and 50 is brought down to it.
  for (int index : {0, 5, 42, 43, 50}) sfx->PlayLinkEffect(index);
  Steps(1);
  EXPECT_EQ(OneShots(), (std::vector<std::string>{"Glockenspiel_bip_0", "Glockenspiel_bip_5", "Glockenspiel_bip_42",
                                                  "Glockenspiel_bip_43", "Glockenspiel_bip_43"}));
}

TEST_F(AudioManagers, EffectsWaitAFrameOverlapAndHonourTheSwitch) {
  auto* sfx = SFXManager::Instance();
  sfx->PlayButtonEffect();
  sfx->PlayButtonEffect();
  EXPECT_TRUE(OneShots().empty()) << "a delay of 0 still waits for the next frame";
  Steps(1);
  EXPECT_EQ(OneShots(), (std::vector<std::string>{"Click", "Click"}));
  GameData::Instance()->SetIsSoundFxOn(false);
  sfx->PlayClearEffect();
  sfx->PlayLinkEffect(3);
  sfx->PlayEffect("Velmora", 0);
  // Nothing is added by the three calls made with the switch off: the two one-shots are still the
  // earlier clicks.
  Steps(2);
  EXPECT_EQ(OneShots().size(), 2u);
}

TEST_F(AudioManagers, UnknownNamePlaysNothing) {
  SFXManager::Instance()->PlayEffect("NoSuchSound", 0);
  Steps(2);
  EXPECT_TRUE(OneShots().empty());
}

TEST_F(AudioManagers, DelayIsScaledGameTime) {
  SFXManager::Instance()->PlayEffect("Clear", 1.5f);
  // 1.5 s is 90 steps of 1/60 s: after 89 steps the effect is still waiting, and the next one
  // releases it.
  Steps(89);
  EXPECT_TRUE(OneShots().empty());
  Steps(1);
  EXPECT_EQ(OneShots(), std::vector<std::string>{"Clear"});
}

TEST_F(AudioManagers, MusicStartsOnceAndStaysSilentWhenSwitchedOff) {
  auto* music = MusicManager::Instance();
  music->Play();
  music->Play();
  int plays = 0;
  for (auto& e : audio->events) plays += e.kind == eng::AudioEvent::Kind::Play;
  EXPECT_EQ(plays, 1) << "a tune already playing is not restarted";
  // Stopped first, so that silence at the end can only mean that Play refused to start.
  music->Stop();
  GameData::Instance()->SetIsBgmOn(false);
  music->Play();
  EXPECT_FALSE(music->audioSource->isPlaying());
}

}  // namespace
