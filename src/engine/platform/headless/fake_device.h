// A scriptable device for tests: records the links, notifications and clipboard text it is
// given, answers with the facts it is told, and finishes a notification on the next frame
// (through the background-work port) with the error it was told to give.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ports/device.h"

namespace eng::headless {

// Held by a shared_ptr (as Device::Install takes it): a notification finished after the fake
// is gone is dropped.
class FakeDevice : public Device, public std::enable_shared_from_this<FakeDevice> {
 public:
  // What it answers.
  bool openLinks = true;
  std::string osRelease = "6.1.0-test";
  std::string osDescription = "Linux 6.1.0-test";
  std::string localeCountry = "US";
  std::optional<long long> memoryMB = 4096;
  bool networkReachable = true;
  std::string notifyError;  // "" shows them
  bool clipboardWorks = true;

  // What it was asked.
  std::vector<std::string> links;
  std::vector<DeviceNotification> notified;  // those shown
  int notifyCalls = 0, closeCalls = 0;
  std::string clipboard;
  std::optional<Rect> textField;  // the game's text field on the screen, as last told
  int textFieldCalls = 0;

  bool OpenLink(const std::string& url) override;
  std::string OsRelease() override { return osRelease; }
  std::string OsDescription() override { return osDescription; }
  std::string LocaleCountry() override { return localeCountry; }
  std::optional<long long> SystemMemoryMB() override { return memoryMB; }
  bool NetworkReachable() override { return networkReachable; }
  void Notify(const DeviceNotification& notification, std::function<void(std::string error)> done) override;
  void CloseNotifications() override;
  bool SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override { return clipboard; }
  void SetTextField(std::optional<Rect> pixels) override {
    textField = pixels;
    ++textFieldCalls;
  }
  // Not MD5: a stable 128-bit stand-in, distinct for distinct bytes as far as a test can tell.
  // Tests of the real digest use the desktop device.
  std::string Md5Hex(std::string_view bytes) override;
};

}  // namespace eng::headless
