// The desktop's background work and network for one test, the frame-sliced and offline fakes
// back afterwards. For tests that talk to a loopback server.
#pragma once

#include <memory>

#include "engine/platform/desktop/curl_network.h"
#include "engine/platform/desktop/thread_background_work.h"

class DesktopPorts {
 public:
  DesktopPorts() {
    eng::BackgroundWork::Install(std::make_shared<eng::desktop::ThreadBackgroundWork>());
    eng::Network::Install(std::make_shared<eng::desktop::CurlNetwork>());
  }
  ~DesktopPorts() {
    eng::Network::Install(nullptr);
    eng::BackgroundWork::Install(nullptr);
  }
  DesktopPorts(const DesktopPorts&) = delete;
  DesktopPorts& operator=(const DesktopPorts&) = delete;
};
