// The installed device, and what every device shares: capture and JPEG through the renderer.
#include "engine/ports/device.h"

#include "engine/ports/background.h"

namespace eng {

namespace {
// Holds the one installed device in a function-local static, built as a NullDevice on first use,
// so Get has an object to return before a platform installs its own. Capture and JPEG saving go
// through whatever renderer is current at the time of the call and fail as values without one. The
// default clipboard is a plain string inside the device object, so it does not carry over when
// another device is installed.
std::shared_ptr<Device>& DeviceSlot() {
  static std::shared_ptr<Device> device = std::make_shared<NullDevice>();
  return device;
}
}  // namespace

Device& Device::Get() { return *DeviceSlot(); }

std::shared_ptr<Device> Device::Install(std::shared_ptr<Device> device) {
  // Moving out leaves the slot null, so the next line must refill it before anyone calls Get.
  auto old = std::move(DeviceSlot());
  DeviceSlot() = device ? std::move(device) : std::make_shared<NullDevice>();
  return old;
}

std::optional<PixelImage> Device::CaptureScreen(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  Renderer* r = CurrentRenderer();
  if (!r) return std::nullopt;
  return r->CaptureImage(width, height);
}

bool Device::SaveJpeg(const PixelImage& image, const std::filesystem::path& file) {
  Renderer* r = CurrentRenderer();
  return r && r->SaveJpeg(image, file);
}

bool Device::SetClipboardText(const std::string& text) {
  clipboard_ = text;
  return true;
}

std::string Device::ClipboardText() { return clipboard_; }

void NullDevice::Notify(const DeviceNotification&, std::function<void(std::string error)> done) {
  // Still on a later frame, as the port promises.
  BackgroundWork::Get().Start([](const CancelFlag&) {},
                              [done = std::move(done)] {
                                if (done) done("this platform shows no notifications");
                              });
}

}  // namespace eng
