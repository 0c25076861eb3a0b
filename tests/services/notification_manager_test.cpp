// Reminders: the schedule of one launch by the hour it starts, the API-level rules, localised
// texts, and the device service: the schedule file rebuilt each launch, reminders shown through
// the device as they come due or at the next start, and a device that cannot show them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "common/damaged_file.h"
#include "engine/engine.h"
#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/platform/headless/fake_device.h"
#include "services/device_notification_service.h"
#include "services/fake_notification_service.h"
#include "services/notification_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// 2027-03-10 00:00 UTC, a Wednesday; the tests run with TZ=UTC so local hours are plain.
const Clock::time_point kDay = Clock::from_time_t(1804636800);

class Reminders : public ::testing::Test {
 protected:
  void SetUp() override {
    oldTz_ = std::getenv("TZ") ? std::getenv("TZ") : "";
    setenv("TZ", "UTC", 1);
    tzset();
    eng::World::Reset();
    dir = fs::temp_directory_path() / ("tether-reminders-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
      log.emplace_back(line);
      if (level == eng::LogLevel::Info) info.emplace_back(line);
    });
    oldDevice_ = eng::Device::Install(device);
    NotificationManager::SetClock([this] { return now; });
    NotificationManager::SetTranslator([](const std::string& term) { return "[" + term + "]"; });
  }
  void TearDown() override {
    eng::World::Reset();
    NotificationManager::SetClock(nullptr);
    NotificationManager::SetTranslator(nullptr);
    NotificationManager::SetServiceFactory(nullptr);
    eng::Device::Install(oldDevice_);
    eng::Log::SetSink(nullptr);
    fs::remove_all(dir);
    if (oldTz_.empty())
      unsetenv("TZ");
    else
      setenv("TZ", oldTz_.c_str(), 1);
    tzset();
  }
  // One launch: a fresh world, the manager created and its first frame run.
  NotificationManager* Launch() {
    eng::World::Reset();
    NotificationManager* m = NotificationManager::Instance();
    eng::World::Get().Step(1.0 / 60);
    return m;
  }
  FakeNotificationService* UseFake(std::string os = "Android OS 14 / API-34 (UP1A)", bool permission = false) {
    auto fake = std::make_shared<FakeNotificationService*>(nullptr);
    NotificationManager::SetServiceFactory([fake, os, permission] {
      auto s = std::make_unique<FakeNotificationService>();
      s->osDescription = os;
      s->permission = permission;
      *fake = s.get();
      return s;
    });
    fake_ = fake;
    return nullptr;
  }
  FakeNotificationService* fake() const { return *fake_; }
  void UseDevice() {
    NotificationManager::SetServiceFactory([this] {
      DeviceNotificationService::Options o;
      o.scheduleFile = dir / "reminders.json";
      o.now = [this] { return now; };
      return std::make_unique<DeviceNotificationService>(o);
    });
  }
  DeviceNotificationService* service() const {
    return static_cast<DeviceNotificationService*>(NotificationManager::Instance()->service());
  }
  // The device answers on a later frame.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) eng::World::Get().Step(1.0 / 60);
  }
  nlohmann::json ScheduleFile() const {
    std::ifstream in(dir / "reminders.json");
    return nlohmann::json::parse(in, nullptr, false);
  }
  static std::vector<double> HoursFrom(Clock::time_point from, const std::vector<LocalNotification>& list) {
    std::vector<double> out;
    for (const auto& n : list) out.push_back(std::chrono::duration<double, std::ratio<3600>>(n.fireTime - from).count());
    return out;
  }

  fs::path dir;
  Clock::time_point now = kDay + 8h;
  std::vector<std::string> log, info;
  std::shared_ptr<FakeNotificationService*> fake_;
  std::shared_ptr<eng::headless::FakeDevice> device = std::make_shared<eng::headless::FakeDevice>();
  std::shared_ptr<eng::Device> oldDevice_;
  std::string oldTz_;
};

TEST_F(Reminders, ScheduleFollowsTheLaunchHour) {
  const std::vector<double> days = {24, 72, 120, 168, 336, 504, 672, 1080, 1440};
  struct Case {
    const char* what;
    Clock::duration launch;
    std::vector<double> sameDay;  // hours after launch
  } cases[] = {
      {"08:00: 10:00 and 14:00", 8h, {2, 6}},
      {"19:59: 21:59 only", 19h + 59min, {2}},
      {"20:00: neither (22:00, 02:00)", 20h, {}},
      {"04:00: 10:00 only (06:00 is too early)", 4h, {6}},
      {"09:59: 15:59 only (11:59... both)", 9h + 59min, {2, 6}},
      {"15:59: 17:59 and 21:59", 15h + 59min, {2, 6}},
      {"16:00: 18:00 only (22:00 is too late)", 16h, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseFake();
    now = kDay + c.launch;
    NotificationManager* m = Launch();
    std::vector<double> expected = c.sameDay;
    expected.insert(expected.end(), days.begin(), days.end());
    EXPECT_EQ(HoursFrom(now, fake()->pending), expected);
    for (const auto& n : fake()->pending) {
      EXPECT_EQ(n.channel, "Local");
      EXPECT_EQ(n.title, "[AppName]");
      EXPECT_EQ(n.smallIcon, "icon_0");
      EXPECT_TRUE(n.text == "[LocalNotiEvening]" || n.text == "[LocalNotiLunch]" || n.text == "[LocalNotiMorning]")
          << n.text;
    }
    // Initialise, token, cancel the old set, then schedule.
    ASSERT_GE(fake()->calls.size(), 4u);
    EXPECT_EQ(fake()->calls[0], "Initialize");
    auto at = [&](const char* call) {
      return std::find(fake()->calls.begin(), fake()->calls.end(), call) - fake()->calls.begin();
    };
    EXPECT_LT(at("SubscribeToken"), at("CancelAll"));
    EXPECT_LT(at("CancelAll"), at("Schedule"));
    EXPECT_EQ(m->channelId, "Local");
  }
}

TEST_F(Reminders, ApiLevelDecidesPermissionAndChannel) {
  struct Case {
    const char* os;
    bool granted;
    int level;
    bool asks, channel;
  } cases[] = {
      {"Android OS 14 / API-34 (UP1A)", false, 34, true, true},
      {"Android OS 14 / API-34 (UP1A)", true, 34, false, true},
      {"Android OS 13 / API-33 (TP1A)", false, 33, true, true},
      {"Android OS 12 / API-32 (SP2A)", false, 32, false, true},
      {"Android OS 8.0 / API-26 (OPR6)", false, 26, false, true},
      {"Android OS 7.1 / API-25 (NMF26)", false, 25, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.os);
    UseFake(c.os, c.granted);
    NotificationManager* m = Launch();
    EXPECT_EQ(m->apiLevel, c.level);
    auto has = [&](const std::string& call) {
      return std::find(fake()->calls.begin(), fake()->calls.end(), call) != fake()->calls.end();
    };
    EXPECT_EQ(has("RequestPermission:android.permission.POST_NOTIFICATIONS"), c.asks);
    EXPECT_EQ(has("RegisterChannel:Local"), c.channel);
    if (c.channel) {
      const auto& ch = fake()->channels.at(0);
      EXPECT_EQ(ch.name, "Local");
      EXPECT_EQ(ch.description, "Local");
      EXPECT_EQ(ch.importance, 4);
      EXPECT_EQ(ch.lockScreenVisibility, 0);
    }
    EXPECT_EQ(fake()->pending.size(), 11u);  // 08:00: both same-day reminders
  }
  // A description without a number after its '-' still gets this launch's reminders.
  UseFake("Linux workstation");
  NotificationManager* m = Launch();
  EXPECT_EQ(m->apiLevel, 0);
  EXPECT_EQ(fake()->pending.size(), 11u);
  // The push token is acknowledged without being written down.
  fake()->tokenHandler("secret-token-123");
  ASSERT_FALSE(info.empty());
  EXPECT_EQ(info.back().find("secret-token-123"), std::string::npos);
}

TEST_F(Reminders, TextsAreInTheCurrentLanguage) {
  NotificationManager::SetTranslator(nullptr);
  eng::Resources::AddSearchRoot(std::string(TETHER_SOURCE_DIR) + "/assets");
  ASSERT_TRUE(eng::Localization::LoadDefaultTable());
  ASSERT_TRUE(eng::Localization::SetCurrentLanguage("Japanese"));
  UseFake();
  Launch();
  std::set<std::string> allowed;
  for (const char* term : {"LocalNotiEvening", "LocalNotiLunch", "LocalNotiMorning"})
    allowed.insert(*eng::Localization::TryTranslate(term, "Japanese"));
  for (const auto& n : fake()->pending) {
    EXPECT_EQ(n.title, *eng::Localization::TryTranslate("AppName", "Japanese"));
    EXPECT_TRUE(allowed.count(n.text)) << n.text;
  }
  eng::Localization::Reset();
  eng::Resources::ClearSearchRoots();
}

TEST_F(Reminders, ScheduleIsRebuiltEachLaunchAndKeptInTheDataFolder) {
  UseDevice();
  now = kDay + 8h;
  Launch();
  ASSERT_EQ(ScheduleFile().size(), 11u);
  // An hour later: only the new launch's set is pending, counted from it.
  now += 1h;
  Launch();
  nlohmann::json file = ScheduleFile();
  ASSERT_TRUE(file.is_array());
  EXPECT_EQ(file.size(), 11u);  // 09:00: 11:00 and 15:00 and the nine days
  EXPECT_EQ(HoursFrom(now, service()->pending()).front(), 2);
  for (const auto& e : file) EXPECT_GE(e["fireAt"].get<double>(), std::chrono::duration<double>((now + 2h).time_since_epoch()).count() - 1);
  EXPECT_EQ(device->notifyCalls, 0);
}

TEST_F(Reminders, DueRemindersAreShownWhileRunningOrAtTheNextStart) {
  UseDevice();
  now = kDay + 8h;
  Launch();
  // Two hours on, the first one comes due while the game runs.
  now += 2h + 1s;
  Frames(3);
  ASSERT_EQ(device->notified.size(), 1u);
  EXPECT_EQ(device->notified[0].title, "[AppName]");
  EXPECT_EQ(device->notified[0].category, "x-tether.reminder");
  EXPECT_EQ(service()->shownCount(), 1);
  EXPECT_EQ(ScheduleFile().size(), 10u);
  // The game closes; three days pass. At the next start the latest missed reminder is shown
  // (not a pile of stale ones), and then the new launch's schedule replaces the rest.
  now = kDay + 8h + 72h + 30min;
  device->notified.clear();
  eng::World::Reset();
  NotificationManager::Instance();
  Frames(3);
  // The launch took down what the last run showed, then showed the missed one.
  EXPECT_EQ(device->closeCalls, 2);
  EXPECT_EQ(device->notified.size(), 1u);
  EXPECT_EQ(ScheduleFile().size(), 11u);
}

TEST_F(Reminders, NoNotificationDaemonIsLoggedOnceAndTheGameGoesOn) {
  device->notifyError = "cannot reach the desktop notification service";
  UseDevice();
  now = kDay + 8h;
  Launch();
  for (int hours : {3, 7}) {
    now = kDay + 8h + std::chrono::hours(hours);
    Frames(3);
  }
  EXPECT_EQ(device->notifyCalls, 2);
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.starts_with("Reminder not shown:"); }),
            1);
  EXPECT_EQ(service()->shownCount(), 0);
  EXPECT_EQ(ScheduleFile().size(), 9u);  // both same-day reminders came due and went
}

// Whatever stands in the schedule file's place, the launch goes on: the file is set aside with a line in
// the log, and the launch's own schedule is written.
TEST_F(Reminders, ADamagedScheduleFileIsSetAsideAndANewOneWritten) {
  UseDevice();
  const fs::path file = dir / "reminders.json";
  const std::string good = R"([{"id": 3, "channel": "Local", "title": "T", "text": "x", "icon": "icon_0", "fireAt": 1804665600}])";
  const auto kinds = damaged_file::Kinds(
      good, {{"an id of the wrong type", R"([{"id":"7","fireAt":1}])"},
             {"a title of the wrong type", R"([{"id":7,"title":[1],"fireAt":1}])"},
             {"an id out of int range", R"([{"id":1e300,"fireAt":1}])"},
             {"a fire time no clock holds", R"([{"id":7,"fireAt":82048820488}])"},
             {"an object for the array", R"({"id":7,"fireAt":1})"}});
  for (const auto& damage : kinds) {
    SCOPED_TRACE(damage.name);
    damaged_file::Apply(damage, file);
    log.clear();
    Launch();
    EXPECT_EQ(damaged_file::AsideCopies(file), 1);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
      return l.starts_with("Reminders: schedule file") && l.find("moved it to") != std::string::npos;
    }));
    EXPECT_EQ(ScheduleFile().size(), 11u);
    damaged_file::RemoveAsideCopies(file);
  }
}

}  // namespace
