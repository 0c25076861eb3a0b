// What the boot needs of the services, which live above the shell: the services register an
// implementation at set-up, and the boot reaches them only through it.
#pragma once

#include <functional>
#include <memory>
#include <string>


class BootServices {
 public:
  virtual ~BootServices() = default;
  // Creates the native bridge and reads the locale's country code.
  virtual std::string LocaleCountryCode() = 0;
  // The platform services' dependency check; answers "Available" or another status name,
  // possibly later, on the main thread.
  virtual void CheckAndFixDependencies(std::function<void(const std::string& status)> answer) = 0;
  // Creates the remote configuration and starts its load; onLoaded runs when the load ends
  // without a failure, whenever that is (the boot scene may be gone by then).
  virtual void InitConfig(std::function<void()> onLoaded) = 0;
  virtual void CreateAdsManager() = 0;
  virtual void CreateNotificationManager() = 0;

  // The registered implementation, or null (the boot then runs without services).
  static BootServices* Get();
  static void Set(std::unique_ptr<BootServices> services);
};
