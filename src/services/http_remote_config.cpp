// Remote configuration over HTTP: one request at a time through the network port; fetches
// queue behind it, polls start from DispatchPending.
#include "services/http_remote_config.h"

#include <charconv>
#include <limits>
#include <sstream>

#include "engine/data_file.h"
#include "engine/log.h"
#include "services/remote_config_values.h"

// Serves configuration values from three layers: defaults_, fetched_ with the latest downloaded or
// cached document, and active_, which the getters read first. Fetches and polls fill fetched_, and
// ActivateAsync copies it to active_, so new values stay invisible to the getters until then. A
// single inFlight_ slot is shared by both kinds of request: fetches wait in jobs_ and StartNext
// works through them, while DispatchPending has to be called regularly to start a poll when
// nothing else is waiting. Listeners hear of polls, not of fetches.
HttpRemoteConfig::HttpRemoteConfig(Options options) : options_(std::move(options)) {}

HttpRemoteConfig::~HttpRemoteConfig() {
  // The response callbacks capture this, so the request must not outlive the object. Its job is
  // still in jobs_, as a job leaves the queue only when answered, and so its task fails below with
  // the others.
  if (inFlight_ && network_) network_->Cancel(inFlight_);
  // Tasks still queued end as failed so no waiter is left hanging.
  for (auto& j : jobs_) j.task->Fail("configuration service stopped");
}

// Wall-clock time rather than a steady clock, because the cache file stores it and compares it in
// later runs.
double HttpRemoteConfig::NowSeconds() const {
  auto t = options_.now ? options_.now() : std::chrono::system_clock::now();
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

int HttpRemoteConfig::requestsSent() const { return requests_; }

// Replaces the whole set of defaults; keys missing from the new map lose theirs.
std::shared_ptr<ServiceTask> HttpRemoteConfig::SetDefaultsAsync(const std::map<std::string, RemoteDefault>& d) {
  defaults_ = d;
  return ServiceTask::Done();
}

// The task may already be finished on return, when the queue was idle and the cache was young
// enough.
std::shared_ptr<ServiceTask> HttpRemoteConfig::FetchAsync(std::chrono::seconds minimumCacheAge) {
  auto task = ServiceTask::Make();
  jobs_.push_back({minimumCacheAge, task});
  if (!inFlight_) StartNext();
  return task;
}

LastFetchStatus HttpRemoteConfig::lastFetchStatus() const { return status_; }

std::shared_ptr<ServiceTask> HttpRemoteConfig::ActivateAsync() {
  active_ = fetched_;
  return ServiceTask::Done();
}

// Falls through from the active value to the default and then to 0. A value of the wrong type is
// logged once per key; GetBool shares the same list, so a key reported by one getter is not
// reported again by the other.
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

// The first listener starts the polling, with the first poll a full interval away. Further
// listeners leave the schedule alone.
int HttpRemoteConfig::AddUpdateListener(UpdateHandler handler) {
  listeners_.emplace_back(++lastListener_, std::move(handler));
  if (!polling_) nextPoll_ = NowSeconds() + options_.pollSeconds;
  polling_ = true;
  return lastListener_;
}

// Removing the last listener stops new polls, but a poll already sent still runs to its end and
// updates fetched_.
void HttpRemoteConfig::RemoveUpdateListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  if (listeners_.empty()) polling_ = false;
}

void HttpRemoteConfig::DispatchPending() {
  if (polling_ && !inFlight_ && jobs_.empty() && NowSeconds() >= nextPoll_) StartPoll();
}

eng::NetRequest HttpRemoteConfig::Request() const {
  eng::NetRequest req;
  req.url = options_.url;
  req.timeoutSeconds = options_.timeoutSeconds;
  req.maxBytes = options_.maxBytes;
  req.headers = {"Accept: application/json"};
  return req;
}

// Fetches run one after another: each is answered from the cache or by one request.
void HttpRemoteConfig::StartNext() {
  while (!jobs_.empty() && !inFlight_) {
    // A copy, because the queue entry is popped before the job's task is completed.
    Job job = jobs_.front();
    double fetchedAt = 0;
    // The cached values stay loaded even when stale, so a later poll can diff.
    const bool cached = LoadCache(&fetchedAt);
    const double age = NowSeconds() - fetchedAt;
    // With a minimum age of 3600, values fetched 600 seconds ago answer the job and values from
    // 4000 seconds ago lead to a request. A minimum of 0 always sends one. A negative age means
    // the clock was set back, and the cache then counts as stale.
    if (cached && age >= 0 && age < static_cast<double>(job.minimumAge.count())) {
      jobs_.pop_front();
      status_ = LastFetchStatus::Success;
      job.task->Succeed();
      continue;
    }
    ++requests_;
    network_ = eng::Network::Shared();
    inFlight_ = network_->Send(Request(), [this, job](eng::NetResponse res) {
      inFlight_ = 0;
      jobs_.pop_front();
      Fetched(job, res);
      // The values were only just requested, so the next poll is put off by a whole interval.
      nextPoll_ = NowSeconds() + options_.pollSeconds;
      StartNext();
    });
    if (!inFlight_) {  // the platform is stopping
      jobs_.pop_front();
      status_ = LastFetchStatus::Failure;
      job.task->Succeed();
    }
  }
}

// The task succeeds even when the fetch failed; callers must read lastFetchStatus to tell. A
// failure leaves fetched_, etag_ and the cache file as they were.
void HttpRemoteConfig::Fetched(const Job& job, const eng::NetResponse& res) {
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
    eng::Log::Error("Remote config fetch failed: " + why);
    status_ = LastFetchStatus::Failure;
    job.task->Succeed();
    return;
  }
  fetched_ = std::move(doc);
  etag_ = res.etag;
  status_ = LastFetchStatus::Success;
  // Comes after both fetched_ and etag_ are set, so the file holds a matching pair.
  SaveCache();
  job.task->Succeed();
}

void HttpRemoteConfig::StartPoll() {
  eng::NetRequest req = Request();
  // Lets the server answer 304 without a body when nothing changed. Plain fetches leave this
  // header out, which is why Fetched accepts only 200.
  if (!etag_.empty()) req.headers.push_back("If-None-Match: " + etag_);
  ++requests_;
  network_ = eng::Network::Shared();
  inFlight_ = network_->Send(std::move(req), [this](eng::NetResponse res) {
    // Cleared before Polled, which calls the listeners directly: one that calls FetchAsync can
    // then start its request at once.
    inFlight_ = 0;
    nextPoll_ = NowSeconds() + options_.pollSeconds;
    Polled(res);
    StartNext();
  });
  // The request was refused, so polling ends here until AddUpdateListener is called again.
  if (!inFlight_) polling_ = false;
}

void HttpRemoteConfig::Polled(const eng::NetResponse& res) {
  if (res.ok && res.status == 304) {
    pollFailed_ = false;
    return;
  }
  nlohmann::json doc;
  std::string why;
  bool good = false;
  if (res.ok && res.status == 200) {
    auto parsed = ParseConfigDocument(res.body);
    good = parsed.ok();
    if (good)
      doc = std::move(*parsed);
    else
      why = parsed.error();
  }
  ConfigUpdateEventArgs args;
  if (!good) {
    if (why.empty()) why = res.ok ? "HTTP status " + std::to_string(res.status) : res.error;
    // One notice per outage, not one per poll.
    const bool first = !pollFailed_;
    pollFailed_ = true;
    if (!first) return;
    args.error = 1;
    args.errorName = "ConfigServerUnavailable (" + why + ")";
  } else {
    pollFailed_ = false;
    // With {a:1, b:2} held and {a:1, b:3, c:4} received, this lists b and c; the loop after it
    // adds keys that have disappeared. The contains test comes first because operator[] would
    // insert a missing key.
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (!fetched_.contains(it.key()) || fetched_[it.key()] != *it) args.updatedKeys.push_back(it.key());
    for (auto it = fetched_.begin(); it != fetched_.end(); ++it)
      if (!doc.contains(it.key())) args.updatedKeys.push_back(it.key());
    // Kept even if no value differs, so that the next poll can be answered with 304.
    etag_ = res.etag;
    if (args.updatedKeys.empty()) return;
    fetched_ = std::move(doc);
    status_ = LastFetchStatus::Success;
    SaveCache();
  }
  // A handler may add or remove listeners, which would upset a loop over the list itself. One
  // removed during the round is still called in it.
  auto copy = listeners_;
  for (auto& l : copy) l.second(args);
}

// On false, fetched_, etag_ and *fetchedAt are left untouched, so values already in memory survive
// a missing, unreadable or foreign cache file.
bool HttpRemoteConfig::LoadCache(double* fetchedAt) {
  if (options_.cacheFile.empty()) return false;
  constexpr const char* kWhat = "Remote config: cache file";
  // The file holds the address, time and tag besides the values, so it may be larger than a single
  // response is allowed to be.
  eng::DataFileRead read = eng::ReadDataFile(options_.cacheFile, options_.maxBytes * 2, kWhat);
  if (!read.note.empty()) eng::Log::Error(read.note);
  if (!read.bytes) return false;
  auto cache = ParseConfigCache(*read.bytes);
  if (!cache) {
    eng::Log::Error(eng::SetAsideDataFile(options_.cacheFile, kWhat, cache.error()));
    return false;
  }
  // A cache of another address is not this configuration.
  if (cache->url != options_.url) return false;
  *fetchedAt = cache->fetchedAt;
  fetched_ = std::move(cache->values);
  etag_ = std::move(cache->etag);
  return true;
}

// A failed write is only logged; the values in memory stay usable.
void HttpRemoteConfig::SaveCache() {
  if (options_.cacheFile.empty()) return;
  nlohmann::json j = {{"url", options_.url}, {"fetchedAt", NowSeconds()}, {"etag", etag_}, {"values", fetched_}};
  if (std::string error = eng::ReplaceDataFileLogged(options_.cacheFile, j.dump(), "Remote config: cache file");
      !error.empty())
    eng::Log::Error("Remote config: cannot write the cache file: " + error);
}
