// The desktop device.
#include "engine/platform/desktop/desktop_device.h"

#include <ifaddrs.h>
#include <libnotify/notify.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/md5.h"
#include "engine/log.h"
#include "engine/platform/desktop/late_library.h"
#include "engine/ports/background.h"

// Answers questions about the machine by asking the system at the time of each call, and leaves
// slow work to others: a child process for links, a background job for notifications. A
// notification request joins a queue, one job at a time runs it against libnotify or the hooks in
// the options, and that job's completion reports the result and starts the next. The queue
// therefore moves on only while BackgroundWork delivers completions. The queue is touched by the
// calling and delivering side, the libnotify state by the running job.
extern char** environ;

namespace eng::desktop {

namespace {

// Starts argv[0] from PATH. Some openers stay until the browser closes, so a small thread
// reaps the child instead of anyone waiting for it.
bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  // These pointers borrow the strings of argv, which outlive the spawn call; the null added last
  // ends the vector.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns an error number instead of setting errno. Success means only that the
  // child started, not that it opened anything.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait with EINTR; without the retry the child would stay a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

// The libnotify calls used (GLib's through libnotify's own dependencies), found at run time by
// the job that shows the first notification: start-up maps none of its dozen libraries.
struct NotifyApi {
  decltype(&::notify_is_initted) is_initted;
  decltype(&::notify_init) init;
  decltype(&::notify_uninit) uninit;
  decltype(&::notify_notification_new) notification_new;
  decltype(&::notify_notification_set_urgency) set_urgency;
  decltype(&::notify_notification_set_category) set_category;
  decltype(&::notify_notification_show) show;
  decltype(&::notify_notification_close) close;
  decltype(&::g_object_unref) object_unref;
  decltype(&::g_error_free) error_free;
};

// Loads libnotify once for the process (never unloaded); null, with one log line, when it is missing.
const NotifyApi* LoadNotify() {
  // The static is initialised once even with several threads calling, and a null result is kept
  // too, so a missing library is neither searched for nor logged again.
  static const NotifyApi* loaded = []() -> const NotifyApi* {
    std::string why;
    void* lib = OpenFirstLibrary({"libnotify.so.4"}, &why);
    if (!lib) {
      Log::Error("notifications: cannot load libnotify (" + why + "); none are shown");
      return nullptr;
    }
    static NotifyApi n{};
    CallFinder find(lib);
    find(n.is_initted, "notify_is_initted");
    find(n.init, "notify_init");
    find(n.uninit, "notify_uninit");
    find(n.notification_new, "notify_notification_new");
    find(n.set_urgency, "notify_notification_set_urgency");
    find(n.set_category, "notify_notification_set_category");
    find(n.show, "notify_notification_show");
    find(n.close, "notify_notification_close");
    find(n.object_unref, "g_object_unref");
    find(n.error_free, "g_error_free");
    // Checked after all lookups, so a table with a null pointer in it never reaches a caller.
    if (!find.all()) {
      Log::Error("notifications: the libnotify found lacks calls the game needs; none are shown");
      return nullptr;
    }
    return &n;
  }();
  return loaded;
}

// What libnotify has on screen. Only the one job in flight touches it.
struct Libnotify {
  const NotifyApi* api = nullptr;  // once a notification was asked for
  // Each entry owns one reference, dropped in CloseAll or the destructor.
  std::vector<NotifyNotification*> shown;

  std::string Show(const std::string& appName, const DeviceNotification& n) {
    if (!api && !(api = LoadNotify())) return "the notification library is not available";
    if (!api->is_initted() && !api->init(appName.c_str())) return "cannot reach the desktop notification service";
    NotifyNotification* note = api->notification_new(n.title.c_str(), n.text.c_str(), n.icon.c_str());
    api->set_urgency(note, NOTIFY_URGENCY_NORMAL);
    if (!n.category.empty()) api->set_category(note, n.category.c_str());
    GError* error = nullptr;
    const bool ok = api->show(note, &error);
    std::string why;
    if (!ok) {
      // The message is copied here because the GError holding it is freed below.
      why = error && error->message ? error->message : "the notification service refused it";
      // A refused notification never enters the list, so its reference must go now.
      api->object_unref(note);
    } else {
      shown.push_back(note);
    }
    if (error) api->error_free(error);
    return why;
  }
  // With api still null the list is empty, so the loop never uses the null table.
  void CloseAll() {
    for (NotifyNotification* n : shown) {
      api->close(n, nullptr);
      api->object_unref(n);
    }
    shown.clear();
  }
  ~Libnotify() {
    // The references go before uninit, and is_initted is asked because init may have failed after
    // the library loaded.
    if (!api) return;
    for (NotifyNotification* n : shown) api->object_unref(n);
    if (api->is_initted()) api->uninit();
  }
};

}  // namespace

// The queue of notification calls: one job at a time, so libnotify is never used from two
// threads at once and a close never overtakes the shows before it.
struct DesktopDevice::Notes : std::enable_shared_from_this<DesktopDevice::Notes> {
  struct Call {
    bool close = false;
    DeviceNotification notification;
    std::function<void(std::string)> done;
  };
  Options options;
  std::shared_ptr<Libnotify> libnotify = std::make_shared<Libnotify>();
  std::deque<Call> calls;
  bool inFlight = false, showedAny = false;

  // Starts the oldest call unless one is running. With shows A and B and then a close queued, A
  // starts at once, its completion starts B, and B's completion starts the close.
  void Next() {
    if (inFlight || calls.empty()) return;
    // Shared because both the job and its completion need the call after this function has
    // returned.
    auto call = std::make_shared<Call>(std::move(calls.front()));
    calls.pop_front();
    auto error = std::make_shared<std::string>();
    inFlight = true;
    const WorkId id = BackgroundWork::Get().Start(
        [call, error, lib = libnotify, show = options.show, close = options.close,
         appName = options.appName](const CancelFlag&) {
          if (call->close) {
            // When a show hook is set, libnotify has shown nothing, so a missing close hook means
            // there is nothing to do.
            if (show) {
              if (close) close();
            } else {
              lib->CloseAll();
            }
          } else {
            *error = show ? show(call->notification) : lib->Show(appName, call->notification);
          }
        },
        [self = weak_from_this(), call, error] {
          // The weak pointer lets the device go while a job runs; its completion then does
          // nothing, and `done` is not called.
          auto notes = self.lock();
          if (!notes) return;
          // Cleared before `done`, so a callback may call Notify and start a job; the Next below
          // then sees the flag set and returns.
          notes->inFlight = false;
          if (call->done) call->done(*error);
          notes->Next();
        });
    if (id == 0) inFlight = false;  // stopping: nothing more is shown
  }
};

DesktopDevice::DesktopDevice() : DesktopDevice(Options{}) {}

DesktopDevice::DesktopDevice(Options options) : options_(std::move(options)), notes_(std::make_shared<Notes>()) {
  // The queue keeps its own copy of the options, so jobs never refer back to the device.
  notes_->options = options_;
}

DesktopDevice::~DesktopDevice() = default;

bool DesktopDevice::OpenLink(const std::string& url) {
  // A leading '-' would read as an option of the opener.
  if (url.empty() || url.front() == '-') return false;
  const std::vector<std::string> argv{"xdg-open", url};
  return options_.spawn ? options_.spawn(argv) : SpawnDetached(argv);
}

std::string DesktopDevice::OsRelease() {
  utsname u{};
  if (uname(&u) != 0) return {};
  return u.release;
}

std::string DesktopDevice::OsDescription() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

// The first non-empty variable decides alone: LC_ALL "C" gives "" even if LANG is "de_DE".
// "pt_br.UTF-8" is cut to "pt_br" and gives "BR"; "ca_ES@valencia" gives "ES".
std::string DesktopDevice::CountryOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* value = nullptr;
  for (const char* v : {lcAll, lcMessages, lang})
    if (v && *v) {
      value = v;
      break;
    }
  if (!value) return {};
  std::string loc = value;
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

std::string DesktopDevice::LocaleCountry() {
  return CountryOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::optional<long long> DesktopDevice::ReadMeminfoMB(const std::string& file) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string key;
    long long kb = -1;
    // The key keeps its colon because fields split at whitespace. "MemTotal: 16303428 kB" gives
    // 16303428 / 1024 = 15921, rounded down.
    if (fields >> key >> kb && key == "MemTotal:" && kb >= 0) return kb / 1024;
  }
  return std::nullopt;
}

std::optional<long long> DesktopDevice::SystemMemoryMB() {
  if (auto mb = ReadMeminfoMB(options_.meminfo)) return mb;
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  // The product is taken in double, so it cannot overflow a long: 4194304 pages of 4096 bytes give
  // 16384.
  if (pages > 0 && size > 0) return static_cast<long long>(static_cast<double>(pages) * size / (1024.0 * 1024.0));
#endif
  return std::nullopt;
}

bool DesktopDevice::NetworkReachable() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    // An interface without an address is listed with a null ifa_addr, which must be skipped before
    // its family is read.
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
    if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING)) continue;
    const int family = i->ifa_addr->sa_family;
    // Entries of other families leave this false and the search goes on; the first IPv4 or IPv6
    // one ends it.
    up = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

void DesktopDevice::Notify(const DeviceNotification& notification, std::function<void(std::string error)> done) {
  // Set on the request, not on success, so a close that follows is queued even while the show is
  // still waiting.
  notes_->showedAny = true;
  notes_->calls.push_back({false, notification, std::move(done)});
  notes_->Next();
}

void DesktopDevice::CloseNotifications() {
  // Nothing was shown by this run: no D-Bus call at all.
  if (!notes_->showedAny) return;
  notes_->calls.push_back({true, {}, nullptr});
  notes_->Next();
}

std::string DesktopDevice::Md5Hex(std::string_view bytes) { return md5::Hex(bytes); }

}  // namespace eng::desktop
