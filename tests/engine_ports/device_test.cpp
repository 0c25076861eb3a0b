// The device port itself: the null device until a platform installs one (its clipboard the
// run's own, its notifications refused on a later frame), and the clipboard through the device.
#include "engine/ports/device.h"

#include <gtest/gtest.h>

#include "engine/clipboard.h"
#include "engine/platform/headless/fake_device.h"
#include "engine/ports/background.h"

namespace {

TEST(DevicePort, TheNullDeviceDoesNothingButKeepsTheRunsClipboard) {
  auto work = std::make_shared<eng::FrameBackgroundWork>();
  auto oldWork = eng::BackgroundWork::Install(work);
  auto old = eng::Device::Install(nullptr);
  eng::Device& device = eng::Device::Get();
  EXPECT_FALSE(device.OpenLink("https://example.com/"));
  EXPECT_EQ(device.SystemMemoryMB(), std::nullopt);
  EXPECT_EQ(device.Md5Hex("abc"), "");
  EXPECT_FALSE(device.CaptureScreen(10, 10));  // no renderer
  std::vector<std::string> answers;
  device.Notify({"t", "x", "", ""}, [&](std::string error) { answers.push_back(error); });
  EXPECT_TRUE(answers.empty());  // never inside the call
  work->Deliver();
  work->Deliver();
  EXPECT_EQ(answers, std::vector<std::string>{"this platform shows no notifications"});

  EXPECT_TRUE(eng::Clipboard::SetText("T9-ABC"));
  EXPECT_EQ(eng::Clipboard::GetText(), "T9-ABC");
  eng::Device::Install(old);
  eng::BackgroundWork::Install(oldWork);
}

TEST(DevicePort, TheClipboardIsTheInstalledDevices) {
  auto fake = std::make_shared<eng::headless::FakeDevice>();
  auto old = eng::Device::Install(fake);
  EXPECT_TRUE(eng::Clipboard::SetText("T9-XYZ"));
  EXPECT_EQ(fake->clipboard, "T9-XYZ");
  fake->clipboard = "pasted";
  EXPECT_EQ(eng::Clipboard::GetText(), "pasted");
  fake->clipboardWorks = false;
  EXPECT_FALSE(eng::Clipboard::SetText("refused"));
  EXPECT_EQ(eng::Device::Install(old), fake);
}

}  // namespace
