// Remotely adjustable values (ad switches and limits) with built-in defaults.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/routine.h"
#include "services/remote_config_service.h"
#include "registry/vx_singleton.h"

class ConfigManager : public VxSingleton<ConfigManager> {
 public:
  int32_t ADS_TIME_LIMIT = 10;
  bool ADS_BANNER = true;
  bool ADS_IV_GAME = true;
  bool ADS_IV_HIGH_NUMBER = true;
  bool ADS_IV_MAIN = true;
  bool ADS_IV_FOCUS = true;
  int32_t ADS_FOCUS_TIME = 10;
  int32_t ADS_BREAK_COUNT = 100;
  bool ADS_CROSS = false;
  bool INVITE_ON = false;
  int32_t INVITE_COIN = 500;
  int32_t REVIEW_POPUP_ID = 1;
  int32_t REVIEW_POPUP_LEVEL = 5;
  bool isListenerInit = false;

  // Defaults, fetch (3 h cache), activate, read, listen, as a routine on this component.
  // The task ends faulted when a step fails (the fields then keep what they held).
  std::shared_ptr<ServiceTask> Init();
  void FetchValues();
  void ConfigUpdateListenerEventHandler(const ConfigUpdateEventArgs& args);

  // The service used from the next Init on; by default the one from MakeDefaultService.
  void SetService(std::shared_ptr<RemoteConfigService> service);
  RemoteConfigService* service() const { return service_.get(); }
  // Factory for the default service (the boot installs the HTTP one); null: none, defaults only.
  static void SetServiceFactory(std::function<std::shared_ptr<RemoteConfigService>()> factory);

  // The thirteen keys in their fixed order.
  static const char* const kKeys[13];

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  eng::Routine InitRoutine(std::shared_ptr<ServiceTask> task);
  eng::Routine UpdateRoutine(ConfigUpdateEventArgs args);
  void EnsureService();
  std::shared_ptr<RemoteConfigService> service_;
  int listenerId_ = 0;
};
