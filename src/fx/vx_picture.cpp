// The load: throttle, fetch and decode on a worker (cache first), then the picture and the
// end on the main thread. A response that is not a decodable picture (an error page, an
// HTML answer, a cut-off body) is never cached, and a cached copy that no longer decodes is
// dropped and fetched again.
#include "fx/vx_picture.h"

#include <optional>
#include <system_error>
#include <vector>

#include "base/sha256.h"
#include "engine/data_file.h"
#include "engine/images.h"
#include "engine/log.h"
#include "engine/ports/device.h"
#include "engine/ports/network.h"
#include "engine/prefs/pref_store.h"
#include "engine/tween/tw.h"
#include "engine/ui/image.h"
#include "shell/vx_misc.h"

namespace fs = std::filesystem;

// What a worker brings back. Outside the anonymous namespace: the load routine's frame holds one, and a
// frame field of a type without linkage trips the unity build's linkage warning.
struct VxPictureFetched {
  std::optional<eng::RgbaImage> image;
  std::string error;
  bool fromCache = false;
  bool arrived = false;  // set on the main thread when the work is handed back
  std::vector<std::string> notes;  // for the main thread's log
};
using Fetched = VxPictureFetched;

namespace {


std::optional<fs::path>& CacheFolderOverride() {
  static std::optional<fs::path> folder;
  return folder;
}

// Below 900 MB of system memory fewer pictures load at once; unknown is not low.
bool IsLowMemory() {
  const auto mb = eng::Device::Get().SystemMemoryMB();
  return mb && *mb < 900;
}

// Through the storage port, replaced whole: a reader never sees half a picture. Whatever stands
// where the folder or the picture should be is set aside on the way.
bool WriteWhole(eng::Storage& storage, const fs::path& file, const std::string& bytes, std::string& error,
                std::vector<std::string>& notes) {
  error = storage.ReplaceFile(file, bytes, "VxPicture: cached picture", &notes);
  return error.empty();
}

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Background work: the cached copy, if there is one that still decodes; one that does not is dropped.
void ReadCached(eng::Storage& storage, const fs::path& cacheFile, size_t limit, Fetched& out) {
  eng::DataFileRead cached = storage.ReadFile(cacheFile, limit, "VxPicture: cached picture");
  if (!cached.note.empty()) out.notes.push_back(std::move(cached.note));
  if (cached.bytes) {
    std::string why;
    if (auto image = eng::Images::Decode(Bytes(*cached.bytes), why)) {
      out.image = std::move(image);
      out.fromCache = true;
      return;
    }
    // Damaged since it was written (it decoded then): fetched again.
    storage.RemoveFile(cacheFile);
  }
}

// Background work: the answer's picture, kept in the cache only when it decodes.
void DecodeAnswer(eng::Storage& storage, const eng::NetResponse& response, const fs::path& cacheFile, bool cache,
                  Fetched& out) {
  if (!response.ok) {
    out.error = response.error;
    return;
  }
  if (response.status < 200 || response.status >= 300) {
    out.error = "the server answered " + std::to_string(response.status);
    return;
  }
  std::string why;
  auto image = eng::Images::Decode(Bytes(response.body), why);
  if (!image) {
    out.error = why;
    return;
  }
  if (cache && !WriteWhole(storage, cacheFile, response.body, why, out.notes)) out.notes.push_back("VxPicture: " + why);
  out.image = std::move(image);
}

bool PlainFileName(const std::string& s) {
  if (s.empty() || s.size() > 120 || s.front() == '.') return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
          c == '-'))
      return false;
  return true;
}

}  // namespace

std::string VxPicture::CacheFileName(const std::string& url) {
  // Keyed by the whole address: two hosts (or folders, or queries) with the same file name are
  // different pictures. The plain file name is kept after the digest for whoever looks in the folder.
  std::string path = url.substr(0, url.find_first_of("?#"));
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string key = sha256::Hex(url);
  if (PlainFileName(name) && name.size() <= 60) key += "-" + name;
  return key;
}

void VxPicture::SetCacheFolder(fs::path folder) {
  if (folder.empty())
    CacheFolderOverride().reset();
  else
    CacheFolderOverride() = std::move(folder);
}

fs::path VxPicture::CacheFolder() {
  return CacheFolderOverride() ? *CacheFolderOverride() : eng::DataDirectory() / "PictureCache";
}

void VxPicture::Awake() { maxLoading = IsLowMemory() ? 5 : 8; }

void VxPicture::SetPicture(ImageType type, const std::string& url, std::function<void()> callback) {
  if (url.empty()) return;
  _callback = std::move(callback);
  StartIndicator();
  const uint64_t generation = ++generation_;
  if (object()->activeInHierarchy() && enabled()) {
    StartRoutine(Load(type, url, generation));
  } else {
    _loadFunction = [this, type, url, generation] { StartRoutine(Load(type, url, generation)); };
  }
}

void VxPicture::SetPictureWithSprite(ImageType type, const eng::Sprite& sprite) {
  const glm::ivec2 size(sprite.size);
  if (type == ImageType::UIImage) {
    if (auto* image = object()->GetComponent<eng::Image>()) {
      image->texture = sprite.texture;
      image->SetTextureSize(size.x > 0 && size.y > 0 ? std::optional(size) : std::nullopt);
      return;
    }
  } else if (auto* renderer = object()->GetComponent<eng::SpriteRenderer>()) {
    renderer->sprite = sprite;
    return;
  }
  eng::Log::Error("VxPicture on '" + object()->name() + "': no " +
                  (type == ImageType::UIImage ? "Image" : "SpriteRenderer") + " to show the picture on");
}

void VxPicture::Show(ImageType type, const std::string& texture, int width, int height) {
  eng::Sprite sprite;
  sprite.texture = texture;
  sprite.size = {static_cast<float>(width), static_cast<float>(height)};
  sprite.pivot = {0.5f, 0.5f};
  sprite.pixelsPerUnit = 1.f;
  SetPictureWithSprite(type, sprite);
}

void VxPicture::StartIndicator() {
  eng::Object* o = indicator.get();
  if (!o) return;
  o->SetActive(true);
  if (indicatorType == IndicatorType::Rotate && !eng::Tweens::IsTweening(o)) {
    // A full turn a second, each turn going on from where the last ended.
    eng::tw::Rotate(o, o->transform().localEulerAngles.z - 360.f, 1.f)
        .SetEase(eng::Ease::Linear)
        .SetLoops(-1, eng::LoopType::Incremental);
  }
}

void VxPicture::EndIndicator() {
  if (eng::Object* o = indicator.get()) eng::Destroy(o);
  indicator = {};
}

void VxPicture::CancelLoad() {
  isLoading = false;
  // Every load of this picture that counted itself is taken off, not just one.
  loadingCount -= activeLoads_;
  activeLoads_ = 0;
  for (eng::WorkId job : jobs_) eng::BackgroundWork::Get().Cancel(job);
  jobs_.clear();
  for (eng::RequestId request : requests_) eng::Network::Get().Cancel(request);
  requests_.clear();
  EndIndicator();
}

void VxPicture::OnEnable() {
  if (_loadFunction) {
    auto start = _loadFunction;  // kept until a load ends, so a cancelled load restarts
    start();
  }
}

void VxPicture::OnDisable() {
  if (isLoading || activeLoads_ > 0) CancelLoad();
  // A disabled component's routines would run on; the load stops here either way.
  StopAllRoutines();
}

void VxPicture::OnDestroy() {
  if (!texture_.empty()) eng::Images::Remove(texture_);
  texture_.clear();
}

// The wait for the work, made outside the routine (a lambda in a routine's frame has no linkage).
std::function<bool()> VxPicture::Arrived(const bool* arrived) {
  return [arrived] { return *arrived; };
}

eng::WorkId VxPicture::StartWork(std::function<void(const eng::CancelFlag&)> job, const std::shared_ptr<Fetched>& fetched) {
  fetched->arrived = false;
  const eng::WorkId id = eng::BackgroundWork::Get().Start(std::move(job), [fetched] { fetched->arrived = true; });
  if (id == 0) {
    fetched->error = "the game is closing";
    fetched->arrived = true;
  } else {
    jobs_.push_back(id);
  }
  return id;
}

eng::Routine VxPicture::Load(ImageType type, std::string url, uint64_t generation) {
  while (loadingCount > maxLoading && isLoading) co_await eng::WaitSeconds(0.1);
  co_await eng::EndOfFrame();

  isLoading = true;
  ++loadingCount;
  ++activeLoads_;
  std::erase(url, '\\');
  const fs::path cacheFile = CacheFolder() / CacheFileName(url);
  auto fetched = std::make_shared<Fetched>();
  // The jobs hold the port they began with, whatever is installed meanwhile.
  std::shared_ptr<eng::Storage> storage = eng::Storage::Shared();
  // The cache first, read and decoded off the main thread.
  if (useCache) {
    const eng::WorkId read = StartWork(
        [storage, cacheFile, limit = maxBytes, fetched](const eng::CancelFlag&) {
          ReadCached(*storage, cacheFile, limit, *fetched);
        },
        fetched);
    co_await eng::WaitUntil(Arrived(&fetched->arrived));
    std::erase(jobs_, read);
  }
  if (!fetched->image && fetched->error.empty()) {
    fetched->arrived = false;
    eng::NetRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    request.maxBytes = maxBytes;
    auto answer = std::make_shared<eng::NetResponse>();
    const eng::RequestId sent = eng::Network::Get().Send(std::move(request), [fetched, answer](eng::NetResponse res) {
      *answer = std::move(res);
      fetched->arrived = true;
    });
    if (!sent) fetched->error = "the game is closing";
    fetched->arrived = sent == 0;
    if (sent) requests_.push_back(sent);
    co_await eng::WaitUntil(Arrived(&fetched->arrived));
    std::erase(requests_, sent);
    if (fetched->error.empty()) {
      const eng::WorkId decode = StartWork(
          [storage, answer, cacheFile, cache = useCache, fetched](const eng::CancelFlag&) {
            DecodeAnswer(*storage, *answer, cacheFile, cache, *fetched);
          },
          fetched);
      co_await eng::WaitUntil(Arrived(&fetched->arrived));
      std::erase(jobs_, decode);
    }
  }
  co_await eng::EndOfFrame();

  const bool latest = generation == generation_;
  for (const std::string& note : fetched->notes) eng::Log::Error(note);
  if (!fetched->image) {
    eng::Log::Error("VxPicture: " + url + ": " + fetched->error);
    if (latest) lastError_ = fetched->error;
  } else if (latest) {
    // An older load that ends after a newer SetPicture never covers the newer picture.
    if (!texture_.empty()) eng::Images::Remove(texture_);
    const int w = fetched->image->width, h = fetched->image->height;
    texture_ = eng::Images::Add(CacheFileName(url), std::move(*fetched->image));
    Show(type, texture_, w, h);
    lastError_.clear();
  }

  EndIndicator();
  --loadingCount;
  --activeLoads_;
  isLoading = false;
  if (latest) {
    _loadFunction = nullptr;  // before the callback, which may store a new deferred load
    auto callback = std::move(_callback);
    _callback = nullptr;
    if (callback) callback();
  }
}
