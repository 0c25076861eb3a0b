// SDL_mixer audio backend.
#include "engine/platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "engine/log.h"

namespace eng::sdl {

namespace {
// Plays sounds through SDL_mixer on channels split in two: the low ones are reserved for sources,
// and the ones above form a pool for one-shots. Create opens the device and falls back to a silent
// backend if it cannot. Clips are indexes into a list of chunks, and sources are indexes into a
// table of channels, which Channel checks before the source calls touch the mixer. Reserve sets up
// the split and refills the list of free channels that CreateSource takes from and DestroySource
// returns to.
constexpr int kOneShotChannels = 32;
constexpr int kOneShotGroup = 1;
// Clamps, then rounds to the mixer's 0 to 128: 0.5 gives 64, and 1.7 gives 128.
int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

std::unique_ptr<AudioBackend> SdlAudioBackend::Create() {
  // With no sound card only a sound server can play; skipping ALSA spares stderr its complaints.
  std::error_code ec;
  // A driver chosen by hint or environment is respected; only an unset or empty one is replaced.
  const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  if ((!chosen || !*chosen) && !std::filesystem::exists("/dev/snd", ec))
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("no audio device (") + SDL_GetError() + "); playing silently");
    return std::make_unique<NullAudioBackend>();
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Info(std::string("no audio device (") + Mix_GetError() + "); playing silently");
    // Undoes the successful SDL_InitSubSystem above, since no backend will exist to do it on
    // destruction.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<NullAudioBackend>();
  }
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  Uint16 format = 0;
  // The device may open with another format than asked for, and LoadClip needs the real figures to
  // work out lengths.
  if (Mix_QuerySpec(&b->frequency_, &format, &b->channels_))
    b->bytesPerSample_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
  b->Reserve(16);
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  // Order matters: silence the channels, free the chunks they played, then close the mixer and the
  // subsystem under it.
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Sources own channels [0, reserved); the one-shot pool sits above them.
void SdlAudioBackend::Reserve(int sources) {
  int old = reserved_;
  reserved_ = sources;
  // Reserve(16) makes 48 channels: 0 to 15 for sources, 16 to 47 for one-shots. Reserve(32) makes
  // 64, and the one-shot group moves up to 32 to 63.
  Mix_AllocateChannels(reserved_ + kOneShotChannels);
  Mix_ReserveChannels(reserved_);
  Mix_GroupChannels(0, reserved_ - 1, -1);
  Mix_GroupChannels(reserved_, reserved_ + kOneShotChannels - 1, kOneShotGroup);
  // Pushed from the top down, so the lowest new channel is at the back and is handed out first.
  for (int ch = reserved_ - 1; ch >= old; --ch) freeChannels_.push_back(ch);
}

int SdlAudioBackend::LoadClip(const std::filesystem::path& file, float* lengthOut) {
  Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
  if (!chunk) {
    Log::Error("cannot decode " + file.string() + ": " + Mix_GetError());
    return -1;
  }
  // The chunk is already in the device's format, so bytes over bytes per second gives seconds:
  // 352800 / (44100 * 2 * 2) = 2. On a failed load the length is left untouched.
  if (lengthOut)
    *lengthOut = static_cast<float>(chunk->alen) / static_cast<float>(frequency_ * channels_ * bytesPerSample_);
  chunks_.push_back(chunk);
  return static_cast<int>(chunks_.size()) - 1;
}

void SdlAudioBackend::PlayOneShot(int clip, float volume) {
  if (clip < 0 || clip >= static_cast<int>(chunks_.size())) return;
  // The volume goes on before the sound starts; when every channel is busy the oldest gives way.
  int ch = Mix_GroupAvailable(kOneShotGroup);
  if (ch < 0) ch = Mix_GroupOldest(kOneShotGroup);
  if (ch < 0) return;
  // Halted before the volume changes, so the sound giving way is not heard at the new level.
  Mix_HaltChannel(ch);
  Mix_Volume(ch, MixVolume(volume));
  Mix_PlayChannel(ch, chunks_[clip], 0);
}

int SdlAudioBackend::CreateSource() {
  // Doubling needs a count above zero, which Create provides by reserving 16 first.
  if (freeChannels_.empty()) Reserve(reserved_ * 2);
  int ch = freeChannels_.back();
  freeChannels_.pop_back();
  sourceChannel_.push_back(ch);
  return static_cast<int>(sourceChannel_.size()) - 1;
}

int SdlAudioBackend::Channel(int source) const {
  if (source < 0 || source >= static_cast<int>(sourceChannel_.size())) return -1;
  return sourceChannel_[source];
}

void SdlAudioBackend::DestroySource(int source) {
  int ch = Channel(source);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  freeChannels_.push_back(ch);
  // The slot stays behind as -1, so source ids are not reused although the channel is, and an old
  // id cannot reach the channel's next holder.
  sourceChannel_[source] = -1;
}

void SdlAudioBackend::Play(int source, int clip, bool loop, float volume) {
  int ch = Channel(source);
  if (ch < 0 || clip < 0 || clip >= static_cast<int>(chunks_.size())) return;
  Mix_Volume(ch, MixVolume(volume));
  Mix_PlayChannel(ch, chunks_[clip], loop ? -1 : 0);
}

void SdlAudioBackend::Stop(int source) {
  if (int ch = Channel(source); ch >= 0) Mix_HaltChannel(ch);
}
void SdlAudioBackend::Pause(int source) {
  if (int ch = Channel(source); ch >= 0 && Mix_Playing(ch)) Mix_Pause(ch);
}
void SdlAudioBackend::Resume(int source) {
  if (int ch = Channel(source); ch >= 0 && Mix_Paused(ch)) Mix_Resume(ch);
}
bool SdlAudioBackend::IsPlaying(int source) {
  int ch = Channel(source);
  // The mixer counts a paused channel as playing, hence the second test.
  return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}
void SdlAudioBackend::SetVolume(int source, float volume) {
  if (int ch = Channel(source); ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

}  // namespace eng::sdl
