// Desktop bridge: uname, the locale environment, /proc/meminfo, the renderer's pixels and
// the desktop opener (xdg-open started with an argument vector, never a shell).
#include "services/vx_native.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>

#include "engine/log.h"
#include "engine/ports/background.h"
#include "engine/prefs/pref_store.h"
#include "state/define.h"

extern char** environ;

namespace {

std::mutex& OpenerMutex() {
  static std::mutex m;
  return m;
}
VxNative::Opener& OpenerSlot() {
  static VxNative::Opener o;
  return o;
}
std::string& DataFolderSlot() {
  static std::string f;
  return f;
}

// Starts argv[0] from PATH with the given arguments. Some openers stay until the browser
// closes, so background work reaps the child instead of the main thread waiting for it: one
// quick look a job, the next job started from the frame, until the child has gone or the game
// stops (the exit reaps what is left).
void Reap(pid_t pid) {
  auto gone = std::make_shared<bool>(false);
  eng::BackgroundWork::Get().Start(
      [pid, gone](const eng::CancelFlag&) {
        int status = 0;
        pid_t r;
        while ((r = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
        }
        *gone = r != 0;
      },
      [pid, gone] {
        if (!*gone) Reap(pid);
      });
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  Reap(pid);
  return true;
}

bool Open(const std::vector<std::string>& argv) {
  VxNative::Opener opener;
  {
    std::lock_guard lock(OpenerMutex());
    opener = OpenerSlot();
  }
  if (opener) return opener(argv);
  return SpawnDetached(argv);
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

std::string VxNative::OSVersion() const {
  utsname u{};
  if (uname(&u) != 0) return {};
  return u.release;
}

std::string VxNative::UserLocaleCountryCode() const {
  // POSIX order of precedence for messages.
  const char* value = nullptr;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      value = v;
      break;
    }
  }
  if (!value) return {};
  std::string loc = value;  // language[_territory][.codeset][@modifier]
  auto cut = loc.find_first_of(".@");
  if (cut != std::string::npos) loc.resize(cut);
  auto us = loc.find('_');
  if (us == std::string::npos) return {};
  std::string country = loc.substr(us + 1);
  for (char c : country)
    if (!std::isalpha(static_cast<unsigned char>(c))) return {};
  for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return country;
}

std::optional<long long> VxNative::ReadSystemMemoryMB(const std::string& meminfo) {
  std::ifstream in(meminfo);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string key;
    long long kb = -1;
    if (fields >> key >> kb && key == "MemTotal:" && kb >= 0) return kb / 1024;
  }
  return std::nullopt;
}

bool VxNative::IsLowMemory() {
  // Unreadable: not low, so nothing is held back on a guess.
  auto mb = ReadSystemMemoryMB();
  return mb && IsLowMemoryMB(*mb);
}

std::optional<eng::PixelImage> VxNative::Capture(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  eng::Renderer* r = eng::CurrentRenderer();
  if (!r) return std::nullopt;
  return r->CaptureImage(width, height);
}

std::string VxNative::SaveImage(const eng::PixelImage& image, const std::string& name) {
  // The name becomes one file in the data folder: no separators, no climbing out.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    eng::Log::Error("SaveImage: refused file name");
    return {};
  }
  std::string folder = DataFolderSlot().empty() ? eng::DataDirectory().string() : DataFolderSlot();
  std::string path = folder + "/" + name + ".jpg";
  eng::Renderer* r = eng::CurrentRenderer();
  if (!r || !r->SaveJpeg(image, path)) {
    eng::Log::Error("SaveImage: cannot write " + path);
    return {};
  }
  return path;
}

void VxNative::ShareTextNative(const std::string& text) {
  if (!OpenURL("mailto:?body=" + Encode(text))) eng::Log::Error("ShareTextNative: no desktop opener");
}

void VxNative::ShareImageNative(const std::string& text, const std::string& path) {
  // The path goes in the text: an "attach" field would let a link name any local file to send.
  std::string body = text.empty() ? path : text + "\n" + path;
  if (!OpenURL("mailto:?body=" + Encode(body)))
    eng::Log::Error("ShareImageNative: no desktop opener");
}

void VxNative::PopEmailWindow(const std::string& subject, const std::string& body, const std::string& recipient) {
  std::string link = "mailto:" + Encode(recipient, "@") + "?subject=" + Encode(subject) + "&body=" + Encode(body);
  if (!OpenURL(link)) eng::Log::Error("PopEmailWindow: no desktop opener");
}

void VxNative::ShowNativeReview(std::function<void(bool)> callback) {
  const std::string& url = Define::ReviewUrl();
  bool ok = !url.empty() && OpenURL(url);
  if (!ok) eng::Log::Error("ShowNativeReview: no review link or no desktop opener");
  if (callback) callback(ok);
}

bool VxNative::OpenURL(const std::string& url) {
  if (!SafeLink(url)) {
    eng::Log::Error("OpenURL: refused link");
    return false;
  }
  return Open({"xdg-open", url});
}

void VxNative::SetOpener(Opener opener) {
  std::lock_guard lock(OpenerMutex());
  OpenerSlot() = std::move(opener);
}

void VxNative::SetDataFolder(std::string folder) { DataFolderSlot() = std::move(folder); }
