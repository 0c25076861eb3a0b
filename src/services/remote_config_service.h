// The remote configuration service the game talks to: defaults, fetch with a minimum
// cache age, activation, typed reads and real-time update notices.
// Every call is made on the main thread; work that takes time completes a ServiceTask.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "shell/service_task.h"

enum class LastFetchStatus { NoFetchYet, Success, Failure, Throttled };
const char* LastFetchStatusName(LastFetchStatus s);

using RemoteDefault = std::variant<int32_t, bool>;

struct ConfigUpdateEventArgs {
  int error = 0;                  // 0: none
  std::string errorName;          // set with error
  std::vector<std::string> updatedKeys;
};

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  virtual std::shared_ptr<ServiceTask> SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults) = 0;
  // A fetch less than minimumCacheAge after the last successful one is answered from the cache.
  virtual std::shared_ptr<ServiceTask> FetchAsync(std::chrono::seconds minimumCacheAge) = 0;
  virtual LastFetchStatus lastFetchStatus() const = 0;
  virtual std::shared_ptr<ServiceTask> ActivateAsync() = 0;
  // Active value, else the default; the service's own string conversions.
  virtual int64_t GetLong(const std::string& key) const = 0;
  virtual bool GetBool(const std::string& key) const = 0;
  // Notices are raised on the main thread.
  using UpdateHandler = std::function<void(const ConfigUpdateEventArgs&)>;
  virtual int AddUpdateListener(UpdateHandler handler) = 0;
  virtual void RemoveUpdateListener(int id) = 0;
  // Main thread, every frame: raises pending notices and writes pending log lines.
  virtual void DispatchPending() {}
};
