// The scriptable device.
#include "engine/platform/headless/fake_device.h"

#include <cstdint>

#include "engine/ports/background.h"

namespace eng::headless {

// Records each request in plain fields that a test can read, and answers from fields the test sets
// beforehand. Only Notify finishes later, through BackgroundWork, so its result arrives after the
// call has returned.
bool FakeDevice::OpenLink(const std::string& url) {
  if (!openLinks) return false;
  links.push_back(url);
  return true;
}

void FakeDevice::Notify(const DeviceNotification& notification, std::function<void(std::string error)> done) {
  ++notifyCalls;
  // The job is empty; only the completion matters. notifyError is copied now, so changing it later
  // does not affect a notification already under way.
  BackgroundWork::Get().Start([](const CancelFlag&) {},
                              [self = weak_from_this(), notification, error = notifyError, done = std::move(done)] {
                                auto fake = self.lock();
                                if (!fake) return;
                                if (error.empty()) fake->notified.push_back(notification);
                                if (done) done(error);
                              });
}

void FakeDevice::CloseNotifications() {
  ++closeCalls;
  notified.clear();
}

bool FakeDevice::SetClipboardText(const std::string& text) {
  if (!clipboardWorks) return false;
  clipboard = text;
  return true;
}

std::string FakeDevice::Md5Hex(std::string_view bytes) {
  // Two FNV-1a 64-bit hashes with different offsets.
  uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
  for (unsigned char c : bytes) {
    a = (a ^ c) * 0x100000001b3ull;
    b = (b ^ c) * 0x100000001b3ull;
    b ^= b >> 29;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // Writes each hash from its highest four bits down, 16 digits apiece, so the result always has
  // 32 characters.
  for (uint64_t h : {a, b})
    for (int shift = 60; shift >= 0; shift -= 4) out.push_back(kDigits[(h >> shift) & 15]);
  return out;
}

}  // namespace eng::headless
