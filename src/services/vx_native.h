// The game's calls into the platform, through the device port (engine/ports/device.h): device
// facts, screen capture to JPEG, the clipboard, and the share, mail, review and link flows
// through the platform's opener.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/render.h"
#include "registry/vx_singleton.h"

class VxNative : public VxSingleton<VxNative> {
 public:
  // The system's release, e.g. "6.1.0-18-amd64" on the desktop.
  std::string OSVersion() const;
  // Country of the user's locale: "US" for "en_US.UTF-8"; may be empty.
  std::string UserLocaleCountryCode() const;
  // Less than 900 MB of system memory; not low when the platform cannot tell.
  static bool IsLowMemory();
  static bool IsLowMemoryMB(long long systemMemoryMB) { return systemMemoryMB < 900; }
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

  // Opens an http(s) or mailto link in the platform's handler. False when the link is
  // refused (another scheme, control characters) or nothing could open it.
  static bool OpenURL(const std::string& url);
  // Where images are saved; by default the game's data folder.
  static void SetDataFolder(std::string folder);

 protected:
  void Awake() override;
};

// Empty placeholders for platform services this desktop build does not have.
class VxWebRequest : public VxSingleton<VxWebRequest> {};
class VxGameCenter : public VxSingleton<VxGameCenter> {};
