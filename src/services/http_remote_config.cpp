// Remote configuration over HTTP: the worker fetches and polls; the main thread activates,
// reads and receives notices in DispatchPending.
#include "services/http_remote_config.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/data_file.h"
#include "engine/log.h"
#include "services/http_client.h"
#include "services/remote_config_values.h"


HttpRemoteConfig::HttpRemoteConfig(Options options) : options_(std::move(options)) {
  worker_ = std::thread([this] { Run(); });
}

HttpRemoteConfig::~HttpRemoteConfig() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  cancel_ = true;
  wake_.notify_all();
  worker_.join();
  // Tasks still queued end as failed so no waiter is left hanging.
  for (auto& j : jobs_) j.task->Fail("configuration service stopped");
}

double HttpRemoteConfig::NowSeconds() const {
  auto t = options_.now ? options_.now() : std::chrono::system_clock::now();
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

void HttpRemoteConfig::Note(std::string line) {
  std::lock_guard lock(mutex_);
  notes_.push_back(std::move(line));
}

int HttpRemoteConfig::requestsSent() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::shared_ptr<ServiceTask> HttpRemoteConfig::SetDefaultsAsync(const std::map<std::string, RemoteDefault>& d) {
  defaults_ = d;
  return ServiceTask::Done();
}

std::shared_ptr<ServiceTask> HttpRemoteConfig::FetchAsync(std::chrono::seconds minimumCacheAge) {
  auto task = ServiceTask::Make();
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({minimumCacheAge, task});
  }
  wake_.notify_all();
  return task;
}

LastFetchStatus HttpRemoteConfig::lastFetchStatus() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::shared_ptr<ServiceTask> HttpRemoteConfig::ActivateAsync() {
  std::lock_guard lock(mutex_);
  active_ = fetched_;
  return ServiceTask::Done();
}

int64_t HttpRemoteConfig::GetLong(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) {
    if (auto v = ConfigAsLong(*it)) return *v;
    if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
      warned_.push_back(key);
      eng::Log::Error("Remote config: " + key + " is not an integer; using its default");
    }
  }
  if (auto d = defaults_.find(key); d != defaults_.end())
    return std::visit([](auto x) { return static_cast<int64_t>(x); }, d->second);
  return 0;
}

bool HttpRemoteConfig::GetBool(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) {
    if (auto v = ConfigAsBool(*it)) return *v;
    if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
      warned_.push_back(key);
      eng::Log::Error("Remote config: " + key + " is not a boolean; using its default");
    }
  }
  if (auto d = defaults_.find(key); d != defaults_.end())
    return std::visit([](auto x) { return static_cast<bool>(x); }, d->second);
  return false;
}

int HttpRemoteConfig::AddUpdateListener(UpdateHandler handler) {
  listeners_.emplace_back(++lastListener_, std::move(handler));
  {
    std::lock_guard lock(mutex_);
    polling_ = true;
  }
  wake_.notify_all();
  return lastListener_;
}

void HttpRemoteConfig::RemoveUpdateListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  if (listeners_.empty()) {
    std::lock_guard lock(mutex_);
    polling_ = false;
  }
}

void HttpRemoteConfig::DispatchPending() {
  std::vector<ConfigUpdateEventArgs> notices;
  std::vector<std::string> notes;
  {
    std::lock_guard lock(mutex_);
    notices.swap(notices_);
    notes.swap(notes_);
  }
  for (const auto& n : notes) eng::Log::Error(n);
  for (const auto& n : notices) {
    auto copy = listeners_;
    for (auto& l : copy) l.second(n);
  }
}

// --- worker ---

void HttpRemoteConfig::Run() {
  double nextPoll = NowSeconds() + options_.pollSeconds;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (!jobs_.empty()) {
      Job job = jobs_.front();
      jobs_.pop_front();
      lock.unlock();
      DoFetch(job);
      lock.lock();
      nextPoll = NowSeconds() + options_.pollSeconds;
      continue;
    }
    if (polling_ && NowSeconds() >= nextPoll) {
      lock.unlock();
      DoPoll();
      lock.lock();
      nextPoll = NowSeconds() + options_.pollSeconds;
      continue;
    }
    // Real time; the poll clock is the wall clock (a fake one in tests just moves the deadline).
    double wait = polling_ ? std::min(1.0, std::max(0.01, nextPoll - NowSeconds())) : 1.0;
    wake_.wait_for(lock, std::chrono::duration<double>(wait));
  }
}

bool HttpRemoteConfig::LoadCache(double* fetchedAt) {
  if (options_.cacheFile.empty()) return false;
  constexpr const char* kWhat = "Remote config: cache file";
  eng::DataFileRead read = eng::ReadDataFile(options_.cacheFile, options_.maxBytes * 2, kWhat);
  if (!read.note.empty()) Note(read.note);
  if (!read.bytes) return false;
  auto cache = ParseConfigCache(*read.bytes);
  if (!cache) {
    Note(eng::SetAsideDataFile(options_.cacheFile, kWhat, cache.error()));
    return false;
  }
  // A cache of another address is not this configuration.
  if (cache->url != options_.url) return false;
  *fetchedAt = cache->fetchedAt;
  std::lock_guard lock(mutex_);
  fetched_ = std::move(cache->values);
  etag_ = std::move(cache->etag);
  return true;
}

void HttpRemoteConfig::SaveCache() {
  if (options_.cacheFile.empty()) return;
  nlohmann::json j;
  {
    std::lock_guard lock(mutex_);
    j = {{"url", options_.url}, {"fetchedAt", NowSeconds()}, {"etag", etag_}, {"values", fetched_}};
  }
  if (std::string line = eng::ClearDataFilePath(options_.cacheFile, "Remote config: cache file"); !line.empty())
    Note(line);
  auto tmp = options_.cacheFile;
  tmp += ".tmp";
  std::error_code ec;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << j.dump();
    if (!out) {
      Note("Remote config: cannot write the cache file");
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  std::filesystem::rename(tmp, options_.cacheFile, ec);
  if (ec) Note("Remote config: cannot write the cache file: " + ec.message());
}

void HttpRemoteConfig::DoFetch(const Job& job) {
  double fetchedAt = 0;
  // Copies of the cached values stay loaded even when stale, so a later poll can diff.
  bool cached = LoadCache(&fetchedAt);
  const double age = NowSeconds() - fetchedAt;
  if (cached && age >= 0 && age < static_cast<double>(job.minimumAge.count())) {
    {
      std::lock_guard lock(mutex_);
      status_ = LastFetchStatus::Success;
    }
    job.task->Succeed();
    return;
  }
  HttpRequest req;
  req.url = options_.url;
  req.timeoutSeconds = options_.timeoutSeconds;
  req.maxBytes = options_.maxBytes;
  req.cancel = &cancel_;
  req.headers = {"Accept: application/json"};
  {
    std::lock_guard lock(mutex_);
    ++requests_;
  }
  HttpResponse res = HttpPerform(req);
  nlohmann::json doc;
  std::string why;
  bool good = false;
  if (!res.ok) {
    why = res.error;
  } else if (res.status != 200) {
    why = "HTTP status " + std::to_string(res.status);
  } else {
    auto parsed = ParseConfigDocument(res.body);
    if (parsed) {
      doc = std::move(*parsed);
      good = true;
    } else {
      why = parsed.error();
    }
  }
  if (!good) {
    Note("Remote config fetch failed: " + why);
    {
      std::lock_guard lock(mutex_);
      status_ = LastFetchStatus::Failure;
    }
    job.task->Succeed();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    fetched_ = std::move(doc);
    etag_ = res.etag;
    status_ = LastFetchStatus::Success;
  }
  SaveCache();
  job.task->Succeed();
}

void HttpRemoteConfig::DoPoll() {
  HttpRequest req;
  req.url = options_.url;
  req.timeoutSeconds = options_.timeoutSeconds;
  req.maxBytes = options_.maxBytes;
  req.cancel = &cancel_;
  req.headers = {"Accept: application/json"};
  {
    std::lock_guard lock(mutex_);
    ++requests_;
    if (!etag_.empty()) req.headers.push_back("If-None-Match: " + etag_);
  }
  HttpResponse res = HttpPerform(req);
  if (res.ok && res.status == 304) {
    std::lock_guard lock(mutex_);
    pollFailed_ = false;
    return;
  }
  nlohmann::json doc;
  std::string why;
  bool good = false;
  if (res.ok && res.status == 200) {
    auto parsed = ParseConfigDocument(res.body);
    good = parsed.ok();
    if (good) doc = std::move(*parsed);
    else why = parsed.error();
  }
  if (!good) {
    if (why.empty()) why = res.ok ? "HTTP status " + std::to_string(res.status) : res.error;
    std::lock_guard lock(mutex_);
    // One notice per outage, not one per poll.
    if (!pollFailed_ && !stop_) {
      ConfigUpdateEventArgs args;
      args.error = 1;
      args.errorName = "ConfigServerUnavailable (" + why + ")";
      notices_.push_back(std::move(args));
    }
    pollFailed_ = true;
    return;
  }
  ConfigUpdateEventArgs args;
  {
    std::lock_guard lock(mutex_);
    pollFailed_ = false;
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (!fetched_.contains(it.key()) || fetched_[it.key()] != *it) args.updatedKeys.push_back(it.key());
    for (auto it = fetched_.begin(); it != fetched_.end(); ++it)
      if (!doc.contains(it.key())) args.updatedKeys.push_back(it.key());
    etag_ = res.etag;
    if (args.updatedKeys.empty()) return;
    fetched_ = std::move(doc);
    status_ = LastFetchStatus::Success;
  }
  SaveCache();
  std::lock_guard lock(mutex_);
  notices_.push_back(std::move(args));
}
