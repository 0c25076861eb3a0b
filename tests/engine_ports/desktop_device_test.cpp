// The desktop device: the link goes to xdg-open as its one argument, facts from the locale
// environment, meminfo and uname, the MD5, and notifications shown one at a time, in
// order, finished on a later frame.
#include "engine/platform/desktop/desktop_device.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ports/background.h"
#include "common/md5_vectors.h"

namespace {

namespace fs = std::filesystem;
using eng::desktop::DesktopDevice;

TEST(DesktopDevice, LinksGoToTheOpenerAsItsOneArgument) {
  std::vector<std::vector<std::string>> spawned;
  DesktopDevice::Options o;
  o.spawn = [&](const std::vector<std::string>& argv) {
    spawned.push_back(argv);
    return true;
  };
  DesktopDevice device(o);
  EXPECT_TRUE(device.OpenLink("mailto:?body=a%20b; $(rm -rf ~)"));
  EXPECT_EQ(spawned, (std::vector<std::vector<std::string>>{{"xdg-open", "mailto:?body=a%20b; $(rm -rf ~)"}}));
  // What the opener would read as an option never reaches it.
  EXPECT_FALSE(device.OpenLink("--help"));
  EXPECT_FALSE(device.OpenLink(""));
  EXPECT_EQ(spawned.size(), 1u);
}

TEST(DesktopDevice, FactsFromTheLocaleMeminfoAndUname) {
  struct Locale {
    const char *lcAll, *lcMessages, *lang, *country;
  } locales[] = {
      {"en_US.UTF-8", nullptr, nullptr, "US"},
      {nullptr, nullptr, "pt_BR", "BR"},
      {nullptr, "fr_CA.UTF-8", "de_DE.UTF-8", "CA"},
      {"", "", "sr_RS.UTF-8@latin", "RS"},
      {nullptr, nullptr, "de_DE@euro", "DE"},
      {"C", nullptr, "en_GB.UTF-8", ""},
      {nullptr, nullptr, "ja", ""},
      {nullptr, nullptr, nullptr, ""},
      {nullptr, nullptr, "en_U1;rm", ""},
  };
  for (const auto& l : locales)
    EXPECT_EQ(DesktopDevice::CountryOfLocale(l.lcAll, l.lcMessages, l.lang), l.country)
        << (l.lcAll ? l.lcAll : "-") << " " << (l.lcMessages ? l.lcMessages : "-") << " " << (l.lang ? l.lang : "-");

  const fs::path dir = fs::temp_directory_path() / ("tether-device-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "meminfo") << "MemTotal:         921600 kB\nMemFree:  1000 kB\n";
  std::ofstream(dir / "garbage") << "garbage\n";
  EXPECT_EQ(DesktopDevice::ReadMeminfoMB((dir / "meminfo").string()), 900);
  EXPECT_EQ(DesktopDevice::ReadMeminfoMB((dir / "garbage").string()), std::nullopt);
  DesktopDevice::Options o;
  o.meminfo = (dir / "meminfo").string();
  EXPECT_EQ(DesktopDevice(o).SystemMemoryMB(), 900);
  o.meminfo = (dir / "missing").string();  // then the page count
  EXPECT_GT(DesktopDevice(o).SystemMemoryMB().value_or(0), 0);
  fs::remove_all(dir);

  utsname u{};
  ASSERT_EQ(uname(&u), 0);
  DesktopDevice device;
  EXPECT_EQ(device.OsRelease(), u.release);
  EXPECT_EQ(device.OsDescription(), std::string(u.sysname) + " " + u.release);
  // No window: the clipboard is the run's own.
  EXPECT_TRUE(device.SetClipboardText("T9-ABC"));
  EXPECT_EQ(device.ClipboardText(), "T9-ABC");
}

TEST(DesktopDevice, Md5MatchesRfc1321) {
  DesktopDevice device;
  for (auto [text, digest] : test_md5::kRfc1321) EXPECT_EQ(device.Md5Hex(text), digest) << text;
}

TEST(DesktopDevice, NotificationsAreShownOneAtATimeInOrderAndFinishOnALaterFrame) {
  auto work = std::make_shared<eng::FrameBackgroundWork>();
  auto oldWork = eng::BackgroundWork::Install(work);
  std::vector<std::string> calls;
  DesktopDevice::Options o;
  o.show = [&](const eng::DeviceNotification& n) {
    calls.push_back("show " + n.title);
    return n.title == "bad" ? std::string("refused") : std::string();
  };
  o.close = [&] { calls.push_back("close"); };
  std::vector<std::string> done;
  {
    DesktopDevice device(o);
    device.CloseNotifications();  // nothing shown yet: nothing to take down
    for (const char* title : {"one", "bad", "three"})
      device.Notify({title, "text", "dialog-information", ""},
                    [&, title = std::string(title)](std::string error) { done.push_back(title + ":" + error); });
    device.CloseNotifications();
    EXPECT_TRUE(calls.empty());  // nothing inside the calls
    for (int frame = 0; frame < 10; ++frame) work->Deliver();
    EXPECT_EQ(calls, (std::vector<std::string>{"show one", "show bad", "show three", "close"}));
    EXPECT_EQ(done, (std::vector<std::string>{"one:", "bad:refused", "three:"}));

    // A device that goes with a notification in flight never calls back.
    device.Notify({"late", "", "dialog-information", ""}, [&](std::string) { done.push_back("late"); });
  }
  for (int frame = 0; frame < 4; ++frame) work->Deliver();
  EXPECT_EQ(calls.back(), "show late");
  EXPECT_EQ(done.size(), 3u);
  eng::BackgroundWork::Install(oldWork);
}

}  // namespace
