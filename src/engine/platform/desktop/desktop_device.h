// The desktop's device: links through xdg-open (an argument vector, never a shell), facts from
// uname, the locale environment and /proc/meminfo, notifications through libnotify (over
// D-Bus, off the main thread, one call at a time and in order), MD5 of our own. Without a
// window the clipboard is the run's own; the SDL device brings the desktop's.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ports/device.h"

namespace eng::desktop {

class DesktopDevice : public Device {
 public:
  struct Options {
    std::string appName = "Tether";  // what the notification service shows as the sender
    // Starts argv[0] from PATH with these arguments; null: posix_spawnp. Tests record instead.
    std::function<bool(const std::vector<std::string>& argv)> spawn;
    // Shows one notification off the main thread, returning "" or why not; null: libnotify.
    std::function<std::string(const DeviceNotification&)> show;
    // Takes down what was shown, off the main thread; null: libnotify (ignored when `show` is set).
    std::function<void()> close;
    std::string meminfo = "/proc/meminfo";
  };
  DesktopDevice();
  explicit DesktopDevice(Options options);
  ~DesktopDevice() override;

  bool OpenLink(const std::string& url) override;
  std::string OsRelease() override;
  std::string OsDescription() override;
  std::string LocaleCountry() override;
  std::optional<long long> SystemMemoryMB() override;
  // Some interface other than loopback is up, running and has an address.
  bool NetworkReachable() override;
  void Notify(const DeviceNotification& notification, std::function<void(std::string error)> done) override;
  void CloseNotifications() override;
  std::string Md5Hex(std::string_view bytes) override;

  // POSIX precedence of LC_ALL, LC_MESSAGES, LANG, then language[_territory][.codeset][@modifier]:
  // the territory in capitals, or "" (the C locale, no territory, anything not letters).
  static std::string CountryOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
  // MemTotal of a meminfo file in whole megabytes; nullopt when it cannot be read.
  static std::optional<long long> ReadMeminfoMB(const std::string& file);

 private:
  struct Notes;
  Options options_;
  std::shared_ptr<Notes> notes_;
};

}  // namespace eng::desktop
