// The installed network port, and the scriptable fake that serves until a platform installs one.
#include "engine/ports/network.h"

#include <algorithm>

namespace eng {

namespace {
// Keeps the installed network in a static slot and falls back on a FakeNetwork set offline. In the
// fake, Send queues a request, Match pairs waiting requests with scripted answers or the offline
// error, and Deliver hands out what an earlier call had paired. These lists are used without a
// lock, so the calls must stay on one thread.
std::shared_ptr<Network> Offline() {
  auto fake = std::make_shared<FakeNetwork>();
  fake->SetOffline(true);
  return fake;
}
std::shared_ptr<Network>& NetworkSlot() {
  static std::shared_ptr<Network> network = Offline();
  return network;
}
}  // namespace

Network& Network::Get() { return *NetworkSlot(); }
std::shared_ptr<Network> Network::Shared() { return NetworkSlot(); }

std::shared_ptr<Network> Network::Install(std::shared_ptr<Network> network) {
  auto old = std::move(NetworkSlot());
  NetworkSlot() = network ? std::move(network) : Offline();
  return old;
}

RequestId FakeNetwork::Send(NetRequest request, std::function<void(NetResponse)> done) {
  if (stopped_) return 0;
  const RequestId id = next_++;
  // The URL is copied here because the next line moves the whole request into `sent_`.
  waiting_.push_back({id, request.url, std::move(done), false, {}});
  sent_.push_back(std::move(request));
  return id;
}

void FakeNetwork::Cancel(RequestId id) {
  std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; });
}

void FakeNetwork::Answer(const std::string& url, NetResponse response) {
  answers_.emplace_back(url, std::move(response));
}

void FakeNetwork::Answer(const std::string& url, std::string body, long status) {
  NetResponse r;
  r.ok = true;
  r.status = status;
  r.body = std::move(body);
  Answer(url, std::move(r));
}

int FakeNetwork::requestsTo(const std::string& url) const {
  return static_cast<int>(std::count_if(sent_.begin(), sent_.end(), [&](const NetRequest& r) { return r.url == url; }));
}

void FakeNetwork::Match() {
  for (Waiting& w : waiting_) {
    if (w.ready) continue;
    // The first queued answer for the URL is taken and then erased, so two answers for one URL go
    // to its first and second waiting request in turn. A scripted answer also wins over the
    // offline error.
    auto a = std::find_if(answers_.begin(), answers_.end(), [&](const auto& x) { return x.first == w.url; });
    if (a != answers_.end()) {
      w.response = std::move(a->second);
      answers_.erase(a);
      w.ready = true;
    } else if (offline_) {
      w.response.error = "no network";
      w.ready = true;
    }
  }
}

void FakeNetwork::Deliver() {
  // What was matched at the last frame goes out now; what can be matched now goes next frame.
  std::vector<RequestId> ready;
  for (const Waiting& w : waiting_)
    if (w.ready) ready.push_back(w.id);
  Match();
  for (RequestId id : ready) {
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [id](const Waiting& w) { return w.id == id; });
    if (it == waiting_.end()) continue;  // cancelled by an earlier answer's `done`
    // Callback and response are moved out and the entry erased before `done` runs, since `done`
    // may call Send, Cancel or Stop, which change `waiting_` and would invalidate `it`.
    auto done = std::move(it->done);
    NetResponse response = std::move(it->response);
    waiting_.erase(it);
    if (done) done(std::move(response));
  }
}

void FakeNetwork::Stop() {
  stopped_ = true;
  waiting_.clear();
}

}  // namespace eng
