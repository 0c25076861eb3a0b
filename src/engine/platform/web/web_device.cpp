// WebDevice: each call is one small piece of the page's JavaScript; a notification's outcome
// waits for the next frame's background-work delivery, so `done` never runs inside Notify.
#include "engine/platform/web/web_device.h"

#include <emscripten.h>

#include <cstdlib>

#include "base/md5.h"
#include "engine/input.h"
#include "engine/ports/background.h"
#include "engine/ports/frame.h"

namespace eng::web {

namespace {

std::string Take(char* text) {
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

// clang-format off
EM_JS(char*, tether_js_string, (int what), {
  const s = what == 0 ? (navigator.userAgent || '') : what == 1 ? (navigator.language || '') : '';
  const n = lengthBytesUTF8(s) + 1;
  const p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
// "" when shown; the reason otherwise. Asks for permission at the next touch when not yet asked.
EM_JS(char*, tether_js_notify, (const char* title, const char* text), {
  let why = '';
  if (typeof Notification == 'undefined') why = 'this browser has no notifications';
  else if (Notification.permission == 'granted') {
    try {
      const shown = new Notification(UTF8ToString(title), { body: UTF8ToString(text), icon: 'icon.png' });
      (Module.tetherShown = Module.tetherShown || []).push(shown);
    }
    catch (e) { why = 'the browser refused the notification (' + e.message + ')'; }
  } else {
    if (Notification.permission == 'default') Module.tetherAskNotifications = true;
    why = 'the player has not allowed notifications';
  }
  const n = lengthBytesUTF8(why) + 1;
  const p = _malloc(n);
  stringToUTF8(why, p, n);
  return p;
});
// clang-format on

class WebDevice;
WebDevice* g_device = nullptr;

class WebDevice : public Device {
 public:
  WebDevice() { g_device = this; }
  ~WebDevice() override {
    if (g_device == this) g_device = nullptr;
  }
  bool OpenLink(const std::string& url) override {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0 && url.rfind("mailto:", 0) != 0) return false;
    // noopener: the new tab gets no handle on the game's page.
    // window.open answers null under noopener either way, so there is nothing to check.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
    return true;
  }
  std::string OsRelease() override { return "1"; }
  std::string OsDescription() override { return "Web " + Take(tether_js_string(0)); }
  std::string LocaleCountry() override {
    const std::string tag = Take(tether_js_string(1));  // "en-US"
    const auto dash = tag.find_last_of('-');
    if (dash == std::string::npos || tag.size() - dash != 3) return {};
    std::string c = tag.substr(dash + 1);
    for (char& ch : c) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    return c;
  }
  std::optional<long long> SystemMemoryMB() override {
    const double gb = EM_ASM_DOUBLE({ return navigator.deviceMemory || 0; });
    if (gb <= 0) return std::nullopt;
    return static_cast<long long>(gb * 1024);
  }
  bool NetworkReachable() override { return EM_ASM_INT({ return navigator.onLine === false ? 0 : 1; }) != 0; }
  void Notify(const DeviceNotification& n, std::function<void(std::string error)> done) override {
    std::string why = Take(tether_js_notify(n.title.c_str(), n.text.c_str()));
    // The answer comes on a later frame, as the port promises.
    BackgroundWork::Get().Start([](const CancelFlag&) {}, [why = std::move(why), done = std::move(done)] {
      if (done) done(why);
    });
  }
  // What this page showed goes (a launch takes down the last run's reminders, as on the desktop).
  void CloseNotifications() override {
    EM_ASM({
      for (const n of Module.tetherShown || []) try { n.close(); } catch (e) {}
      Module.tetherShown = [];
    });
  }
  bool SetClipboardText(const std::string& text) override {
    Device::SetClipboardText(text);
    EM_ASM({ if (navigator.clipboard) navigator.clipboard.writeText(UTF8ToString($0)).catch(() => {}); }, text.c_str());
    return true;
  }
  // A page cannot read the clipboard when it likes: what the last paste event carried (Ctrl+V,
  // the browser's Paste) is the answer. Asked for it otherwise (the game's Paste button), the
  // browser's clipboard is read too (it may ask the player first); when that brings other text,
  // it comes as a paste on a later frame.
  std::string ClipboardText() override {
    if (pasted_) {
      pasted_ = false;
      return Device::ClipboardText();
    }
    EM_ASM({
      if (navigator.clipboard && navigator.clipboard.readText)
        navigator.clipboard.readText().then(t => Module.ccall('tether_web_clipboard', null, ['string'], [t])).catch(() => {});
    });
    return Device::ClipboardText();
  }
  // An editable element of the page over the game's field: a phone's long-press gives it the
  // browser's Paste (and a tap its keyboard); a desktop browser's right click its menu.
  void SetTextField(std::optional<Rect> r) override {
    if (r)
      EM_ASM({ Module.tetherTextField($0, $1, $2, $3, 1); }, r->x, r->y, r->width, r->height);
    else
      EM_ASM({ Module.tetherTextField(0, 0, 0, 0, 0); });
  }
  // The page's paste event, or the browser's clipboard read: `text` becomes the clipboard the
  // game reads, and a paste key follows when it is news.
  void Pasted(const std::string& text, bool always) {
    if (!always && text == Device::ClipboardText()) return;
    Device::SetClipboardText(text);
    pasted_ = true;
    Input::PushKeyDown(Key::Paste);
    Input::PushKeyUp(Key::Paste);
    WakeFrames();
  }
  std::string Md5Hex(std::string_view bytes) override { return md5::Hex(bytes); }

 private:
  bool pasted_ = false;
};

}  // namespace

std::shared_ptr<Device> MakeWebDevice() { return std::make_shared<WebDevice>(); }

}  // namespace eng::web

extern "C" {

// The page's paste event (Ctrl+V, Shift+Insert, the browser's menu): its text, pasted even when
// it equals the last.
EMSCRIPTEN_KEEPALIVE void tether_web_paste(const char* text) {
  if (eng::web::g_device) eng::web::g_device->Pasted(text ? text : "", true);
}

// The browser's clipboard as a read asked for it: a paste only when it changed.
EMSCRIPTEN_KEEPALIVE void tether_web_clipboard(const char* text) {
  if (eng::web::g_device) eng::web::g_device->Pasted(text ? text : "", false);
}

}  // extern "C"
