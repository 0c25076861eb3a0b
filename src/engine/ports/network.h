// The network port: asynchronous HTTP(S) requests. Send returns at once; the answer comes to
// `done` on the main thread during a later frame (World::Step delivers, after background
// work), never inside Send. No caller blocks or owns a thread, and nothing crosses as an
// exception: every failure is an answer with `ok` false and a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct NetRequest {
  std::string method = "GET";          // or "POST"
  std::string url;                     // http:// or https:// only
  std::vector<std::string> headers{};  // "Name: value"
  std::string body{};
  size_t maxBytes = 1 << 20;  // a longer answer ends as tooLarge
  double timeoutSeconds = 10;
};

struct NetResponse {
  bool ok = false;  // a complete answer arrived (any status)
  // The status line's code whenever one arrived, even when the answer then failed or was
  // too large: a collector that said 200 did take the body.
  long status = 0;
  std::string body;  // only when ok
  std::string etag;
  std::string error;  // why not ok
  bool tooLarge = false;
};

using RequestId = uint64_t;  // 0 is never an id

class Network {
 public:
  virtual ~Network() = default;
  // Main thread. Returns 0 when the platform refuses (stopping): `done` is then never called.
  virtual RequestId Send(NetRequest request, std::function<void(NetResponse)> done) = 0;
  // Main thread: the transfer stops soon and `done` is never called.
  virtual void Cancel(RequestId id) = 0;
  // Main thread, once a frame: calls `done` of every request answered since the last call.
  virtual void Deliver() = 0;
  // At exit: every transfer stops now, nothing is delivered afterwards, later Sends are refused.
  virtual void Stop() = 0;
  // Requests sent and neither delivered nor cancelled.
  virtual size_t pending() const = 0;

  // The platform's port; an offline FakeNetwork until a platform installs its own.
  static Network& Get();
  // The same, shared: a caller that must cancel later keeps the one it sent through.
  static std::shared_ptr<Network> Shared();
  // Installs `network` (null: back to a fresh offline fake); returns the one it replaces.
  static std::shared_ptr<Network> Install(std::shared_ptr<Network> network);
};

// The scriptable network of tests: answers queued by the test are given, in order, to the
// requests of their URL, each on the frame after both the request and its answer exist, so a
// result never comes in the frame that asked. Requests with no answer wait (a server that
// never answers) unless `offline`, where they fail with "no network".
class FakeNetwork : public Network {
 public:
  RequestId Send(NetRequest request, std::function<void(NetResponse)> done) override;
  void Cancel(RequestId id) override;
  void Deliver() override;
  void Stop() override;
  size_t pending() const override { return waiting_.size(); }

  // The next request to `url` gets `response` (an ok 200 with this body by default).
  void Answer(const std::string& url, NetResponse response);
  void Answer(const std::string& url, std::string body, long status = 200);
  void SetOffline(bool offline) { offline_ = offline; }
  // Every request sent so far, in order.
  const std::vector<NetRequest>& requests() const { return sent_; }
  int requestsTo(const std::string& url) const;

 private:
  struct Waiting {
    RequestId id;
    std::string url;
    std::function<void(NetResponse)> done;
    bool ready = false;  // answered; delivered at the next Deliver
    NetResponse response;
  };
  void Match();
  std::vector<Waiting> waiting_;
  std::vector<std::pair<std::string, NetResponse>> answers_;
  std::vector<NetRequest> sent_;
  RequestId next_ = 1;
  bool offline_ = false;
  bool stopped_ = false;
};

}  // namespace eng
