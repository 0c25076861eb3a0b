// The generated sound set as the game will load it: pitches, levels, edges, loop seam, bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "analysis.h"
#include "generate.h"
#include "ogg.h"
#include "sounds.h"

namespace {

using sfxtest::channel;

// Generates the whole sound set into a temporary folder and measures the files read back from
// disk. Each test gets its own set from SetUp; load decodes one file, channel splits it, and the
// helpers in sfxtest give level and pitch. The last two tests compare raw bytes instead, so they
// also notice changes that no measurement would show. The limit here is 10^(-1/20), a peak 1 dB
// below full scale.
constexpr double kMinus1dB = 0.8913;  // the loudest any file may be

// What the build generated and the game ships. Each test runs as a program of its own, so
// generating the set here would be once per test; the bytes test generates it again and compares.
const std::filesystem::path kShipped = SFXGEN_BUILD_OUTPUT;

class SfxGenerated : public ::testing::Test {
 protected:

  // The sound as designed: the PCM the file was encoded from.
  static sfx::Pcm load(const std::string& rel) {
    for (const sfx::SoundFile& f : sfx::catalogue()) {
      if (f.path != rel) continue;
      sfx::Pcm pcm = f.render();
      EXPECT_EQ(pcm.sample_rate, 44100) << rel;
      return pcm;
    }
    ADD_FAILURE() << rel << " is not in the catalogue";
    return {};
  }

  // The sound as the game plays it: the shipped file, decoded.
  static sfx::Pcm shipped(const std::string& rel) {
    const auto path = kShipped / rel;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << rel;
    sfx::Pcm pcm = sfx::read_ogg_file(path);
    EXPECT_EQ(pcm.sample_rate, 44100) << rel;
    return pcm;
  }

  static std::string bip(int i) { return "Sounds/SFX/Glockenspiel_bip_" + std::to_string(i) + ".ogg"; }

};

// A file that cannot be opened gives an empty vector, not an error, so callers must check
// existence where that matters.
std::vector<char> file_bytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST_F(SfxGenerated, GlockenspielNotesRiseAndRingCleanly) {
  // Starts at 0, so the first note is held only to the fixed range. Later ones must be more than
  // 3% higher: a semitone, about 5.9%, passes and a repeated note fails.
  double previous = 0.0;
  for (int i = 0; i < sfx::kBipCount; ++i) {
    SCOPED_TRACE(bip(i));
    const sfx::Pcm pcm = load(bip(i));
    ASSERT_EQ(pcm.channels, 1);
    const std::vector<double> x = channel(pcm, 0);
    const double seconds = static_cast<double>(x.size()) / 44100.0;
    EXPECT_GE(seconds, 0.5);
    EXPECT_LE(seconds, 1.5);

    // Pitch is taken from the strike, while the note is still loud; this window is also the
    // reference level for the decay check.
    const std::size_t window = 4410;  // the first 100 ms
    const double hz = sfxtest::estimate_pitch(std::span(x).first(window), 44100);
    // A clear step up each time, never a tie or an octave error downwards.
    EXPECT_GT(hz, previous * 1.03) << "pitch " << hz << " after " << previous;
    EXPECT_GT(hz, 400.0);
    EXPECT_LT(hz, 7000.0);
    previous = hz;

    const double top = sfxtest::peak_abs(x);
    EXPECT_LT(top, kMinus1dB);
    EXPECT_GT(top, 0.25);
    // A note that began or ended away from zero would click, so the first and last samples must be
    // nearly 0.
    EXPECT_LT(std::abs(x.front()), 0.002);
    EXPECT_LT(std::abs(x.back()), 0.002);
    // 220 samples are about 5 ms. Checking them all catches a tail that is cut off but happens to
    // end on a zero crossing.
    EXPECT_LT(sfxtest::peak_abs(std::span(x).last(220)), 0.01) << "no fade at the end";
    // A struck bar dies away: the last tenth is far quieter than the strike.
    EXPECT_LT(sfxtest::rms(std::span(x).last(x.size() / 10)), 0.02 * sfxtest::rms(std::span(x).first(window)));
  }
}

TEST_F(SfxGenerated, EffectsAndMusicAreAudibleUnclippedAndCentred) {
  const struct {
    const char* path;
    double min_seconds, max_seconds;
    bool one_shot;  // starts and ends in silence; the music loops instead
  } cases[] = {
      {"Sounds/SFX/Click.ogg", 0.04, 0.08, true},
      {"Sounds/SFX/Clear.ogg", 1.0, 1.5, true},
      {"Sounds/SFX/Velmora.ogg", 1.5, 2.5, true},
      {"Sounds/Music/Theme.ogg", 30.0, 60.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const sfx::Pcm pcm = load(c.path);
    ASSERT_GE(pcm.channels, 1);
    ASSERT_LE(pcm.channels, 2);
    const double seconds = static_cast<double>(pcm.frames()) / 44100.0;
    EXPECT_GE(seconds, c.min_seconds);
    EXPECT_LE(seconds, c.max_seconds);
    for (int ch = 0; ch < pcm.channels; ++ch) {
      const std::vector<double> x = channel(pcm, ch);
      const double level = sfxtest::rms(x);
      EXPECT_GT(level, 0.01) << "channel " << ch << " is near silent";
      EXPECT_LT(sfxtest::peak_abs(x), kMinus1dB);
      EXPECT_LT(std::abs(sfxtest::mean(x)), 0.01 * level) << "DC offset";
      if (c.one_shot) {
        EXPECT_LT(std::abs(x.front()), 0.002);
        EXPECT_LT(sfxtest::peak_abs(std::span(x).last(44)), 0.01);
      }
    }
  }
}

// Lossy coding adds noise near the edges, where a loop's seam and a one-shot's attack are.
TEST_F(SfxGenerated, ShippedFilesSoundAsRendered) {
  for (const sfx::SoundFile& f : sfx::catalogue()) {
    SCOPED_TRACE(f.path);
    const sfx::Pcm want = f.render();
    const sfx::Pcm got = shipped(f.path);
    ASSERT_EQ(got.channels, want.channels);
    ASSERT_EQ(got.frames(), want.frames()) << "the decoder trims to the exact length";
    for (int ch = 0; ch < got.channels; ++ch) {
      const std::vector<double> a = channel(want, ch), b = channel(got, ch);
      double signal = 0, noise = 0;
      for (std::size_t i = 0; i < a.size(); ++i) {
        signal += a[i] * a[i];
        noise += (a[i] - b[i]) * (a[i] - b[i]);
      }
      EXPECT_GT(10.0 * std::log10(signal / std::max(noise, 1e-12)), 15.0) << "channel " << ch;
      EXPECT_LT(sfxtest::peak_abs(b), 0.95) << "coding noise must not reach full scale";
      double onset = 0;  // the first half millisecond, where a click would be heard
      for (std::size_t i = 0; i < std::min<std::size_t>(a.size(), 22); ++i) onset = std::max(onset, std::abs(a[i] - b[i]));
      // Pre-echo of the first block: pre-masked as long as it stays 18 dB under the strike that follows.
      EXPECT_LT(onset, 0.125 * sfxtest::peak_abs(a)) << "channel " << ch;
    }
  }
}

TEST_F(SfxGenerated, ThemeLoopsWithoutASeam) {
  const sfx::Pcm pcm = shipped("Sounds/Music/Theme.ogg");
  for (int ch = 0; ch < pcm.channels; ++ch) {
    SCOPED_TRACE(ch);
    const std::vector<double> x = channel(pcm, ch);
    const std::size_t n = x.size();

    // The jump from the last sample to the first must look like any other step near it.
    const double seam = std::abs(x.front() - x.back());
    double local = 0.0, typical = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
      const double step = std::abs(x[i] - x[i - 1]);
      typical += step;
      if (i < 441 || i > n - 441) local = std::max(local, step);
    }
    typical /= static_cast<double>(n - 1);
    EXPECT_LE(seam, 1.5 * local) << "seam " << seam << ", nearby steps up to " << local;
    EXPECT_LE(seam, 4.0 * typical) << "seam " << seam << ", typical step " << typical;

    // Both ends are in full flow: no fade out to silence and back in.
    const std::size_t half_second = 22050;
    const double whole = sfxtest::rms(x);
    const double head = sfxtest::rms(std::span(x).first(half_second));
    const double tail = sfxtest::rms(std::span(x).last(half_second));
    EXPECT_GT(head, 0.3 * whole);
    EXPECT_GT(tail, 0.3 * whole);
    EXPECT_LT(std::max(head, tail) / std::min(head, tail), 2.0);
  }
}

TEST_F(SfxGenerated, SecondRunWritesTheSameBytes) {
  sfxtest::TempDir again;
  sfx::generate_all(again.path());
  std::size_t compared = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(again.path())) {
    if (!entry.is_regular_file()) continue;
    const auto rel = std::filesystem::relative(entry.path(), again.path());
    SCOPED_TRACE(rel.string());
    ASSERT_TRUE(std::filesystem::exists(kShipped / rel));
    EXPECT_TRUE(file_bytes(entry.path()) == file_bytes(kShipped / rel));
    ++compared;
  }
  EXPECT_EQ(compared, sfx::catalogue().size()) << "stray or missing files";
}

TEST_F(SfxGenerated, RegeneratingOverAnOldSetReplacesIt) {
  sfxtest::TempDir dir;
  std::filesystem::copy(kShipped / "Sounds", dir.path() / "Sounds", std::filesystem::copy_options::recursive);
  const auto click = dir.path() / "Sounds/SFX/Click.ogg";
  const std::vector<char> fresh = file_bytes(click);
  std::ofstream(click, std::ios::binary | std::ios::trunc) << "stale";
  std::ofstream(dir.path() / "Sounds/SFX/Clear.wav") << "what an older build wrote";
  sfx::generate_all(dir.path());
  EXPECT_TRUE(file_bytes(click) == fresh);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Sounds/SFX/Click.ogg.part"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Sounds/SFX/Clear.wav")) << "the game would load it too";
}

}  // namespace
