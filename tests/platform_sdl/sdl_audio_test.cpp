// The mixer on SDL's dummy device, paused, so the test calls the callback's mixing itself.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/platform/sdl/sdl_audio.h"
#include "ogg.h"

namespace {

using eng::sdl::SdlAudioBackend;

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("tether_mixer_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::string why;
    mixer = SdlAudioBackend::Open(&why, false);
    ASSERT_TRUE(mixer) << why;
    ASSERT_EQ(mixer->frequency(), 44100);
    ASSERT_EQ(mixer->channels(), 2);
    ASSERT_EQ(mixer->bytesPerSample(), 2);
  }
  void TearDown() override {
    mixer.reset();
    SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
    std::filesystem::remove_all(dir);
  }

  // 16-bit stereo at 44.1 kHz: the device's own format, so a clip's samples go out as they are.
  std::filesystem::path Wav(const std::string& name, const std::vector<int16_t>& samples) {
    auto file = dir / (name + ".wav");
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto data = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(4 + 8 + 16 + 8 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(data);
    out.write(reinterpret_cast<const char*>(samples.data()), data);
    return file;
  }

  // `frames` frames of the mix, in callbacks of `piece` frames.
  std::vector<int16_t> Mixed(int frames, int piece = 1024) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    for (int at = 0; at < frames; at += piece) {
      const int n = std::min(piece, frames - at);
      mixer->Mix(reinterpret_cast<unsigned char*>(out.data() + static_cast<size_t>(at) * 2), n * 4);
    }
    return out;
  }

  std::filesystem::path dir;
  std::unique_ptr<SdlAudioBackend> mixer;
};

std::vector<int16_t> Ramp(int frames, int step, int from = 0) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames * 2; ++i) s.push_back(static_cast<int16_t>((from + i * step) % 30000 - 15000));
  return s;
}

// SDL_MixAudioFormat on 16-bit samples: scaled by volume / 128 (towards zero), added, clamped.
int16_t Add(int16_t into, int16_t sample, int volume) {
  return static_cast<int16_t>(std::clamp(into + sample * volume / 128, -32768, 32767));
}

// One-shots sound as they are at full volume and add, scaled and clamped, where they overlap;
// a looping source starts over with no gap, across callback boundaries; a paused source holds
// its place.
TEST_F(SdlAudioTest, ClipsAddAsSdlMixesThemAndLoopWithoutAGap) {
  const auto a = Ramp(3000, 7), b = Ramp(1500, 913, 20000);
  float length = 0;
  const int ca = mixer->LoadClip(Wav("a", a), &length), cb = mixer->LoadClip(Wav("b", b), nullptr);
  ASSERT_GE(ca, 0);
  EXPECT_NEAR(length, 3000.f / 44100, 1e-6);
  mixer->PlayOneShot(ca, 1.f);
  mixer->PlayOneShot(cb, 0.5f);
  const auto out = Mixed(4000, 700);
  for (size_t i = 0; i < out.size(); ++i) {
    int16_t want = 0;
    if (i < a.size()) want = Add(want, a[i], 128);
    if (i < b.size()) want = Add(want, b[i], 64);
    ASSERT_EQ(out[i], want) << "sample " << i;
  }

  const int music = mixer->CreateSource();
  mixer->Play(music, cb, true, 1.f);
  auto looped = Mixed(4000, 1024);  // 1500-frame clip: wraps inside the second and third callbacks
  for (size_t i = 0; i < looped.size(); ++i) ASSERT_EQ(looped[i], b[i % b.size()]) << "sample " << i;
  EXPECT_TRUE(mixer->IsPlaying(music));
  mixer->Pause(music);
  EXPECT_FALSE(mixer->IsPlaying(music));
  const auto silent = Mixed(500);
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](int16_t s) { return s == 0; }));
  mixer->Resume(music);
  const auto resumed = Mixed(100);
  for (size_t i = 0; i < resumed.size(); ++i) ASSERT_EQ(resumed[i], b[(looped.size() + i) % b.size()]);
  mixer->Stop(music);
  EXPECT_FALSE(mixer->IsPlaying(music));
}

// A long clip (the music) is decoded as it plays: the samples are libvorbisfile's, the same as a
// whole decode, and looping starts it over exactly.
TEST_F(SdlAudioTest, ALongOggClipStreamsTheDecodersSamplesAndLoops) {
  sfx::Pcm pcm;
  pcm.channels = 2;
  pcm.sample_rate = 44100;
  const int frames = static_cast<int>(44100 * (SdlAudioBackend::kStreamedAbove + 0.5f));
  for (int i = 0; i < frames; ++i) {
    pcm.samples.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.031)));
    pcm.samples.push_back(static_cast<int16_t>(6000 * std::sin(i * 0.017)));
  }
  const auto file = dir / "long.ogg";
  sfx::write_ogg_file(file, pcm, 0.2f, 3);
  const std::vector<int16_t> decoded = sfx::read_ogg_file(file).samples;
  ASSERT_EQ(decoded.size(), pcm.samples.size());
  const int source = mixer->CreateSource();
  mixer->Play(source, mixer->LoadClip(file, nullptr), true, 1.f);
  const auto out = Mixed(frames + 3000);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], decoded[i % decoded.size()]) << "sample " << i;
}

// When every one-shot channel sounds, the oldest gives way; a file that is no sound is refused.
TEST_F(SdlAudioTest, TheOldestOneShotGivesWayAndBadFilesAreRefused) {
  const auto a = Ramp(20000, 3);
  const int clip = mixer->LoadClip(Wav("a", a), nullptr);
  for (int i = 0; i < 32; ++i) {
    mixer->PlayOneShot(clip, 0.01f);
    Mixed(1);  // each a frame further on
  }
  mixer->PlayOneShot(clip, 1.f);  // takes the first one's channel
  const auto out = Mixed(1);
  // The new one-shot at its first frame, full volume; the 31 quiet ones further on, the k-th
  // started 32 - k frames ago.
  int16_t expected = Add(0, a[0], 128);
  for (int k = 1; k < 32; ++k) expected = Add(expected, a[static_cast<size_t>(32 - k) * 2], 1);
  EXPECT_EQ(out[0], expected);

  std::ofstream(dir / "junk.ogg") << "OggS but nothing after it";
  EXPECT_EQ(mixer->LoadClip(dir / "junk.ogg", nullptr), -1);
  EXPECT_EQ(mixer->LoadClip(dir / "missing.ogg", nullptr), -1);
}

}  // namespace
