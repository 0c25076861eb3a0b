// One curl multi handle, driven by its thread: requests and cancels come in under a lock and a
// wake-up; finished transfers go back in a list the main thread takes at Deliver.
#include "engine/platform/desktop/curl_network.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace eng::desktop {

namespace {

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
bool Prepare(Transfer& t) {
  const std::string& url = t.request.url;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    t.response.error = "not an http(s) address";
    return false;
  }
  t.easy = curl_easy_init();
  if (!t.easy) {
    t.response.error = "cannot start a transfer";
    return false;
  }
  CURL* c = t.easy;
  const long timeoutMs = std::max(1L, static_cast<long>(t.request.timeoutSeconds * 1000));
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 5000L));
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Tether");
  // Requests are minutes apart (configuration, batches, a picture now and then): a kept
  // connection would mostly be one the server is about to close, and holds its socket open.
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_PRIVATE, &t);
  if (t.request.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, t.request.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
  }
  for (const auto& h : t.request.headers) t.headers = curl_slist_append(t.headers, h.c_str());
  if (t.headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, t.headers);
  return true;
}

void Finish(Transfer& t, CURLcode rc) {
  // The status line counts even when the body then failed or was cut at the size limit.
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  t.response.status = status;
  if (rc == CURLE_OK) {
    t.response.ok = true;
    return;
  }
  if (rc == CURLE_FILESIZE_EXCEEDED) t.response.tooLarge = true;
  t.response.error = t.response.tooLarge ? "answer larger than " + std::to_string(t.request.maxBytes) + " bytes"
                                         : curl_easy_strerror(rc);
  t.response.body.clear();
}

void Release(Transfer& t) {
  if (t.easy) curl_easy_cleanup(t.easy);
  curl_slist_free_all(t.headers);
  t.easy = nullptr;
  t.headers = nullptr;
}

}  // namespace

struct CurlNetwork::Loop {
  std::mutex mutex;
  CURLM* multi = nullptr;
  // Under mutex: handed in by the main thread, handed back by the loop.
  std::vector<std::unique_ptr<Transfer>> incoming;
  std::vector<RequestId> cancels;
  std::vector<std::unique_ptr<Transfer>> finished;
  bool stopping = false;
  // Main thread only.
  std::map<RequestId, std::function<void(NetResponse)>> done;
  RequestId next = 1;
  bool stopped = false;
  std::thread thread;

  void Run() {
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
        if (!Prepare(*t)) {
          out.push_back(std::move(t));
          continue;
        }
        curl_multi_add_handle(multi, t->easy);
        active[t->id] = std::move(t);
      }
      for (RequestId id : cancelled) {
        if (auto it = active.find(id); it != active.end()) {
          curl_multi_remove_handle(multi, it->second->easy);
          Release(*it->second);
          active.erase(it);
        }
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const CURLcode rc = msg->data.result;
        curl_multi_remove_handle(multi, msg->easy_handle);
        Finish(*t, rc);
        Release(*t);
        auto it = active.find(t->id);
        out.push_back(std::move(it->second));
        active.erase(it);
      }
      if (!out.empty()) {
        std::lock_guard lock(mutex);
        for (auto& t : out) finished.push_back(std::move(t));
      }
      // Wakes for sockets, for curl's own timers, or for curl_multi_wakeup from the main thread.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, t] : active) {
      curl_multi_remove_handle(multi, t->easy);
      Release(*t);
    }
  }
};

CurlNetwork::CurlNetwork() : loop_(std::make_shared<Loop>()) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  loop_->multi = curl_multi_init();
  loop_->thread = std::thread([loop = loop_] { loop->Run(); });
}

CurlNetwork::~CurlNetwork() {
  Stop();
  if (loop_->multi) curl_multi_cleanup(loop_->multi);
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
  curl_multi_wakeup(l.multi);
  return id;
}

void CurlNetwork::Cancel(RequestId id) {
  Loop& l = *loop_;
  if (!l.done.erase(id) || l.stopped) return;
  {
    std::lock_guard lock(l.mutex);
    l.cancels.push_back(id);
  }
  curl_multi_wakeup(l.multi);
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
  curl_multi_wakeup(l.multi);
  // The loop leaves its poll at once and drops its transfers: no server is waited for.
  if (l.thread.joinable()) l.thread.join();
  l.done.clear();
}

size_t CurlNetwork::pending() const { return loop_->done.size(); }

}  // namespace eng::desktop
