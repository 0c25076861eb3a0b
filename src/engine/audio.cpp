// Audio sources, clip loading and the recording null backend.
#include "engine/audio.h"

#include "engine/time.h"

namespace eng {

// Routes sound calls to one process-wide backend, at first a NullAudioBackend that stays silent
// and records calls as events. Its clip and source ids are indices into clipNames and sources_, so
// an id has meaning only for the backend that issued it. AudioSource obtains its source id on
// first use and passes on the id stored in its clip.
int NullAudioBackend::LoadClip(const std::filesystem::path& file, float* lengthOut) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return -1;
  // 16-bit mono 44.1 kHz is what our generator writes; a rough length is enough here.
  auto bytes = std::filesystem::file_size(file, ec);
  // For example, 176400 bytes count as 2 seconds.
  if (lengthOut) *lengthOut = ec ? 0.f : static_cast<float>(bytes) / (44100.f * 2.f);
  // Loading a file twice adds a second entry with its own id.
  clipNames.push_back(file.stem().string());
  return static_cast<int>(clipNames.size()) - 1;
}

void NullAudioBackend::PlayOneShot(int clip, float volume) {
  if (clip < 0 || clip >= static_cast<int>(clipNames.size())) return;
  events.push_back({AudioEvent::Kind::OneShot, clipNames[clip], volume, Time::frameCount()});
}

int NullAudioBackend::CreateSource() {
  sources_.push_back({});
  return static_cast<int>(sources_.size()) - 1;
}

void NullAudioBackend::DestroySource(int s) {
  // The slot is reset but not erased, since erasing would shift the ids of later sources.
  if (s >= 0 && s < static_cast<int>(sources_.size())) sources_[s] = {false, false, false};
}

void NullAudioBackend::Play(int s, int clip, bool, float volume) {
  if (s < 0 || s >= static_cast<int>(sources_.size())) return;
  bool known = clip >= 0 && clip < static_cast<int>(clipNames.size());
  sources_[s].playing = known;
  sources_[s].paused = false;
  // An unknown clip is still recorded, with an empty name, but the source doesn't count as
  // playing.
  events.push_back({AudioEvent::Kind::Play, known ? clipNames[clip] : "", volume, Time::frameCount()});
}

void NullAudioBackend::Stop(int s) {
  if (s < 0 || s >= static_cast<int>(sources_.size())) return;
  sources_[s].playing = sources_[s].paused = false;
  events.push_back({AudioEvent::Kind::Stop, "", 1.f, Time::frameCount()});
}

void NullAudioBackend::Pause(int s) {
  // Pausing a source that isn't playing records nothing; Resume likewise needs a paused one.
  if (s < 0 || s >= static_cast<int>(sources_.size()) || !sources_[s].playing) return;
  sources_[s].playing = false;
  sources_[s].paused = true;
  events.push_back({AudioEvent::Kind::Pause, "", 1.f, Time::frameCount()});
}

void NullAudioBackend::Resume(int s) {
  if (s < 0 || s >= static_cast<int>(sources_.size()) || !sources_[s].paused) return;
  sources_[s].playing = true;
  sources_[s].paused = false;
  events.push_back({AudioEvent::Kind::Resume, "", 1.f, Time::frameCount()});
}

bool NullAudioBackend::IsPlaying(int s) {
  return s >= 0 && s < static_cast<int>(sources_.size()) && sources_[s].playing;
}

void NullAudioBackend::SetVolume(int s, float volume) {
  if (s < 0 || s >= static_cast<int>(sources_.size())) return;
  events.push_back({AudioEvent::Kind::Volume, "", volume, Time::frameCount()});
}

namespace Audio {
namespace {
std::unique_ptr<AudioBackend>& Slot() {
  static std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
  return backend;
}
}  // namespace
AudioBackend& Backend() { return *Slot(); }
void SetBackend(std::unique_ptr<AudioBackend> backend) {
  // Null brings back a fresh recording backend, so Backend() has something to return. The previous
  // backend is destroyed, which ends references obtained from Backend() earlier.
  Slot() = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}
ClipPtr LoadClip(const std::string& name, const std::filesystem::path& file) {
  float length = 0.f;
  int id = Backend().LoadClip(file, &length);
  if (id < 0) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->file = file;
  clip->id = id;
  clip->length = length;
  return clip;
}
}  // namespace Audio

int AudioSource::Source() const {
  // Created on demand, even from the const isPlaying, which is why source_ is mutable.
  if (source_ < 0) source_ = Audio::Backend().CreateSource();
  return source_;
}

void AudioSource::Play() {
  if (clip) Audio::Backend().Play(Source(), clip->id, loop, volume);
}
void AudioSource::Stop() { Audio::Backend().Stop(Source()); }
void AudioSource::Pause() { Audio::Backend().Pause(Source()); }
void AudioSource::UnPause() { Audio::Backend().Resume(Source()); }
bool AudioSource::isPlaying() const { return Audio::Backend().IsPlaying(Source()); }
void AudioSource::SetVolume(float v) {
  volume = v;
  Audio::Backend().SetVolume(Source(), v);
}
void AudioSource::PlayOneShot(const ClipPtr& c, float volumeScale) {
  // The volumes multiply: a source at 0.5 with a scale of 0.5 plays at 0.25. No source id is
  // involved, so Stop and Pause aren't told of this sound.
  if (c) Audio::Backend().PlayOneShot(c->id, volume * volumeScale);
}
void AudioSource::OnDestroy() {
  // Tests source_ directly because Source() would create one just to destroy it. The reset to -1
  // makes a second call do nothing.
  if (source_ >= 0) Audio::Backend().DestroySource(source_);
  source_ = -1;
}

}  // namespace eng
