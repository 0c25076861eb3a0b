// The device port: what the game asks of the machine besides drawing, sound and input. It
// opens links, tells facts about the system, shows notifications, captures the screen, puts
// text on the clipboard and digests bytes. Main thread only; nothing blocks (a notification's
// outcome comes back on a later frame); failures come back as values.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render.h"

namespace eng {

struct DeviceNotification {
  std::string title, text;
  std::string icon = "dialog-information";  // an icon of the desktop's theme
  std::string category;                     // "x-tether.reminder"
};

class Device {
 public:
  virtual ~Device() = default;

  // Hands an http(s) or mailto link to the platform's opener: on the desktop the default
  // handler (xdg-open, started with the link as its one argument, never through a shell), in
  // a browser a new tab that gets no handle on the game. The caller vets the link first. False
  // when nothing could take it.
  virtual bool OpenLink(const std::string& url) = 0;

  // The operating system's release ("6.1.0-18-amd64"); empty when unknown.
  virtual std::string OsRelease() = 0;
  // Its name and release ("Linux 6.1.0-18-amd64").
  virtual std::string OsDescription() = 0;
  // Country of the user's locale in capitals ("US"); empty when it has none.
  virtual std::string LocaleCountry() = 0;
  // System memory in whole megabytes; nullopt when unknown.
  virtual std::optional<long long> SystemMemoryMB() = 0;
  // Whether the machine has a network link at all (a phone's "reachability": not a promise that
  // a host answers). By default yes: a request then fails as a value when there is none.
  virtual bool NetworkReachable() { return true; }

  // Shows a notification now. `done` comes on the main thread during a later frame, with ""
  // when it was shown or the reason it was not; never inside this call.
  virtual void Notify(const DeviceNotification& notification, std::function<void(std::string error)> done) = 0;
  // Takes down what this run has shown, after whatever Notify calls came before.
  virtual void CloseNotifications() = 0;

  // What the screen shows now, scaled to width x height (RGB); nullopt without pixels. By
  // default the current renderer's picture.
  virtual std::optional<PixelImage> CaptureScreen(int width, int height);
  // Writes `image` as a JPEG (the encoder's default quality); false when it cannot. By
  // default the current renderer's encoder.
  virtual bool SaveJpeg(const PixelImage& image, const std::filesystem::path& file);

  // Puts text on the clipboard; false when the platform refused. The text a paste gets now
  // ("" when none; a browser gives what its last paste event carried). By default a clipboard
  // of this run alone, so a copy and a paste inside the game work everywhere.
  virtual bool SetClipboardText(const std::string& text);
  virtual std::string ClipboardText();
  // Where a text field of the game is on the screen now (pixels, x/y the top-left corner), or
  // none once it is gone. A platform whose own text gestures need an editable element under the
  // finger (a phone browser's long-press Paste, its soft keyboard) puts one there; what it
  // pastes comes as ClipboardText with a Key::Paste, what is typed as text. By default nothing.
  virtual void SetTextField(std::optional<Rect> pixels) { (void)pixels; }

  // MD5 of the bytes as 32 lowercase hex digits (the picture cache names its files with it);
  // empty when the platform has no digest.
  virtual std::string Md5Hex(std::string_view bytes) = 0;

  // The platform's device; one that can do nothing (NullDevice) until a platform installs one.
  static Device& Get();
  // Installs `device` (null: back to a NullDevice); returns the one it replaces.
  static std::shared_ptr<Device> Install(std::shared_ptr<Device> device);

 private:
  std::string clipboard_;
};

// Opens nothing, knows nothing, shows nothing (its clipboard is the run's own): a platform
// without a device, and the default.
class NullDevice : public Device {
 public:
  bool OpenLink(const std::string&) override { return false; }
  std::string OsRelease() override { return {}; }
  std::string OsDescription() override { return {}; }
  std::string LocaleCountry() override { return {}; }
  std::optional<long long> SystemMemoryMB() override { return std::nullopt; }
  void Notify(const DeviceNotification& notification, std::function<void(std::string error)> done) override;
  void CloseNotifications() override {}
  std::string Md5Hex(std::string_view) override { return {}; }
};

}  // namespace eng
