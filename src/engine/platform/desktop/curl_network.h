// The network on the desktop: libcurl's multi interface on one thread of its own, so every
// transfer runs at once, none holds a pool worker, and Stop ends them all without waiting
// for a server. Follows a few redirects, to http(s) only.
#pragma once

#include <memory>

#include "engine/ports/network.h"

namespace eng::desktop {

class CurlNetwork : public Network {
 public:
  CurlNetwork();
  ~CurlNetwork() override;  // Stop
  RequestId Send(NetRequest request, std::function<void(NetResponse)> done) override;
  void Cancel(RequestId id) override;
  void Deliver() override;
  void Stop() override;
  size_t pending() const override;

 private:
  struct Loop;
  std::shared_ptr<Loop> loop_;
};

}  // namespace eng::desktop
