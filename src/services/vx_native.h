// The game's calls into the desktop: device facts, screen capture to JPEG, and the share,
// mail, review and link flows through the desktop opener (never through a shell).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render.h"
#include "registry/vx_singleton.h"

class VxNative : public VxSingleton<VxNative> {
 public:
  // The kernel release (uname), e.g. "6.1.0-18-amd64".
  std::string OSVersion() const;
  // Country of the environment's locale (LC_ALL, LC_MESSAGES, LANG): "US" for "en_US.UTF-8"; may be empty.
  std::string UserLocaleCountryCode() const;
  // Less than 900 MB of system memory.
  static bool IsLowMemory();
  static bool IsLowMemoryMB(long long systemMemoryMB) { return systemMemoryMB < 900; }
  // MemTotal of a meminfo file in whole megabytes; nullopt when it cannot be read.
  static std::optional<long long> ReadSystemMemoryMB(const std::string& meminfo = "/proc/meminfo");
  // No social network app on the desktop: links go to the web page.
  static bool IsFacebookAppInstalled() { return false; }
  static bool IsSandbox() { return false; }

  // What the renderer shows now, scaled to width x height (RGB). Empty without pixels.
  std::optional<eng::PixelImage> Capture(int width, int height);
  // Writes `image` as "<data folder>/<name>.jpg" and returns that path; empty on failure.
  std::string SaveImage(const eng::PixelImage& image, const std::string& name);

  // Share sheet stand-ins: the desktop mail composer with the text (and file) filled in.
  void ShareTextNative(const std::string& text);
  void ShareImageNative(const std::string& text, const std::string& path);
  void PopEmailWindow(const std::string& subject, const std::string& body, const std::string& recipient);
  // Opens the store page (the review link setting); callback(ok) says whether it opened.
  void ShowNativeReview(std::function<void(bool)> callback);
  void OpenAppStore(const std::string& appId) { (void)appId; }
  void scheduleLocalNotification(const std::string&, int64_t, int) {}
  void cancelLocalNotification(int) {}

  // Opens an http(s) or mailto link in the desktop's default handler. False when the link
  // is refused (another scheme, control characters) or no opener could be started.
  static bool OpenURL(const std::string& url);

  // The program run with the link as its one argument; tests record calls instead.
  using Opener = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetOpener(Opener opener);
  // Where images are saved; by default the game's data folder.
  static void SetDataFolder(std::string folder);

 protected:
  void Awake() override;
};

// Empty placeholders for platform services this desktop build does not have.
class VxWebRequest : public VxSingleton<VxWebRequest> {};
class VxGameCenter : public VxSingleton<VxGameCenter> {};
