// FetchNetwork: each request goes to the page's fetch (web/tether-page.js: tetherFetch) with an
// AbortController for its timeout; the answer comes back through tether_web_fetch_done and waits
// for the next Deliver, so `done` always runs during a frame, never inside Send.
#include "engine/platform/web/web_network.h"

#include <emscripten.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/ports/frame.h"

namespace eng::web {

namespace {

class FetchNetwork;
FetchNetwork* g_network = nullptr;

class FetchNetwork : public Network {
 public:
  FetchNetwork() { g_network = this; }
  ~FetchNetwork() override {
    if (g_network == this) g_network = nullptr;
  }

  RequestId Send(NetRequest request, std::function<void(NetResponse)> done) override {
    if (stopped_) return 0;
    const RequestId id = next_++;
    waiting_[id] = std::move(done);
    std::string headers;
    for (const auto& h : request.headers) headers += h + "\n";
    EM_ASM({ Module.tetherFetch($0, UTF8ToString($1), UTF8ToString($2), UTF8ToString($3), $4, $5, $6); },
           static_cast<double>(id), request.method.c_str(), request.url.c_str(), headers.c_str(),
           request.body.data(), static_cast<int>(request.body.size()), request.timeoutSeconds * 1000.0);
    limits_[id] = request.maxBytes;
    return id;
  }
  void Cancel(RequestId id) override {
    waiting_.erase(id);
    limits_.erase(id);
    EM_ASM({ Module.tetherFetchCancel($0); }, static_cast<double>(id));
  }
  void Deliver() override {
    std::vector<std::pair<RequestId, NetResponse>> ready;
    ready.swap(answered_);
    for (auto& [id, response] : ready) {
      auto it = waiting_.find(id);
      if (it == waiting_.end()) continue;
      auto done = std::move(it->second);
      waiting_.erase(it);
      limits_.erase(id);
      if (done) done(std::move(response));
    }
  }
  void Stop() override {
    stopped_ = true;
    for (const auto& [id, done] : waiting_) EM_ASM({ Module.tetherFetchCancel($0); }, static_cast<double>(id));
    waiting_.clear();
    answered_.clear();
  }
  size_t pending() const override { return waiting_.size(); }

  void Answered(RequestId id, NetResponse response) {
    auto limit = limits_.find(id);
    if (waiting_.count(id) == 0) return;
    if (response.ok && limit != limits_.end() && response.body.size() > limit->second) {
      response.ok = false;
      response.tooLarge = true;
      response.body.clear();
      response.error = "the answer is larger than " + std::to_string(limit->second) + " bytes";
    }
    answered_.emplace_back(id, std::move(response));
  }

 private:
  std::map<RequestId, std::function<void(NetResponse)>> waiting_;
  std::map<RequestId, size_t> limits_;
  std::vector<std::pair<RequestId, NetResponse>> answered_;
  RequestId next_ = 1;
  bool stopped_ = false;
};

}  // namespace

std::shared_ptr<Network> MakeFetchNetwork() { return std::make_shared<FetchNetwork>(); }

}  // namespace eng::web

// The page's answer: status 0 with `error` set when fetch failed (CORS, offline, timeout).
extern "C" EMSCRIPTEN_KEEPALIVE void tether_web_fetch_done(double id, int status, const char* body, int size,
                                                          const char* etag, const char* error) {
  if (!eng::web::g_network) return;
  eng::NetResponse r;
  r.status = status;
  if (error && *error) {
    r.error = error;
  } else {
    r.ok = true;
    r.body.assign(body, static_cast<size_t>(size));
    r.etag = etag ? etag : "";
  }
  eng::web::g_network->Answered(static_cast<eng::RequestId>(id), std::move(r));
  // Delivered at the next frame: an idle page is asked for one now.
  eng::WakeFrames();
}
