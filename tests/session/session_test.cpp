// A session as another platform would run it, on the fakes of every port: the frame-sliced
// background work, the scriptable network, the in-memory storage, the fake device. Boot, title,
// map, stage 1 cleared; the progress lives in the fake storage; the world restarts on the same
// storage and the progress is still there. The remote configuration's answer and a picture come
// through the fake network on a later frame than the one that asked. The services' small files
// (configuration cache, analytics lines, reminder schedule, picture cache) are in the fake storage
// too: nothing is written to any disk, and no thread is started.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "core/board.h"
#include "core/gesture_script.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/images.h"
#include "engine/l10n/localization.h"
#include "engine/platform/headless/fake_device.h"
#include "engine/ports/background.h"
#include "engine/ports/network.h"
#include "engine/ports/storage.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "fx/vx_picture.h"
#include "map/stage_scene.h"
#include "map/title_scene.h"
#include "modes/game_controller.h"
#include "services/config_manager.h"
#include "services/http_remote_config.h"
#include "services/notification_manager.h"
#include "shell/boot_services.h"
#include "shell/indicator.h"
#include "shell/splash.h"
#include "shell/vx_popup.h"
#include "state/data_controller.h"
#include "state/define.h"
#include "state/game_static.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kConfigUrl = "https://config.example/tether.json";
constexpr const char* kPictureUrl = "https://pictures.example/theme/portrait.pic";
// Where the fake storage says the store is: no such folder exists on this machine.
const fs::path kStore = "/tether-session-disk/data/prefs.sqlite";

// The picture format of this test: "PIC1", width and height as bytes, then RGBA.
std::optional<eng::RgbaImage> DecodePic(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < 6 || std::memcmp(bytes.data(), "PIC1", 4) != 0) {
    error = "not a picture";
    return std::nullopt;
  }
  eng::RgbaImage image;
  image.width = bytes[4];
  image.height = bytes[5];
  if (bytes.size() != 6 + static_cast<size_t>(image.width * image.height * 4)) {
    error = "cut short";
    return std::nullopt;
  }
  image.rgba.assign(bytes.begin() + 6, bytes.end());
  return image;
}

// The boot's services as a platform with only the ports gives them: the configuration over the
// network port, its cache in the storage port.
class PortBootServices : public BootServices {
 public:
  std::string LocaleCountryCode() override { return "US"; }
  void CheckAndFixDependencies(std::function<void(const std::string&)> answer) override { answer("Available"); }
  void InitConfig(std::function<void()> onLoaded) override {
    HttpRemoteConfig::Options o;
    o.url = kConfigUrl;
    o.cacheFile = kStore.parent_path() / "remote_config.json";
    ConfigManager* c = ConfigManager::Instance();
    c->SetService(std::make_shared<HttpRemoteConfig>(o));
    task_ = c->Init();
    onLoaded_ = std::move(onLoaded);
  }
  void CreateAdsManager() override {}
  void CreateNotificationManager() override { NotificationManager::Instance()->Touch(); }

 private:
  std::shared_ptr<ServiceTask> task_;
  std::function<void()> onLoaded_;
};

int ThreadsOfThisProcess() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    threadsBefore = ThreadsOfThisProcess();
    background = std::make_shared<eng::FrameBackgroundWork>();
    network = std::make_shared<eng::FakeNetwork>();
    storage = std::make_shared<eng::MemoryStorage>();
    device = std::make_shared<eng::headless::FakeDevice>();
    eng::BackgroundWork::Install(background);
    eng::Network::Install(network);
    eng::Storage::Install(storage);
    eng::Device::Install(device);
    eng::Images::SetDecoder(DecodePic);
    eng::Resources::ClearSearchRoots();
    eng::Resources::AddSearchRoot(TETHER_SOURCE_DIR "/assets");
    eng::Resources::AddSearchRoot(TETHER_BINARY_DIR "/assets");
    // The services' small files go where the store is: into the fake storage.
    dataFolder = kStore.parent_path();
  }
  void TearDown() override {
    eng::World::Reset();
    eng::PrefStore::Instance().Close();
    eng::PrefStore::Instance().DeleteAll();
    eng::BackgroundWork::Install(nullptr);
    eng::Network::Install(nullptr);
    eng::Storage::Install(nullptr);
    eng::Device::Install(nullptr);
    VxPicture::SetCacheFolder({});
  }

  // One launch: a fresh world on the same ports, the store opened through the storage port.
  void Launch() {
    eng::World::Reset();
    eng::Screen::Set(540, 960, 160);
    eng::UI::Install();
    eng::Tweens::Install();
    eng::Audio::SetBackend(std::make_unique<eng::NullAudioBackend>());
    VxPopup::listPopup.clear();
    ASSERT_TRUE(eng::PrefStore::Instance().Open(kStore));
    GameOptions game;
    game.boot = true;
    game.dataFolder = dataFolder;
    GameSetup(game);
    VxPicture::SetCacheFolder(dataFolder / "PictureCache");
    eng::Localization::SetCurrentLanguage("English");
    BootServices::Set(std::make_unique<PortBootServices>());
    eng::SceneManager::LoadSceneNow(GameFirstScene(game));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng::World::Get().Step(1.0 / 60);
  }
  // Frames until `done` or `seconds` of game time.
  template <class F>
  bool Until(F done, double seconds) {
    for (int i = 0; i < seconds * 60 && !done(); ++i) Frames(1);
    return done();
  }
  bool On(const std::string& scene) { return eng::SceneManager::activeSceneName() == scene; }
  void Quit() {
    eng::World::Get().Quit();
    eng::PrefStore::Instance().Flush();
    eng::PrefStore::Instance().Close();
  }

  int threadsBefore = 0;
  fs::path dataFolder;
  std::shared_ptr<eng::FrameBackgroundWork> background;
  std::shared_ptr<eng::FakeNetwork> network;
  std::shared_ptr<eng::MemoryStorage> storage;
  std::shared_ptr<eng::headless::FakeDevice> device;
};

TEST_F(Session, BootTitleMapAClearAndARestartOnTheSameStorageThroughThePortsAlone) {
  network->Answer(kConfigUrl, R"({"ADS_TIME_LIMIT": 25, "ADS_BANNER": false})");
  Launch();

  // The boot asks for the configuration; the answer comes on a later frame than the asking one.
  ASSERT_TRUE(Until([&] { return network->requestsTo(kConfigUrl) == 1; }, 3));
  EXPECT_EQ(ConfigManager::Instance()->ADS_TIME_LIMIT, 10);
  ASSERT_TRUE(Until([] { return ConfigManager::Instance()->ADS_TIME_LIMIT == 25; }, 1));
  EXPECT_FALSE(ConfigManager::Instance()->ADS_BANNER);

  ASSERT_TRUE(Until([&] { return On(Define::SCENE_TITLE) && !eng::SceneManager::loadPending(); }, 10));
  auto* title = eng::World::Get().FindComponent<TitleScene>();
  ASSERT_NE(title, nullptr);
  title->OnClickPlay();
  ASSERT_TRUE(Until([&] { return On(Define::SCENE_STAGE); }, 5));
  Frames(30);

  // A picture on the map, through the network port and background work (its decode).
  eng::Object* holder = eng::Object::Create("Portrait", eng::World::Get().roots().front().get());
  holder->AddComponent<eng::Image>();
  auto* picture = holder->AddComponent<VxPicture>();
  bool pictureDone = false;
  const std::string pic = std::string("PIC1\x02\x01", 6) + std::string(2 * 4, '\x7f');
  picture->SetPicture(ImageType::UIImage, kPictureUrl, [&] { pictureDone = true; });
  ASSERT_TRUE(Until([&] { return network->requestsTo(kPictureUrl) == 1; }, 1));
  network->Answer(kPictureUrl, pic);
  Frames(1);
  EXPECT_FALSE(pictureDone);  // answered now, delivered at the next frame at the soonest
  ASSERT_TRUE(Until([&] { return pictureDone; }, 2));
  EXPECT_EQ(picture->lastError(), "");
  EXPECT_EQ(holder->GetComponent<eng::Image>()->texture, picture->loadedTexture());
  EXPECT_FALSE(picture->loadedTexture().empty());

  // Stage 1 from the map, as its start popup plays it, and cleared.
  StageDataResult stage = DataController::Instance().LoadNormalStage(1);
  ASSERT_TRUE(stage) << stage.error();
  Static::Instance().stageData = std::move(stage).value();
  Indicator::Instance()->FadeScene(Define::SCENE_GAME);
  ASSERT_TRUE(Until([&] { return eng::World::Get().FindComponent<GameController>() != nullptr; }, 5));
  Frames(90);
  GameController* gc = eng::World::Get().FindComponent<GameController>();
  std::string solve;
  for (const auto& line : gc->board->stageData().lines) {
    solve += "press " + std::to_string(line[0]) + "\n";
    for (size_t i = 1; i < line.size(); ++i) solve += "drag " + std::to_string(line[i]) + "\n";
    solve += "end\nrelease\n";
  }
  ASSERT_EQ(ReplayGestureText(*gc->board, solve, [](double s) { eng::World::Get().Step(s); }), "");
  ASSERT_TRUE(Until([] { return DataController::Instance().GetLastClearedStage() == 1; }, 5));
  EXPECT_GE(DataController::Instance().GetStageStar(1), 1);
  Frames(240);

  // The clear was flushed at once; the quit flushes the rest. All of it is in the fake storage's pages.
  Quit();
  EXPECT_EQ(eng::PrefStore::Instance().pendingChanges(), 0u);
  EXPECT_NE(storage->Bytes(kStore).find("last_cleared_stage"), std::string::npos);

  // A restart of the world on the same storage, nothing kept in memory: the progress is there.
  eng::PrefStore::Instance().DeleteAll();
  ASSERT_EQ(DataController::Instance().GetLastClearedStage(), 0);
  Launch();
  EXPECT_EQ(DataController::Instance().GetLastClearedStage(), 1);
  EXPECT_GE(DataController::Instance().GetStageStar(1), 1);
  ASSERT_TRUE(Until([&] { return On(Define::SCENE_TITLE); }, 10));
  eng::World::Get().FindComponent<TitleScene>()->OnClickPlay();
  ASSERT_TRUE(Until([&] { return On(Define::SCENE_STAGE); }, 5));
  Frames(30);
  EXPECT_EQ(DataController::Instance().GetLastClearedStage(), 1);

  // A picture loaded again after the restart comes from the cache in the fake storage, unasked.
  {
    eng::Object* holder = eng::Object::Create("Portrait", eng::World::Get().roots().front().get());
    holder->AddComponent<eng::Image>();
    auto* again = holder->AddComponent<VxPicture>();
    bool done = false;
    again->SetPicture(ImageType::UIImage, kPictureUrl, [&] { done = true; });
    ASSERT_TRUE(Until([&] { return done; }, 2));
    EXPECT_EQ(again->lastError(), "");
    EXPECT_EQ(network->requestsTo(kPictureUrl), 1);
  }
  Quit();
  // The services' files are the fake storage's.
  auto has = [&](const std::string& name) {
    for (const auto& f : storage->FileNames())
      if (f.starts_with((dataFolder / name).string())) return true;
    return false;
  };
  EXPECT_TRUE(has("remote_config.json"));
  EXPECT_TRUE(has("analytics.jsonl"));
  EXPECT_TRUE(has("reminders.json"));
  EXPECT_TRUE(has("PictureCache/"));

  // Nothing of it touched a disk or started a thread.
  EXPECT_FALSE(fs::exists(kStore.parent_path()));
  EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
}

}  // namespace
