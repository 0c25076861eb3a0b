// The mixer and its decoders.
#include "engine/platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/log.h"
#include "engine/platform/sdl/deferred_audio.h"

namespace eng::sdl {

namespace {

// Mixes playing channels into the device's buffer inside SDL's audio callback, while the main
// thread loads clips and starts, stops and adjusts channels. A play goes from a clip id through
// Ready, which decodes a short clip once, then Halt, a volume change and Start; from there Mix
// calls AddChannel until the clip ends. Clips and channels are shared by both threads, so changes
// to them are made under the device lock, while file opening and decoding for a new play happen
// outside it. Source ids lead to channels through a table that only the main thread uses.
constexpr int kOneShotChannels = 32;
constexpr int kMaxVolume = SDL_MIX_MAXVOLUME;
// Clamps first, then adds a half so the cast rounds to nearest: with a maximum of 128, 0.7 gives
// 89.6, then 90.1, then 90.
int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * kMaxVolume + 0.5f); }

// A clip's samples in the device's format, a piece at a time.
class ClipDecoder {
 public:
  // Ogg Vorbis through an audio stream (16-bit samples from libvorbisfile, as SDL_mixer asked for
  // them); WAV whole through SDL's converter. Null with the reason in *error.
  static std::unique_ptr<ClipDecoder> Open(const std::filesystem::path& file, const SDL_AudioSpec& device,
                                       std::string* error) {
    // The early returns below need no clean-up of their own: the destructor frees whatever has
    // been opened by then.
    std::unique_ptr<ClipDecoder> d(new ClipDecoder());
    if (WavLength(file)) {
      SDL_AudioSpec wav{};
      Uint8* buffer = nullptr;
      Uint32 length = 0;
      if (!SDL_LoadWAV(file.string().c_str(), &wav, &buffer, &length)) {
        *error = SDL_GetError();
        return nullptr;
      }
      SDL_AudioCVT cvt;
      if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, device.format, device.channels,
                            device.freq) < 0) {
        *error = SDL_GetError();
        SDL_FreeWAV(buffer);
        return nullptr;
      }
      const int frame = (SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
      cvt.len = static_cast<int>(length) & ~(frame - 1);
      // SDL converts in place and may need more room on the way than the result takes, so the
      // buffer is len_mult times the input and is cut to the real size afterwards.
      d->whole.assign(static_cast<size_t>(cvt.len) * cvt.len_mult, 0);
      std::copy(buffer, buffer + cvt.len, d->whole.begin());
      SDL_FreeWAV(buffer);
      cvt.buf = d->whole.data();
      if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        *error = SDL_GetError();
        return nullptr;
      }
      d->whole.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
      d->isWav = true;
      return d;
    }
    if (ov_fopen(file.string().c_str(), &d->vf) != 0) {
      *error = "not an Ogg Vorbis or WAV file";
      return nullptr;
    }
    // Set only once the open has succeeded, because the destructor calls ov_clear on the strength
    // of it.
    d->vorbisOpen = true;
    const vorbis_info* vi = ov_info(&d->vf, -1);
    if (!vi || vi->channels < 1 || vi->channels > 8) {
      *error = "an Ogg Vorbis stream this mixer cannot play";
      return nullptr;
    }
    d->stream = SDL_NewAudioStream(AUDIO_S16, static_cast<Uint8>(vi->channels), static_cast<int>(vi->rate),
                                   device.format, device.channels, device.freq);
    if (!d->stream) {
      *error = SDL_GetError();
      return nullptr;
    }
    return d;
  }

  ~ClipDecoder() {
    if (stream) SDL_FreeAudioStream(stream);
    if (vorbisOpen) ov_clear(&vf);
  }

  // Up to `bytes` bytes; fewer only at the end (0: nothing left).
  int Read(Uint8* out, int bytes) {
    if (isWav) {
      const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(bytes), whole.size() - at));
      std::copy_n(whole.data() + at, n, out);
      at += static_cast<size_t>(n);
      return n;
    }
    // Converted samples are taken first, and the file is read only when the stream has none to
    // give. One pass may therefore decode several pieces before any output appears.
    int filled = 0;
    while (filled < bytes) {
      const int got = SDL_AudioStreamGet(stream, out + filled, bytes - filled);
      if (got < 0) break;
      filled += got;
      if (got > 0) continue;
      // Tested after the stream has come up empty, so samples still held there at the end of the
      // file are played before reading stops.
      if (ended) break;
      int section = 0;
      const long amount = ov_read(&vf, reinterpret_cast<char*>(piece), sizeof piece, SDL_BYTEORDER == SDL_BIG_ENDIAN,
                                  2, 1, &section);
      if (amount > 0) {
        if (SDL_AudioStreamPut(stream, piece, static_cast<int>(amount)) < 0) ended = true;
      } else if (amount == OV_HOLE) {
        continue;  // a gap in the data: the decoder goes on after it
      } else {
        ended = true;  // the end, or data it cannot read
        // The converter may hold back samples while it waits for more input; the flush releases
        // them, and the next turn of the loop collects them.
        SDL_AudioStreamFlush(stream);
      }
    }
    return filled;
  }

  // Back to the first sample; false when the file cannot seek.
  bool Rewind() {
    if (isWav) {
      at = 0;
      return true;
    }
    // Drops converted samples left from before the seek, and lets the stream take new input after
    // the flush at the end.
    SDL_AudioStreamClear(stream);
    ended = false;
    return ov_pcm_seek(&vf, 0) == 0;
  }

 private:
  ClipDecoder() = default;
  OggVorbis_File vf{};
  bool vorbisOpen = false;
  SDL_AudioStream* stream = nullptr;
  bool ended = false;
  Uint8 piece[4096];
  bool isWav = false;
  std::vector<Uint8> whole;
  size_t at = 0;
};

struct MixerClip {
  std::filesystem::path file;
  bool streamed = false;  // decoded as it plays
  bool decoded = false, failed = false;
  std::vector<Uint8> pcm;  // a whole clip, once decoded
};

struct MixerChannel {
  // A paused channel still counts as playing, so it keeps its place and Resume can carry on from
  // there.
  bool playing = false, looping = false, paused = false;
  int volume = kMaxVolume;
  // Not owned. The clips sit behind unique_ptr and stay until the backend goes, so this stays
  // valid when the clip list grows.
  const MixerClip* clip = nullptr;
  size_t at = 0;                     // a whole clip's next byte
  std::unique_ptr<ClipDecoder> decoder;  // a streamed clip's
  unsigned long long started = 0;    // which play came first, for the oldest one-shot
};

}  // namespace

struct SdlAudioBackend::Impl {
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec output{};  // what the device plays, as opened
  // Changed under the device's lock: the callback reads them.
  std::vector<std::unique_ptr<MixerClip>> clips;
  std::vector<MixerChannel> channels;
  // One buffer serves all streamed channels, since the callback mixes them one after another.
  std::vector<Uint8> scratch;
  unsigned long long plays = 0;
  // Main thread only.
  std::vector<int> sourceChannel;  // -1: destroyed
  std::vector<int> freeChannels;   // reserved channels no source holds
  int reserved = 0;

  struct Lock {
    explicit Lock(SDL_AudioDeviceID d) : device(d) { SDL_LockAudioDevice(device); }
    ~Lock() { SDL_UnlockAudioDevice(device); }
    SDL_AudioDeviceID device;
  };

  // Sources own channels [0, reserved); the one-shot pool sits above them.
  void Reserve(int sources) {
    Lock lock(device);
    const int old = reserved;
    reserved = sources;
    channels.resize(static_cast<size_t>(reserved + kOneShotChannels));
    // Pushed from the highest down, so that back() hands out the lowest: the first call, with 16,
    // pushes 15 to 0 and the first source gets channel 0.
    for (int ch = reserved - 1; ch >= old; --ch) freeChannels.push_back(ch);
  }

  // The clip's samples, decoded on its first play; false when it cannot be.
  bool Ready(MixerClip& c) {
    // A streamed clip passes without being opened here; Start finds out whether it can be decoded.
    if (c.streamed || c.decoded) return true;
    if (c.failed) return false;
    std::string error;
    auto d = ClipDecoder::Open(c.file, output, &error);
    std::vector<Uint8> pcm;
    if (d) {
      Uint8 buf[16384];
      for (int n; (n = d->Read(buf, sizeof buf)) > 0;) pcm.insert(pcm.end(), buf, buf + n);
    }
    if (!d || pcm.empty()) {
      // Remembered, so a bad file is tried and logged once and not at every play.
      c.failed = true;
      Log::Error("cannot decode " + c.file.string() + ": " + (d ? "no samples" : error));
      return false;
    }
    // Taken only now that decoding is done: the callback waits on this lock, and holding it for a
    // whole decode could leave gaps in the sound.
    Lock lock(device);
    c.pcm = std::move(pcm);
    c.decoded = true;
    return true;
  }

  // Frees the decoder under the lock, as the callback might otherwise be reading from it. The
  // channel's volume is left as it was.
  void Halt(int ch) {
    Lock lock(device);
    MixerChannel& c = channels[static_cast<size_t>(ch)];
    c.playing = c.looping = c.paused = false;
    c.decoder.reset();
  }

  void Start(int ch, MixerClip& clip, bool loop) {
    // Opened before the lock is taken, so slow file access does not hold up the callback. If it
    // fails, the channel stays silent as the caller's Halt left it.
    std::unique_ptr<ClipDecoder> decoder;
    if (clip.streamed) {
      std::string error;
      decoder = ClipDecoder::Open(clip.file, output, &error);
      if (!decoder) {
        if (!clip.failed) Log::Error("cannot decode " + clip.file.string() + ": " + error);
        clip.failed = true;
        return;
      }
    }
    Lock lock(device);
    MixerChannel& c = channels[static_cast<size_t>(ch)];
    c.clip = &clip;
    c.at = 0;
    // Null for a clip decoded whole, which is how AddChannel knows to read the clip's pcm instead.
    c.decoder = std::move(decoder);
    c.playing = true;
    c.looping = loop;
    c.paused = false;
    c.started = ++plays;
  }

  // Adds one channel's sound to what is already in the buffer, going round as often as a loop
  // needs. A looping clip of 1000 bytes in a 4096-byte buffer is added four times in full, then 96
  // bytes more, and the next callback goes on from byte 96.
  void AddChannel(MixerChannel& c, Uint8* stream, int len) {
    const int volume = c.volume;
    int index = 0;
    int emptyTurns = 0;  // a loop of nothing must not spin
    while (c.playing && index < len) {
      int got = 0;
      if (c.decoder) {
        got = c.decoder->Read(scratch.data(), std::min(len - index, static_cast<int>(scratch.size())));
        if (got > 0) SDL_MixAudioFormat(stream + index, scratch.data(), output.format, static_cast<Uint32>(got), volume);
      } else {
        const std::vector<Uint8>& pcm = c.clip->pcm;
        got = static_cast<int>(std::min<size_t>(pcm.size() - c.at, static_cast<size_t>(len - index)));
        if (got > 0)
          SDL_MixAudioFormat(stream + index, pcm.data() + c.at, output.format, static_cast<Uint32>(got), volume);
        c.at += static_cast<size_t>(got);
      }
      index += got;
      // A whole clip is over as soon as its last byte is mixed. A streamed one is over only when a
      // read gives nothing, which may be a callback later if its last samples just filled the
      // buffer.
      const bool atEnd = c.decoder ? got == 0 : c.at >= c.clip->pcm.size();
      if (!atEnd) continue;
      // A streamed loop that gives no samples is rewound twice and stopped at the third empty
      // read. A whole clip that gave samples sets the count back to zero below, so it can loop
      // many times in one callback.
      if (!c.looping || ++emptyTurns > 2 || (c.decoder && !c.decoder->Rewind())) {
        c.playing = c.looping = false;
        c.decoder.reset();
      } else {
        c.at = 0;
        if (got > 0) emptyTurns = 0;
      }
    }
  }
};

SdlAudioBackend::SdlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* why, bool running) {
  // With no sound card only a sound server can play; skipping ALSA spares stderr its complaints.
  std::error_code ec;
  const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  // A driver chosen by hint or environment is left alone. With the error code, exists returns
  // false instead of throwing, so a failed check counts as no card.
  if ((!chosen || !*chosen) && !std::getenv("SDL_AUDIODRIVER") && !std::filesystem::exists("/dev/snd", ec))
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend(std::make_unique<Impl>()));
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  // The callback keeps this bare pointer. The backend lives on the heap, so moving the unique_ptr
  // does not change it, and the destructor closes the device before the object goes.
  want.userdata = b.get();
  want.callback = [](void* self, Uint8* stream, int len) { static_cast<SdlAudioBackend*>(self)->Mix(stream, len); };
  // The rate and channels may be the device's own, as SDL_mixer let them be; clips follow them.
  Impl& m = *b->impl_;
  m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &m.output,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (m.device == 0) {
    if (why) *why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  m.scratch.assign(std::max<size_t>(m.output.size, 4096), 0);
  m.Reserve(16);
  // SDL opens a device paused; it is started last, when the scratch buffer and the channels that
  // the callback uses are in place.
  if (running) SDL_PauseAudioDevice(m.device, 0);
  return b;
}

std::unique_ptr<AudioBackend> SdlAudioBackend::Create() {
  std::string why;
  if (auto b = Open(&why)) return b;
  Log::Info("no audio device (" + why + "); playing silently");
  return std::make_unique<NullAudioBackend>();
}

SdlAudioBackend::~SdlAudioBackend() {
  // Closing waits for the callback: nothing mixes after it.
  SDL_CloseAudioDevice(impl_->device);
  // Frees the remaining decoders and their SDL streams while the audio subsystem is still up; left
  // to impl_, that would come after the quit.
  impl_->channels.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::frequency() const { return impl_->output.freq; }
int SdlAudioBackend::channels() const { return impl_->output.channels; }
int SdlAudioBackend::bytesPerSample() const { return SDL_AUDIO_BITSIZE(impl_->output.format) / 8; }

void SdlAudioBackend::Mix(unsigned char* stream, int len) {
  Impl& m = *impl_;
  // Channels are added onto the buffer, so it must start as silence and not as whatever it held
  // before.
  SDL_memset(stream, m.output.silence, static_cast<size_t>(len));
  for (MixerChannel& c : m.channels)
    if (c.playing && !c.paused) m.AddChannel(c, stream, len);
}

int SdlAudioBackend::LoadClip(const std::filesystem::path& file, float* lengthOut) {
  const auto length = ClipLength(file);
  if (!length) {
    Log::Error("cannot decode " + file.string() + ": not an Ogg Vorbis or WAV file");
    return -1;
  }
  if (lengthOut) *lengthOut = *length;
  auto clip = std::make_unique<MixerClip>();
  clip->file = file;
  // A WAV is never streamed, as its decoder holds the whole file anyway. An Ogg of exactly 8
  // seconds is still decoded whole; only a longer one streams.
  clip->streamed = *length > kStreamedAbove && !WavLength(file);
  Impl::Lock lock(impl_->device);
  impl_->clips.push_back(std::move(clip));
  return static_cast<int>(impl_->clips.size()) - 1;
}

void SdlAudioBackend::PlayOneShot(int clip, float volume) {
  Impl& m = *impl_;
  // Ready decodes on the calling thread, so the first play of a short clip takes that long to
  // return.
  if (clip < 0 || clip >= static_cast<int>(m.clips.size()) || !m.Ready(*m.clips[static_cast<size_t>(clip)])) return;
  // The volume goes on before the sound starts; when every channel is busy the oldest gives way.
  int ch = -1;
  for (int i = m.reserved; i < m.reserved + kOneShotChannels && ch < 0; ++i)
    if (!m.channels[static_cast<size_t>(i)].playing) ch = i;
  if (ch < 0) {
    unsigned long long oldest = ~0ull;
    for (int i = m.reserved; i < m.reserved + kOneShotChannels; ++i)
      if (m.channels[static_cast<size_t>(i)].started < oldest) oldest = m.channels[static_cast<size_t>(i)].started, ch = i;
  }
  // Stops the old sound before the volume changes, or a sound giving way would be heard for a
  // moment at the new one's level.
  m.Halt(ch);
  {
    Impl::Lock lock(m.device);
    m.channels[static_cast<size_t>(ch)].volume = MixVolume(volume);
  }
  m.Start(ch, *m.clips[static_cast<size_t>(clip)], false);
}

int SdlAudioBackend::CreateSource() {
  Impl& m = *impl_;
  if (m.freeChannels.empty()) m.Reserve(m.reserved * 2);
  const int ch = m.freeChannels.back();
  m.freeChannels.pop_back();
  m.sourceChannel.push_back(ch);
  // The id is a place in the table, not a channel. Ids are not reused after a source is destroyed,
  // though its channel is.
  return static_cast<int>(m.sourceChannel.size()) - 1;
}

namespace {
// Gives -1 for an id out of range as well as for a destroyed source, so callers need only one
// test.
int ChannelOf(const std::vector<int>& sourceChannel, int source) {
  if (source < 0 || source >= static_cast<int>(sourceChannel.size())) return -1;
  return sourceChannel[static_cast<size_t>(source)];
}
}  // namespace

void SdlAudioBackend::DestroySource(int source) {
  Impl& m = *impl_;
  const int ch = ChannelOf(m.sourceChannel, source);
  if (ch < 0) return;
  m.Halt(ch);
  m.freeChannels.push_back(ch);
  // Makes a second destroy do nothing; otherwise the channel would be listed as free twice and go
  // to two sources.
  m.sourceChannel[static_cast<size_t>(source)] = -1;
}

void SdlAudioBackend::Play(int source, int clip, bool loop, float volume) {
  Impl& m = *impl_;
  const int ch = ChannelOf(m.sourceChannel, source);
  if (ch < 0 || clip < 0 || clip >= static_cast<int>(m.clips.size())) return;
  MixerClip& c = *m.clips[static_cast<size_t>(clip)];
  // Comes before Halt, so a short clip that cannot be decoded leaves the source's current sound
  // playing.
  if (!m.Ready(c)) return;
  m.Halt(ch);
  {
    Impl::Lock lock(m.device);
    m.channels[static_cast<size_t>(ch)].volume = MixVolume(volume);
  }
  m.Start(ch, c, loop);
}

void SdlAudioBackend::Stop(int source) {
  if (const int ch = ChannelOf(impl_->sourceChannel, source); ch >= 0) impl_->Halt(ch);
}

void SdlAudioBackend::Pause(int source) {
  Impl& m = *impl_;
  if (const int ch = ChannelOf(m.sourceChannel, source); ch >= 0) {
    Impl::Lock lock(m.device);
    MixerChannel& c = m.channels[static_cast<size_t>(ch)];
    if (c.playing) c.paused = true;
  }
}

void SdlAudioBackend::Resume(int source) {
  Impl& m = *impl_;
  if (const int ch = ChannelOf(m.sourceChannel, source); ch >= 0) {
    Impl::Lock lock(m.device);
    m.channels[static_cast<size_t>(ch)].paused = false;
  }
}

bool SdlAudioBackend::IsPlaying(int source) {
  Impl& m = *impl_;
  const int ch = ChannelOf(m.sourceChannel, source);
  if (ch < 0) return false;
  Impl::Lock lock(m.device);
  const MixerChannel& c = m.channels[static_cast<size_t>(ch)];
  // False while paused, and also once the callback has reached the end of a clip that does not
  // loop.
  return c.playing && !c.paused;
}

void SdlAudioBackend::SetVolume(int source, float volume) {
  Impl& m = *impl_;
  if (const int ch = ChannelOf(m.sourceChannel, source); ch >= 0) {
    Impl::Lock lock(m.device);
    m.channels[static_cast<size_t>(ch)].volume = MixVolume(volume);
  }
}

}  // namespace eng::sdl
