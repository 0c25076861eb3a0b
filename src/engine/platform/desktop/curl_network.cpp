// One curl multi handle, driven by its thread: requests and cancels come in under a lock and a
// wake-up; finished transfers go back in a list the main thread takes at Deliver.
// libcurl and the ~27 libraries it brings are loaded by that thread before its first transfer,
// so start-up neither maps them nor waits for them.
#include "engine/platform/desktop/curl_network.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/platform/desktop/late_library.h"
#include "engine/ports/frame.h"

namespace eng::desktop {

namespace {

// The libcurl calls used, found at run time.
struct Curl {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_wakeup) multi_wakeup;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// Loads libcurl once for the process (never unloaded); null, with one log line, when it is missing.
const Curl* LoadCurl() {
  static const Curl* loaded = [] () -> const Curl* {
    std::string why;
    void* lib = OpenFirstLibrary({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}, &why);
    if (!lib) {
      Log::Error("network: cannot load libcurl (" + why + "); every request fails");
      return nullptr;
    }
    static Curl c{};
    CallFinder find(lib);
    find(c.global_init, "curl_global_init");
    find(c.multi_init, "curl_multi_init");
    find(c.multi_cleanup, "curl_multi_cleanup");
    find(c.multi_add_handle, "curl_multi_add_handle");
    find(c.multi_remove_handle, "curl_multi_remove_handle");
    find(c.multi_perform, "curl_multi_perform");
    find(c.multi_info_read, "curl_multi_info_read");
    find(c.multi_poll, "curl_multi_poll");
    find(c.multi_wakeup, "curl_multi_wakeup");
    find(c.easy_init, "curl_easy_init");
    find(c.easy_setopt, "curl_easy_setopt");
    find(c.easy_getinfo, "curl_easy_getinfo");
    find(c.easy_cleanup, "curl_easy_cleanup");
    find(c.easy_strerror, "curl_easy_strerror");
    find(c.slist_append, "curl_slist_append");
    find(c.slist_free_all, "curl_slist_free_all");
    if (!find.all()) {
      Log::Error("network: the libcurl found lacks calls the game needs (older than 7.68?); every request fails");
      return nullptr;
    }
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      Log::Error("network: libcurl would not start; every request fails");
      return nullptr;
    }
    return &c;
  }();
  return loaded;
}

struct Transfer {
  RequestId id = 0;
  NetRequest request;
  NetResponse response;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->response.body.size() + n > t->request.maxBytes) {
    t->response.tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->response.body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string line(data, n);
  const auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "etag") {
      std::string v = line.substr(colon + 1);
      const auto b = v.find_first_not_of(" \t");
      const auto e = v.find_last_not_of(" \t\r\n");
      t->response.etag = b == std::string::npos ? "" : v.substr(b, e - b + 1);
    }
  }
  return n;
}

// Sets up one easy handle; false when the request cannot be made at all.
bool Prepare(const Curl& api, Transfer& t) {
  const std::string& url = t.request.url;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    t.response.error = "not an http(s) address";
    return false;
  }
  t.easy = api.easy_init();
  if (!t.easy) {
    t.response.error = "cannot start a transfer";
    return false;
  }
  CURL* c = t.easy;
  const long timeoutMs = std::max(1L, static_cast<long>(t.request.timeoutSeconds * 1000));
  api.easy_setopt(c, CURLOPT_URL, url.c_str());
  api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  api.easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 5000L));
  api.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxBytes));
  api.easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  api.easy_setopt(c, CURLOPT_WRITEDATA, &t);
  api.easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  api.easy_setopt(c, CURLOPT_HEADERDATA, &t);
  api.easy_setopt(c, CURLOPT_USERAGENT, "Tether");
  // Requests are minutes apart (configuration, batches, a picture now and then): a kept
  // connection would mostly be one the server is about to close, and holds its socket open.
  api.easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  api.easy_setopt(c, CURLOPT_PRIVATE, &t);
  if (t.request.method == "POST") {
    api.easy_setopt(c, CURLOPT_POST, 1L);
    api.easy_setopt(c, CURLOPT_POSTFIELDS, t.request.body.data());
    api.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
  }
  for (const auto& h : t.request.headers) t.headers = api.slist_append(t.headers, h.c_str());
  if (t.headers) api.easy_setopt(c, CURLOPT_HTTPHEADER, t.headers);
  return true;
}

void Finish(const Curl& api, Transfer& t, CURLcode rc) {
  // The status line counts even when the body then failed or was cut at the size limit.
  long status = 0;
  api.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  t.response.status = status;
  if (rc == CURLE_OK) {
    t.response.ok = true;
    return;
  }
  if (rc == CURLE_FILESIZE_EXCEEDED) t.response.tooLarge = true;
  t.response.error = t.response.tooLarge ? "answer larger than " + std::to_string(t.request.maxBytes) + " bytes"
                                         : api.easy_strerror(rc);
  t.response.body.clear();
}

void Release(const Curl& api, Transfer& t) {
  if (t.easy) api.easy_cleanup(t.easy);
  api.slist_free_all(t.headers);
  t.easy = nullptr;
  t.headers = nullptr;
}

}  // namespace

struct CurlNetwork::Loop {
  std::mutex mutex;
  std::condition_variable wake;  // until the multi handle exists
  // Under mutex: handed in by the main thread, handed back by the loop.
  std::vector<std::unique_ptr<Transfer>> incoming;
  std::vector<RequestId> cancels;
  std::vector<std::unique_ptr<Transfer>> finished;
  bool stopping = false;
  // Set once by the loop under mutex, then only read; curl_multi_wakeup may be called from any thread.
  const Curl* api = nullptr;
  CURLM* multi = nullptr;
  // Main thread only.
  std::map<RequestId, std::function<void(NetResponse)>> done;
  RequestId next = 1;
  bool stopped = false;
  std::thread thread;

  // Called by the main thread after handing something in.
  void Wake() {
    CURLM* m = nullptr;
    const Curl* a = nullptr;
    {
      std::lock_guard lock(mutex);
      m = multi;
      a = api;
    }
    wake.notify_one();
    if (m) a->multi_wakeup(m);
  }

  void Run() {
    // Nothing is loaded until the first request comes.
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return stopping || !incoming.empty(); });
      if (stopping) return;
    }
    const Curl* loaded = LoadCurl();
    CURLM* m = loaded ? loaded->multi_init() : nullptr;
    if (!m) {
      if (loaded) Log::Error("network: libcurl could not make its multi handle; every request fails");
      FailAll();
      return;
    }
    {
      std::lock_guard lock(mutex);
      api = loaded;
      multi = m;
    }
    Transfers(*loaded, m);
  }

  // Without libcurl each request fails as it comes, as an answer like any other.
  void FailAll() {
    for (;;) {
      std::vector<std::unique_ptr<Transfer>> added;
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return stopping || !incoming.empty(); });
      if (stopping) return;
      added.swap(incoming);
      cancels.clear();
      for (auto& t : added) {
        t->response.error = "the network library is not available";
        finished.push_back(std::move(t));
      }
      if (!added.empty()) WakeFrames();
    }
  }

  void Transfers(const Curl& api, CURLM* multi) {
    std::map<RequestId, std::unique_ptr<Transfer>> active;
    for (;;) {
      std::vector<std::unique_ptr<Transfer>> added, out;
      std::vector<RequestId> cancelled;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        added.swap(incoming);
        cancelled.swap(cancels);
      }
      for (auto& t : added) {
        if (!Prepare(api, *t)) {
          out.push_back(std::move(t));
          continue;
        }
        api.multi_add_handle(multi, t->easy);
        active[t->id] = std::move(t);
      }
      for (RequestId id : cancelled) {
        if (auto it = active.find(id); it != active.end()) {
          api.multi_remove_handle(multi, it->second->easy);
          Release(api, *it->second);
          active.erase(it);
        }
      }
      int running = 0;
      api.multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = api.multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        api.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const CURLcode rc = msg->data.result;
        api.multi_remove_handle(multi, msg->easy_handle);
        Finish(api, *t, rc);
        Release(api, *t);
        auto it = active.find(t->id);
        out.push_back(std::move(it->second));
        active.erase(it);
      }
      if (!out.empty()) {
        {
          std::lock_guard lock(mutex);
          for (auto& t : out) finished.push_back(std::move(t));
        }
        // Delivered at the main thread's next frame: an idle window is asked for one now.
        WakeFrames();
      }
      // Wakes for sockets, for curl's own timers, or for curl_multi_wakeup from the main thread.
      api.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, t] : active) {
      api.multi_remove_handle(multi, t->easy);
      Release(api, *t);
    }
  }
};

// The thread starts with the first request: a process that has started none keeps glibc's
// unlocked stdio, which X's input method set-up reads its compose table through, character by character.
CurlNetwork::CurlNetwork() : loop_(std::make_shared<Loop>()) {}

CurlNetwork::~CurlNetwork() {
  Stop();
  // After the join: no thread can still wake the handle.
  if (loop_->multi) loop_->api->multi_cleanup(loop_->multi);
  loop_->multi = nullptr;
}

RequestId CurlNetwork::Send(NetRequest request, std::function<void(NetResponse)> done) {
  Loop& l = *loop_;
  if (l.stopped) return 0;
  auto t = std::make_unique<Transfer>();
  t->id = l.next++;
  t->request = std::move(request);
  const RequestId id = t->id;
  l.done[id] = std::move(done);
  {
    std::lock_guard lock(l.mutex);
    l.incoming.push_back(std::move(t));
  }
  if (!l.thread.joinable()) l.thread = std::thread([loop = loop_] { loop->Run(); });
  l.Wake();
  return id;
}

void CurlNetwork::Cancel(RequestId id) {
  Loop& l = *loop_;
  if (!l.done.erase(id) || l.stopped) return;
  {
    std::lock_guard lock(l.mutex);
    l.cancels.push_back(id);
  }
  l.Wake();
}

void CurlNetwork::Deliver() {
  Loop& l = *loop_;
  std::vector<std::unique_ptr<Transfer>> finished;
  {
    std::lock_guard lock(l.mutex);
    finished.swap(l.finished);
  }
  for (auto& t : finished) {
    auto it = l.done.find(t->id);
    if (it == l.done.end()) continue;  // cancelled
    auto done = std::move(it->second);
    l.done.erase(it);
    if (done) done(std::move(t->response));
  }
}

void CurlNetwork::Stop() {
  Loop& l = *loop_;
  if (l.stopped) return;
  l.stopped = true;
  {
    std::lock_guard lock(l.mutex);
    l.stopping = true;
  }
  l.Wake();
  // The loop leaves its poll at once and drops its transfers: no server is waited for.
  if (l.thread.joinable()) l.thread.join();
  l.done.clear();
}

size_t CurlNetwork::pending() const { return loop_->done.size(); }

}  // namespace eng::desktop
