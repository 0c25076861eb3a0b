// The desktop bridge: locale country, memory class, screen capture to JPEG in the data folder,
// and the share, mail and review flows through the desktop opener with an argument vector.
#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/log.h"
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
    VxNative::SetOpener([this](const std::vector<std::string>& argv) {
      opened.push_back(argv);
      return true;
    });
    eng::Log::SetSink([this](eng::LogLevel, std::string_view l) { log.emplace_back(l); });
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(v);
      saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    VxNative::SetOpener(nullptr);
    VxNative::SetDataFolder("");
    eng::Log::SetSink(nullptr);
    eng::World::Reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::vector<std::vector<std::string>> opened;
  std::vector<std::string> log;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(NativeBridge, DeviceFacts) {
  utsname u{};
  ASSERT_EQ(uname(&u), 0);
  EXPECT_EQ(VxNative::Instance()->OSVersion(), u.release);
  EXPECT_FALSE(VxNative::IsFacebookAppInstalled());
  EXPECT_FALSE(VxNative::IsSandbox());

  struct Locale {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* country;
  } locales[] = {
      {"en_US.UTF-8", nullptr, nullptr, "US"},  {nullptr, nullptr, "pt_BR", "BR"},
      {nullptr, "fr_CA.UTF-8", "de_DE.UTF-8", "CA"}, {"", "", "sr_RS.UTF-8@latin", "RS"},
      {nullptr, nullptr, "de_DE@euro", "DE"},   {"C", nullptr, "en_GB.UTF-8", ""},
      {nullptr, nullptr, "ja", ""},             {nullptr, nullptr, nullptr, ""},
      {nullptr, nullptr, "en_U1;rm", ""},
  };
  for (const auto& l : locales) {
    SCOPED_TRACE(std::string(l.lcAll ? l.lcAll : "-") + " " + (l.lcMessages ? l.lcMessages : "-") + " " +
                 (l.lang ? l.lang : "-"));
    auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    set("LC_ALL", l.lcAll);
    set("LC_MESSAGES", l.lcMessages);
    set("LANG", l.lang);
    EXPECT_EQ(VxNative::Instance()->UserLocaleCountryCode(), l.country);
  }

  // Less than 900 MB is low memory; 900 is not.
  EXPECT_TRUE(VxNative::IsLowMemoryMB(899));
  EXPECT_FALSE(VxNative::IsLowMemoryMB(900));
  std::ofstream(dir / "meminfo") << "MemTotal:         921600 kB\nMemFree:  1000 kB\n";
  EXPECT_EQ(VxNative::ReadSystemMemoryMB((dir / "meminfo").string()), 900);
  std::ofstream(dir / "meminfo2") << "garbage\n";
  EXPECT_EQ(VxNative::ReadSystemMemoryMB((dir / "meminfo2").string()), std::nullopt);
  EXPECT_TRUE(VxNative::ReadSystemMemoryMB().has_value());
}

TEST_F(NativeBridge, ShareMailAndReviewGoThroughTheOpenerWithoutAShell) {
  VxNative* n = VxNative::Instance();
  n->PopEmailWindow("Hi & bye", "line one\nline two; $(rm -rf ~)", "support@example.com");
  n->ShareTextNative("I linked every pair!");
  n->ShareImageNative("Look", "/data/shot one.jpg");
  ASSERT_EQ(opened.size(), 3u);
  for (const auto& argv : opened) {
    ASSERT_EQ(argv.size(), 2u);  // the opener and one link: nothing a shell would read
    EXPECT_EQ(argv[0], "xdg-open");
  }
  EXPECT_EQ(opened[0][1],
            "mailto:support@example.com?subject=Hi%20%26%20bye&body=line%20one%0Aline%20two%3B%20%24%28rm%20-rf%20~%29");
  EXPECT_EQ(opened[1][1], "mailto:?body=I%20linked%20every%20pair%21");
  EXPECT_EQ(opened[2][1], "mailto:?body=Look%0A%2Fdata%2Fshot%20one.jpg");

  // Links the opener could mistake for options or other programs are refused, and so are mail links
  // with any field but a subject and a body (some mail programs attach the file "attach" names).
  opened.clear();
  for (const char* bad : {"-e rm", "javascript:alert(1)", "file:///etc/passwd", "https://x.org/\nrm", "",
                          "mailto:a@b.org?attach=/home/me/.ssh/id_rsa", "mailto:?body=x&attach=%2Fetc%2Fpasswd",
                          "mailto:?body=x&Attach=/etc/passwd", "mailto:?attachment=/x", "mailto:?cc=x@y.org",
                          "mailto:?body=a&body=b", "mailto:?subject", "mailto:a@b.org?body=%zz",
                          "mailto:a@b.org?body=x?attach=/x", "mailto:a b@c.org", "mailto:a@b.org,c@d.org"})
    EXPECT_FALSE(VxNative::OpenURL(bad)) << bad;
  EXPECT_TRUE(opened.empty());
  for (const char* good : {"mailto:", "mailto:a@b.org", "mailto:?body=x", "mailto:a+b@c.org?subject=Hi&body=%0A"})
    EXPECT_TRUE(VxNative::OpenURL(good)) << good;
  EXPECT_TRUE(VxNative::OpenURL("https://example.com/tether"));
  EXPECT_EQ(opened.back(), (std::vector<std::string>{"xdg-open", "https://example.com/tether"}));

  // No review link set: the callback hears false, once, and nothing is opened.
  opened.clear();
  std::vector<bool> answers;
  n->ShowNativeReview([&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(opened.empty());
  // An opener that cannot start reports false as well.
  VxNative::SetOpener([](const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(VxNative::OpenURL("https://example.com/"));
}

TEST_F(NativeBridge, CaptureSavesAJpegInTheDataFolder) {
  std::string error;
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
  EXPECT_GT(image->rgb[0], 200);  // the clear colour's red
  EXPECT_LT(image->rgb[2], 60);

  // The same name twice: the same file, overwritten, and the same path.
  const std::string first = n->SaveImage(*image, "shot");
  const std::string second = n->SaveImage(*image, "shot");
  EXPECT_EQ(first, (dir / "shot.jpg").string());
  EXPECT_EQ(second, first);
  std::ifstream in(first, std::ios::binary);
  unsigned char magic[3] = {};
  in.read(reinterpret_cast<char*>(magic), 3);
  EXPECT_EQ(magic[0], 0xFF);
  EXPECT_EQ(magic[1], 0xD8);
  EXPECT_EQ(magic[2], 0xFF);
  // Names that would leave the data folder are refused and write nothing.
  for (const char* bad : {"../escape", "a/b", "", ".."}) EXPECT_EQ(n->SaveImage(*image, bad), "") << bad;
  EXPECT_FALSE(n->Capture(0, 10));
  size_t files = 0;
  for (auto& e : fs::directory_iterator(dir)) files += e.path().extension() == ".jpg";
  EXPECT_EQ(files, 1u);
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.jpg"));

  eng::SetRenderer(nullptr);
  renderer.reset();
  eng::sdl::Shutdown();
}

}  // namespace
