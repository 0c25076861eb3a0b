// The bridge over the device port: the links the game opens are vetted here, and the
// platform's device does the rest.
#include "services/vx_native.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "engine/log.h"
#include "engine/ports/device.h"
#include "engine/prefs/pref_store.h"
#include "state/define.h"

namespace {

std::string& DataFolderSlot() {
  static std::string f;
  return f;
}

// RFC 3986 percent-encoding of a mailto field; `keep` lists further characters left as they are.
std::string Encode(const std::string& s, const char* keep = "") {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || (c && std::strchr(keep, c))) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Percent-encoded text: unreserved characters, `extra`, and %XX escapes; no separators of the link.
bool PlainEncoded(std::string_view s, const char* extra) {
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      if (i + 2 >= s.size() || !IsHex(s[i + 1]) || !IsHex(s[i + 2])) return false;
      i += 2;
    } else if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || std::strchr(extra, c))) {
      return false;
    }
  }
  return true;
}

// mailto: with at most one address and only "subject" and "body", each once: mail programs act on other
// fields (some attach the local file an "attach" names).
bool PlainMailto(std::string_view url) {
  std::string_view rest = url.substr(7);
  const size_t q = rest.find('?');
  const std::string_view to = rest.substr(0, q);
  if (!PlainEncoded(to, "@+")) return false;
  if (q == std::string_view::npos) return true;
  bool seen[2] = {false, false};
  std::string_view query = rest.substr(q + 1);
  while (true) {
    const size_t amp = query.find('&');
    const std::string_view field = query.substr(0, amp);
    const size_t eq = field.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view key = field.substr(0, eq);
    const int which = key == "subject" ? 0 : key == "body" ? 1 : -1;
    if (which < 0 || seen[which] || !PlainEncoded(field.substr(eq + 1), "")) return false;
    seen[which] = true;
    if (amp == std::string_view::npos) return true;
    query = query.substr(amp + 1);
  }
}

bool SafeLink(const std::string& url) {
  if (url.empty() || url.size() > 8192) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  // A leading '-' would read as an option of the opener.
  if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) return true;
  return url.rfind("mailto:", 0) == 0 && PlainMailto(url);
}

}  // namespace

void VxNative::Awake() { VxSingleton<VxNative>::Awake(); }

std::string VxNative::OSVersion() const { return eng::Device::Get().OsRelease(); }

std::string VxNative::UserLocaleCountryCode() const { return eng::Device::Get().LocaleCountry(); }

bool VxNative::IsLowMemory() {
  // Unknown: not low, so nothing is held back on a guess.
  auto mb = eng::Device::Get().SystemMemoryMB();
  return mb && IsLowMemoryMB(*mb);
}

std::optional<eng::PixelImage> VxNative::Capture(int width, int height) {
  return eng::Device::Get().CaptureScreen(width, height);
}

std::string VxNative::SaveImage(const eng::PixelImage& image, const std::string& name) {
  // The name becomes one file in the data folder: no separators, no climbing out.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    eng::Log::Error("SaveImage: refused file name");
    return {};
  }
  std::string folder = DataFolderSlot().empty() ? eng::DataDirectory().string() : DataFolderSlot();
  std::string path = folder + "/" + name + ".jpg";
  if (!eng::Device::Get().SaveJpeg(image, path)) {
    eng::Log::Error("SaveImage: cannot write " + path);
    return {};
  }
  return path;
}

void VxNative::ShareTextNative(const std::string& text) {
  if (!OpenURL("mailto:?body=" + Encode(text))) eng::Log::Error("ShareTextNative: no opener");
}

void VxNative::ShareImageNative(const std::string& text, const std::string& path) {
  // The path goes in the text: an "attach" field would let a link name any local file to send.
  std::string body = text.empty() ? path : text + "\n" + path;
  if (!OpenURL("mailto:?body=" + Encode(body)))
    eng::Log::Error("ShareImageNative: no opener");
}

void VxNative::PopEmailWindow(const std::string& subject, const std::string& body, const std::string& recipient) {
  std::string link = "mailto:" + Encode(recipient, "@") + "?subject=" + Encode(subject) + "&body=" + Encode(body);
  if (!OpenURL(link)) eng::Log::Error("PopEmailWindow: no opener");
}

void VxNative::ShowNativeReview(std::function<void(bool)> callback) {
  const std::string& url = Define::ReviewUrl();
  bool ok = !url.empty() && OpenURL(url);
  if (!ok) eng::Log::Error("ShowNativeReview: no review link or no opener");
  if (callback) callback(ok);
}

bool VxNative::OpenURL(const std::string& url) {
  if (!SafeLink(url)) {
    eng::Log::Error("OpenURL: refused link");
    return false;
  }
  return eng::Device::Get().OpenLink(url);
}

void VxNative::SetDataFolder(std::string folder) { DataFolderSlot() = std::move(folder); }
