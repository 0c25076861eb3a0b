// Remote configuration from a JSON document on any static host or CDN:
//   {"ADS_TIME_LIMIT": 10, "ADS_BANNER": true, ...}
// fetched through the network port, kept in a cache file in the data folder (the minimum
// fetch age is measured from it, across launches), and watched for changes by a conditional
// GET (ETag) every poll interval once a listener is registered. Main thread only: answers
// come in during the frame, and the poll clock is looked at in DispatchPending.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/ports/network.h"
#include "services/remote_config_service.h"

class HttpRemoteConfig : public RemoteConfigService {
 public:
  struct Options {
    std::string url;
    std::filesystem::path cacheFile;
    double timeoutSeconds = 10;
    double pollSeconds = 300;
    size_t maxBytes = 256 * 1024;                                // a configuration of 13 keys is well under a kilobyte
    std::function<std::chrono::system_clock::time_point()> now;  // null: the system clock
  };
  explicit HttpRemoteConfig(Options options);
  // A request in flight is cancelled; fetches still queued end as failed.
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
  void StartNext();
  void Fetched(const Job& job, const eng::NetResponse& res);
  void StartPoll();
  void Polled(const eng::NetResponse& res);
  eng::NetRequest Request() const;
  bool LoadCache(double* fetchedAt);
  void SaveCache();
  double NowSeconds() const;

  Options options_;
  std::deque<Job> jobs_;                   // fetches waiting for the one in flight
  std::shared_ptr<eng::Network> network_;  // the one the request in flight went through
  eng::RequestId inFlight_ = 0;
  bool polling_ = false;
  bool pollFailed_ = false;
  double nextPoll_ = 0;
  nlohmann::json fetched_ = nlohmann::json::object();
  std::string etag_;
  LastFetchStatus status_ = LastFetchStatus::NoFetchYet;
  int requests_ = 0;
  nlohmann::json active_ = nlohmann::json::object();
  std::map<std::string, RemoteDefault> defaults_;
  std::vector<std::pair<int, UpdateHandler>> listeners_;
  int lastListener_ = 0;
  mutable std::vector<std::string> warned_;
};
