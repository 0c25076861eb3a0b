// The stand-in audio backend and the WAV and Ogg header readers it uses for clip lengths.
#include "engine/platform/sdl/deferred_audio.h"

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <vector>

namespace eng::sdl {

namespace {
// Gives callers working clip and source handles before a real audio backend exists, then hands
// everything over to it. Until Attach, clip lengths come from the file headers and each source
// only remembers what it was asked to do; Attach replays that state on the real backend, and later
// calls are passed on. Callers keep the same handles throughout, because these are indexes into
// clips_ and sources_, whose entries hold the real backend's own ids.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// Walks the chunks until it finds the samples, and gives nothing for a file that is not WAV, is
// cut short, or has samples before their format.
std::optional<float> WavLength(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) || std::memcmp(head + 8, "WAVE", 4))
    return std::nullopt;
  uint32_t rate = 0, blockAlign = 0;
  unsigned char chunk[8];
  // Chunks in any order; "fmt " must come before "data" in a valid file.
  while (in.read(reinterpret_cast<char*>(chunk), 8)) {
    uint32_t size = Le32(chunk + 4);
    if (!std::memcmp(chunk, "fmt ", 4)) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
      rate = Le32(fmt + 4);
      blockAlign = Le16(fmt + 12);
      // Skips what is left of the chunk beyond the 16 bytes read, plus the padding byte after an
      // odd size. An 18-byte chunk skips 2 more.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (!std::memcmp(chunk, "data", 4)) {
      if (rate == 0 || blockAlign == 0) return std::nullopt;
      // The block size covers one sample of every channel. With 176400 bytes, blocks of 4 and a
      // rate of 44100 that is 44100 blocks, or 1 second.
      return static_cast<float>(size / blockAlign) / static_cast<float>(rate);
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return std::nullopt;
}

std::optional<float> OggLength(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  // The first page holds the identification header: "OggS", then after the segment table
  // "\x01vorbis", version (4), channels (1), rate (4, little-endian).
  unsigned char head[64];
  if (size < 58 || !in.seekg(0) || !in.read(reinterpret_cast<char*>(head), 58)) return std::nullopt;
  if (std::memcmp(head, "OggS", 4)) return std::nullopt;
  const unsigned segments = head[26];
  const std::size_t packet = 27 + segments;
  // The packet starts after the 27 fixed header bytes and the segment table. With one segment it
  // starts at 28 and the rate is at 40. The first test keeps these reads inside the 58 bytes
  // loaded.
  if (packet + 16 > 58 || std::memcmp(head + packet, "\x01vorbis", 7)) return std::nullopt;
  const uint32_t rate = Le32(head + packet + 12);
  if (rate == 0) return std::nullopt;
  // The last page's granule position is the stream's length in samples.
  const std::streamoff tail = std::min<std::streamoff>(size, 65536);
  std::vector<char> end(static_cast<std::size_t>(tail));
  if (!in.seekg(size - tail) || !in.read(end.data(), tail)) return std::nullopt;
  // Searches backwards so that the first match is the last page in the file. Starting 27 bytes
  // before the end leaves room for a full page header, so the granule bytes are always inside the
  // buffer.
  for (std::streamoff i = tail - 27; i >= 0; --i) {
    const auto* p = reinterpret_cast<const unsigned char*>(end.data() + i);
    if (std::memcmp(p, "OggS", 4)) continue;
    const uint64_t granule = Le32(p + 6) | (uint64_t(Le32(p + 10)) << 32);
    if (granule == ~uint64_t{0}) continue;  // a page no packet ends on
    return static_cast<float>(static_cast<double>(granule) / rate);
  }
  return std::nullopt;
}

// The content decides, not the file extension: a file that does not read as WAV is tried as Ogg.
std::optional<float> ClipLength(const std::filesystem::path& file) {
  if (auto wav = WavLength(file)) return wav;
  return OggLength(file);
}

void DeferredAudioBackend::Attach(std::unique_ptr<AudioBackend> real) {
  real_ = std::move(real);
  if (!real_) return;
  // Clips must be loaded before the sources, because RealClip looks up the ids stored here when
  // playback is restarted.
  for (auto& c : clips_) c.real = real_->LoadClip(c.file, nullptr);
  for (auto& s : sources_) {
    // Destroyed sources keep their slot but get nothing on the real backend.
    if (!s.alive) continue;
    s.real = real_->CreateSource();
    if (!s.playing && !s.paused) continue;
    real_->Play(s.real, RealClip(s.clip), s.loop, s.volume);
    // A paused source is started first and then paused, so that a later Resume has something to
    // continue.
    if (s.paused) real_->Pause(s.real);
  }
}

int DeferredAudioBackend::RealClip(int clip) const {
  return clip >= 0 && clip < static_cast<int>(clips_.size()) ? clips_[clip].real : -1;
}

// Returns null for an index out of range or a destroyed source, which makes the calls below
// harmless no-ops on such handles.
DeferredAudioBackend::Source* DeferredAudioBackend::Find(int source) {
  if (source < 0 || source >= static_cast<int>(sources_.size()) || !sources_[source].alive) return nullptr;
  return &sources_[source];
}

int DeferredAudioBackend::LoadClip(const std::filesystem::path& file, float* lengthOut) {
  Clip c{file, -1};
  if (real_) {
    c.real = real_->LoadClip(file, lengthOut);
    // A failed load adds no entry, so handles are given only to clips that loaded or whose length
    // could be read.
    if (c.real < 0) return -1;
  } else {
    auto length = ClipLength(file);
    if (!length) return -1;
    if (lengthOut) *lengthOut = *length;
  }
  clips_.push_back(std::move(c));
  return static_cast<int>(clips_.size()) - 1;
}

void DeferredAudioBackend::PlayOneShot(int clip, float volume) {
  // One-shots are not remembered: those asked for before Attach are dropped, not played late.
  if (real_ && RealClip(clip) >= 0) real_->PlayOneShot(RealClip(clip), volume);
}

int DeferredAudioBackend::CreateSource() {
  Source s;
  if (real_) s.real = real_->CreateSource();
  sources_.push_back(s);
  return static_cast<int>(sources_.size()) - 1;
}

void DeferredAudioBackend::DestroySource(int source) {
  Source* s = Find(source);
  if (!s) return;
  if (real_ && s->real >= 0) real_->DestroySource(s->real);
  *s = Source{};
  // The slot is kept and only marked dead, since removing it would shift the handles of later
  // sources. CreateSource always appends, so a handle is not reused.
  s->alive = false;
}

void DeferredAudioBackend::Play(int source, int clip, bool loop, float volume) {
  Source* s = Find(source);
  if (!s) return;
  s->clip = clip;
  s->loop = loop;
  s->volume = volume;
  // An unknown clip leaves the source idle, so Attach will not start it.
  s->playing = clip >= 0 && clip < static_cast<int>(clips_.size());
  s->paused = false;
  if (real_) real_->Play(s->real, RealClip(clip), loop, volume);
}

void DeferredAudioBackend::Stop(int source) {
  Source* s = Find(source);
  if (!s) return;
  s->playing = s->paused = false;
  if (real_) real_->Stop(s->real);
}

void DeferredAudioBackend::Pause(int source) {
  Source* s = Find(source);
  if (!s) return;
  // Only a playing source becomes paused, so a Resume after Stop does not start it again.
  if (s->playing) {
    s->playing = false;
    s->paused = true;
  }
  if (real_) real_->Pause(s->real);
}

void DeferredAudioBackend::Resume(int source) {
  Source* s = Find(source);
  if (!s) return;
  if (s->paused) {
    s->paused = false;
    s->playing = true;
  }
  if (real_) real_->Resume(s->real);
}

bool DeferredAudioBackend::IsPlaying(int source) {
  Source* s = Find(source);
  if (!s) return false;
  // A one-shot source keeps "playing" until the device takes over; fine for a frame or two.
  return real_ ? real_->IsPlaying(s->real) : s->playing;
}

void DeferredAudioBackend::SetVolume(int source, float volume) {
  Source* s = Find(source);
  if (!s) return;
  // Kept even while a real backend is absent, because Attach passes it on when it restarts the
  // source.
  s->volume = volume;
  if (real_) real_->SetVolume(s->real, volume);
}

}  // namespace eng::sdl
