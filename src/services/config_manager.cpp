// Remote values: defaults handed to the service, a fetch with a 3-hour cache age, activation,
// reads in the fixed key order, and the real-time update handler.
#include "services/config_manager.h"

#include "engine/log.h"

namespace {

// The function-local static is built on first use, so a factory can be installed however early in
// start-up the call comes.
std::function<std::shared_ptr<RemoteConfigService>()>& ServiceFactorySlot() {
  static std::function<std::shared_ptr<RemoteConfigService>()> f;
  return f;
}

// Waits on the main thread, one frame at a time, for a task another thread may finish.
auto Await(const std::shared_ptr<ServiceTask>& task) {
  // The lambda holds its own copy of the shared pointer, so the task lives as long as the wait
  // does.
  return eng::WaitUntil([task] { return task->finished(); });
}

}  // namespace

// InitRoutine and FetchValues spell the keys out themselves, so a new key has to be added there as
// well as here.
const char* const ConfigManager::kKeys[13] = {
    "ADS_TIME_LIMIT", "ADS_BANNER",      "ADS_IV_GAME",        "ADS_IV_HIGH_NUMBER", "ADS_IV_MAIN",
    "ADS_IV_FOCUS",   "ADS_FOCUS_TIME",  "ADS_BREAK_COUNT",    "ADS_CROSS",          "REVIEW_POPUP_ID",
    "REVIEW_POPUP_LEVEL", "INVITE_ON", "INVITE_COIN"};

const char* LastFetchStatusName(LastFetchStatus s) {
  switch (s) {
    case LastFetchStatus::NoFetchYet: return "NoFetchYet";
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Throttled: return "Throttled";
  }
  // Reached only by a value outside the four enumerators.
  return "Failure";
}

// Affects only a service not yet created: EnsureService calls the factory while service_ is null.
void ConfigManager::SetServiceFactory(std::function<std::shared_ptr<RemoteConfigService>()> factory) {
  ServiceFactorySlot() = std::move(factory);
}

// The listener id belongs to the service that issued it, so it is removed there before the pointer
// is replaced. Clearing the flag lets the next Init register with the new service.
void ConfigManager::SetService(std::shared_ptr<RemoteConfigService> service) {
  if (service_ && isListenerInit) {
    service_->RemoveUpdateListener(listenerId_);
    isListenerInit = false;
  }
  service_ = std::move(service);
}

void ConfigManager::EnsureService() {
  if (!service_ && ServiceFactorySlot()) service_ = ServiceFactorySlot()();
}

// Returns at once. With neither a service nor a factory the task has already failed on return, and
// the fields keep their values.
std::shared_ptr<ServiceTask> ConfigManager::Init() {
  auto task = ServiceTask::Make();
  EnsureService();
  if (!service_) {
    task->Fail("no remote configuration service");
    return task;
  }
  StartRoutine(InitRoutine(task));
  return task;
}

// The defaults are the fields' current values, so a second Init hands over whatever the last
// FetchValues read.
eng::Routine ConfigManager::InitRoutine(std::shared_ptr<ServiceTask> task) {
  // Integer fields go in as 32-bit defaults, switches as booleans, in the key order.
  std::map<std::string, RemoteDefault> defaults{
      {"ADS_TIME_LIMIT", ADS_TIME_LIMIT},   {"ADS_BANNER", ADS_BANNER},
      {"ADS_IV_GAME", ADS_IV_GAME},         {"ADS_IV_HIGH_NUMBER", ADS_IV_HIGH_NUMBER},
      {"ADS_IV_MAIN", ADS_IV_MAIN},         {"ADS_IV_FOCUS", ADS_IV_FOCUS},
      {"ADS_FOCUS_TIME", ADS_FOCUS_TIME},   {"ADS_BREAK_COUNT", ADS_BREAK_COUNT},
      {"ADS_CROSS", ADS_CROSS},             {"REVIEW_POPUP_ID", REVIEW_POPUP_ID},
      {"REVIEW_POPUP_LEVEL", REVIEW_POPUP_LEVEL}, {"INVITE_ON", INVITE_ON},
      {"INVITE_COIN", INVITE_COIN}};
  auto step = service_->SetDefaultsAsync(defaults);
  co_await Await(step);
  if (step->faulted()) {
    task->Fail(step->error());
    co_return;
  }

  auto fetch = service_->FetchAsync(std::chrono::hours(3));
  co_await Await(fetch);
  if (fetch->faulted()) {
    task->Fail(fetch->error());
    co_return;
  }
  eng::Log::Info(std::string("Remote config fetch ended: ") + fetch->StateName() + ", last fetch status " +
                  LastFetchStatusName(service_->lastFetchStatus()));
  // A fetch can end without a fault and still bring nothing new, for example when Throttled. The
  // task then succeeds, but nothing is activated or read and no listener is added.
  if (service_->lastFetchStatus() != LastFetchStatus::Success) {
    task->Succeed();
    co_return;
  }

  // Activation comes before the read, and a fault leaves before FetchValues, so the fields are not
  // touched.
  auto activate = service_->ActivateAsync();
  co_await Await(activate);
  if (activate->faulted()) {
    task->Fail(activate->error());
    co_return;
  }
  FetchValues();
  // The flag keeps a repeated Init from adding a second listener.
  if (!isListenerInit) {
    eng::Ref<ConfigManager> self = RefTo(this);
    listenerId_ = service_->AddUpdateListener([self](const ConfigUpdateEventArgs& args) {
      if (ConfigManager* me = self.get()) me->ConfigUpdateListenerEventHandler(args);
    });
    isListenerInit = true;
  }
  task->Succeed();
}

// Needs a service, since service_ is used unchecked. Integers keep their low 32 bits instead of
// being clamped: 4294967306 reads as 10.
void ConfigManager::FetchValues() {
  auto i32 = [this](const char* key) { return static_cast<int32_t>(static_cast<uint32_t>(service_->GetLong(key))); };
  auto b = [this](const char* key) { return service_->GetBool(key); };
  ADS_TIME_LIMIT = i32("ADS_TIME_LIMIT");
  ADS_BANNER = b("ADS_BANNER");
  ADS_IV_GAME = b("ADS_IV_GAME");
  ADS_IV_HIGH_NUMBER = b("ADS_IV_HIGH_NUMBER");
  ADS_IV_MAIN = b("ADS_IV_MAIN");
  ADS_IV_FOCUS = b("ADS_IV_FOCUS");
  ADS_FOCUS_TIME = i32("ADS_FOCUS_TIME");
  ADS_BREAK_COUNT = i32("ADS_BREAK_COUNT");
  ADS_CROSS = b("ADS_CROSS");
  REVIEW_POPUP_ID = i32("REVIEW_POPUP_ID");
  REVIEW_POPUP_LEVEL = i32("REVIEW_POPUP_LEVEL");
  INVITE_ON = b("INVITE_ON");
  INVITE_COIN = i32("INVITE_COIN");
  eng::Log::Info("Remote config values fetched");
}

// An error report is only logged; otherwise the routine activates and reads again.
void ConfigManager::ConfigUpdateListenerEventHandler(const ConfigUpdateEventArgs& args) {
  if (args.error != 0) {
    eng::Log::Info("Error occurred while listening: " + args.errorName);
    return;
  }
  std::string keys;
  // The separator goes before every key but the first: "A" and "B" give "A, B".
  for (size_t i = 0; i < args.updatedKeys.size(); ++i) keys += (i ? ", " : "") + args.updatedKeys[i];
  eng::Log::Info("Updated keys: " + keys);
  StartRoutine(UpdateRoutine(args));
}

// The arguments go unused because all the fields are read again, not just the updated keys. A
// failed activation leaves them as they were.
eng::Routine ConfigManager::UpdateRoutine(ConfigUpdateEventArgs) {
  auto activate = service_->ActivateAsync();
  co_await Await(activate);
  if (activate->faulted()) co_return;
  FetchValues();
}

void ConfigManager::Update() {
  if (service_) service_->DispatchPending();
}

// Only the listener is removed here; the service pointer is kept.
void ConfigManager::OnDestroy() {
  if (isListenerInit && service_) service_->RemoveUpdateListener(listenerId_);
  isListenerInit = false;
}
