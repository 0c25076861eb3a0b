// Remote configuration from a JSON document on any static host or CDN:
//   {"ADS_TIME_LIMIT": 10, "ADS_BANNER": true, ...}
// fetched by a worker thread with libcurl, kept in a cache file in the data folder (the
// minimum fetch age is measured from it, across launches), and watched for changes by a
// conditional GET (ETag) every poll interval once a listener is registered.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "services/remote_config_service.h"

class HttpRemoteConfig : public RemoteConfigService {
 public:
  struct Options {
    std::string url;
    std::filesystem::path cacheFile;
    double timeoutSeconds = 10;
    double pollSeconds = 300;
    size_t maxBytes = 256 * 1024;  // a configuration of 13 keys is well under a kilobyte
    std::function<std::chrono::system_clock::time_point()> now;  // null: the system clock
  };
  explicit HttpRemoteConfig(Options options);
  // Stops the worker: a transfer in flight is cancelled.
  ~HttpRemoteConfig() override;

  std::shared_ptr<ServiceTask> SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults) override;
  std::shared_ptr<ServiceTask> FetchAsync(std::chrono::seconds minimumCacheAge) override;
  LastFetchStatus lastFetchStatus() const override;
  std::shared_ptr<ServiceTask> ActivateAsync() override;
  int64_t GetLong(const std::string& key) const override;
  bool GetBool(const std::string& key) const override;
  int AddUpdateListener(UpdateHandler handler) override;
  void RemoveUpdateListener(int id) override;
  void DispatchPending() override;

  // Number of requests sent (tests).
  int requestsSent() const;

 private:
  struct Job {
    std::chrono::seconds minimumAge;
    std::shared_ptr<ServiceTask> task;
  };
  void Run();
  void DoFetch(const Job& job);
  void DoPoll();
  bool LoadCache(double* fetchedAt);
  void SaveCache();
  double NowSeconds() const;
  void Note(std::string line);  // worker: queued for the main thread's log

  Options options_;
  // Shared with the worker, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stop_ = false;
  bool polling_ = false;
  bool pollFailed_ = false;
  nlohmann::json fetched_ = nlohmann::json::object();
  std::string etag_;
  LastFetchStatus status_ = LastFetchStatus::NoFetchYet;
  std::vector<ConfigUpdateEventArgs> notices_;
  std::vector<std::string> notes_;
  int requests_ = 0;
  std::atomic<bool> cancel_{false};
  // Main thread only.
  nlohmann::json active_ = nlohmann::json::object();
  std::map<std::string, RemoteDefault> defaults_;
  std::vector<std::pair<int, UpdateHandler>> listeners_;
  int lastListener_ = 0;
  mutable std::vector<std::string> warned_;
  std::thread worker_;
};
