// The bridge over the device port: facts and the memory class, screen capture to JPEG in the data
// folder, and the share, mail, review and link flows with the links it vets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/headless/fake_device.h"
#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/render.h"
#include "services/vx_native.h"

namespace {

namespace fs = std::filesystem;

class NativeBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    dir = fs::temp_directory_path() / ("tether-native-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    VxNative::SetDataFolder(dir.string());
    old = eng::Device::Install(device);
    eng::Log::SetSink([this](eng::LogLevel, std::string_view l) { log.emplace_back(l); });
  }
  void TearDown() override {
    eng::Device::Install(old);
    VxNative::SetDataFolder("");
    eng::Log::SetSink(nullptr);
    eng::World::Reset();
    fs::remove_all(dir);
  }
  std::shared_ptr<eng::headless::FakeDevice> device = std::make_shared<eng::headless::FakeDevice>();
  std::shared_ptr<eng::Device> old;
  fs::path dir;
  std::vector<std::string> log;
};

TEST_F(NativeBridge, FactsComeFromTheDevice) {
  device->osRelease = "6.1.0-18-amd64";
  device->localeCountry = "BR";
  EXPECT_EQ(VxNative::Instance()->OSVersion(), "6.1.0-18-amd64");
  EXPECT_EQ(VxNative::Instance()->UserLocaleCountryCode(), "BR");
  EXPECT_FALSE(VxNative::IsFacebookAppInstalled());
  EXPECT_FALSE(VxNative::IsSandbox());

  // Less than 900 MB is low memory; 900 is not, and a platform that cannot tell is not low.
  const std::pair<std::optional<long long>, bool> memory[] = {{899, true}, {900, false}, {std::nullopt, false}};
  for (auto [mb, low] : memory) {
    device->memoryMB = mb;
    EXPECT_EQ(VxNative::IsLowMemory(), low) << (mb ? *mb : -1);
  }
}

TEST_F(NativeBridge, ShareMailAndReviewGoThroughTheDevicesOpener) {
  VxNative* n = VxNative::Instance();
  n->PopEmailWindow("Hi & bye", "line one\nline two; $(rm -rf ~)", "support@example.com");
  n->ShareTextNative("I linked every pair!");
  n->ShareImageNative("Look", "/data/shot one.jpg");
  ASSERT_EQ(device->links.size(), 3u);
  EXPECT_EQ(
      device->links[0],
      "mailto:support@example.com?subject=Hi%20%26%20bye&body=line%20one%0Aline%20two%3B%20%24%28rm%20-rf%20~%29");
  EXPECT_EQ(device->links[1], "mailto:?body=I%20linked%20every%20pair%21");
  EXPECT_EQ(device->links[2], "mailto:?body=Look%0A%2Fdata%2Fshot%20one.jpg");

  // Links an opener could mistake for options or other programs are refused before the device, and
  // so are mail links with any field but a subject and a body (some mail programs attach the file
  // "attach" names).
  device->links.clear();
  for (const char* bad : {"-e rm", "javascript:alert(1)", "file:///etc/passwd", "https://x.org/\nrm", "",
                          "mailto:a@b.org?attach=/home/me/.ssh/id_rsa", "mailto:?body=x&attach=%2Fetc%2Fpasswd",
                          "mailto:?body=x&Attach=/etc/passwd", "mailto:?attachment=/x", "mailto:?cc=x@y.org",
                          "mailto:?body=a&body=b", "mailto:?subject", "mailto:a@b.org?body=%zz",
                          "mailto:a@b.org?body=x?attach=/x", "mailto:a b@c.org", "mailto:a@b.org,c@d.org"})
    EXPECT_FALSE(VxNative::OpenURL(bad)) << bad;
  EXPECT_TRUE(device->links.empty());
  for (const char* good : {"mailto:", "mailto:a@b.org", "mailto:?body=x", "mailto:a+b@c.org?subject=Hi&body=%0A"})
    EXPECT_TRUE(VxNative::OpenURL(good)) << good;
  EXPECT_TRUE(VxNative::OpenURL("https://example.com/tether"));
  EXPECT_EQ(device->links.back(), "https://example.com/tether");

  // No review link set: the callback hears false, once, and nothing is opened.
  device->links.clear();
  std::vector<bool> answers;
  n->ShowNativeReview([&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(device->links.empty());
  // A device that cannot open it reports false as well.
  device->openLinks = false;
  EXPECT_FALSE(VxNative::OpenURL("https://example.com/"));
}

TEST_F(NativeBridge, CaptureSavesAJpegInTheDataFolder) {
  std::string error;
  // A machine where SDL cannot start skips the test rather than failing it; the reason is in
  // error.
  if (!eng::sdl::StartCore(&error)) GTEST_SKIP() << error;
  auto renderer = eng::sdl::SdlRenderer::CreateOffscreen(135, 240, &error);
  ASSERT_TRUE(renderer) << error;
  eng::SetRenderer(renderer.get());
  eng::DrawList list;
  list.clearColor = {0.9f, 0.2f, 0.1f, 1};
  renderer->Render(list);

  VxNative* n = VxNative::Instance();
  auto image = n->Capture(100, 160);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 100);
  EXPECT_EQ(image->height, 160);
  ASSERT_EQ(image->rgb.size(), 100u * 160 * 3);
  // Red 0.9 is about 230 of 255 and blue 0.1 about 26. The wide limits leave room for rounding and
  // still catch swapped red and blue.
  EXPECT_GT(image->rgb[0], 200);  // the clear colour's red
  EXPECT_LT(image->rgb[2], 60);

  // The same name twice: the same file, overwritten, and the same path.
  const std::string first = n->SaveImage(*image, "shot");
  const std::string second = n->SaveImage(*image, "shot");
  EXPECT_EQ(first, (dir / "shot.jpg").string());
  EXPECT_EQ(second, first);
  std::ifstream in(first, std::ios::binary);
  // Zeroed first, so a missing or short file fails the checks below. FF D8 opens a JPEG, and the
  // next FF begins its first marker.
  unsigned char magic[3] = {};
  in.read(reinterpret_cast<char*>(magic), 3);
  EXPECT_EQ(magic[0], 0xFF);
  EXPECT_EQ(magic[1], 0xD8);
  EXPECT_EQ(magic[2], 0xFF);
  // Names that would leave the data folder are refused and write nothing.
  for (const char* bad : {"../escape", "a/b", "", ".."}) EXPECT_EQ(n->SaveImage(*image, bad), "") << bad;
  EXPECT_FALSE(n->Capture(0, 10));
  // SetUp emptied the folder, so the one .jpg counted here is shot.jpg: the second save made no
  // numbered copy and the refused names left nothing.
  size_t files = 0;
  for (auto& e : fs::directory_iterator(dir)) files += e.path().extension() == ".jpg";
  EXPECT_EQ(files, 1u);
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.jpg"));

  // The order matters: the engine holds a raw pointer, so it is cleared before the renderer is
  // destroyed, and the renderer goes before SDL shuts down.
  eng::SetRenderer(nullptr);
  renderer.reset();
  eng::sdl::Shutdown();
}

}  // namespace
