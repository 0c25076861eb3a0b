// The stand-in audio backend: lengths from WAV headers, and the hand-over to the real backend.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/platform/sdl/deferred_audio.h"
#include "ogg.h"

namespace {

using eng::AudioEvent;
using eng::NullAudioBackend;
using eng::sdl::DeferredAudioBackend;
using eng::sdl::ClipLength;
using eng::sdl::OggLength;
using eng::sdl::WavLength;
using Kind = AudioEvent::Kind;

class DeferredAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders,
    // which matters because TearDown deletes the whole folder.
    dir = std::filesystem::temp_directory_path() / ("tether_audio_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // 16-bit PCM with a LIST chunk before the data, as many tools write.
  std::filesystem::path Wav(const std::string& name, int rate, int channels, int frames) {
    auto file = dir / (name + ".wav");
    std::ofstream out(file, std::ios::binary);
    // These helpers write numbers in the machine's own byte order, which gives a valid WAV on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t data = static_cast<uint32_t>(frames * channels * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: the WAVE tag, the fmt header and its 16
    // bytes, the LIST header and its 4 padded bytes, the data header and the samples. For 22050
    // mono frames that is 48 + 44100 = 44148.
    u32(4 + 8 + 16 + 8 + 4 + 8 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("LIST", 4);
    // The stated size is 3 although 4 bytes follow, as RIFF pads odd chunks without counting the
    // pad. A reader that skips just 3 bytes looks for the data chunk one byte too early.
    u32(3);
    out.write("abc\0", 4);  // odd size, padded
    out.write("data", 4);
    u32(data);
    std::string zeros(data, '\0');
    out.write(zeros.data(), data);
    return file;
  }
  std::filesystem::path dir;
};

TEST_F(DeferredAudioTest, WavLengthReadsTheHeader) {
  EXPECT_NEAR(*WavLength(Wav("mono", 44100, 1, 22050)), 0.5f, 1e-6);
  // 88200 data bytes at 88200 bytes a second make 1 second; forgetting the second channel would
  // give 2.
  EXPECT_NEAR(*WavLength(Wav("stereo", 22050, 2, 22050)), 1.0f, 1e-6);
  std::ofstream(dir / "junk.wav") << "not a wave file at all";
  EXPECT_FALSE(WavLength(dir / "junk.wav"));
  EXPECT_FALSE(WavLength(dir / "missing.wav"));
}

// The shipped sounds are Ogg Vorbis: their length must come from the pages alone, as the game
// sets up its clips before the sound device is open.
TEST_F(DeferredAudioTest, OggLengthReadsThePages) {
  const struct {
    // The last clip has 132317 frames, about 3.0004 seconds. Its 17 extra frames last about 0.0004
    // seconds, more than the tolerance of 0.0001, so a length that drops them fails.
    int rate, channels, frames;
  } cases[] = {{44100, 1, 22050}, {22050, 2, 22050}, {44100, 2, 44100 * 3 + 17}};
  for (const auto& c : cases) {
    sfx::Pcm pcm;
    pcm.channels = c.channels;
    pcm.sample_rate = c.rate;
    pcm.samples.assign(static_cast<std::size_t>(c.frames * c.channels), 0);
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
    const auto file = dir / ("clip" + std::to_string(c.frames) + ".ogg");
    sfx::write_ogg_file(file, pcm, 0.3f, 1);
    const float expected = static_cast<float>(c.frames) / static_cast<float>(c.rate);
    EXPECT_NEAR(*OggLength(file), expected, 1e-4) << file;
    EXPECT_NEAR(*ClipLength(file), expected, 1e-4) << file;
    EXPECT_FALSE(WavLength(file));
  }
  // The right four-letter tag at the start is not enough to get a length.
  std::ofstream(dir / "junk.ogg") << "OggS but nothing after it";
  EXPECT_FALSE(OggLength(dir / "junk.ogg"));
  EXPECT_FALSE(ClipLength(dir / "missing.ogg"));
  EXPECT_NEAR(*ClipLength(Wav("plain", 44100, 1, 4410)), 0.1f, 1e-6);
}

TEST_F(DeferredAudioTest, WhatTheGameSetUpBeforeTheDeviceIsReplayedOnAttach) {
  DeferredAudioBackend deferred;
  float length = 0;
  int bip = deferred.LoadClip(Wav("bip", 44100, 1, 4410), &length);
  int theme = deferred.LoadClip(Wav("theme", 44100, 1, 44100), nullptr);
  EXPECT_NEAR(length, 0.1f, 1e-6);
  // A failed load returns -1 and leaves nothing to replay, so only two clips reach the real
  // backend below.
  EXPECT_EQ(deferred.LoadClip(dir / "missing.wav", nullptr), -1);

  // One source for each state that Attach has to handle: playing, paused, stopped and destroyed.
  int music = deferred.CreateSource(), paused = deferred.CreateSource(), stopped = deferred.CreateSource();
  int gone = deferred.CreateSource();
  deferred.Play(music, theme, true, 0.4f);
  deferred.SetVolume(music, 0.3f);
  deferred.Play(paused, bip, false, 1.f);
  deferred.Pause(paused);
  deferred.Play(stopped, bip, false, 1.f);
  deferred.Stop(stopped);
  deferred.DestroySource(gone);
  deferred.PlayOneShot(bip, 1.f);  // nothing to play it on yet: dropped
  EXPECT_TRUE(deferred.IsPlaying(music));
  EXPECT_FALSE(deferred.IsPlaying(paused));

  auto real = std::make_unique<NullAudioBackend>();
  // Attach takes ownership, so this plain pointer is kept to look at the events afterwards.
  NullAudioBackend* null = real.get();
  deferred.Attach(std::move(real));
  EXPECT_EQ(null->clipNames, (std::vector<std::string>{"bip", "theme"}));
  // The stopped and destroyed sources and the dropped one-shot replay nothing. The playing source
  // starts at 0.3, the volume set last, not the 0.4 given to Play. The paused one needs Play and
  // then Pause, so that the later Resume has something to continue.
  ASSERT_EQ(null->events.size(), 3u);
  EXPECT_EQ(null->events[0].kind, Kind::Play);
  EXPECT_EQ(null->events[0].clip, "theme");
  EXPECT_FLOAT_EQ(null->events[0].volume, 0.3f);
  EXPECT_EQ(null->events[1].kind, Kind::Play);
  EXPECT_EQ(null->events[1].clip, "bip");
  EXPECT_EQ(null->events[2].kind, Kind::Pause);
  EXPECT_TRUE(deferred.IsPlaying(music));
  EXPECT_FALSE(deferred.IsPlaying(paused));

  // From now on calls go straight through, with the real backend's ids behind ours.
  deferred.PlayOneShot(theme, 0.5f);
  deferred.Resume(paused);
  int later = deferred.LoadClip(Wav("later", 44100, 1, 100), nullptr);
  // This source was stopped before the hand-over and so was not replayed, yet its id must still
  // work, here with a clip loaded after it.
  deferred.Play(stopped, later, false, 1.f);
  ASSERT_EQ(null->events.size(), 6u);
  EXPECT_EQ(null->events[3].kind, Kind::OneShot);
  EXPECT_EQ(null->events[3].clip, "theme");
  EXPECT_EQ(null->events[4].kind, Kind::Resume);
  EXPECT_EQ(null->events[5].clip, "later");
  EXPECT_TRUE(deferred.IsPlaying(paused));
}

}  // namespace
